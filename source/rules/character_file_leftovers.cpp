#include "rules/character_file_leftovers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules/catalogue_reader.h"
#include "rules/character_file_bounds.h"
#include "rules/character_equipment.h"
#include "rules/character_file_numbers.h"
#include "rules/load_corrections.h"
#include "rules/money.h"
#include "rules/wealth.h"

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// How the record reads a second element of one name (and level) in one scope.
enum class Repeat {
    Kept,     // each one is a record or adds to a list
    OneKept,  // one value: only one of them is saved
    ByLevel,  // a spell slot count: one per level is saved
};

// An element of the format: its attributes and children. A record (an item, a payment, a class)
// is a scope of its own; the children of plain sections of one name read into the same fields.
struct Shape {
    const char* name; // null: any name (the spell lists name spells by their ids)
    std::vector<const char*> attributes;
    std::vector<const Shape*> children;
    Repeat repeat = Repeat::Kept;
    bool record = false;
    // A coin: the count its "value" sets in a payment's amount.
    std::int32_t Money::*coin = nullptr;
};

const Shape* coinShapes() {
    static const auto coins = [] {
        std::array<Shape, coinsLargestFirst.size()> shapes;
        for (std::size_t c = 0; c < shapes.size(); ++c)
            shapes[c] = {coinsLargestFirst[c].name, {"value"}, {}, Repeat::OneKept, false, coinsLargestFirst[c].coin};
        return shapes;
    }();
    return coins.data();
}

std::vector<const Shape*> coins() {
    const Shape* c = coinShapes();
    return {&c[0], &c[1], &c[2], &c[3], &c[4]};
}

const Shape& itemShape(bool worn) {
    static const Shape name{"CustomName", {"value"}, {}, Repeat::OneKept};
    static const Shape notes{"PlayerNotes", {"value"}, {}, Repeat::OneKept};
    static const Shape value{"CustomValue", {}, coins()};
    static const Shape spell{"Spell", {"id"}, {}};
    static Shape packed{"Equipment", {"id", "quantity", "areContentsExpanded"}, {}, Repeat::Kept, true};
    static const Shape top{"Equipment",
                           {"id", "quantity", "areContentsExpanded", "isEquippedArmour", "isEquippedShield"},
                           {&name, &notes, &value, &packed, &spell},
                           Repeat::Kept,
                           true};
    if (packed.children.empty()) packed.children = {&name, &notes, &value, &packed, &spell};
    return worn ? top : packed;
}

const Shape& characterShape() {
    static const Shape field[] = {{"CharacterName", {"value"}, {}, Repeat::OneKept}, {"Alignment", {"value"}, {}, Repeat::OneKept},
                                  {"Age", {"value"}, {}, Repeat::OneKept},           {"Weight", {"value"}, {}, Repeat::OneKept},
                                  {"Belief", {"value"}, {}, Repeat::OneKept},        {"Instinct", {"value"}, {}, Repeat::OneKept},
                                  {"Opinion", {"value"}, {}, Repeat::OneKept},       {"Biography", {"value"}, {}, Repeat::OneKept},
                                  {"Notes", {"value"}, {}, Repeat::OneKept}};
    static const Shape biographical{"Biographical", {}, {&field[0], &field[1], &field[2], &field[3], &field[4], &field[5],
                                                         &field[6], &field[7], &field[8]}};
    static const Shape hitPoints{"HP", {"current", "currentMaximum"}, {}, Repeat::OneKept};
    static const Shape experience{"XP", {"value"}, {}, Repeat::OneKept};
    static const Shape level{"Level", {"value"}, {}, Repeat::OneKept};
    static const Shape score[] = {{"Strength", {"current", "natural"}, {}, Repeat::OneKept},
                                  {"Intelligence", {"current", "natural"}, {}, Repeat::OneKept},
                                  {"Wisdom", {"current", "natural"}, {}, Repeat::OneKept},
                                  {"Dexterity", {"current", "natural"}, {}, Repeat::OneKept},
                                  {"Constitution", {"current", "natural"}, {}, Repeat::OneKept},
                                  {"Charisma", {"current", "natural"}, {}, Repeat::OneKept}};
    static const Shape attributes{"Attributes", {}, {&score[0], &score[1], &score[2], &score[3], &score[4], &score[5]}};
    static const Shape subClass{"SubClass", {"id"}, {}, Repeat::OneKept};
    static const Shape ability{"ClassAbility", {"id"}, {}};
    static const Shape abilities{"ClassAbilities", {}, {&ability}};
    // More than one class section is noted by the reader, which takes the last one.
    static const Shape characterClass{"CharacterClass", {"id"}, {&subClass, &abilities}, Repeat::Kept, true};
    static const Shape proficiency{"Proficiency", {"id", "level", "roll", "domain", "playerNotes"}, {}, Repeat::Kept, true};
    static const Shape proficiencies{"Proficiencies", {}, {&proficiency}};
    static const Shape classPicks{"Class", {"value"}, {}, Repeat::OneKept};
    static const Shape generalPicks{"General", {"value"}, {}, Repeat::OneKept};
    static const Shape picks{"UnAllocatedProficiencySlots", {}, {&classPicks, &generalPicks}};
    static const Shape spell{nullptr, {}, {}};
    static const Shape arcane{"ArcaneSpells", {}, {&spell}};
    static const Shape divine{"DivineSpells", {}, {&spell}};
    static const Shape slots{"Slots", {"level", "number"}, {}, Repeat::ByLevel};
    static const Shape castings{"Castings", {"level", "number"}, {}, Repeat::ByLevel};
    static const Shape unallocated{"UnAllocatedArcaneSpellSlots", {}, {&slots}};
    static const Shape arcaneCastings{"ArcaneDailyCastings", {}, {&castings}};
    static const Shape repertoire{"ArcaneRepetoireSlots", {}, {&slots}};
    static const Shape divineCastings{"DivineDailyCastings", {}, {&castings}};
    static const Shape inventory{"Inventory", {}, {&itemShape(true)}};
    static const Shape purse{"CurrentWealth", {}, coins()};
    static const Shape amount{"Amount", {}, coins()};
    static const Shape payment{"Transaction", {"description"}, {&amount}, Repeat::Kept, true};
    static const Shape history{"TransactionHistory", {}, {&payment}};
    static const Shape loot{"Loot", {}, {&purse, &history}};
    static const Shape root{"CharacterSheet",
                            {},
                            {&biographical, &hitPoints, &experience, &level, &attributes, &characterClass, &proficiencies,
                             &picks, &arcane, &unallocated, &arcaneCastings, &repertoire, &divine, &divineCastings,
                             &inventory, &loot}};
    return root;
}

