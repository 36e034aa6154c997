/*
 * A named group of typed parameters. Each parameter is constructed in place in a slot from the
 * group's slabs, listed in parameters_ in the order added, and, once the group reaches 16, filed
 * in a name index that returns the first parameter of each name. A group with a twin mirrors every
 * add into the twin and links the two parameters; removing one by name removes its twin as well.
 * Lookups use the index when it exists and otherwise walk the list, and both count the names they
 * compare. loadXml updates or adds one parameter per child element, prefetching elements,
 * attributes and index slots several children ahead.
 */
#include "app/simple_parameter_group.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>
#include <tinyxml2.h>

#include "app/parameter_description.h"
#include "app/parameter_faults.h"
#include "app/prefetch.h"

namespace {

// Every slot of a group's room and blocks starts on a boundary that suits every kind, whatever the kind before it.
constexpr std::size_t slotAlignment =
    std::max({alignof(BoolParameter), alignof(FloatParameter), alignof(IntParameter), alignof(UnsignedIntParameter),
              alignof(MatrixParameter), alignof(Vector4Parameter), alignof(Vector3Parameter), alignof(Vector2Parameter),
              alignof(StringParameter), alignof(PointPathParameter), alignof(IntVecArrayParameter),
              alignof(PointPathAndColourParameter), alignof(MatrixVectorParameter)});

// A lent room is only promised fundamental alignment, so no parameter kind may need more than
// that.
static_assert(slotAlignment <= alignof(std::max_align_t),
              "a room aligned for any fundamental type suits every slot");

// The group size from which lookups by name go through the index.
constexpr std::size_t indexFrom = 16;

// How many children ahead of the one read a load asks for what it will read, step by step: the
// element first, then its attributes (found through the element), then its name looked up (read
// from them). Each step's memory arrives before the next step reads it: a group of thousands is
// a tree larger than the cache, and its reads would otherwise wait for memory one after the other.
constexpr std::size_t namesAhead = 8;
// The three distances are spaced by namesAhead: while child 0 is loaded, the loop asks for element
// 24, the attributes of child 16 and the index slot for the name of child 8.
constexpr std::size_t attributesAhead = 2 * namesAhead;
constexpr std::size_t elementsAhead = 3 * namesAhead;
// The parser makes an element's attributes one after the other; the first three hold what most
// kinds read.
constexpr std::size_t attributesAsked = 3;

// Rounds up to a multiple of the alignment: with an alignment of 8, 44 bytes take a 48-byte slot
// and 48 bytes stay 48.
constexpr std::size_t slotSize(std::size_t size) { return (size + slotAlignment - 1) / slotAlignment * slotAlignment; }

template <class P>
constexpr std::size_t slotOf() {
    return slotSize(sizeof(P));
}

// The run-time counterpart of slotOf. destroy gives back the size this returns, so it must give
// the same size that make took for the kind.
std::size_t slotOfKind(ParameterKind kind) {
    switch (kind) {
    case ParameterKind::Bool: return slotOf<BoolParameter>();
    case ParameterKind::Float: return slotOf<FloatParameter>();
    case ParameterKind::Int: return slotOf<IntParameter>();
    case ParameterKind::UnsignedInt: return slotOf<UnsignedIntParameter>();
    case ParameterKind::Matrix: return slotOf<MatrixParameter>();
    case ParameterKind::Vector4: return slotOf<Vector4Parameter>();
    case ParameterKind::Vector3: return slotOf<Vector3Parameter>();
    case ParameterKind::Vector2: return slotOf<Vector2Parameter>();
    case ParameterKind::String: return slotOf<StringParameter>();
    case ParameterKind::PointPath: return slotOf<PointPathParameter>();
    case ParameterKind::IntVecArray: return slotOf<IntVecArrayParameter>();
    case ParameterKind::PointPathAndColour: return slotOf<PointPathAndColourParameter>();
    case ParameterKind::MatrixVector: return slotOf<MatrixVectorParameter>();
    }
    // A value outside the listed kinds adds no room.
    return 0;
}

} // namespace

SimpleParameterGroup::SimpleParameterGroup(const std::string& name, ThreadResourcePool* pool, bool marksChanges)
    : name_(name), pool_(pool), marksChanges_(marksChanges) {}

// The body runs before the members are destroyed, so every parameter is destroyed before slabs_
// frees the memory under it.
SimpleParameterGroup::~SimpleParameterGroup() {
    // The blocks go whole with the group: no slot need be given back.
    for (BaseParameter* parameter : parameters_) parameter->~BaseParameter();
}

