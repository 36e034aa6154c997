// The atlas of one mesh folder: the texture detail's subfolder, the loaders handed to the
// renderable and kept across reloads, placements by name, and moving coordinates into the atlas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/parameter_description.h"
#include "app/thread_resource_pool.h"
#include "platform/mesh/mesh.h"
#include "render/dds_texture_loader.h"
#include "render/render_interface.h"
#include "scene/mesh_atlas_group.h"
#include "support/log_capture.h"
#include "support/scene_test_assets.h"
#include "support/temp_folder.h"

namespace {

// The trailing slash lets the expected loader paths below be built by appending a subfolder and
// file name directly.
const std::string kDynamic = std::string(ZODERUD_SOURCE_DIR) + "/Data/graphics/3d/meshes/dynamic/";

// An index whose one entry names the subfolder it lies in by its offset.
std::string indexFile(const char* texture, float offsetU) {
    // snprintf truncates an over-long texture name to the 200-byte buffer instead of overflowing
    // it.
    char entry[200];
    // The entry's fields follow the header's order. The width is fixed at 0.5, so an offset of 0.5
    // puts the texture in the atlas's right half.
    std::snprintf(entry, sizeof entry, "%s atlas_texture0.dds 0, 2D, %f, 0.0, 0.0, 0.5, 1.0\n", texture, offsetU);
    return std::string("# test atlas\n# texture atlas index, type, u, v, depth, width, height\n") + entry + "\n";
}

// The render interface takes the registry and the pool by address. Members are built in
// declaration order, so those two must stay declared above it.
class MeshAtlasGroupTest : public ::testing::Test {
protected:
    ThreadResourcePool pool_{"renderPool"};
    ParameterDescriptionRegistry registry_;
    RenderInterface renderInterface_{&registry_, &pool_, 320, 240, ""};
    // The owner's loadables list receives the loaders that loadAtlas and reloadAtlasTextures hand
    // over.
    scenetest::TestRenderable owner_{"DynamicMeshRenderable"};
};

TEST(AtlasSubfolder, TheThreeDetailWordsPickTheirFolderAndAnythingElseTheLargeOne) {
    // Matching is exact: lower-case, upper-case, empty or trailing-space words all fall back to
    // large_tex/.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"High", "large_tex/"}, {"Medium", "medium_tex/"}, {"Low", "small_tex/"},
        {"", "large_tex/"},     {"low", "large_tex/"},     {"MEDIUM", "large_tex/"}, {"Medium ", "large_tex/"},
    };
    // The word is printed in quotes so that an empty or trailing-space case is visible in a
    // failure message.
    for (const auto& [detail, folder] : cases) EXPECT_EQ(atlasSubfolder(detail), folder) << "'" << detail << "'";
}

// Both '/' and '\' separate components, a trailing separator is dropped, and a name with no
// separator comes back whole.
TEST(AtlasSubfolder, GroupNamesAreTheLastFolderComponent) {
    EXPECT_EQ(folderGroupName("Data/graphics/3d/meshes/dynamic/"), "dynamic");
    EXPECT_EQ(folderGroupName("Data\\meshes\\static\\"), "static");
    EXPECT_EQ(folderGroupName("crates"), "crates");
}

