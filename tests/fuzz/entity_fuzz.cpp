// Fuzz target: an entity save file, whose root holds one element per entity, named after its
// type. Each known entity is made, given its parameters and loaded from its element; the
// entities are saved, loaded into new ones and saved again, and the two saves must be the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <tinyxml2.h>

#include "app/parameter_description.h"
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
