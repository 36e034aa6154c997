/*
 * Turns the text of an effect file into an EffectDescription. A tokenizer (next, peek) feeds a
 * Parser whose run() dispatches on each top-level keyword, and each parse function appends one
 * declaration to the shared output. Names must be declared before they are used: samplers look up
 * parameters and passes look up stages through name indices that are filled as each declaration is
 * accepted. The first error stops parsing and leaves one "file:line: error:" line.
 * compileEffectFromText wraps the parser and rejects effects with no technique,
 * compileEffectFromFile reads the file first, and glslSource later builds each stage's complete
 * GLSL from the description.
 */
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/file_io.h"
#include "platform/gfx/effect_description.h"
#include "platform/paths.h"

namespace gfx {
namespace {

// Far above what any stage can hold as uniforms, far below what would exhaust memory.
constexpr uint32_t kMaxArraySize = 4096;
// The same for the number of parameters (the effects the program ships declare a few dozen),
// and for the default values they hold in all (the largest shipped array holds 2048).
constexpr std::size_t kMaxParameters = 4096;
constexpr std::size_t kMaxComponents = std::size_t(1) << 20;
// Stages, and passes over all techniques: each pass is a program built from every parameter, so
// their number times the parameters' is the work of compiling the effect. Shipped: a dozen each.
constexpr std::size_t kMaxStages = 1024;
constexpr std::size_t kMaxPasses = 1024;

// Lengths are compared first, so a prefix never matches; e.g. "zenable" matches "ZEnable" but
// "ZEnab" does not. Bytes are cast to unsigned char because std::tolower is undefined for negative
// values other than EOF.
bool equalsNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// End carries empty text, and line is the line the token starts on, which is what error messages
// report.
struct Token {
    enum Kind { End, Word, Number, Symbol } kind = End;
    std::string text;
    int line = 0;
};

// A single forward pass over text_ with one token of lookahead through peek; pos_ and line_ are
// the only cursor state.
class Parser {
public:
    Parser(const std::string& text, EffectDescription& out) : text_(text), out_(out) {}

    // Returns true only on reaching End with no error recorded. An unknown keyword records its
    // error and leaves ok false, so every failure returns at once.
    bool run() {
        for (;;) {
            Token token = next();
            if (token.kind == Token::End) return errors_.empty();
            if (token.kind != Token::Word) {
                fail(token.line, "expected a declaration, found '" + token.text + "'");
                return false;
            }
            bool ok = false;
            if (token.text == "parameter") ok = parseParameter();
            else if (token.text == "sampler2D" || token.text == "samplerCube") ok = parseSampler(token);
            else if (token.text == "common") ok = parseCommon(token);
            else if (token.text == "vertex" || token.text == "fragment") ok = parseStage(token);
            else if (token.text == "technique") ok = parseTechnique();
            else fail(token.line, "unknown declaration '" + token.text + "'");
            if (!ok) return false;
        }
    }

    const std::string& errors() const { return errors_; }

private:
    // Errors accumulate as "name:line: error: message" lines, the format Effect::create also uses
    // for GLSL errors.
    void fail(int line, const std::string& message) {
        errors_ += out_.sourceName + ":" + std::to_string(line) + ": error: " + message + "\n";
    }