// The number of bytes an owner lends: one slot per description entry, whose second field holds the
// kind, plus one slot per extra kind.
std::size_t SimpleParameterGroup::roomFor(const ParameterDescription& description,
                                          std::initializer_list<ParameterKind> extraKinds) {
    std::size_t size = 0;
    for (const auto& entry : description.entries()) size += slotOfKind(static_cast<ParameterKind>(entry.second));
    for (ParameterKind kind : extraKinds) size += slotOfKind(kind);
    return size;
}

void SimpleParameterGroup::reserveFor(const ParameterDescription& description,
                                      std::initializer_list<ParameterKind> extraKinds, std::byte* room) {
    // Only the first loan counts, so a second call changes neither the list's capacity nor the
    // room.
    if (slabs_.lent()) return;
    parameters_.reserve(parameters_.size() + description.entries().size() + extraKinds.size());
    slabs_.lend(room, roomFor(description, extraKinds));
}

// Brings in the start of the list that holds the parameter pointers.
void SimpleParameterGroup::prefetchParameters() const { prefetchForRead(parameters_.data()); }

template <class P>
P* SimpleParameterGroup::make(const std::string& name, const typename P::ValueType& value, bool paired) {
    // The slot is taken before construction. If the constructor throws, the slot goes back so that
    // its block's count of held slots stays right.
    void* place = slabs_.take(slotOf<P>());
    try {
        return new (place) P(name, value, paired, pool_, this);
    } catch (...) {
        slabs_.give(place, slotOf<P>());
        throw;
    }
}

void SimpleParameterGroup::destroy(BaseParameter* parameter) {
    // The kind is read before the destructor runs, since the object cannot be asked afterwards.
    const std::size_t slot = slotOfKind(parameter->kind());
    parameter->~BaseParameter();
    slabs_.give(parameter, slot);
}

template <class P>
P* SimpleParameterGroup::add(const std::string& name, const typename P::ValueType& value,
                             ParameterNameIndex::Hash hash) {
    // A group with a twin marks its own parameter as paired, and the twin's copy is always paired.
    // Both are filed under the same hash because they share the name.
    P* parameter = make<P>(name, value, twin_ != nullptr);
    append(parameter, hash);
    if (twin_) {
        P* twinParameter = twin_->make<P>(name, value, true);
        parameter->setTwin(twinParameter);
        twinParameter->setTwin(parameter);
        twin_->append(twinParameter, hash);
    }
    return parameter;
}

template <class P>
P* SimpleParameterGroup::add(const std::string& name, const typename P::ValueType& value) {
    // The hash is computed here; a load passes the one it worked out ahead of time.
    return add<P>(name, value, ParameterNameIndex::hashOf(name));
}

template <class P>
void SimpleParameterGroup::set(const std::string& name, const typename P::ValueType& value) {
    BaseParameter* parameter = getParameter(name);
    if (!parameter) {
        // Setting a name the group does not hold is reported and adds nothing.
        parameterfaults::report(name_, name, "setting", parameterfaults::missing);
        return;
    }
    setFound<P>(*parameter, name, value);
}

template <class P>
void SimpleParameterGroup::setFound(BaseParameter& parameter, const std::string& name,
                                    const typename P::ValueType& value) {
    // A parameter of another kind is reported and keeps its value.
    if (parameter.kind() != P::staticKind) {
        parameterfaults::report(name_, name, "setting", parameterfaults::otherKind);
        return;
    }
    static_cast<P&>(parameter).setValue(value);
}

