// The ".x" text reader, template by template, and the files it must refuse: cut short, counts the
// file cannot hold, indices past what they index, names too long, frames too deep or too many,
// binary headers. A refused file names itself and the line where reading stopped, and leaks
// nothing (the sanitised build checks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/math_matrix.h"
#include "platform/mesh/animation_controller.h"
#include "platform/mesh/frame_hierarchy.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/x_file.h"
#include "platform/mesh/x_memory_budget.h"
#include "support/temp_folder.h"

namespace {

// Everything one in-memory hierarchy load leaves behind. result starts at Fail, so a load that
// never ran cannot pass for a success.
struct Read {
    std::unique_ptr<mesh::XFrame> root;
    mesh::AnimationController controller;
    std::string error;
    gfx::Result result = gfx::Result::Fail;
};

// "test.x" is the name the reader puts into its messages; the refusal tests look for "test.x: line
// ".
void read(const std::string& text, Read& out) {
    out.result = mesh::loadFrameHierarchyFromXInMemory(text.data(), text.size(), "test.x", mesh::Options::SystemMemory,
                                                       nullptr, out.root, &out.error, &out.controller);
}

// The text-format header. Each file below is built by appending to it, and the refusal cases show
// that other format words in its place are refused.
const std::string kHeader = "xof 0303txt 0032\n";

// A quad of two triangles whose four corners share positions and normals; the second set of
// texture coordinates differs between corners 1 and 4, which share everything else.
const std::string kQuad = kHeader + R"(
template Unused {
 <11111111-2222-3333-4444-555555555555>
 DWORD count;
 array FLOAT values[count];
}
Material Stone {
 0.5;0.5;0.5;1.0;;
 3.0;
 0.1;0.2;0.3;;
 0.0;0.0;0.0;;
 TextureFilename { "stone.dds"; }
}
Frame Holder {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,
  0.0,1.0,0.0,0.0,
  0.0,0.0,1.0,0.0,
  0.0,0.0,5.0,1.0;;
 }
 Mesh Quad {
  5;
  0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;;
  2;
  3;0,3,2;,
  3;4,2,1;;
  MeshNormals { 1; 0.0;0.0;-1.0;; 2; 3;0,0,0;, 3;0,0,0;; }
  MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 1;0;; }
  MeshTextureCoords { 5; 0.1;0.1;, 0.2;0.2;, 0.3;0.3;, 0.4;0.4;, 0.9;0.9;; }
  MeshMaterialList { 1; 2; 0,0;; {Stone} }
 }
}
)";

// Returns one vertex's whole stride as floats. A 40-byte stride gives 10 values: position 3,
// normal 3, then two coordinate pairs.
std::vector<float> vertexFloats(mesh::Mesh& m, uint32_t vertex) {
    void* data = nullptr;
    EXPECT_EQ(m.lockVertexBuffer(gfx::Lock::ReadOnly, &data), gfx::Result::Ok);
    std::vector<float> out(m.numBytesPerVertex() / 4);
    std::memcpy(out.data(), static_cast<const uint8_t*>(data) + size_t(vertex) * m.numBytesPerVertex(),
                m.numBytesPerVertex());
    m.unlockVertexBuffer();
    return out;
}

