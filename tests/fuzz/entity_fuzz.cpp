// Fuzz target: an entity save file, whose root holds one element per entity, named after its
// type. Each known entity is made, given its parameters and loaded from its element; the
// entities are saved. Every parameter value the file gave an entity (as the reader takes it:
// floats finite and printed to six places, integers as atoi reads them, a value of another kind
// than the entity's parameter of that name, or one refused, left out) must be in the save, which
// names each parameter of an entity once; the save must load into new entities and save again to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "app/base_parameter.h"
#include "app/parameter_description.h"
#include "app/parameter_kind.h"
#include "app/simple_parameter_group.h"
#include "app/thread_resource_pool.h"
#include "app/xml_file.h"
#include "fuzz_files.h"
#include "platform/thread.h"
#include "render/render_interface.h"
#include "world/base_entity.h"
#include "world/entity_context.h"
#include "world/entity_factory.h"

namespace {

// Where the entities live: a render interface owned by this thread, and no physics, so no body
// is made.
struct World {
    World() : pool("renderPool"), renderInterface(&registry, &pool, 640, 480, "") {
        renderInterface.setOwnerThreadId(platform::currentThreadId());
    }
    ParameterDescriptionRegistry registry;
    ThreadResourcePool pool;
    RenderInterface renderInterface;
    EntityContext context{&renderInterface, nullptr, renderInterface.parameterManager()};
};

struct ReleasedEntity {
    void operator()(BaseEntity* entity) const {
        entity->releaseWorldObjects();
        delete entity;
    }
};
using Entities = std::vector<std::unique_ptr<BaseEntity, ReleasedEntity>>;

// The file's entities, loaded; false when the file does not load.
bool loadEntities(World& world, const std::string& path, std::string& rootName, Entities& entities) {
    tinyxml2::XMLDocument document(false);
    if (!loadXmlFile(document, path)) return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) return false;
    rootName = root->Name();
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        IEntityFactory* factory = findEntityFactory(element->Name());
        if (!factory) continue;
        entities.emplace_back(factory->create(&world.context));
        entities.back()->addParameters();
        entities.back()->loadXml(element);
    }
    return true;
}

using Facts = std::map<std::string, std::string>;

// A value attribute as its parameter of that kind takes it; false when it is refused.
bool valueText(ParameterKind kind, const char* text, std::string& out) {
    char buffer[256];
    switch (kind) {
    case ParameterKind::Bool: out = static_cast<std::uint8_t>(std::atoi(text)) != 0 ? "1" : "0"; return true;
    case ParameterKind::Int:
    case ParameterKind::UnsignedInt: out = std::to_string(std::atoi(text)); return true;
    case ParameterKind::String: out = text; return true;
    default: {
        char* end = nullptr;
        const double number = std::strtod(text, &end);
        if (end == text) return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        if (*end != '\0' || !std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(static_cast<float>(number)));
        out = buffer;
        return true;
    }
    }
}

bool isValueAttribute(ParameterKind kind, const char* name) {
    if (kind == ParameterKind::Matrix) {
        return std::strlen(name) == 3 && name[0] == '_' && name[1] >= '1' && name[1] <= '4' && name[2] >= '1' && name[2] <= '4';
    }
    if (kind >= ParameterKind::Vector4 && kind <= ParameterKind::Vector2) {
        return std::strlen(name) == 1 && std::strchr(kind == ParameterKind::Vector4   ? "xyzw"
                                                     : kind == ParameterKind::Vector3 ? "xyz"
                                                                                      : "xy",
                                                     name[0]);
    }
    return std::strcmp(name, "value") == 0;
}