    // A line comment stops before its newline, so the newline branch counts that line on the next
    // iteration.
    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.compare(pos_, 2, "/*") == 0) {
                // An unclosed block comment runs to the end of the text; its newlines are still
                // counted, so later errors keep their line numbers.
                size_t end = text_.find("*/", pos_ + 2);
                end = end == std::string::npos ? text_.size() : end + 2;
                for (size_t i = pos_; i < end; ++i)
                    if (text_[i] == '\n') ++line_;
                pos_ = end;
            } else {
                return;
            }
        }
    }

    // Words start with a letter or '_'. Numbers start with a digit, sign or dot and absorb letters
    // and dots, but a sign only right after 'e' or 'E'. So "1.5e-3" and "0x10" are single tokens,
    // while "1-2" reads as "1" then "-2". Any other character, including non-ASCII bytes, is a
    // one-character Symbol.
    Token next() {
        skipSpaceAndComments();
        Token token;
        token.line = line_;
        if (pos_ >= text_.size()) return token;
        char c = text_[pos_];
        size_t start = pos_;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            token.kind = Token::Word;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            ++pos_;
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                           text_[pos_] == '.' ||
                                           ((text_[pos_] == '-' || text_[pos_] == '+') &&
                                            (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))))
                ++pos_;
            token.kind = Token::Number;
        } else {
            ++pos_;
            token.kind = Token::Symbol;
        }
        token.text = text_.substr(start, pos_ - start);
        return token;
    }

    // next() advances both the position and the line count, so both are restored.
    Token peek() {
        size_t pos = pos_;
        int line = line_;
        Token token = next();
        pos_ = pos;
        line_ = line;
        return token;
    }

    // Compares the text only, so a Word of the same spelling would also pass. End is reported as
    // "end of file".
    bool expect(const char* symbol) {
        Token token = next();
        if (token.text != symbol) {
            fail(token.line, std::string("expected '") + symbol + "', found '" +
                                 (token.kind == Token::End ? std::string("end of file") : token.text) + "'");
            return false;
        }
        return true;
    }

    bool word(std::string& out, const char* what) {
        Token token = next();
        if (token.kind != Token::Word) {
            fail(token.line, std::string("expected ") + what);
            return false;
        }
        out = token.text;
        return true;
    }

    // Grammar: type name, then optionally [size], then optionally ": semantic", then optionally "=
    // value" or "= { values }", then ';', in that order only.
    bool parseParameter() {
        ParameterDecl decl;
        std::string type;
        // The line is taken from a peek before word() consumes the type, so every message about
        // the declaration points at its type.
        Token typeToken = peek();
        decl.line = typeToken.line;
        if (!word(type, "a parameter type")) return false;
        static const std::pair<const char*, ParameterType> kTypes[] = {
            {"bool", ParameterType::Bool}, {"int", ParameterType::Int},         {"float", ParameterType::Float},
            {"vec2", ParameterType::Vec2}, {"vec3", ParameterType::Vec3},       {"vec4", ParameterType::Vec4},
            {"mat4", ParameterType::Mat4}, {"texture", ParameterType::Texture}, {"textureCube", ParameterType::TextureCube},
        };
        bool known = false;
        // The names are distinct, so at most one entry matches and the missing break changes
        // nothing.
        for (const auto& [name, value] : kTypes)
            if (type == name) {
                decl.type = value;
                known = true;
            }
        if (!known) {
            fail(decl.line, "unknown parameter type '" + type + "'");
            return false;
        }
        if (!word(decl.name, "a parameter name")) return false;
        // Duplicates are caught before the count limit, so redeclaring a name is reported as such
        // even at the limit.
        if (parameterIndex_.count(decl.name)) {
            fail(decl.line, "parameter '" + decl.name + "' declared twice");
            return false;
        }
        if (out_.parameters.size() >= kMaxParameters) {
            fail(decl.line, "more than " + std::to_string(kMaxParameters) + " parameters");
            return false;
        }
        Token token = next();
        if (token.text == "[") {
            Token size = next();
            std::optional<uint32_t> count = arraySizeOf(size);
            if (!count) {
                fail(size.line, "array size '" + (size.kind == Token::End ? std::string("end of file") : size.text) +
                                    "' is not a whole number from 1 to " + std::to_string(kMaxArraySize));
                return false;
            }
            decl.arraySize = *count;
            // The size is validated before the texture check, so a bad size on a texture array is
            // reported as a bad size.
            if (decl.type == ParameterType::Texture || decl.type == ParameterType::TextureCube) {
                fail(size.line, "texture parameters can't be arrays");
                return false;
            }
            if (!expect("]")) return false;
            token = next();
        }
        if (token.text == ":") {
            if (!word(decl.semantic, "a semantic")) return false;
            token = next();
        }
        // Textures count zero components, so they never use up the budget. Written as a
        // subtraction so the sum cannot overflow; components_ never exceeds kMaxComponents, so the
        // subtraction cannot wrap. Example: vec4[4096] holds 16384 values.
        const std::size_t components = std::size_t(componentCount(decl.type)) * decl.elementCount();
        if (components > kMaxComponents - components_) {
            fail(decl.line, "the parameters hold more than " + std::to_string(kMaxComponents) + " values in all");
            return false;
        }
        components_ += components;
        // Zero-filled first, so a shorter list leaves the rest zero; e.g. vec3 = {1, 2} gives {1,
        // 2, 0}, and mat4 = 1 sets only the first component.
        decl.defaults.assign(components, 0.0f);
        if (token.text == "=") {
            std::vector<float> values;
            Token value = next();
            // Commas are skipped wherever they appear, so "{1 2}" and "{1,,2}" both give two
            // values. An unclosed list reaches End, which numberOf rejects.
            if (value.text == "{") {
                for (;;) {
                    Token item = next();
                    if (item.text == "}") break;
                    if (item.text == ",") continue;
                    std::optional<float> number = numberOf(item);
                    if (!number) {
                        fail(item.line, "expected a number in the default value");
                        return false;
                    }
                    values.push_back(*number);
                }
            } else {
                std::optional<float> number = numberOf(value);
                if (!number) {
                    fail(value.line, "expected a default value");
                    return false;
                }
                values.push_back(*number);
            }
            // Only too many values is an error; fewer is allowed.
            if (values.size() > decl.defaults.size()) {
                fail(value.line, "too many values for '" + decl.name + "'");
                return false;
            }
            std::copy(values.begin(), values.end(), decl.defaults.begin());
            token = next();
        }
        if (token.text != ";") {
            fail(token.line, "expected ';' after parameter '" + decl.name + "'");
            return false;
        }
        // Recorded only after every check has passed, and since any failure ends parsing, the
        // index and the vector stay in step.
        parameterIndex_.emplace(decl.name, out_.parameters.size());
        out_.parameters.push_back(std::move(decl));
        return true;
    }

    // Digits only: a sign, a fraction or a hex prefix is a typo, and a size read leniently
    // (wrapped, or cut at the first non-digit) would size the defaults and the uniform wrongly.
    static std::optional<uint32_t> arraySizeOf(const Token& token) {
        // At most four characters keeps the value at 9999 or below, so the accumulation cannot
        // overflow before the range check. "4096" passes; "0", "4097", "+4" and "0x10" fail.
        if (token.kind != Token::Number || token.text.empty() || token.text.size() > 4) return std::nullopt;
        uint32_t value = 0;
        for (char c : token.text) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + uint32_t(c - '0');
        }
        if (value < 1 || value > kMaxArraySize) return std::nullopt;
        return value;
    }

    // true and false become 1 and 0. strtof reads the longest numeric prefix and the token is
    // rejected only when nothing was read, so "1.0f" gives 1.0 and a lone "-" fails.
    static std::optional<float> numberOf(const Token& token) {
        if (token.kind == Token::Word) {
            if (token.text == "true") return 1.0f;
            if (token.text == "false") return 0.0f;
            return std::nullopt;
        }
        if (token.kind != Token::Number) return std::nullopt;
        char* end = nullptr;
        float value = std::strtof(token.text.c_str(), &end);
        if (end == token.text.c_str()) return std::nullopt;
        return value;
    }

    // Numbers are read by strtoul with base 0, so decimal, "0x" hex and leading-zero octal are all
    // accepted. Words match true or false first, then the table's names case-insensitively, giving
    // the table's number.
    std::optional<uint32_t> stateValue(const Token& token, const std::pair<const char*, uint32_t>* names, size_t count) {
        if (token.kind == Token::Number) {
            return uint32_t(std::strtoul(token.text.c_str(), nullptr, 0));
        }
        if (token.text == "true" || equalsNoCase(token.text, "true")) return 1u;
        if (equalsNoCase(token.text, "false")) return 0u;
        for (size_t i = 0; i < count; ++i)
            if (equalsNoCase(token.text, names[i].first)) return names[i].second;
        return std::nullopt;
    }

    // Grammar: a sampler keyword, a name, then "{ key = value; ... }". States are kept in written
    // order, repeats included, and exactly one texture parameter must be named.
    bool parseSampler(const Token& kind) {
        SamplerDecl decl;
        decl.cube = kind.text == "samplerCube";
        decl.line = kind.line;
        if (!word(decl.name, "a sampler name")) return false;
        if (!expect("{")) return false;
        static const std::pair<const char*, uint32_t> kFilters[] = {
            {"None", 0}, {"Point", 1}, {"Linear", 2}, {"Anisotropic", 3}};
        static const std::pair<const char*, uint32_t> kAddresses[] = {
            {"Wrap", 1}, {"Mirror", 2}, {"Clamp", 3}, {"Border", 4}};
        static const std::pair<const char*, SamplerState> kStates[] = {
            {"MinFilter", SamplerState::MinFilter}, {"MagFilter", SamplerState::MagFilter},
            {"MipFilter", SamplerState::MipFilter}, {"AddressU", SamplerState::AddressU},
            {"AddressV", SamplerState::AddressV},   {"AddressW", SamplerState::AddressW},
            {"BorderColor", SamplerState::BorderColor}, {"MaxAnisotropy", SamplerState::MaxAnisotropy}};
        for (;;) {
            Token key = next();
            if (key.text == "}") break;
            if (key.kind != Token::Word) {
                fail(key.line, "expected a sampler state, found '" + key.text + "'");
                return false;
            }
            if (!expect("=")) return false;
            Token value = next();
            // The texture key is case-insensitive. It must name a parameter declared earlier; a
            // later one is not yet in the index. If it is given twice, the last one wins.
            if (equalsNoCase(key.text, "texture")) {
                const auto found = parameterIndex_.find(value.text);
                decl.textureParameter = found == parameterIndex_.end() ? -1 : int(found->second);
                // A cube sampler needs a textureCube parameter and a 2D sampler needs a texture
                // parameter; the zero-component test excludes every non-texture type.
                if (decl.textureParameter < 0 ||
                    (out_.parameters[size_t(decl.textureParameter)].type == ParameterType::TextureCube) != decl.cube ||
                    componentCount(out_.parameters[size_t(decl.textureParameter)].type) != 0) {
                    fail(value.line, "'" + value.text + "' is not a texture parameter of the sampler's kind");
                    return false;
                }
            } else {
                std::optional<SamplerState> state;
                for (const auto& [name, s] : kStates)
                    if (equalsNoCase(key.text, name)) state = s;
                if (!state) {
                    fail(key.line, "unknown sampler state '" + key.text + "'");
                    return false;
                }
                const bool filter = *state == SamplerState::MinFilter || *state == SamplerState::MagFilter ||
                                    *state == SamplerState::MipFilter;
                const bool address = *state == SamplerState::AddressU || *state == SamplerState::AddressV ||
                                     *state == SamplerState::AddressW;
                // Filter states take the filter names, address states take the address names, and
                // the rest (BorderColor, MaxAnisotropy) take only numbers, true or false.
                std::optional<uint32_t> number = filter ? stateValue(value, kFilters, std::size(kFilters))
                                                 : address ? stateValue(value, kAddresses, std::size(kAddresses))
                                                           : stateValue(value, nullptr, 0);
                if (!number) {
                    fail(value.line, "bad value '" + value.text + "' for " + key.text);
                    return false;
                }
                decl.states.emplace_back(*state, *number);
            }
            if (!expect(";")) return false;
        }
        // Checked after the closing brace, so the error points at the sampler's declaration line.
        if (decl.textureParameter < 0) {
            fail(decl.line, "sampler '" + decl.name + "' names no texture");
            return false;
        }
        out_.samplers.push_back(std::move(decl));
        return true;
    }

    // The GLSL between a '{' and its matching '}', comments skipped when counting braces.
    bool rawBlock(std::string& code, int& firstLine) {
        if (!expect("{")) return false;
        firstLine = line_;
        size_t start = pos_;
        int depth = 1;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
                continue;
            }
            if (text_.compare(pos_, 2, "/*") == 0) {
                size_t end = text_.find("*/", pos_ + 2);
                end = end == std::string::npos ? text_.size() : end + 2;
                for (size_t i = pos_; i < end; ++i)
                    if (text_[i] == '\n') ++line_;
                pos_ = end;
                continue;
            }
            if (c == '\n') ++line_;
            if (c == '{') ++depth;
            // The closing brace is left out of code and consumed, so tokenizing resumes after the
            // block.
            if (c == '}' && --depth == 0) {
                code = text_.substr(start, pos_ - start);
                ++pos_;
                return true;
            }
            ++pos_;
        }
        fail(firstLine, "block is not closed");
        return false;
    }

    // A second block is detected through a non-empty common, so the rule depends on the first
    // block's text.
    bool parseCommon(const Token& keyword) {
        if (!out_.common.empty()) {
            fail(keyword.line, "only one common block is allowed");
            return false;
        }
        return rawBlock(out_.common, out_.commonLine);
    }

    // Stage names share one namespace across both kinds: a vertex stage and a fragment stage may
    // not have the same name.
    bool parseStage(const Token& kind) {
        StageDecl decl;
        decl.vertex = kind.text == "vertex";
        if (!word(decl.name, "a stage name")) return false;
        if (stageIndex_[0].count(decl.name) || stageIndex_[1].count(decl.name)) {
            fail(kind.line, "stage '" + decl.name + "' declared twice");
            return false;
        }
        if (out_.stages.size() >= kMaxStages) {
            fail(kind.line, "more than " + std::to_string(kMaxStages) + " stages");
            return false;
        }
        // The stage is indexed only after its block is read, so a stage's own name cannot be found
        // while it is being parsed.
        if (!rawBlock(decl.code, decl.line)) return false;
        stageIndex_[decl.vertex ? 1 : 0].emplace(decl.name, out_.stages.size());
        out_.stages.push_back(std::move(decl));
        return true;
    }

    // Searches only the index of the requested kind, so a pass's vertex key never resolves to a
    // fragment stage.
    int findStage(const std::string& name, bool vertex) const {
        const auto& index = stageIndex_[vertex ? 1 : 0];
        const auto found = index.find(name);
        return found == index.end() ? -1 : int(found->second);
    }

    // Grammar: technique name { pass name { ... } ... }. Technique names are not checked for
    // duplicates.
    bool parseTechnique() {
        TechniqueDecl technique;
        if (!word(technique.name, "a technique name")) return false;
        if (!expect("{")) return false;
        for (;;) {
            Token token = next();
            if (token.text == "}") break;
            if (token.text != "pass") {
                fail(token.line, "expected 'pass' or '}', found '" + token.text + "'");
                return false;
            }
            // passes_ counts across all techniques and is incremented before the test, so the
            // 1025th pass in the whole effect fails.
            if (++passes_ > kMaxPasses) {
                fail(token.line, "more than " + std::to_string(kMaxPasses) + " passes");
                return false;
            }
            PassDecl pass;
            pass.line = token.line;
            if (!word(pass.name, "a pass name")) return false;
            if (!expect("{")) return false;
            if (!parsePassBody(pass)) return false;
            // A pass is complete only with one stage of each kind; without them glslSource has
            // nothing to link.
            if (pass.vertexStage < 0 || pass.fragmentStage < 0) {
                fail(pass.line, "pass '" + pass.name + "' needs a vertex and a fragment stage");
                return false;
            }
            technique.passes.push_back(std::move(pass));
        }
        if (technique.passes.empty()) {
            // line_ here is the line of the technique's closing brace.
            fail(line_, "technique '" + technique.name + "' has no pass");
            return false;
        }
        out_.techniques.push_back(std::move(technique));
        return true;
    }

    // Reads "key = value;" until '}'. The keys vertex and fragment are case-sensitive and pick
    // stages, with the last assignment winning. Other keys are render states matched
    // case-insensitively and kept in written order, repeats included. States with no name table
    // (ZEnable and the like) take numbers, true or false.
    bool parsePassBody(PassDecl& pass) {
        static const std::pair<const char*, uint32_t> kBlends[] = {
            {"Zero", 1}, {"One", 2}, {"SrcColor", 3}, {"InvSrcColor", 4}, {"SrcAlpha", 5}, {"InvSrcAlpha", 6},
            {"DestAlpha", 7}, {"InvDestAlpha", 8}, {"DestColor", 9}, {"InvDestColor", 10}};
        static const std::pair<const char*, uint32_t> kOps[] = {
            {"Add", 1}, {"Subtract", 2}, {"RevSubtract", 3}, {"Min", 4}, {"Max", 5}};
        static const std::pair<const char*, uint32_t> kCulls[] = {{"None", 1}, {"CW", 2}, {"CCW", 3}};
        static const std::pair<const char*, uint32_t> kCompares[] = {
            {"Never", 1}, {"Less", 2}, {"Equal", 3}, {"LessEqual", 4}, {"Greater", 5}, {"NotEqual", 6},
            {"GreaterEqual", 7}, {"Always", 8}};
        struct StateName {
            const char* name;
            RenderState state;
            const std::pair<const char*, uint32_t>* values;
            size_t count;
        };
        static const StateName kStates[] = {
            {"ZEnable", RenderState::ZEnable, nullptr, 0},
            {"ZWriteEnable", RenderState::ZWriteEnable, nullptr, 0},
            {"ZFunc", RenderState::ZFunc, kCompares, std::size(kCompares)},
            {"AlphaBlendEnable", RenderState::AlphaBlendEnable, nullptr, 0},
            {"SrcBlend", RenderState::SrcBlend, kBlends, std::size(kBlends)},
            {"DestBlend", RenderState::DestBlend, kBlends, std::size(kBlends)},
            {"BlendOp", RenderState::BlendOp, kOps, std::size(kOps)},
            {"SeparateAlphaBlendEnable", RenderState::SeparateAlphaBlendEnable, nullptr, 0},
            {"SrcBlendAlpha", RenderState::SrcBlendAlpha, kBlends, std::size(kBlends)},
            {"DestBlendAlpha", RenderState::DestBlendAlpha, kBlends, std::size(kBlends)},
            {"BlendOpAlpha", RenderState::BlendOpAlpha, kOps, std::size(kOps)},
            {"CullMode", RenderState::CullMode, kCulls, std::size(kCulls)},
            {"ScissorTestEnable", RenderState::ScissorTestEnable, nullptr, 0},
            {"MultisampleAntialias", RenderState::MultisampleAntialias, nullptr, 0},
        };
        for (;;) {
            Token key = next();
            if (key.text == "}") return true;
            if (key.kind != Token::Word) {
                fail(key.line, "expected a pass state, found '" + key.text + "'");
                return false;
            }
            if (!expect("=")) return false;
            Token value = next();
            if (key.text == "vertex" || key.text == "fragment") {
                const bool vertex = key.text == "vertex";
                int stage = findStage(value.text, vertex);
                if (stage < 0) {
                    fail(value.line, "no " + key.text + " stage named '" + value.text + "'");
                    return false;
                }
                (vertex ? pass.vertexStage : pass.fragmentStage) = stage;
            } else {
                const StateName* found = nullptr;
                for (const StateName& s : kStates)
                    if (equalsNoCase(key.text, s.name)) found = &s;
                if (!found) {
                    fail(key.line, "unknown render state '" + key.text + "'");
                    return false;
                }
                std::optional<uint32_t> number = stateValue(value, found->values, found->count);
                if (!number) {
                    fail(value.line, "bad value '" + value.text + "' for " + key.text);
                    return false;
                }
                pass.states.emplace_back(found->state, *number);
            }
            if (!expect(";")) return false;
        }
    }

    // A reference: the text must outlive the parser, and compileEffectFromText keeps it alive
    // across run().
    const std::string& text_;
    EffectDescription& out_;
    // Each parameter's and each stage's (fragment ones first, then vertex) place by name, so that
    // a declaration or a use costs the same however many came before.
    std::unordered_map<std::string, std::size_t> parameterIndex_;
    std::unordered_map<std::string, std::size_t> stageIndex_[2];
    // Running total of parameter components, checked against kMaxComponents.
    std::size_t components_ = 0;
    std::size_t passes_ = 0;
    size_t pos_ = 0;
    // Lines count from 1, as the "file:line" messages and #line markers expect.
    int line_ = 1;
    std::string errors_;
};