TEST(XReader, FramesMeshesNormalsBothCoordinateSetsAndMaterialsAreRead) {
    Read quad;
    read(kQuad, quad);
    ASSERT_EQ(quad.result, gfx::Result::Ok) << quad.error;
    EXPECT_EQ(quad.root->name, "Holder");
    // The matrix's last row, 0,0,5,1, is stored as row 3, so the z translation is m[3][2].
    EXPECT_EQ(quad.root->transform.m[3][2], 5.0f) << "the file's fourth row is the translation";
    ASSERT_EQ(quad.root->meshes.size(), 1u);
    const mesh::XMeshContainer& container = *quad.root->meshes[0];
    ASSERT_EQ(container.materials->size(), 1u);
    EXPECT_EQ((*container.materials)[0].textureFilename, "stone.dds");
    EXPECT_EQ((*container.materials)[0].specular, (gfx::Vector3{0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ((*container.materials)[0].power, 3.0f);
    mesh::Mesh& m = *container.mesh;
    EXPECT_EQ(m.numFaces(), 2u);
    // 12 bytes of position + 12 of normal + 8 for each of the two coordinate sets = 40.
    EXPECT_EQ(m.numBytesPerVertex(), 40u) << "position, normal and two coordinate sets";
    // Position, normal, set 0, set 1 of the second face's first corner (the file's vertex 4).
    const std::vector<float> corner = vertexFloats(m, 3);
    EXPECT_EQ(corner, (std::vector<float>{1, 0, 0, 0, 0, -1, 1, 0, 0.9f, 0.9f}));
}

TEST(XReader, CornersJoinOnlyWhenBothCoordinateSetsAgree) {
    // Vertices 1 and 4 differ only in their lightmap coordinates: they stay two vertices.
    Read quad;
    read(kQuad, quad);
    ASSERT_EQ(quad.result, gfx::Result::Ok) << quad.error;
    // Vertices 1 and 4 have the same position, normal and set-0 coordinates, but set 1 is
    // (0.2,0.2) against (0.9,0.9). So 5 of the file's 5 remain.
    EXPECT_EQ(quad.root->meshes[0]->mesh->numVertices(), 5u);

    // The same file with equal second coordinates joins them.
    std::string same = kQuad;
    // Replaces the 9 characters of vertex 4's set-1 entry with vertex 1's value. Every attribute
    // then matches, and the two join into 4 vertices.
    same.replace(same.find("0.9;0.9;;"), 9, "0.2;0.2;;");
    Read joined;
    read(same, joined);
    ASSERT_EQ(joined.result, gfx::Result::Ok) << joined.error;
    EXPECT_EQ(joined.root->meshes[0]->mesh->numVertices(), 4u);
}

// A quad of two triangles over five positions, the fifth where the first is; the second face
// takes the fifth in the first's place. normals and skin are the mesh's blocks after its faces.
std::string quadOverFivePositions(const std::string& normals, const std::string& skin) {
    // The faces are 0,1,2 and 4,2,3, with position 4 equal to position 0. The normal and skin
    // blocks are pasted after the faces, inside the mesh.
    return kHeader + "Frame Bone {}\nMesh {\n 5; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 0;0;0;;\n 2; 3;0,1,2;, 3;4,2,3;;\n" +
           normals + skin + "}\n";
}

TEST(XReader, CornersJoinExactlyWhenPositionNormalAndSkinAgree) {
    // Corners at one position whose normals differ stay apart even where they meet face after
    // face; corners at positions of equal value join unless their normals or skin differ.
    const std::string up = " MeshNormals { 2; 0;0;1;, 0;0;1;; 2; 3;0,0,0;, 3;1,1,1;; }\n";
    const std::string upAndDown = " MeshNormals { 2; 0;0;1;, 0;0;-1;; 2; 3;0,0,0;, 3;1,1,1;; }\n";
    // One bone weighs vertices 0 to 4 as 0.5, 1, 1, 1 and then the given fifth weight, under an
    // identity offset. "0.5" matches vertex 0, so the corners join (4 vertices); "0.25" keeps
    // vertex 4 apart (5 vertices).
    const auto weights = [](const char* fifth) {
        return std::string(" SkinWeights { \"Bone\"; 5; 0,1,2,3,4; 0.5,1,1,1,") + fifth +
               "; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
    };
    const struct {
        const char* name;
        std::string file;
        uint32_t vertices;
    } cases[] = {
        {"no normals, no skin", quadOverFivePositions("", ""), 4},
        {"equal normals by two indices", quadOverFivePositions(up, ""), 4},
        {"the second face's normals differ", quadOverFivePositions(upAndDown, ""), 6},
        {"equal skin", quadOverFivePositions("", weights("0.5")), 4},
        {"the fifth position's skin differs", quadOverFivePositions("", weights("0.25")), 5},
    };
    // Every case must still keep both faces; only the vertex count changes.
    for (const auto& c : cases) {
        Read read_;
        read(c.file, read_);
        ASSERT_EQ(read_.result, gfx::Result::Ok) << c.name << ": " << read_.error;
        ASSERT_EQ(read_.root->meshes.size(), 1u) << c.name;
        const mesh::Mesh& m = *read_.root->meshes[0]->mesh;
        EXPECT_EQ(m.numVertices(), c.vertices) << c.name;
        EXPECT_EQ(m.numFaces(), 2u) << c.name;
    }
}

TEST(XReader, AFramesMeshesMergeInMaterialOrderThenInFileOrder) {
    // Three meshes of one frame, a triangle each at x = 1, 2 and 3: the second of material 0,
    // the first and third of material 1.
    const auto triangleAt = [](const char* x, const char* material) {
        // Each mesh lists one material and one face using its index 0, but the name it references
        // differs, so the merge must order faces by the referenced material.
        return std::string(" Mesh { 3; ") + x + ";0;0;, " + x + ";1;0;, " + x + ";0;1;; 1; 3;0,1,2;;\n" +
               "  MeshMaterialList { 1; 1; 0;; {" + material + "} } }\n";
    };
    // Zero is declared before One, so its triangle at x = 2 comes first. The two triangles of One
    // follow in file order, x = 1 then x = 3.
    const std::string file = kHeader + "Material Zero { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; }\n" +
                             "Material One { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; }\nFrame Holder {\n" +
                             triangleAt("1", "One") + triangleAt("2", "Zero") + triangleAt("3", "One") + "}\n";
    Read merged;
    read(file, merged);
    ASSERT_EQ(merged.result, gfx::Result::Ok) << merged.error;
    ASSERT_EQ(merged.root->meshes.size(), 1u);
    mesh::Mesh& m = *merged.root->meshes[0]->mesh;
    // Three triangles at different x share no corner: 9 vertices, and the first corner of each
    // sits at slots 0, 3 and 6.
    ASSERT_EQ(m.numVertices(), 9u);
    EXPECT_EQ((std::vector<float>{vertexFloats(m, 0)[0], vertexFloats(m, 3)[0], vertexFloats(m, 6)[0]}),
              (std::vector<float>{2, 1, 3}));
}

TEST(XReader, TheMergedMeshIsPlacedByItsFrames) {
    TempFolder folder;
    const std::string path = folder.write("quad.x", kQuad);
    std::vector<mesh::XMaterial> materials;
    mesh::Mesh* merged = nullptr;
    std::string error;
    ASSERT_EQ(mesh::loadMeshFromX(path, mesh::Options::SystemMemory, nullptr, materials, &merged, &error),
              gfx::Result::Ok)
        << error;
    // loadMeshFromX writes the vertices through Holder's translation, so a vertex at z = 0 in the
    // file reads z = 5.
    EXPECT_EQ(vertexFloats(*merged, 1)[2], 5.0f);
    merged->release();
}

// Arm is translated by (0,2,0), and the skin's offset undoes it with (0,-2,0). In Wave, key type 0
// holds four-number rotations at ticks 0 and 100, type 1 a scale, and type 2 a translation, at 100
// ticks per second. Its second Animation names a frame that does not exist. Still holds one
// 16-number key of type 4 at tick 50.
const std::string kSkinned = kHeader + R"(
AnimTicksPerSecond { 100; }
Frame Root {
 Frame Arm { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1;; } }
 Frame Skin {
  Mesh {
   3; 0;0;0;, 0;1;0;, 1;0;0;;
   1; 3;0,1,2;;
   XSkinMeshHeader { 1; 1; 1; }
   SkinWeights { "Arm"; 2; 1,2; 0.75,0.25; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-2,0,1;; }
  }
 }
}
AnimationSet Wave {
 Animation {
  { Arm }
  AnimationKey { 0; 2; 0;4;1,0,0,0;;, 100;4;0.707107,0,0,0.707107;;; }
  AnimationKey { 1; 1; 0;3;2,2,2;;; }
  AnimationKey { 2; 1; 0;3;0,3,0;;; }
 }
 Animation {
  { NoSuchFrame }
  AnimationKey { 2; 1; 0;3;9,9,9;;; }
 }
}
AnimationSet Still {
 Animation {
  { Arm }
  AnimationKey { 4; 1; 50;16;1,0,0,0, 0,1,0,0, 0,0,1,0, 4,5,6,1;;; }
 }
}
)";

TEST(XReader, SkinWeightsBecomeBonesWithTheirOffsetAndWeights) {
    Read skinned;
    read(kSkinned, skinned);
    ASSERT_EQ(skinned.result, gfx::Result::Ok) << skinned.error;
    // The mesh hangs under Skin, not under the root Root, so findFrame locates it by name.
    mesh::XFrame* holder = mesh::findFrame(*skinned.root, "Skin");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->meshes.size(), 1u);
    const std::vector<mesh::XBone>& bones = holder->meshes[0]->bones;
    ASSERT_EQ(bones.size(), 1u);
    EXPECT_EQ(bones[0].name, "Arm");
    EXPECT_EQ(bones[0].offset.m[3][1], -2.0f);
    ASSERT_EQ(bones[0].vertices.size(), 2u);
    // The check pairs each weight with its vertex rather than with its position, since the order
    // of the pairs is the reader's own.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(bones[0].weights[i], bones[0].vertices[i] == 1 ? 0.75f : 0.25f);
}