TEST_F(MeshAtlasGroupTest, LoadReadsTheShippedAtlasOfTheDetailAndHandsItsLoadersToTheOwner) {
    LogCapture log;
    // The detail has to be set before construction for "Low" to send both loaders to small_tex/.
    renderInterface_.renderSettings().textureDetail = "Low";
    MeshAtlasGroup group(&pool_, &renderInterface_, kDynamic);
    group.loadAtlas(owner_.loadables);
    EXPECT_EQ(group.name(), "dynamic");
    ASSERT_NE(group.colourLoader(), nullptr);
    EXPECT_EQ(group.colourLoader()->path(), kDynamic + "small_tex/atlas_texture0.dds");
    EXPECT_EQ(group.normalLoader()->path(), kDynamic + "small_tex/atlas_normal_texture0.dds");
    EXPECT_EQ(group.colourLoader()->getState(), LoadableAsset::FileLoaded);
    // The colour loader is handed over before the normal loader, and the list comparison checks
    // that order.
    EXPECT_EQ(owner_.loadables, (std::list<LoadableAsset*>{group.colourLoader(), group.normalLoader()}));
    const AtlasPlacement& crate = group.placement("crate");
    EXPECT_FLOAT_EQ(crate.scaleU, 0.5f);
    EXPECT_FLOAT_EQ(group.placement("plinth_stone").offsetU, 0.5f);
    // An unknown name or the empty name returns the index's one default placement. The check
    // compares addresses, not values.
    const AtlasPlacement& missing = group.placement("no_such_texture");
    EXPECT_EQ(&missing, &group.atlasIndex().defaultPlacement());
    EXPECT_EQ(&group.placement(""), &group.atlasIndex().defaultPlacement());
    // gtest streams the message only on failure, so front() is called only when the list is not
    // empty.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(MeshAtlasGroupTest, ReloadsFollowTheNewDetailWithTheSameLoaders) {
    TempFolder data;
    // Only the large and medium indexes exist. Their offsets, 0.25 and 0.5, show which index is in
    // use.
    data.write("crates/large_tex/atlas_texture.tai", indexFile("crate.dds", 0.25f));
    data.write("crates/medium_tex/atlas_texture.tai", indexFile("crate.dds", 0.5f));
    renderInterface_.renderSettings().textureDetail = "High";
    MeshAtlasGroup group(&pool_, &renderInterface_, data.path() + "crates/");
    group.loadAtlas(owner_.loadables);
    DDSTextureLoader* colour = group.colourLoader();
    EXPECT_FLOAT_EQ(group.placement("crate").offsetU, 0.25f);
    // Clearing the list lets the size check below count only the two loaders that the reload hands
    // back.
    owner_.loadables.clear();

    renderInterface_.renderSettings().textureDetail = "Medium";
    // The reload keeps the same loader objects and only points them at medium_tex/. The placements
    // still come from the old index.
    group.reloadAtlasTextures(owner_);
    EXPECT_EQ(group.colourLoader(), colour);
    EXPECT_EQ(colour->path(), data.path() + "crates/medium_tex/atlas_texture0.dds");
    EXPECT_EQ(owner_.loadables.size(), 2u);
    EXPECT_FLOAT_EQ(group.placement("crate").offsetU, 0.25f) << "the index waits for its own reload";
    group.reloadAtlasIndex();
    EXPECT_FLOAT_EQ(group.placement("crate").offsetU, 0.25f) << "the reloaded index waits to be adopted";
    // The new index takes effect only after both reloadAtlasIndex and adoptReloadedIndex have run,
    // so offsetU moves from 0.25 to 0.5 only here.
    group.adoptReloadedIndex();
    EXPECT_FLOAT_EQ(group.placement("crate").offsetU, 0.5f);
}

TEST_F(MeshAtlasGroupTest, CoordinatesMoveByTheTextureOfTheirRangesAttributeId) {
    TempFolder data;
    // "red" lies in the right half; the untextured material keeps the default placement.
    data.write("mixed/large_tex/atlas_texture.tai", indexFile("red.dds", 0.5f));
    MeshAtlasGroup group(&pool_, &renderInterface_, data.path() + "mixed/");
    group.loadAtlas(owner_.loadables);
    // Two vertices per range, 8-byte vertices of only (u, v); range order and ids differ.
    float uv[] = {0.5f, -0.25f, 1.25f, 1.0f, -0.25f, 0.5f, 1.0f, 0.0f};
    // Range id 1 names "red" and covers vertices 0 and 1. Range id 2 names "" and covers vertices
    // 2 and 3.
    const std::vector<mesh::AttributeRange> ranges = {{1, 0, 1, 0, 2}, {2, 1, 1, 2, 2}};
    const std::vector<std::string> names = {"", "red", ""};
    // The arguments are four vertices, an 8-byte stride, and the (u, v) pair at offset 0.
    placeInAtlas(uv, 4, 8, 0, ranges, names, group);
    // Vertex 0 shows the formula: u 0.5 becomes 0.5 + 0.5 * 0.5 = 0.75, and v -0.25 wraps to 0.75.
    // The placement's v offset is 0 and its height 1, so v keeps its wrapped value.
    const float expected[] = {
        0.5f + 0.5f * 0.5f, 0.75f, // -0.25 becomes 0.75 before the placement
        0.5f + 0.5f * 1.25f, 1.0f, // above 1 is not wrapped
        0.75f, 0.5f,               // default placement: only the wrap
        1.0f, 0.0f,
    };
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(uv[i], expected[i]) << i;

    // A vertex two ranges share moves once; an id past the names takes the default placement.
    float shared[] = {0.5f, 0.5f};
    // Both ranges use id 1 on vertex 0. Applying the placement twice would give 0.5 + 0.5 * 0.75 =
    // 0.875 instead of 0.75.
    placeInAtlas(shared, 1, 8, 0, {{1, 0, 1, 0, 1}, {1, 1, 1, 0, 1}}, names, group);
    EXPECT_FLOAT_EQ(shared[0], 0.75f);
    float beyond[] = {0.5f, -0.5f};
    // Id 9 lies past the three names, so u stays 0.5 and only v wraps, from -0.5 to 0.5.
    placeInAtlas(beyond, 1, 8, 0, {{9, 0, 1, 0, 1}}, names, group);
    EXPECT_FLOAT_EQ(beyond[0], 0.5f);
    EXPECT_FLOAT_EQ(beyond[1], 0.5f);
}

} // namespace