// The first of a kind of thing dropped, and how many there are.
struct Dropped {
    std::string first;
    std::size_t count = 0;
};

// A field of a scope: the shape it has under the shape of its parent, and for a count kept per
// spell level, the level. Within a scope each shape with children stands at one path of names
// (the shapes that several parents share have none), so the pair names the path as its names
// would.
struct FieldKey {
    const Shape* parent;
    const Shape* field;
    int level;
    auto operator<=>(const FieldKey&) const = default;
};

// The fields met in one scope. A record's are few, bounded by its shape, and are kept in place;
// the sections' hold a count per spell level, as many as the file gives, which go to a set.
class Seen {
public:
    // False when the field was met before.
    bool insert(const FieldKey& key) {
        const auto held = few_.begin() + static_cast<std::ptrdiff_t>(used_);
        if (std::find(few_.begin(), held, key) != held || more_.count(key) > 0) return false;
        if (used_ < few_.size()) few_[used_++] = key;
        else more_.insert(key);
        return true;
    }

private:
    std::array<FieldKey, 8> few_{};
    std::size_t used_ = 0;
    std::set<FieldKey> more_;
};

class Walker {
public:
    Walker(const XMLElement& root, LoadCorrections& corrections, const HistoryRead& read)
        : corrections_(corrections), read_(read) {
        entities_ = declaredEntities(*root.GetDocument());
    }

    void walkDocument(XMLElement& root) {
        for (const XMLNode* node = root.GetDocument()->FirstChild(); node; node = node->NextSibling()) {
            if (node->ToUnknown()) drop("declaration", "on line " + line(*node));
            else if (node->ToComment()) drop("comment", "on line " + line(*node));
        }
        Seen seen;
        walk(root, *rootShape_, nullptr, 0, seen);
    }

    void report() const {
        static const std::map<std::string, std::string> what = {
            {"section", "section(s) that a saved character does not hold"},
            {"element", "element(s) that the format does not name"},
            {"attribute", "attribute(s) that the format does not name"},
            {"repeat", "element(s) repeating one that the record keeps once"},
            {"comment", "comment(s)"},
            {"text", "text(s) inside elements"},
            {"declaration", "document type declaration(s)"},
            {"entity", "value(s) using an entity that the document type declares"},
        };
        for (const auto& [kind, dropped] : dropped_) {
            const std::string saved = kind == "entity" ? "are saved with the reference as plain text" : "are not saved";
            const std::string repeatNote = kind == "repeat" ? " (only one of each is saved)" : "";
            corrections_.note("unsaved " + kind, std::to_string(dropped.count) + " " + what.at(kind) + " " + saved +
                                                    repeatNote + ", the first " + dropped.first);
        }
    }

private:
    static std::string line(const XMLNode& node) { return std::to_string(node.GetLineNum()); }