// Textures give nullptr, so glslSource declares no uniform for them; they reach GLSL only through
// sampler uniforms.
const char* glslType(ParameterType type) {
    switch (type) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Int: return "int";
    case ParameterType::Float: return "float";
    case ParameterType::Vec2: return "vec2";
    case ParameterType::Vec3: return "vec3";
    case ParameterType::Vec4: return "vec4";
    case ParameterType::Mat4: return "mat4";
    default: return nullptr;
    }
}

} // namespace

// A zero count marks a texture type; parseSampler and the component budget both rely on this.
uint32_t componentCount(ParameterType type) {
    switch (type) {
    case ParameterType::Bool:
    case ParameterType::Int:
    case ParameterType::Float: return 1;
    case ParameterType::Vec2: return 2;
    case ParameterType::Vec3: return 3;
    case ParameterType::Vec4: return 4;
    case ParameterType::Mat4: return 16;
    default: return 0;
    }
}

// The stage index is used unchecked and must be valid. Macros come right after the version line,
// so they reach the uniforms, the common block and the stage code. Every stage declares every
// non-texture parameter and every sampler, so all programs share one set of uniform names.
std::string EffectDescription::glslSource(int stage) const {
    const StageDecl& decl = stages[size_t(stage)];
    std::string s = "#version 330 core\n";
    for (const EffectMacro& macro : macros) s += "#define " + macro.name + " " + macro.value + "\n";
    s += decl.vertex ? "#define GFX_VERTEX_STAGE 1\n" : "#define GFX_FRAGMENT_STAGE 1\n";
    for (const ParameterDecl& parameter : parameters) {
        const char* type = glslType(parameter.type);
        if (!type) continue;
        s += std::string("uniform ") + type + " " + parameter.name;
        if (parameter.arraySize) {
            s += "[";
            s += std::to_string(parameter.arraySize);
            s += "]";
        }
        s += ";\n";
    }
    for (const SamplerDecl& sampler : samplers)
        s += std::string("uniform ") + (sampler.cube ? "samplerCube " : "sampler2D ") + sampler.name + ";\n";
    if (decl.vertex) {
        s += "uniform vec4 gfx_ClipFixup;\n";
    } else {
        // Fragment stages write outColour and outColour1 at locations 0 and 1 instead of declaring
        // their own outputs.
        s += "layout(location = 0) out vec4 outColour;\nlayout(location = 1) out vec4 outColour1;\n";
    }
    // Appended piece by piece: GCC 12 warns falsely about "literal" + std::string temporaries.
    if (!common.empty()) {
        s += "#line ";
        s += std::to_string(commonLine);
        s += "\n";
        s += common;
        s += "\n";
    }
    // The stage's own main is renamed by macro, so the wrapper added below can call it and then
    // adjust gl_Position.
    if (decl.vertex) s += "#define main gfx_stage_main\n";
    s += "#line ";
    s += std::to_string(decl.line);
    s += "\n";
    s += decl.code;
    s += "\n";
    // Depth example: z = 0 becomes -w and z = w becomes w, mapping the 0..w range onto GL's -w..w.
    if (decl.vertex) {
        // The conventions of the original device, applied once for every effect: its pixel
        // centres (half a pixel up and left of GL's), row 0 at the top of every target, and
        // clip depth from 0 to w.
        s += "#undef main\n"
             "void main() {\n"
             "    gfx_stage_main();\n"
             "    gl_Position.xy += gfx_ClipFixup.xy * gl_Position.w;\n"
             "    gl_Position.y = -gl_Position.y;\n"
             "    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
             "}\n";
    }
    return s;
}