TEST(XReader, AnimationSetsKeepTheirRateLengthAndKeysOfEveryKind) {
    Read skinned;
    read(kSkinned, skinned);
    ASSERT_EQ(skinned.result, gfx::Result::Ok) << skinned.error;
    ASSERT_EQ(skinned.controller.numAnimationSets(), 2u);
    const mesh::AnimationSet& wave = *skinned.controller.animationSet(0);
    EXPECT_EQ(wave.name(), "Wave");
    EXPECT_DOUBLE_EQ(wave.sourceTicksPerSecond(), 100.0);
    // The duration equals the last key's tick, 100.
    EXPECT_DOUBLE_EQ(wave.durationTicks(), 100.0);
    ASSERT_EQ(wave.animations().size(), 1u) << "an animation of a missing frame is left out";
    const mesh::FrameAnimation& arm = wave.animations()[0];
    ASSERT_EQ(arm.rotationKeys.size(), 2u);
    // Written w, x, y, z.
    EXPECT_EQ(arm.rotationKeys[1].value, (gfx::Quaternion{0, 0, 0.707107f, 0.707107f}));
    ASSERT_EQ(arm.scaleKeys.size(), 1u);
    EXPECT_EQ(arm.scaleKeys[0].value, (gfx::Vector3{2, 2, 2}));
    ASSERT_EQ(arm.translationKeys.size(), 1u);
    EXPECT_EQ(arm.translationKeys[0].value, (gfx::Vector3{0, 3, 0}));

    const mesh::AnimationSet& still = *skinned.controller.animationSet(1);
    ASSERT_EQ(still.animations().size(), 1u);
    const mesh::FrameAnimation& byMatrix = still.animations()[0];
    // One type-4 matrix key becomes a translation, a rotation and a scale key at the same tick.
    // The translation is the matrix's last row (4,5,6), and its identity upper part gives a scale
    // of 1.
    ASSERT_EQ(byMatrix.translationKeys.size(), 1u) << "a matrix key gives a key of each kind";
    EXPECT_EQ(byMatrix.translationKeys[0].value, (gfx::Vector3{4, 5, 6}));
    EXPECT_DOUBLE_EQ(byMatrix.translationKeys[0].time, 50.0);
    ASSERT_EQ(byMatrix.rotationKeys.size(), 1u);
    ASSERT_EQ(byMatrix.scaleKeys.size(), 1u);
    EXPECT_NEAR(byMatrix.scaleKeys[0].value.x, 1.0f, 1e-6f);

    // Played, the wave's last keys are the arm's matrix.
    skinned.controller.advanceTime(1.0, nullptr);
    const gfx::Matrix& pose = mesh::findFrame(*skinned.root, "Arm")->transform;
    EXPECT_NEAR(pose.m[3][1], 3.0f, 1e-5f);
    EXPECT_NEAR(pose.m[0][0], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(pose.m[0][1]), 2.0f, 1e-5f);
}