    static std::string place(const XMLElement& element) {
        return std::string("<") + element.Name() + "> on line " + line(element);
    }

    // The general entities a document type declares ("<!ENTITY name ..."); the parser keeps the
    // declaration as it stands and leaves their references in the values as written.
    static std::set<std::string> declaredEntities(const tinyxml2::XMLDocument& document) {
        std::set<std::string> names;
        for (const XMLNode* node = document.FirstChild(); node; node = node->NextSibling()) {
            if (!node->ToUnknown()) continue;
            const std::string_view text = node->Value();
            for (std::size_t at = text.find("ENTITY"); at != std::string_view::npos; at = text.find("ENTITY", at + 1)) {
                std::size_t from = text.find_first_not_of(" \t\r\n", at + 6);
                if (from == std::string_view::npos || text[from] == '%') continue;
                const std::size_t end = text.find_first_of(" \t\r\n\"'>", from);
                names.emplace(text.substr(from, end == std::string_view::npos ? end : end - from));
            }
        }
        return names;
    }

    bool usesEntity(const char* value) const {
        const std::string_view text(value);
        for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
            const std::size_t end = text.find(';', at);
            if (end != std::string_view::npos && entities_.count(std::string(text.substr(at + 1, end - at - 1)))) return true;
        }
        return false;
    }

    void drop(const std::string& kind, const std::string& first) {
        Dropped& dropped = dropped_[kind];
        if (dropped.count++ == 0) dropped.first = first;
    }

    // Most names of one scope differ in their first letter, which is looked at first.
    static bool sameName(const char* a, const char* b) { return a[0] == b[0] && std::strcmp(a, b) == 0; }

    static const Shape* childShape(const Shape& shape, const char* name) {
        for (const Shape* child : shape.children) {
            if (child->name == nullptr || sameName(child->name, name)) return child;
        }
        return nullptr;
    }

    // seen holds the fields met in the root or the record element is in (a record's go with it,
    // so the walk holds no more than one record's at a time beside the sections'). itemDepth
    // counts the items element is packed in. numbers: those of the section the element is in,
    // brought to their saved form in the same visit, each element's before its fields are
    // judged; what the save leaves out has its numbers noted all the same.
    void walk(XMLElement& element, const Shape& shape, const NumberSection* numbers, int itemDepth, Seen& seen) {
        for (const XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            const char* const attributeName = a->Name();
            const bool known = std::any_of(shape.attributes.begin(), shape.attributes.end(), [&](const char* name) {
                return sameName(name, attributeName);
            });
            if (!known) {
                drop("attribute", std::string("\"") + a->Name() + "\" of " + place(element));
                continue;
            }
            if (!entities_.empty() && usesEntity(a->Value()))
                drop("entity", std::string("\"") + a->Name() + "\" of " + place(element));
            // A payment's description, and a coin of its amount: the last of each coin in the
            // payment's amounts is the one it keeps. Neither has another attribute the format names.
            if (&shape == paymentShape_) {
                payment_->description = a->Value();
                description_ = a->Value();
            } else if (shape.coin != nullptr && amount_ != nullptr) amount_->*shape.coin = readInt(a->Value());
        }
        const bool atRoot = &shape == rootShape_;
        const bool isItem = &shape == wornItem_ || &shape == packedItem_;
        for (XMLNode* node = element.FirstChild(); node; node = node->NextSibling()) {
            XMLElement* child = node->ToElement();
            if (child == nullptr) {
                if (node->ToComment()) drop("comment", "on line " + line(*node) + " inside " + place(element));
                else if (node->ToText()) drop("text", "inside " + place(element));
                continue;
            }
            const char* const childName = child->Name();
            const NumberSection* childNumbers = atRoot ? numberSectionOf(childName) : numbers;
            const Shape* found = childShape(shape, childName);
            if (found == nullptr) {
                if (childNumbers) normaliseNumbers(*child, *childNumbers, corrections_);
                drop(atRoot ? "section" : "element", place(*child) + (atRoot ? "" : " inside " + place(element)));
                continue;
            }
            const bool packed = isItem && found == packedItem_;
            // Items packed deeper than the limit are left out, which the item reader notes.
            if (packed && itemDepth + 1 >= BRAVCharacterEquipment::maximumNestingDepth) {
                if (childNumbers) normaliseNumbers(*child, *childNumbers, corrections_);
                continue;
            }
            // A coin of a payment's amount counts in the bounds as the file wrote it.
            if (&shape == amountShape_) {
                coins_.add(static_cast<std::size_t>(found - coinShapes()), attributeValue(*child, "value"));
            }
            if (childNumbers) normaliseElementNumbers(*child, childName, *childNumbers, corrections_);
            if (found->repeat != Repeat::Kept) {
                const int level = found->repeat == Repeat::ByLevel ? readInt(attributeValue(*child, "level")) : INT_MIN;
                if (!seen.insert({&shape, found, level})) drop("repeat", place(*child));
            }
            // The coins of a payment's amount are read into it (only coins are found in one).
            amount_ = &shape == amountShape_ ? &payment_->amount : nullptr;
            if (found->record) {
                // A payment is read into the history as its fields are met, each number in its
                // saved form, and counted in the bounds; kept while they would not refuse the file.
                const bool isPayment = found == paymentShape_;
                if (isPayment) startPayment();
                if (!isPayment || !readSavedPayment(*child)) {
                    Seen own;
                    walk(*child, *found, childNumbers, packed ? itemDepth + 1 : itemDepth, own);
                }
                if (isPayment) countPayment(read_.bounds, description_, coins_);
            } else {
                walk(*child, *found, childNumbers, itemDepth, seen);
            }
        }
    }

    void startPayment() {
        const bool kept = read_.bounds.recordBytes <= read_.recordLimit && read_.bounds.savedBytes <= read_.savedLimit;
        payment_ = kept ? &read_.history.emplace_back() : &unkept_;
        *payment_ = {};
        description_ = nullptr;
        coins_ = {};
    }

    // A payment as a save writes it, read as the walk would read it, with nothing to note or bring
    // to its saved form: its description alone (or no attribute) and one amount of no attribute
    // holding the five coins in the save's order, each with its value alone, a number as a save
    // prints it, and no other node anywhere. False, with nothing read, for any other payment,
    // which the walk then reads; a long campaign's history is most of a file, each payment as
    // the save wrote it.
    bool readSavedPayment(const XMLElement& payment) {
        // A declared entity in a value is noted.
        if (!entities_.empty()) return false;
        const XMLAttribute* description = payment.FirstAttribute();
        if (description != nullptr &&
            (description->Next() != nullptr || !sameName(description->Name(), "description"))) {
            return false;
        }
        const XMLNode* only = payment.FirstChild();
        const XMLElement* amount = only != nullptr && only->NextSibling() == nullptr ? only->ToElement() : nullptr;
        if (amount == nullptr || amount->FirstAttribute() != nullptr || !sameName(amount->Name(), "Amount")) return false;
        std::array<const char*, coinsLargestFirst.size()> values{};
        const XMLNode* node = amount->FirstChild();
        for (std::size_t coin = 0; coin < values.size(); ++coin, node = node->NextSibling()) {
            const XMLElement* element = node != nullptr ? node->ToElement() : nullptr;
            if (element == nullptr || element->FirstChild() != nullptr ||
                !sameName(element->Name(), coinsLargestFirst[coin].name)) {
                return false;
            }
            const XMLAttribute* value = element->FirstAttribute();
            if (value == nullptr || value->Next() != nullptr || !sameName(value->Name(), "value") ||
                !isPrintedNumber(value->Value())) {
                return false;
            }
            values[coin] = value->Value();
        }
        if (node != nullptr) return false;
        if (description != nullptr) {
            payment_->description = description->Value();
            description_ = description->Value();
        }
        for (std::size_t coin = 0; coin < values.size(); ++coin) {
            payment_->amount.*coinsLargestFirst[coin].coin = readInt(values[coin]);
            coins_.add(coin, values[coin]);
        }
        return true;
    }

    const Shape* const rootShape_ = &characterShape();
    const Shape* const wornItem_ = &itemShape(true);
    const Shape* const packedItem_ = &itemShape(false);
    const Shape* const paymentShape_ =
        childShape(*childShape(*childShape(*rootShape_, "Loot"), "TransactionHistory"), "Transaction");
    const Shape* const amountShape_ = childShape(*paymentShape_, "Amount");
    LoadCorrections& corrections_;
    const HistoryRead& read_;
    // The payment the walk is in (unkept_ once the bounds would refuse the file), the amount
    // whose coins it is at, and the payment's description and coins as the file gave them.
    Transaction* payment_ = nullptr;
    Transaction unkept_;
    Money* amount_ = nullptr;
    const char* description_ = nullptr;
    PaymentCoins coins_;
    std::set<std::string> entities_;
    std::map<std::string, Dropped> dropped_;
};

} // namespace

void normaliseNumbersAndNoteWhatASaveDrops(XMLElement& root, LoadCorrections& corrections, const HistoryRead& read) {
    Walker walker(root, corrections, read);
    walker.walkDocument(root);
    walker.report();
}
