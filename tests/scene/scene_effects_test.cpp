// The scene meshes' three effects compile and link under every macro setting and hold the
// techniques and parameters the mesh renderables look up, with the kinds they set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/effect.h"
#include "platform/gfx/effect_description.h"
#include "platform/gfx_fixture.h"

namespace {

// Effect sources are read from the source tree rather than the test data folder; each file name in
// kFiles is appended to this path.
const std::string kEffects = std::string(ZODERUD_SOURCE_DIR) + "/Data/graphics/3d/effects/";

// One parameter an effect must declare: its name, its kind and its element count, where 0 stands
// for a parameter that is not an array as the table uses it (gWVP is 0, gMtrl is 4).
struct Expected {
    const char* name;
    gfx::ParameterType type;
    uint32_t arraySize;
};

// The techniques are compared as an exact ordered list, so adding, removing or reordering one in
// the .fx file fails the test. The parameters are only looked up by name, so a file may declare
// more than it lists here.
struct EffectFile {
    const char* file;
    std::vector<const char*> techniques;
    std::vector<Expected> parameters;
};

using gfx::ParameterType;

// The sizes must match what each effect declares. gFinalXForms appears in all four files, each
// time with 128 elements, and gScenePointLights and gInstanceWorlds are the other large arrays.
const std::vector<EffectFile> kFiles = {
    {"UberShader.fx",
     {"LightShadowTech", "LightShadowTechVertBlend", "BatchedLightmappedShadowTech", "BatchedLightShadowTech",
      "TerrainLightShadowTech"},
     {{"gWVP", ParameterType::Mat4, 0},          {"gWorld", ParameterType::Mat4, 0},
      {"gLightWVP", ParameterType::Mat4, 0},     {"gViewProj", ParameterType::Mat4, 0},
      {"gLightVP", ParameterType::Mat4, 0},      {"gMtrl", ParameterType::Vec4, 4},
      {"gLight", ParameterType::Vec4, 5},        {"gPointLight1", ParameterType::Vec4, 2},
      {"gPointLight2", ParameterType::Vec4, 2},  {"gPointLight3", ParameterType::Vec4, 2},
      {"gPointLight4", ParameterType::Vec4, 2},  {"gHighlightColour", ParameterType::Vec4, 0},
      {"gEyePosW", ParameterType::Vec3, 0},      {"gDiffLightCol", ParameterType::Vec4, 0},
      {"gInvRenderDim", ParameterType::Vec4, 0}, {"gShadowMapSize", ParameterType::Float, 0},
      {"gShadowMapEpsilon", ParameterType::Float, 0}, {"gTex", ParameterType::Texture, 0},
      {"gNormalTex", ParameterType::Texture, 0}, {"gLightMapTex", ParameterType::Texture, 0},
      {"gShadowMap", ParameterType::Texture, 0}, {"gDepthMap", ParameterType::Texture, 0},
      {"gLowDepthMap", ParameterType::Texture, 0}, {"gEnvTex", ParameterType::TextureCube, 0},
      {"gScenePointLights", ParameterType::Vec4, 88}, {"gInstanceWorlds", ParameterType::Mat4, 22},
      {"gFinalXForms", ParameterType::Mat4, 128}, {"gSkinNormalMapped", ParameterType::Float, 0}}},
    {"ShadowUberShader.fx",
     {"BuildShadowMapTech", "BuildShadowMapTechVertBlend"},
     {{"gLightWVP", ParameterType::Mat4, 0}, {"gLightVP", ParameterType::Mat4, 0},
      {"gFinalXForms", ParameterType::Mat4, 128}}},
    {"DepthUberShader.fx",
     {"BuildDepthMapTech", "BuildDepthMapBatchedTech", "BuildDepthMapTechVertBlend"},
     {{"g_local_to_screen", ParameterType::Mat4, 0}, {"g_local_to_camera", ParameterType::Mat4, 0},
      {"gWVP", ParameterType::Mat4, 0}, {"gDepthViewProj", ParameterType::Mat4, 0},
      {"gDepthView", ParameterType::Mat4, 0}, {"gFinalXForms", ParameterType::Mat4, 128}}},
    {"BoneShader.fx",
     {"LightShadowTech", "LightShadowTechVertBlend", "BuildShadowMapTechVertBlend", "BuildDepthMapTechVertBlend"},
     {{"gWVP", ParameterType::Mat4, 0},          {"gWorld", ParameterType::Mat4, 0},
      {"gLightWVP", ParameterType::Mat4, 0},     {"g_local_to_screen", ParameterType::Mat4, 0},
      {"g_local_to_camera", ParameterType::Mat4, 0}, {"gFinalXForms", ParameterType::Mat4, 128},
      {"gMtrl", ParameterType::Vec4, 4},         {"gLight", ParameterType::Vec4, 5},
      {"gPointLight1", ParameterType::Vec4, 2},  {"gPointLight4", ParameterType::Vec4, 2},
      {"gHighlightColour", ParameterType::Vec4, 0}, {"gEyePosW", ParameterType::Vec3, 0},
      {"gTex", ParameterType::Texture, 0},       {"gNormalTex", ParameterType::Texture, 0},
      {"gShadowMap", ParameterType::Texture, 0}, {"gEnvTex", ParameterType::TextureCube, 0}}},
};

// Builds the four preprocessor macros from the low four bits of bits, bit i setting names[i] to
// "1" and otherwise "0". For example, bits 5 (binary 0101) turns on SHADOWS_ENABLED and
// SM3_ENABLED and turns off the other two; higher bits are ignored.
std::vector<gfx::EffectMacro> macros(unsigned bits) {
    const char* names[] = {"SHADOWS_ENABLED", "SSAO_ENABLED", "SM3_ENABLED", "SHADER_INSTANCED"};
    std::vector<gfx::EffectMacro> out;
    for (unsigned i = 0; i < 4; ++i) out.push_back({names[i], (bits >> i) & 1 ? "1" : "0"});
    return out;
}

// Only the all-off macro setting (bits 0) is inspected here; the other fifteen are only compiled
// and linked, on a device, in EveryMacroSettingLinks.
TEST(SceneEffects, DeclareTheTechniquesAndParametersTheRenderablesUse) {
    for (const EffectFile& file : kFiles) {
        gfx::EffectDescription* description = nullptr;
        std::string errors;
        ASSERT_EQ(gfx::compileEffectFromFile(kEffects + file.file, macros(0), &description, &errors), gfx::Result::Ok)
            << errors;
        std::vector<std::string> techniques;
        for (const gfx::TechniqueDecl& technique : description->techniques) techniques.push_back(technique.name);
        EXPECT_EQ(techniques, std::vector<std::string>(file.techniques.begin(), file.techniques.end())) << file.file;
        for (const Expected& expected : file.parameters) {
            const gfx::ParameterDecl* found = nullptr;
            // A linear search in which a later parameter of the same name replaces an earlier
            // match.
            for (const gfx::ParameterDecl& parameter : description->parameters)
                if (parameter.name == expected.name) found = &parameter;
            ASSERT_NE(found, nullptr) << file.file << " lacks " << expected.name;
            EXPECT_EQ(found->type, expected.type) << file.file << " " << expected.name;
            EXPECT_EQ(found->arraySize, expected.arraySize) << file.file << " " << expected.name;
        }
        // Released for each file before the next file is compiled.
        description->release();
    }
}

// Besides its name and size, the point light array must carry this semantic, so a lookup by
// semantic rather than by name finds the same array.
TEST(SceneEffects, ThePointLightArrayIsFoundByItsSemantic) {
    gfx::EffectDescription* description = nullptr;
    std::string errors;
    ASSERT_EQ(gfx::compileEffectFromFile(kEffects + "UberShader.fx", macros(0), &description, &errors), gfx::Result::Ok)
        << errors;
    bool found = false;
    for (const gfx::ParameterDecl& parameter : description->parameters)
        found = found || (parameter.name == "gScenePointLights" && parameter.semantic == "INSTANCE_POINTLIGHTS_ARRAY");
    EXPECT_TRUE(found);
    description->release();
}

// The device-backed fixture supplies device_, which createEffectFromFile needs in order to link
// each effect, unlike the description-only compiles above.
class SceneEffectsOnDevice : public gfxtest::GfxTest {};

TEST_F(SceneEffectsOnDevice, EveryMacroSettingLinks) {
    for (const EffectFile& file : kFiles)
        for (unsigned bits = 0; bits < 16; ++bits) {
            gfx::Effect* effect = nullptr;
            std::string errors;
            EXPECT_EQ(gfx::createEffectFromFile(device_, kEffects + file.file, macros(bits), &effect, &errors),
                      gfx::Result::Ok)
                << file.file << " with macro bits " << bits << ":\n"
                << errors;
            // Called whether or not creation succeeded.
            gfx::safeRelease(effect);
        }
}

} // namespace