BoolParameter* SimpleParameterGroup::addBool(const std::string& n, bool v) { return add<BoolParameter>(n, v); }
FloatParameter* SimpleParameterGroup::addFloat(const std::string& n, float v) { return add<FloatParameter>(n, v); }
IntParameter* SimpleParameterGroup::addInt(const std::string& n, std::int32_t v) { return add<IntParameter>(n, v); }
UnsignedIntParameter* SimpleParameterGroup::addUnsignedInt(const std::string& n, std::uint32_t v) {
    return add<UnsignedIntParameter>(n, v);
}
MatrixParameter* SimpleParameterGroup::addMatrix(const std::string& n, const MatrixValue& v) {
    return add<MatrixParameter>(n, v);
}
Vector4Parameter* SimpleParameterGroup::addVector4(const std::string& n, const Vector4Value& v) {
    return add<Vector4Parameter>(n, v);
}
Vector3Parameter* SimpleParameterGroup::addVector3(const std::string& n, const Vector3Value& v) {
    return add<Vector3Parameter>(n, v);
}
Vector2Parameter* SimpleParameterGroup::addVector2(const std::string& n, const Vector2Value& v) {
    return add<Vector2Parameter>(n, v);
}
StringParameter* SimpleParameterGroup::addString(const std::string& n, const std::string& v) {
    return add<StringParameter>(n, v);
}
PointPathParameter* SimpleParameterGroup::addPointPath(const std::string& n, const PointPathValue& v) {
    return add<PointPathParameter>(n, v);
}
IntVecArrayParameter* SimpleParameterGroup::addIntVecArray(const std::string& n, const IntVecArrayValue& v) {
    return add<IntVecArrayParameter>(n, v);
}
PointPathAndColourParameter* SimpleParameterGroup::addPointPathAndColour(const std::string& n,
                                                                         const PointPathAndColourValue& v) {
    return add<PointPathAndColourParameter>(n, v);
}
MatrixVectorParameter* SimpleParameterGroup::addMatrixVector(const std::string& n, const MatrixVectorValue& v) {
    return add<MatrixVectorParameter>(n, v);
}

void SimpleParameterGroup::setBool(const std::string& n, bool v) { set<BoolParameter>(n, v); }
void SimpleParameterGroup::setFloat(const std::string& n, float v) { set<FloatParameter>(n, v); }
void SimpleParameterGroup::setInt(const std::string& n, std::int32_t v) { set<IntParameter>(n, v); }
void SimpleParameterGroup::setUnsignedInt(const std::string& n, std::uint32_t v) { set<UnsignedIntParameter>(n, v); }
void SimpleParameterGroup::setMatrix(const std::string& n, const MatrixValue& v) { set<MatrixParameter>(n, v); }
void SimpleParameterGroup::setVector4(const std::string& n, const Vector4Value& v) { set<Vector4Parameter>(n, v); }
void SimpleParameterGroup::setVector3(const std::string& n, const Vector3Value& v) { set<Vector3Parameter>(n, v); }
void SimpleParameterGroup::setVector2(const std::string& n, const Vector2Value& v) { set<Vector2Parameter>(n, v); }
void SimpleParameterGroup::setString(const std::string& n, const std::string& v) { set<StringParameter>(n, v); }
void SimpleParameterGroup::setPointPath(const std::string& n, const PointPathValue& v) { set<PointPathParameter>(n, v); }
void SimpleParameterGroup::setIntVecArray(const std::string& n, const IntVecArrayValue& v) {
    set<IntVecArrayParameter>(n, v);
}
void SimpleParameterGroup::setPointPathAndColour(const std::string& n, const PointPathAndColourValue& v) {
    set<PointPathAndColourParameter>(n, v);
}
void SimpleParameterGroup::setMatrixVector(const std::string& n, const MatrixVectorValue& v) {
    set<MatrixVectorParameter>(n, v);
}

// Checks names in the order added and stops at the first match, which is the same parameter the
// index files for that name. compared counts every name checked, including the match.
BaseParameter* SimpleParameterGroup::walkFor(std::string_view name) const {
    std::size_t compared = 0;
    BaseParameter* found = nullptr;
    for (BaseParameter* parameter : parameters_) {
        ++compared;
        if (parameter->getName() == name) {
            found = parameter;
            break;
        }
    }
    countComparisons(compared);
    return found;
}

BaseParameter* SimpleParameterGroup::getParameter(const std::string& name) const {
    // A small group is walked, without hashing the name.
    if (!index_.active()) return walkFor(name);
    return find(name, ParameterNameIndex::hashOf(name));
}

BaseParameter* SimpleParameterGroup::find(std::string_view name, ParameterNameIndex::Hash hash) const {
    // Without an index the hash goes unused and the list is walked.
    if (!index_.active()) return walkFor(name);
    std::size_t compared = 0;
    BaseParameter* found = index_.find(name, hash, compared);
    countComparisons(compared);
    return found;
}

void SimpleParameterGroup::reserve(std::size_t parameters) {
    parameters_.reserve(parameters);
    // Below indexFrom the list only gets capacity. From that size on, the index is grown, or made
    // from the parameters already listed.
    if (parameters < indexFrom) return;
    if (index_.active()) {
        index_.reserve(parameters);
    } else {
        makeIndex(parameters);
    }
}