// Texture coordinates carried as vertex elements ("DeclData") or by a vertex format ("FVFData").
TEST(XReader, CoordinatesInDeclDataOrFvfDataAreRead) {
    // 0.5 and 0.25 as 32-bit words: 1056964608 and 1048576000.
    const std::string decl = kHeader + R"(
Mesh {
 3; 0;0;0;, 0;1;0;, 1;0;0;;
 1; 3;0,1,2;;
 DeclData { 2; 2;0;3;0;, 1;0;5;1;; 15;
  0,0,0,1056964608,1048576000, 0,0,0,1056964608,1048576000, 0,0,0,1056964608,1048576000; }
}
)";
    // The DeclData holds 15 words, 5 for each of the 3 vertices; FVFData holds 12, 4 per vertex.
    // In both, each vertex's last two words are 0.5 and 0.25.
    const std::string fvf = kHeader + R"(
Mesh {
 3; 0;0;0;, 0;1;0;, 1;0;0;;
 1; 3;0,1,2;;
 MeshTextureCoords { 3; 0;0;, 0;0;, 0;0;; }
 FVFData { 512; 12; 0,0,1056964608,1048576000, 0,0,1056964608,1048576000, 0,0,1056964608,1048576000; }
}
)";
    // Either form must yield a set-1 texture coordinate element. Its offset in bytes, divided by
    // 4, gives its place among the vertex's floats.
    for (const std::string* text : {&decl, &fvf}) {
        Read file;
        read(*text, file);
        ASSERT_EQ(file.result, gfx::Result::Ok) << file.error;
        mesh::Mesh& m = *file.root->meshes[0]->mesh;
        bool found = false;
        for (const gfx::VertexElement& element : m.declaration())
            if (element.usage == gfx::DeclUsage::TexCoord && element.usageIndex == 1) {
                found = true;
                const std::vector<float> floats = vertexFloats(m, 0);
                EXPECT_EQ(floats[element.offset / 4], 0.5f);
                EXPECT_EQ(floats[element.offset / 4 + 1], 0.25f);
            }
        EXPECT_TRUE(found) << "set 1 is in the mesh";
    }
}

