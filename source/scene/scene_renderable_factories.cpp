// The factories of the 3D renderables, by the names the scene's render paths file uses. Each
// class enters here with one factory object and its entry in the list below.
#include "scene/scene_renderable_factories.h"

#include "render/renderable_factory.h"
#include "scene/basic_cube.h"
#include "scene/basic_sphere.h"
#include "scene/basic_square.h"
#include "scene/bone_renderable.h"
#include "scene/convex_hull.h"
#include "scene/decals.h"
#include "scene/dynamic_mesh_renderable.h"
#include "scene/flat_tile_group.h"
#include "scene/fog_of_war.h"
#include "scene/grid_extras.h"
#include "scene/hex_grid.h"
#include "scene/light_map_test_cube.h"
#include "scene/simple_line.h"
#include "scene/skinned_mesh_renderable.h"
#include "scene/static_flat_tiles.h"
#include "scene/static_mesh_renderable.h"
#include "scene/terrain_tile_mesh.h"

namespace {

// Each factory is a namespace-scope object built during static initialization, before main runs,
// and is kept under the string it is given. That string must equal the first name of the class's
// entry in sceneRenderableNames, so adding a class means adding both a factory here and an entry
// in that list.
RenderableFactory<BasicCubeRenderable> basicCube("BasicCubeRenderable");
RenderableFactory<BasicSphereRenderable> basicSphere("BasicSphereRenderable");
RenderableFactory<GridExtrasRenderable> gridExtras("GridExtrasRenderable");
RenderableFactory<SimpleLineRenderable> simpleLine("SimpleLineRenderable");
RenderableFactory<DecalsRenderable> decals("DecalsRenderable");
RenderableFactory<HexGridRenderable> hexGrid("HexGridRenderable");
RenderableFactory<FogOfWarHexRenderable> fogOfWar("FogOfWarHexRenderable");
RenderableFactory<BasicSquareRenderable> basicSquare("BasicSquareRenderable");
// The classes that expose kClassName use that constant for both the factory and the list entry, so
// the two follow it when it changes. The classes named by literals have to be kept matching by
// hand.
RenderableFactory<BoneRenderable> boneFactory(BoneRenderable::kClassName);
RenderableFactory<FlexibleConvexHullRenderable> convexHull("FlexibleConvexHullRenderable");
RenderableFactory<DynamicMeshRenderable> dynamicMeshFactory(DynamicMeshRenderable::kClassName);
RenderableFactory<StaticMeshRenderable> staticMeshFactory(StaticMeshRenderable::kClassName);
RenderableFactory<SkinnedMeshRenderable> skinnedMeshFactory(SkinnedMeshRenderable::kClassName);
RenderableFactory<FlatTileGroupRenderable> flatTiles("FlatTileGroupRenderable");
RenderableFactory<Static2DFlatTileRenderable> staticTiles("Static2DFlatTileRenderable");
RenderableFactory<LightmapTestCubeRenderable> lightmapTestCube(LightmapTestCubeRenderable::kClassName);
RenderableFactory<TerrainTileMeshRenderable> terrainTiles("TerrainTileMeshRenderable");

} // namespace

// The list is built once, on the first call; C++ makes that first initialization thread-safe. It
// is returned by reference and lives until the program ends, in the same order as the factories
// above.
const std::vector<SceneRenderableName>& sceneRenderableNames() {
    // Every pair repeats the same string twice except the GridExtrasRenderable entry, whose second
    // string is "TexturedArrowRenderable". A new entry should copy its first string from the
    // factory's name.
    static const std::vector<SceneRenderableName> names{
        {"BasicCubeRenderable", "BasicCubeRenderable"},
        {"BasicSphereRenderable", "BasicSphereRenderable"},
        {"GridExtrasRenderable", "TexturedArrowRenderable"},
        {"SimpleLineRenderable", "SimpleLineRenderable"},
        {"DecalsRenderable", "DecalsRenderable"},
        {"HexGridRenderable", "HexGridRenderable"},
        {"FogOfWarHexRenderable", "FogOfWarHexRenderable"},
        {"BasicSquareRenderable", "BasicSquareRenderable"},
        {BoneRenderable::kClassName, BoneRenderable::kClassName},
        {"FlexibleConvexHullRenderable", "FlexibleConvexHullRenderable"},
        {DynamicMeshRenderable::kClassName, DynamicMeshRenderable::kClassName},
        {StaticMeshRenderable::kClassName, StaticMeshRenderable::kClassName},
        {SkinnedMeshRenderable::kClassName, SkinnedMeshRenderable::kClassName},
        {"FlatTileGroupRenderable", "FlatTileGroupRenderable"},
        {"Static2DFlatTileRenderable", "Static2DFlatTileRenderable"},
        {LightmapTestCubeRenderable::kClassName, LightmapTestCubeRenderable::kClassName},
        {"TerrainTileMeshRenderable", "TerrainTileMeshRenderable"},
    };
    return names;
}

// Named on the engine's link line, so this file and its factories are part of every program.
extern "C" void zoderud_link_scene_renderables() {}