void SimpleParameterGroup::makeIndex(std::size_t names) {
    index_.reserve(names);
    std::size_t compared = 0;
    // Parameters go in in list order and insert skips names already filed, so the index keeps the
    // first parameter of each name.
    for (BaseParameter* each : parameters_) index_.insert(each, ParameterNameIndex::hashOf(each->getName()), compared);
    countComparisons(compared);
}

void SimpleParameterGroup::append(BaseParameter* parameter, ParameterNameIndex::Hash hash) {
    parameters_.push_back(parameter);
    if (index_.active()) {
        std::size_t compared = 0;
        index_.insert(parameter, hash, compared);
        countComparisons(compared);
    } else if (parameters_.size() >= indexFrom) {
        // The list already holds the new parameter, so makeIndex files it too. The table gets room
        // for twice as many names, 32 when the 16th parameter arrives, so the next adds do not
        // grow it.
        makeIndex(parameters_.size() * 2);
    }
}

bool SimpleParameterGroup::hasParameter(const std::string& name) const { return getParameter(name) != nullptr; }

void SimpleParameterGroup::erase(BaseParameter* parameter) {
    // The parameter must be in this group's list.
    parameters_.erase(std::find(parameters_.begin(), parameters_.end(), parameter));
    // The name passes to the next parameter of that name, if any.
    if (index_.erase(parameter)) {
        // It is already out of the list and not yet destroyed, so its name can still be read and
        // the walk finds only the next parameter of that name.
        if (BaseParameter* next = walkFor(parameter->getName())) {
            std::size_t compared = 0;
            index_.insert(next, ParameterNameIndex::hashOf(next->getName()), compared);
            countComparisons(compared);
        }
    }
    destroy(parameter);
}

void SimpleParameterGroup::removeParameter(const std::string& name) {
    BaseParameter* parameter = getParameter(name);
    if (!parameter) return;
    // The twin goes too: left behind, it would stay linked to freed memory and the next sync
    // of the pair would copy from it.
    if (BaseParameter* twinParameter = parameter->getTwin(); twinParameter && twin_) {
        // Its twin is erased only if it is listed in the twin group, since erase needs a parameter
        // that the group holds.
        const auto& twinList = twin_->parameters_;
        if (std::find(twinList.begin(), twinList.end(), twinParameter) != twinList.end()) twin_->erase(twinParameter);
    }
    erase(parameter);
}

void SimpleParameterGroup::applyDescription(const ParameterDescription& description) { description.applyTo(*this); }

bool SimpleParameterGroup::takeChanged() {
    // Reports whether anything changed since the last call and starts afresh.
    const bool changed = changed_;
    changed_ = false;
    return changed;
}

void SimpleParameterGroup::markChanged() {
    // Only a group made with marksChanges records changes.
    if (marksChanges_) changed_ = true;
}

bool SimpleParameterGroup::hasParameterChanged(const std::string& name) {
    BaseParameter* parameter = getParameter(name);
    // Answering true clears the parameter's flag, so a second call gives false until it changes
    // again.
    if (!parameter || !parameter->isChanged()) return false;
    parameter->setChanged(false);
    return true;
}

// Null for a group with no pair.
ParameterManager* SimpleParameterGroup::getManager() const { return pair_ ? pair_->manager : nullptr; }

void SimpleParameterGroup::saveXml(tinyxml2::XMLNode* parent) const {
    if (!parent) return;
    // Each parameter writes itself into the new element in list order; the element is then
    // appended as the parent's last child.
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("ParameterDataGroup");
    for (const BaseParameter* parameter : parameters_) parameter->writeXml(element);
    parent->InsertEndChild(element);
}

template <class P>
void SimpleParameterGroup::loadParameter(const tinyxml2::XMLElement& element, const NameAhead& ahead) {
    std::string name;
    typename P::ValueType value{};
    // Read the name first, so that attributes the element lacks keep the value it already has.
    bool accepted = P::readXml(element, name, value);
    // The name read ahead is the one read here unless the kind reads its name another way.
    const ParameterNameIndex::Hash hash = name == ahead.name ? ahead.hash : ParameterNameIndex::hashOf(name);
    // A scalar kind already held is read a second time over its current value, so attributes the
    // element lacks keep that value.
    BaseParameter* existing = find(name, hash);
    // This test assumes that every kind ordered up to String is a scalar kind and that the list
    // kinds come after it.
    if (existing && P::staticKind <= ParameterKind::String && existing->kind() == P::staticKind) {
        // A list kind's element stands for an empty list; the others only change what they carry.
        value = static_cast<P*>(existing)->value;
        accepted = P::readXml(element, name, value);
    }
    // A refused value stays as it was, as one of the wrong kind would.
    if (!accepted) {
        parameterfaults::logOnce(name_, name, "reading", parameterfaults::notANumber);
    }
    if (!existing) {
        // A new name gets a new parameter, and its twin when the group has one. A held name of
        // another kind is reported by setFound and keeps its value.
        add<P>(name, value, hash);
        return;
    }
    setFound<P>(*existing, name, value);
}

