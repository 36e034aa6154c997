// The whole program's registrations, as linked into it: the UI renderables, the 3D renderables and
// the entities, each name making its own class, and no name the program does not register.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/parameter_description.h"
#include "app/thread_resource_pool.h"
#include "platform/thread.h"
#include "render/base_renderable.h"
#include "render/render_interface.h"
#include "render/renderable_factory.h"
#include "support/flat_box_renderable.h"
#include "ui_render/ui_renderable.h"
#include "world/base_entity.h"
#include "world/base_projectile_entity.h"
#include "world/basic_cube_entity.h"
#include "world/entity_context.h"
#include "world/entity_factory.h"
#include "world/model_viewer_camera_entity.h"

namespace {

// Gathers the names in a registry whose entries pair a name (first) with a factory pointer
// (second). A null factory is reported under its name, but the name is still added, so the set
// comparison after it does not also fail for that entry.
template <class Registry>
std::set<std::string> namesOf(const Registry& registry) {
    std::set<std::string> names;
    for (const auto& entry : registry) {
        // EXPECT rather than ASSERT lets the loop go on, so every null factory in the registry is
        // reported in one run.
        EXPECT_NE(entry.second, nullptr) << entry.first;
        names.insert(entry.first);
    }
    return names;
}

TEST(ProgramRegistrations, TheFourteenUIRenderablesMakeTheirClasses) {
    const std::set<std::string> expected = {
        "UIPointerRenderable",
        "UIMenuItemRenderable",
        "UISimpleRectangleRenderable",
        "UITexturedRectangleRenderable",
        "UIMultiColourisableImageRenderable",
        "UIFullscreenImageRenderable",
        "UIGeographicTintableRegionsMapRenderable",
        "UIPannableZoomableLargeImageRenderable",
        "UIMultiColourTintableImageRenderable",
        "UIColourSelectionRectangleRenderable",
        "UIHueSelectionStripRenderable",
        "UITextRenderable",
        "UIOutlinedRectangleRenderable",
        "UIShadowedOutlinedRectangleRenderable",
    };
    // Set equality fails both for a listed name the registry lacks and for any name it registers
    // beyond the fourteen listed.
    EXPECT_EQ(namesOf(getUIRenderableFactoryRegistry()), expected);
    // The renderables only keep the interface they are made with: none is drawn here.
    ParameterDescriptionRegistry descriptions;
    ThreadResourcePool pool("renderPool");
    // Declared before the loop, so the interface outlives every renderable made below; each
    // factory is handed its address.
    RenderInterface renderInterface(&descriptions, &pool, 640, 480, "");
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        IUIRenderableFactory* factory = findUIRenderableFactory(name);
        ASSERT_NE(factory, nullptr);
        // The unique_ptr deletes each renderable at the end of its iteration, before the next is
        // made.
        std::unique_ptr<UIRenderable> made(factory->create(&pool, &renderInterface, nullptr));
        ASSERT_NE(made, nullptr);
        // A factory filed under another class's name fails here even though the name sets matched.
        EXPECT_EQ(made->className(), name);
    }
}

TEST(ProgramRegistrations, TheSeventeen3DRenderablesMakeTheirClasses) {
    // Pairs the registry key with the class name the made object reports; only the grid's extras
    // have two different strings.
    struct Entry {
        const char* registered;
        const char* className;
    };
    // The grid's extras register under one name and call themselves by their arrows' class.
    const Entry entries[] = {
        {"BasicCubeRenderable", "BasicCubeRenderable"},
        {"BasicSphereRenderable", "BasicSphereRenderable"},
        {"StaticMeshRenderable", "StaticMeshRenderable"},
        {"DynamicMeshRenderable", "DynamicMeshRenderable"},
        {"BoneRenderable", "BoneRenderable"},
        {"SkinnedMeshRenderable", "SkinnedMeshRenderable"},
        {"HexGridRenderable", "HexGridRenderable"},
        {"TerrainTileMeshRenderable", "TerrainTileMeshRenderable"},
        {"SimpleLineRenderable", "SimpleLineRenderable"},
        {"GridExtrasRenderable", "TexturedArrowRenderable"},
        {"FlexibleConvexHullRenderable", "FlexibleConvexHullRenderable"},
        {"DecalsRenderable", "DecalsRenderable"},
        {"BasicSquareRenderable", "BasicSquareRenderable"},
        {"FogOfWarHexRenderable", "FogOfWarHexRenderable"},
        {"FlatTileGroupRenderable", "FlatTileGroupRenderable"},
        {"Static2DFlatTileRenderable", "Static2DFlatTileRenderable"},
        {"LightmapTestCubeRenderable", "LightmapTestCubeRenderable"},
    };
    std::set<std::string> expected;
    for (const Entry& entry : entries) expected.insert(entry.registered);
    // Only the keys are compared here; the className column is checked in the loop below.
    std::set<std::string> registered = namesOf(getRenderableFactoryRegistry());
    // The scene harness's test renderable is the test program's own registration.
    registered.erase(scenetest::kFlatBoxClass);
    // If the harness's name was not registered, the erase does nothing and the sets are compared
    // as they are.
    EXPECT_EQ(registered, expected);

    ThreadResourcePool pool("renderPool");
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.registered);
        IRenderableFactory* factory = findRenderableFactory(entry.registered);
        ASSERT_NE(factory, nullptr);
        // These factories get no render interface and a null third argument, unlike the UI ones
        // above.
        std::unique_ptr<BaseRenderable> made(factory->create(&pool, nullptr, nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->className(), entry.className);
    }
}

TEST(ProgramRegistrations, TheThreeEntitiesMakeTheirClasses) {
    struct Entry {
        const char* name;
        // A plain function pointer: each captureless lambda below converts to it implicitly.
        bool (*isItsClass)(BaseEntity*);
    };
    const Entry entries[] = {
        {"basic_cube", [](BaseEntity* e) { return dynamic_cast<BasicCubeEntity*>(e) != nullptr; }},
        {"base_projectile", [](BaseEntity* e) { return dynamic_cast<BaseProjectileEntity*>(e) != nullptr; }},
        {"model_viewer_camera", [](BaseEntity* e) { return dynamic_cast<ModelViewerCameraEntity*>(e) != nullptr; }},
    };
    std::set<std::string> expected;
    for (const Entry& entry : entries) expected.insert(entry.name);
    EXPECT_EQ(namesOf(entityFactoryRegistry()), expected);

    // Entities without physics: they make no bodies, and this test draws nothing.
    ParameterDescriptionRegistry descriptions;
    ThreadResourcePool pool("renderPool");
    RenderInterface renderInterface(&descriptions, &pool, 640, 480, "");
    // The interface is given the current thread as its owner before any entity is made with it.
    renderInterface.setOwnerThreadId(platform::currentThreadId());
    // The second member is null: the entities tested make no physics bodies.
    EntityContext context{&renderInterface, nullptr, renderInterface.parameterManager()};
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        IEntityFactory* factory = findEntityFactory(entry.name);
        ASSERT_NE(factory, nullptr);
        std::unique_ptr<BaseEntity> made(factory->create(&context));
        ASSERT_NE(made, nullptr);
        // The dynamic_cast check passes for the listed class or any class derived from it.
        EXPECT_TRUE(entry.isItsClass(made.get()));
        // Each entity's name must equal the key it was registered under, for example "basic_cube".
        EXPECT_EQ(made->getName(), entry.name);
        // Each entity releases its world objects while the render interface is still alive. This
        // happens before the unique_ptr deletes the entity at the end of the iteration.
        made->releaseWorldObjects();
    }
}

} // namespace