// The errors are cleared first, so a caller never sees stale text. Macros with an empty name are
// dropped.
Result compileEffectFromText(const std::string& text, const std::string& sourceName,
                             const std::vector<EffectMacro>& macros, EffectDescription** out, std::string* errors) {
    if (errors) errors->clear();
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    auto* description = new EffectDescription();
    description->sourceName = sourceName;
    for (const EffectMacro& macro : macros)
        if (!macro.name.empty()) description->macros.push_back(macro);
    Parser parser(text, *description);
    // The description is released on every failure path, so *out stays null. On success the caller
    // receives the reference.
    if (!parser.run()) {
        if (errors) *errors = parser.errors();
        description->release();
        return Result::Fail;
    }
    if (description->techniques.empty()) {
        if (errors) *errors = sourceName + ":1: error: the effect has no technique\n";
        description->release();
        return Result::Fail;
    }
    *out = description;
    return Result::Ok;
}

// Unlike compileEffectFromText, a null out does not stop the read; the file is still read before
// InvalidCall comes back.
Result compileEffectFromFile(const std::string& path, const std::vector<EffectMacro>& macros, EffectDescription** out,
                             std::string* errors) {
    if (out) *out = nullptr;
    std::string text;
    // errno is zeroed so that an EFBIG seen afterwards comes from this read and selects the size
    // message; any other failure gets the general one. The message names the path as given, not as
    // resolved.
    errno = 0;
    if (!platform::readWholeFile(platform::resolvePath(path), text, kMaxEffectFileBytes)) {
        if (errors)
            *errors = path + (errno == EFBIG ? ": error: the effect file is larger than " +
                                                   std::to_string(kMaxEffectFileBytes) + " bytes\n"
                                             : ": error: can't read the effect file\n");
        return Result::Fail;
    }
    return compileEffectFromText(text, path, macros, out, errors);
}

} // namespace gfx