SimpleParameterGroup::NameAhead SimpleParameterGroup::readNameAhead(const tinyxml2::XMLElement& child) const {
    const char* name = child.Attribute("name");
    // A child with no name attribute is looked up under the empty name. Without a table, prefetch
    // does nothing.
    NameAhead ahead{name ? name : "", 0};
    ahead.hash = ParameterNameIndex::hashOf(ahead.name);
    index_.prefetch(ahead.hash);
    return ahead;
}

void SimpleParameterGroup::loadXml(const tinyxml2::XMLElement* element) {
    // Any other element is ignored.
    if (!element || std::string(element->Name()) != "ParameterDataGroup") return;
    // The children are listed first: the list gives room for every child at once (a list and
    // index that grow one parameter at a time copy and rehash what they hold again and again), and
    // the walk reads ahead from it without following the tree's links a second time.
    std::vector<const tinyxml2::XMLElement*> children;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child);
    // One reserve for every child may build the index before any child is read, and it keeps
    // inserts from growing the index again and again.
    reserve(parameters_.size() + children.size());
    std::array<NameAhead, namesAhead> aheads;
    // Fills the ring with the names of the first eight children (or of all of them, if fewer).
    for (std::size_t at = 0; at < namesAhead && at < children.size(); ++at) aheads[at] = readNameAhead(*children[at]);
    for (std::size_t at = 0; at < children.size(); ++at) {
        if (at + elementsAhead < children.size()) {
            prefetchRangeForRead(children[at + elementsAhead], sizeof(tinyxml2::XMLElement));
        }
        if (at + attributesAhead < children.size()) {
            if (const tinyxml2::XMLAttribute* first = children[at + attributesAhead]->FirstAttribute()) {
                prefetchRangeForRead(first, attributesAsked * sizeof(tinyxml2::XMLAttribute));
            }
        }
        // Ring slot at % 8 holds the name of child at, and it is refilled with child at + 8. At
        // step 3, slot 3 gives up child 3's name and takes child 11's.
        const NameAhead ahead = aheads[at % namesAhead];
        if (at + namesAhead < children.size()) aheads[at % namesAhead] = readNameAhead(*children[at + namesAhead]);
        const tinyxml2::XMLElement* child = children[at];
        ParameterKind kind;
        // A child of an unknown kind is skipped. Its ring slot has already been refilled, so the
        // ring stays in step with the children.
        if (!parameterKindFromElementName(child->Name(), kind)) continue;
        switch (kind) {
        case ParameterKind::Bool: loadParameter<BoolParameter>(*child, ahead); break;
        case ParameterKind::Float: loadParameter<FloatParameter>(*child, ahead); break;
        case ParameterKind::Int: loadParameter<IntParameter>(*child, ahead); break;
        case ParameterKind::UnsignedInt: loadParameter<UnsignedIntParameter>(*child, ahead); break;
        case ParameterKind::Matrix: loadParameter<MatrixParameter>(*child, ahead); break;
        case ParameterKind::Vector4: loadParameter<Vector4Parameter>(*child, ahead); break;
        case ParameterKind::Vector3: loadParameter<Vector3Parameter>(*child, ahead); break;
        case ParameterKind::Vector2: loadParameter<Vector2Parameter>(*child, ahead); break;
        case ParameterKind::String: loadParameter<StringParameter>(*child, ahead); break;
        case ParameterKind::PointPath: loadParameter<PointPathParameter>(*child, ahead); break;
        case ParameterKind::IntVecArray: loadParameter<IntVecArrayParameter>(*child, ahead); break;
        case ParameterKind::PointPathAndColour: loadParameter<PointPathAndColourParameter>(*child, ahead); break;
        case ParameterKind::MatrixVector: loadParameter<MatrixVectorParameter>(*child, ahead); break;
        }
    }
}