TEST(XReader, MalformedFilesAreRefusedWithTheFileAndLine) {
    // Left unclosed so that each case appends its own block and then the mesh's closing brace.
    const std::string triangle = "Mesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n 1; 3;0,1,2;;\n";
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"binary header", "xof 0303bin 0032 binary bytes", "binary"},
        {"compressed header", "xof 0303tzip0032 packed bytes", "compressed"},
        {"no header", "Mesh { 3; }", "xof"},
        {"huge vertex count", kHeader + "Mesh {\n 4000000000;\n 0;0;0;;\n}\n", "cannot fit"},
        {"huge face count", kHeader + "Mesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n 3000000000; 3;0,1,2;;\n}\n", "cannot fit"},
        {"huge face", kHeader + "Mesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n 1; 4000000000;0,1,2;;\n}\n", "cannot fit"},
        {"huge skin", kHeader + triangle + " SkinWeights { \"a\"; 3000000000; 0; 1; }\n}\n", "cannot fit"},
        {"face index past the vertices", kHeader + "Mesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n 1; 3;0,1,3;;\n}\n",
         "past"},
        {"normal index past the normals", kHeader + triangle + " MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; }\n}\n", "past"},
        {"normal faces not the mesh's", kHeader + triangle + " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n}\n",
         "faces"},
        {"skin vertex past the vertices",
         kHeader + triangle + " SkinWeights { \"a\"; 1; 7; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n}\n", "past"},
        {"material list declaring a material it lacks", kHeader + triangle + " MeshMaterialList { 1; 1; 0;; }\n}\n",
         "holds 0"},
        {"material index past the list", kHeader + triangle + " MeshMaterialList { 1; 1; 2;; }\n}\n", "past"},
        {"unknown material reference", kHeader + triangle + " MeshMaterialList { 1; 1; 0;; {Nowhere} }\n}\n",
         "Nowhere"},
        {"more material references than the list declares",
         kHeader + "Material M { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n" + triangle +
             " MeshMaterialList { 1; 1; 0;; {M} {M} }\n}\n",
         "declares 1 materials holds more"},
        {"more materials than the list declares",
         kHeader + triangle + " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; } "
                             "{M} }\n}\n",
         "declares 1 materials holds more"},
        {"too few texture coordinates", kHeader + triangle + " MeshTextureCoords { 1; 0;0;; }\n}\n", "texture"},
        {"name too long", kHeader + "Frame " + std::string(2000, 'n') + " {\n}\n", "longer"},
        {"string too long", kHeader + triangle + " SkinWeights { \"" + std::string(2000, 's') + "\"; }\n}\n", "longer"},
        {"string left open", kHeader + triangle + " SkinWeights { \"open\n; }\n}\n", "string"},
        {"unknown key type", kHeader + "AnimationSet { Animation { {A} AnimationKey { 3; 1; 0;3;1,1,1;;; } } }\n",
         "key type"},
        {"key of the wrong size", kHeader + "AnimationSet { Animation { {A} AnimationKey { 0; 1; 0;3;1,1,1;;; } } }\n",
         "numbers"},
        {"not a number", kHeader + "Mesh {\n 3; 0;zero;0;, 0;1;0;, 1;0;0;;\n}\n", "number"},
        {"brace closing nothing", kHeader + "}\n", "closes"},
    };
    // A refused file must leave no root and no animation set behind, and its message must name
    // "test.x: line " and the case's reason. For example, 4000000000 vertices in a file that holds
    // one must say "cannot fit".
    for (const auto& c : cases) {
        Read bad;
        read(c.text, bad);
        EXPECT_NE(bad.result, gfx::Result::Ok) << c.what;
        EXPECT_EQ(bad.root, nullptr) << c.what;
        EXPECT_EQ(bad.controller.numAnimationSets(), 0u) << c.what;
        EXPECT_NE(bad.error.find("test.x: line "), std::string::npos) << c.what << ": " << bad.error;
        EXPECT_NE(bad.error.find(c.reason), std::string::npos) << c.what << ": " << bad.error;
    }
}

