// Reading ".fx" declarations without a device: the sizes an effect file may give its arrays.
#include <gtest/gtest.h>

#include "platform/gfx/effect_description.h"
#include "support/temp_folder.h"

namespace {

const char* kStages = "vertex V { void main() { gl_Position = vec4(0.0); } }\n"
                      "fragment F { void main() { outColour = vec4(1.0); } }\n"
                      "technique T { pass P { vertex = V; fragment = F; } }\n";

TEST(EffectParser, ArraySizesFromOneToTheLimitAreTakenAsWritten) {
    struct Row {
        const char* size;
        uint32_t expected;
    };
    // "0012" shows that leading zeros are read as decimal 12; "4096" is the largest size these
    // rows take.
    for (const Row& row : {Row{"1", 1}, Row{"4096", 4096}, Row{"0012", 12}}) {
        SCOPED_TRACE(row.size);
        // Two initial values for a vec4 array: the test below checks that they go at the front of
        // the defaults.
        const std::string text = std::string("parameter vec4 a[") + row.size + "] = {1, 2};\n" + kStages;
        gfx::EffectDescription* description = nullptr;
        std::string errors;
        ASSERT_EQ(gfx::compileEffectFromText(text, "sizes.fx", {}, &description, &errors), gfx::Result::Ok) << errors;
        ASSERT_EQ(description->parameters.size(), 1u);
        const gfx::ParameterDecl& a = description->parameters[0];
        EXPECT_EQ(a.arraySize, row.expected);
        // Defaults hold four floats per element, so a size of 12 gives 48, and value 2 lands at
        // index 1, element 0's second component.
        ASSERT_EQ(a.defaults.size(), 4u * row.expected);
        EXPECT_EQ(a.defaults[1], 2.0f);
        // The generated GLSL must declare the array with its size written in decimal, without the
        // leading zeros of the source.
        EXPECT_NE(description->glslSource(0).find("uniform vec4 a[" + std::to_string(row.expected) + "];"),
                  std::string::npos);
        description->release();
    }
}

// An effect of n float parameters p0 .. p(n-1), a texture t, a sampler of it, and extra lines.
std::string manyParameters(std::size_t n, const std::string& extra = "") {
    std::string text;
    // Line i + 1 of the text declares pi, so the texture lands on line n + 1, the sampler on n + 2
    // and the first extra line on n + 3.
    for (std::size_t i = 0; i < n; ++i) text += "parameter float p" + std::to_string(i) + ";\n";
    return text + "parameter texture t;\nsampler2D s { Texture = t; }\n" + extra + kStages;
}

// An effect's text, and the error it is refused with (empty: it is read).
struct TextCase {
    const char* what;
    std::string text;
    const char* error;
};

TEST(EffectParser, ParametersAreFoundByNameUpToTheLimitAndMoreAreRefused) {
    const TextCase rows[] = {
        {"the limit", manyParameters(4095), ""},
        {"one past the limit", manyParameters(4096), "sizes.fx:4097: error: more than 4096 parameters"},
        {"the first declared again last", manyParameters(100, "parameter int p0;\n"),
         "sizes.fx:103: error: parameter 'p0' declared twice"},
        {"a sampler of a parameter that is not a texture", manyParameters(100, "sampler2D u { Texture = p50; }\n"),
         "'p50' is not a texture parameter"},
        {"a stage declared twice", manyParameters(1, "fragment V { void main() {} }\n"), "stage 'V' declared twice"},
        {"a pass naming a vertex stage by a fragment stage's name",
         manyParameters(1, "technique U { pass P { vertex = F; fragment = F; } }\n"), "no vertex stage named 'F'"},
    };
    for (const TextCase& row : rows) {
        SCOPED_TRACE(row.what);
        gfx::EffectDescription* description = nullptr;
        std::string errors;
        const gfx::Result result = gfx::compileEffectFromText(row.text, "sizes.fx", {}, &description, &errors);
        // An empty error string marks the one row that must be read.
        if (!*row.error) {
            ASSERT_EQ(result, gfx::Result::Ok) << errors;
            // Only the "the limit" row reaches here, so t is parameter 4096 at index 4095, and the
            // sampler refers to it by that index.
            ASSERT_EQ(description->parameters.size(), 4096u);
            EXPECT_EQ(description->parameters[4095].name, "t");
            ASSERT_EQ(description->samplers.size(), 1u);
            EXPECT_EQ(description->samplers[0].textureParameter, 4095);
            description->release();
        } else {
            EXPECT_NE(result, gfx::Result::Ok);
            EXPECT_NE(errors.find(row.error), std::string::npos) << errors;
        }
    }
}

TEST(EffectParser, ValuesStagesAndPassesAreBoundedAndAFileLargerThanAnyOfOursIsNotRead) {
    const auto arrays = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += "parameter mat4 m" + std::to_string(i) + "[4096];\n";
        return text + kStages;
    };
    const auto stages = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += "vertex V" + std::to_string(i) + " { void main() {} }\n";
        return text + "fragment F { void main() {} }\ntechnique T { pass P { vertex = V0; fragment = F; } }\n";
    };
    const auto passes = [](std::size_t n) {
        std::string text = "vertex V { void main() {} }\nfragment F { void main() {} }\ntechnique T {\n";
        for (std::size_t i = 0; i < n; ++i) text += "pass P" + std::to_string(i) + " { vertex = V; fragment = F; }\n";
        return text + "}\n";
    };
    const TextCase rows[] = {
        {"2^20 values", arrays(16), ""},
        {"more values", arrays(17), "sizes.fx:17: error: the parameters hold more than 1048576 values in all"},
        {"1024 stages", stages(1023), ""},
        {"more stages", stages(1024), "sizes.fx:1025: error: more than 1024 stages"},
        {"1024 passes", passes(1024), ""},
        {"more passes", passes(1025), "sizes.fx:1028: error: more than 1024 passes"},
    };
    for (const TextCase& row : rows) {
        SCOPED_TRACE(row.what);
        gfx::EffectDescription* description = nullptr;
        std::string errors;
        const gfx::Result result = gfx::compileEffectFromText(row.text, "sizes.fx", {}, &description, &errors);
        if (!*row.error) {
            EXPECT_EQ(result, gfx::Result::Ok) << errors;
            // Accepted rows use EXPECT, so a failed compile can leave description null; it is
            // released only when set.
            if (description) description->release();
        } else {
            EXPECT_NE(result, gfx::Result::Ok);
            EXPECT_NE(errors.find(row.error), std::string::npos) << errors;
        }
    }
    TempFolder folder;
    // One byte over kMaxEffectFileBytes of spaces, followed by valid stages, so the file is
    // refused for its size alone.
    const std::string large = folder.write("large.fx", std::string(gfx::kMaxEffectFileBytes + 1, ' ') + kStages);
    gfx::EffectDescription* description = nullptr;
    std::string errors;
    EXPECT_NE(gfx::compileEffectFromFile(large, {}, &description, &errors), gfx::Result::Ok);
    // A refused file must leave the output pointer untouched as null.
    EXPECT_EQ(description, nullptr);
    EXPECT_NE(errors.find("larger than 16777216 bytes"), std::string::npos) << errors;
}

} // namespace