// What the file gives each known entity, by its place among them and the parameter's name.
Facts entityFacts(World& world, const std::string& path) {
    tinyxml2::XMLDocument document(false);
    if (!loadXmlFile(document, path) || !document.RootElement()) std::abort();
    Facts facts;
    int index = 0;
    for (const tinyxml2::XMLElement* element = document.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        IEntityFactory* factory = findEntityFactory(element->Name());
        if (!factory) continue;
        const std::string entity = "entity " + std::to_string(index++) + "/";
        // The kind each name has: the entity's own parameter's, else the first the file gives.
        std::map<std::string, ParameterKind> kinds;
        {
            std::unique_ptr<BaseEntity, ReleasedEntity> made(factory->create(&world.context));
            made->addParameters();
            for (const tinyxml2::XMLElement* group = element->FirstChildElement("ParameterDataGroup"); group;
                 group = group->NextSiblingElement("ParameterDataGroup")) {
                for (const tinyxml2::XMLElement* p = group->FirstChildElement(); p; p = p->NextSiblingElement()) {
                    const char* name = p->Attribute("name");
                    if (const BaseParameter* own = made->saveGroup()->getParameter(name ? name : "")) kinds.emplace(name, own->kind());
                }
            }
        }
        for (const tinyxml2::XMLElement* group = element->FirstChildElement("ParameterDataGroup"); group;
             group = group->NextSiblingElement("ParameterDataGroup")) {
            for (const tinyxml2::XMLElement* p = group->FirstChildElement(); p; p = p->NextSiblingElement()) {
                ParameterKind kind;
                if (!parameterKindFromElementName(p->Name(), kind)) continue;
                // A list kind's element stands for an unnamed empty list, which has no XML form.
                if (!parameterKindIsWritten(kind)) {
                    kinds.emplace("", kind);
                    continue;
                }
                const std::string name = p->Attribute("name") ? p->Attribute("name") : "";
                if (kinds.emplace(name, kind).first->second != kind) continue;
                facts[entity + name] = p->Name();
                for (const tinyxml2::XMLAttribute* a = p->FirstAttribute(); a; a = a->Next()) {
                    std::string value;
                    if (isValueAttribute(kind, a->Name()) && valueText(kind, a->Value(), value)) {
                        facts[entity + name + "/" + a->Name()] = value;
                    }
                }
            }
        }
    }
    return facts;
}

void requireFactsKept(const Facts& read, const Facts& saved) {
    for (const auto& [place, value] : read) {
        const auto found = saved.find(place);
        if (found != saved.end() && found->second == value) continue;
        std::printf("entities: %s was read as \"%.200s\" and saved as %s%.200s%s\n", place.c_str(), value.c_str(),
                    found == saved.end() ? "nothing" : "\"", found == saved.end() ? "" : found->second.c_str(),
                    found == saved.end() ? "" : "\"");
        std::fflush(stdout);
        std::abort();
    }
}

// Each entity's save names each of its parameters once: a load that misses a parameter the entity
// holds (its name filed under another hash) adds a second one of that name, which the facts,
// kept by name, cannot tell from the first.
void requireNamesOnce(const std::string& path) {
    tinyxml2::XMLDocument document(false);
    if (!loadXmlFile(document, path) || !document.RootElement()) std::abort();
    int index = 0;
    for (const tinyxml2::XMLElement* element = document.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement(), ++index) {
        std::set<std::string> names;
        for (const tinyxml2::XMLElement* group = element->FirstChildElement("ParameterDataGroup"); group;
             group = group->NextSiblingElement("ParameterDataGroup")) {
            for (const tinyxml2::XMLElement* p = group->FirstChildElement(); p; p = p->NextSiblingElement()) {
                const char* name = p->Attribute("name");
                if (names.insert(name ? name : "").second) continue;
                std::printf("entities: entity %d saved the parameter \"%.200s\" twice\n", index, name ? name : "");
                std::fflush(stdout);
                std::abort();
            }
        }
    }
}

void saveEntities(const std::string& rootName, const Entities& entities, const std::string& path) {
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement(rootName.c_str());
    document.InsertEndChild(root);
    for (const auto& entity : entities) entity->saveXml(root);
    if (!saveXmlFile(document, path)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string path = fuzz::scratchFolder() + "entities.xml";
    fuzz::writeInput(path, data, size);
    std::string rootName;
    Entities entities;
    if (!loadEntities(world, path, rootName, entities)) return 0;

    const std::string first = fuzz::scratchFolder() + "first.xml";
    const std::string second = fuzz::scratchFolder() + "second.xml";
    saveEntities(rootName, entities, first);
    requireNamesOnce(first);
    requireFactsKept(entityFacts(world, path), entityFacts(world, first));
    entities.clear();
    if (!loadEntities(world, first, rootName, entities)) {
        std::printf("saved entities do not load again\n");
        std::fflush(stdout);
        std::abort();
    }
    saveEntities(rootName, entities, second);
    fuzz::requireSameSaves("entities", fuzz::readBytes(first), fuzz::readBytes(second));
    return 0;
}