TEST(XReader, AMaterialReferenceFindsTheFirstMaterialOfItsName) {
    const std::string text = kHeader + R"(
Material A { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; }
Material B { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; }
Material A { 0;0;1;1;; 1; 0;0;0;; 0;0;0;; }
Mesh {
 4; 0;0;0;, 0;1;0;, 1;0;0;, 1;1;0;;
 2; 3;0,1,2;, 3;1,3,2;;
 MeshMaterialList { 2; 2; 0,1;; {B} {A} }
}
)";
    Read file;
    read(text, file);
    // File materials are numbered 0: A (red), 1: B, 2: A (blue). The list's {B} {A} resolves to 1
    // and 0, because the name A finds the first of the two.
    ASSERT_EQ(file.result, gfx::Result::Ok) << file.error;
    ASSERT_EQ(file.root->meshes.size(), 1u);
    // Faces are grouped by the file's material index: A (0) first, then B (1).
    const std::vector<mesh::AttributeRange>& table = file.root->meshes[0]->mesh->attributeTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].attributeId, 0u);
    EXPECT_EQ(table[1].attributeId, 1u);
    // The container carries the file's whole list, duplicate name included, so attribute ids index
    // file materials rather than the mesh's own list of two.
    EXPECT_EQ(file.root->meshes[0]->materials->size(), 3u);
}

// Separate triangles, so that every corner is a vertex of its own.
std::string separateTriangles(uint32_t triangles) {
    // Vertex v sits at x = v, so no two corners ever join and the vertex count is 3 * triangles.
    std::string text = kHeader + "Mesh {\n" + std::to_string(3 * triangles) + ";\n";
    for (uint32_t v = 0; v < 3 * triangles; ++v) text += std::to_string(v) + ";0;0;,\n";
    text.back() = '\n';
    // Each entry ends ";,\n". Turning the last entry's ',' into ';' gives ";;\n", which closes the
    // list; the faces are closed the same way.
    text[text.size() - 2] = ';';
    text += std::to_string(triangles) + ";\n";
    for (uint32_t t = 0; t < triangles; ++t)
        text += "3;" + std::to_string(3 * t) + "," + std::to_string(3 * t + 1) + "," + std::to_string(3 * t + 2) + ";,\n";
    text[text.size() - 2] = ';';
    return text + "}\n";
}

TEST(XReader, AMeshOfMoreVerticesThan16BitIndicesReachSaysSoAndHowMany) {
    // 23334 * 3 = 70002, above the 65535 that 16-bit indices reach.
    const std::string text = separateTriangles(23334); // 70,002 vertices
    TempFolder folder;
    const std::string path = folder.write("large.x", text);
    std::vector<mesh::XMaterial> materials;
    mesh::Mesh* merged = nullptr;
    std::string error;
    EXPECT_NE(mesh::loadMeshFromX(path, mesh::Options::SystemMemory, nullptr, materials, &merged, &error),
              gfx::Result::Ok);
    EXPECT_NE(error.find("70002 vertices, too many for 16-bit indices (at most 65535)"), std::string::npos) << error;
    Read hierarchy;
    read(text, hierarchy);
    EXPECT_NE(hierarchy.result, gfx::Result::Ok);
    // The hierarchy load gives the same count, prefixed by the file name.
    EXPECT_NE(hierarchy.error.find("test.x: the mesh has 70002 vertices, too many for 16-bit indices"),
              std::string::npos)
        << hierarchy.error;
    // With 32-bit indices it is read.
    ASSERT_EQ(mesh::loadMeshFromX(path, mesh::Options::SystemMemory | mesh::Options::Use32BitIndices, nullptr,
                                  materials, &merged, &error),
              gfx::Result::Ok)
        << error;
    EXPECT_EQ(merged->numVertices(), 70002u);
    merged->release();
}

// Frames of one triangle each, packed to the last byte, or written out as a modelling tool writes
// them (numbers in full, a matrix per frame): the same objects, a dozen times the bytes.
std::string trianglesInFrames(int frames, bool packed) {
    std::string text = kHeader;
    for (int f = 0; f < frames; ++f) {
        if (packed) {
            text += "Frame{Mesh{3;0;0;0;,0;1;0;,1;0;0;;1;3;0,1,2;;}}\n";
            continue;
        }
        text += "Frame Piece" + std::to_string(f) + " {\n FrameTransformMatrix {\n";
        for (int r = 0; r < 4; ++r) text += "  1.000000,0.000000,0.000000,0.000000,\n";
        text += " ;; }\n Mesh {\n  3;\n  0.000000;0.000000;0.000000;,\n  0.000000;1.000000;0.000000;,\n"
                "  1.000000;0.000000;0.000000;;\n  1;\n  3;0,1,2;;\n"
                "  MeshNormals { 1; 0.000000;0.000000;1.000000;; 1; 3;0,0,0;; }\n"
                "  MeshTextureCoords { 3; 0.000000;0.000000;, 0.000000;1.000000;, 1.000000;0.000000;; }\n }\n}\n";
    }
    return text;
}

// Both files hold 40000 frames of one triangle. The packed one is small, so its budget, a floor
// above 16 times its size, is exceeded and it is refused with its exact limit and size in the
// message. The written-out one brings the same objects in more bytes, so it gets a larger budget
// and loads.
TEST(XReader, ALoadTakesAtMostItsMemoryBudgetForTheFilesSizeCountedBeforeItIsTaken) {
    constexpr int kFrames = 40000;
    const std::string packed = trianglesInFrames(kFrames, /*packed=*/true);
    const std::string written = trianglesInFrames(kFrames, /*packed=*/false);
    ASSERT_GT(mesh::XMemoryBudget(packed.size()).limit(), 16 * packed.size()) << "the floor, for a small file";
    Read refused;
    read(packed, refused);
    EXPECT_NE(refused.result, gfx::Result::Ok);
    EXPECT_EQ(refused.root, nullptr);
    EXPECT_NE(refused.error.find("would take more than " + std::to_string(mesh::XMemoryBudget(packed.size()).limit()) +
                                 " bytes of memory, the most a file of " + std::to_string(packed.size()) +
                                 " bytes may take"),
              std::string::npos)
        << refused.error;
    Read accepted;
    read(written, accepted);
    ASSERT_EQ(accepted.result, gfx::Result::Ok) << accepted.error;
    // The 40000 top-level frames all come back as children of the one root the reader returns.
    EXPECT_EQ(accepted.root->children.size(), std::size_t(kFrames));
    // The merged mesh is bounded the same way.
    TempFolder folder;
    std::vector<mesh::XMaterial> materials;
    mesh::Mesh* merged = nullptr;
    std::string error;
    // The merged load is refused on the same packed text and names the memory bound too.
    EXPECT_NE(mesh::loadMeshFromX(folder.write("packed.x", packed), mesh::Options::SystemMemory, nullptr, materials,
                                  &merged, &error),
              gfx::Result::Ok);
    EXPECT_NE(error.find("bytes of memory"), std::string::npos) << error;
}

TEST(XReader, AFileCutShortAnywhereIsRefusedOrReadWhole) {
    // Every cut of a file with frames, skin and animation: none may crash or leak.
    for (size_t size = 0; size < kSkinned.size(); ++size) {
        Read cut;
        read(kSkinned.substr(0, size), cut);
        if (cut.result != gfx::Result::Ok) {
            EXPECT_EQ(cut.root, nullptr) << size;
            EXPECT_NE(cut.error.find("test.x"), std::string::npos) << size;
        }
    }
    const std::string head = kSkinned.substr(0, kSkinned.find("XSkinMeshHeader"));
    Read cut;
    read(head, cut);
    EXPECT_NE(cut.result, gfx::Result::Ok);
    const std::string lastLine = "line " + std::to_string(1 + std::count(head.begin(), head.end(), '\n')) + ":";
    EXPECT_NE(cut.error.find(lastLine), std::string::npos) << cut.error << ": where the file ends";
}

std::string nestedFrames(size_t depth) {
    std::string text = kHeader;
    for (size_t d = 0; d < depth; ++d) text += "Frame F" + std::to_string(d) + " {\n";
    text += "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n";
    for (size_t d = 0; d < depth; ++d) text += "}\n";
    return text;
}

TEST(XReader, FramesNestAtMost256DeepAndTheWalksNeedNoCallPerLevel) {
    Read deep;
    // Exactly 256 levels load. The innermost frame, F255, holds the mesh.
    read(nestedFrames(256), deep);
    ASSERT_EQ(deep.result, gfx::Result::Ok) << deep.error;
    mesh::XFrame* innermost = mesh::findFrame(*deep.root, "F255");
    ASSERT_NE(innermost, nullptr);
    EXPECT_EQ(innermost->meshes.size(), 1u);
    // Every frame here is identity, so the innermost combined matrix is just the given
    // translation, and its z is 3.
    mesh::updateCombinedMatrices(*deep.root, gfx::translationMatrix(1, 2, 3));
    EXPECT_EQ(innermost->combined.m[3][2], 3.0f);

    Read tooDeep;
    // 20000 levels are refused, with a message naming the 256-deep limit.
    read(nestedFrames(20000), tooDeep);
    EXPECT_NE(tooDeep.result, gfx::Result::Ok);
    EXPECT_NE(tooDeep.error.find("256 deep"), std::string::npos) << tooDeep.error;
}

TEST(XReader, ManySiblingFramesAreReadAndFoundWithoutAWalkPerSibling) {
    std::string text = kHeader + "Frame Root {\n";
    for (int f = 0; f < 60000; ++f) text += "Frame S" + std::to_string(f) + " {}\n";
    text += "Frame Last { Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } }\n}\n";
    Read wide;
    read(text, wide);
    ASSERT_EQ(wide.result, gfx::Result::Ok) << wide.error;
    EXPECT_EQ(wide.root->children.size(), 60001u);
    // Root plus its 60001 children: 60002 entries, and the name lookup must return the very last
    // child.
    EXPECT_EQ(mesh::frameIndex(*wide.root).size(), 60002u);
    EXPECT_EQ(mesh::findFrame(*wide.root, "Last"), wide.root->children.back().get());

    std::string tooMany = kHeader;
    // 70000 empty top-level frames, refused with the 65536-frame limit in the message.
    for (int f = 0; f < 70000; ++f) tooMany += "Frame{}";
    Read refused;
    read(tooMany, refused);
    EXPECT_NE(refused.result, gfx::Result::Ok);
    EXPECT_NE(refused.error.find("65536 frames"), std::string::npos) << refused.error;
}

TEST(XReader, EveryMeshContainerSharesTheFilesOneMaterialList) {
    // Many materials and many frames with meshes: one list, not a copy per container.
    std::string text = kHeader;
    // 2000 materials, each referenced by exactly one frame's mesh: frame F(f) uses material M(f).
    for (int m = 0; m < 2000; ++m) text += "Material M" + std::to_string(m) + " { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n";
    text += "Frame Root {\n";
    for (int f = 0; f < 2000; ++f)
        text += "Frame F" + std::to_string(f) + " { Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; {M" +
                std::to_string(f) + "} } } }\n";
    text += "}\n";
    Read many;
    read(text, many);
    ASSERT_EQ(many.result, gfx::Result::Ok) << many.error;
    const mesh::XMeshContainer& first = *mesh::findFrame(*many.root, "F0")->meshes[0];
    const mesh::XMeshContainer& last = *mesh::findFrame(*many.root, "F1999")->meshes[0];
    EXPECT_EQ(first.materials->size(), 2000u);
    // Both containers point to one list of all 2000 materials, and F1999's single face carries the
    // file index of M1999, which is 1999.
    EXPECT_EQ(first.materials, last.materials);
    EXPECT_EQ(last.mesh->attributeIds(), (std::vector<uint32_t>{1999}));
}

} // namespace
