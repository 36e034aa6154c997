/*
 * Builds a drawable Effect from a compiled EffectDescription and drives it during rendering.
 * create compiles each GLSL stage at most once per call and links each pass's pair of stages; a
 * program whose sources and sampler names match one already linked is reused through the context.
 * For each pass it records the uniform locations and the sampler texture units. The setters keep
 * every parameter as floats and bump a version when the values change, so beginPass and
 * commitChanges upload only what changed. begin saves the render and sampler states the
 * technique's passes will touch, and end restores them; the expected order is setTechnique, begin,
 * then beginPass, commitChanges and endPass for each pass, then end.
 */
#include "platform/gfx/effect.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <regex>
#include <tuple>

#include "platform/gfx/device.h"
#include "platform/gfx/linked_program.h"
#include "platform/gfx/texture.h"

namespace gfx {
namespace {

// GL messages name lines as "0:12(5):" (Mesa) or "0(12) :" (others); the #line markers make
// those lines of the effect file.
std::string toFileLines(const std::string& log, const std::string& file) {
    // Group 1 is the line number. "0:12(5): error: x" gives "file:12: error: x", and "0(12) :
    // error" gives "file:12: error".
    static const std::regex kLine(R"(^\s*\d+[:(](\d+)\)?(\(\d+\))?\s*:\s*)");
    std::string out;
    size_t start = 0;
    // A last line with no newline is still handled, because end falls back to the log's size.
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        std::smatch match;
        if (std::regex_search(line, match, kLine))
            out += file + ":" + match[1].str() + ": " + line.substr(size_t(match.length(0))) + "\n";
        else if (!line.empty())
            out += file + ": " + line + "\n";
        // Steps past the newline; once the last line is done, start passes the size and the loop
        // stops.
        start = end + 1;
    }
    return out;
}

// The info log of a shader or program, through the matching pair of GL queries.
template <class GetValue, class GetLog>
std::string infoLog(GLuint object, GetValue getValue, GetLog getLog) {
    GLint length = 0;
    getValue(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so the buffer is writable even when the driver reports a length of 0.
    std::string log(size_t(std::max(length, 1)), '\0');
    getLog(object, length, nullptr, log.data());
    // Cuts at the first NUL, which drops the terminator and any unused space. A reported length of
    // 20 holding 19 characters leaves 19.
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Returns the shader name, or 0 after adding the file-relative log to errors. A stage not flagged
// vertex is compiled as a fragment shader.
unsigned compileStage(const EffectDescription& description, int stage, std::string& errors) {
    const std::string source = description.glslSource(stage);
    const GLuint shader = glCreateShader(description.stages[size_t(stage)].vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        errors += toFileLines(infoLog(shader, glGetShaderiv, glGetShaderInfoLog), description.sourceName);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// An attribute's index here is the location bound at link time, so inPosition is always 0 and
// inColour1 is 10 in every program linked here.
constexpr const char* kAttributeNames[] = {"inPosition", "inNormal",   "inTangent",   "inColour",
                                           "inTexCoord0", "inTexCoord1", "inTexCoord2", "inTexCoord3",
                                           "inBlendWeight", "inBlendIndices", "inColour1"};

// What a linked program is made of: its two stages' sources and the texture units its samplers
// are given (the attribute locations are the same for all).
std::string programKey(const EffectDescription& description, const PassDecl& pass) {
    // NUL separators keep the parts from running together, so "ab"+"c" and "a"+"bc" give different
    // keys.
    std::string key = description.glslSource(pass.vertexStage);
    key += '\0';
    key += description.glslSource(pass.fragmentStage);
    // Sampler names are part of the key because create bakes each sampler's index into the program
    // as its texture unit. Equal sources with different sampler lists must not share a program.
    for (const SamplerDecl& sampler : description.samplers) {
        key += '\0';
        key += sampler.name;
    }
    return key;
}

// Links the two stages; null, with the reason added to messages, when they do not link.
std::shared_ptr<LinkedProgram> linkProgram(Device* device, const EffectDescription& description,
                                           const TechniqueDecl& technique, const PassDecl& pass, unsigned vertex,
                                           unsigned fragment, std::string& messages) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // The locations must be bound before glLinkProgram, because they only take effect at link.
    for (GLuint location = 0; location < std::size(kAttributeNames); ++location)
        glBindAttribLocation(program, location, kAttributeNames[location]);
    glLinkProgram(program);
    // Counts every link attempt, including ones that fail.
    ++device->context()->statistics.programsLinked;
    // The linked program no longer needs the stages. Detaching lets create delete them once all
    // passes are done.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        messages += description.sourceName + ":" + std::to_string(pass.line) + ": error: pass '" + pass.name +
                    "' of technique '" + technique.name +
                    "' does not link: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog) + "\n";
        glDeleteProgram(program);
        return nullptr;
    }
    // Wrapped so the passes and the context's share table can hold the same program.
    return std::make_shared<LinkedProgram>(device->context(), program);
}

// Ids start at 1 and are unique across all effects. upload compares them to tell which pass last
// set a shared program's uniforms. The atomic keeps concurrent calls from getting the same id.
uint64_t nextPassId() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

Effect::~Effect() {
    // Drops the texture references taken by setTexture.
    for (Parameter& parameter : parameters_) safeRelease(parameter.texture);
    // The programs go with their last pass, before the device may.
    techniques_.clear();
    // Balances the addRef in create.
    if (device_) device_->release();
}

// On failure out is left null, and errors still receives every compile and link message gathered.
Result Effect::create(Device* device, const EffectDescription* description, Effect** out, std::string* errors) {
    if (errors) errors->clear();
    if (!out) return Result::InvalidCall;
    *out = nullptr;
    // All GL calls below need the drawing thread's context.
    if (!device || !description || !device->context()->onDrawingThread()) return Result::InvalidCall;
    auto* effect = new Effect();
    effect->device_ = device;
    device->addRef();
    for (const ParameterDecl& decl : description->parameters) {
        Parameter parameter;
        parameter.decl = decl;
        parameter.values = decl.defaults;
        effect->parameters_.push_back(std::move(parameter));
    }
    effect->samplers_ = description->samplers;

    std::string messages;
    // Lazy per-stage compile. tried also marks stages that failed, so a bad stage is compiled once
    // and its errors are reported once.
    std::vector<unsigned> shaders(description->stages.size(), 0);
    std::vector<bool> tried(description->stages.size(), false);
    auto shaderOf = [&](int stage) {
        if (!tried[size_t(stage)]) {
            tried[size_t(stage)] = true;
            shaders[size_t(stage)] = compileStage(*description, stage, messages);
        }
        return shaders[size_t(stage)];
    };
    // A failing pass clears ok, but the loop goes on so the messages cover every pass.
    bool ok = true;
    for (const TechniqueDecl& techniqueDecl : description->techniques) {
        Technique technique;
        technique.name = techniqueDecl.name;
        for (const PassDecl& passDecl : techniqueDecl.passes) {
            Pass pass;
            pass.states = passDecl.states;
            pass.id = nextPassId();
            // Sources linked before linked then too: the same program serves, and its stages
            // need no compiling.
            const std::string key = programKey(*description, passDecl);
            pass.linked = findLinkedProgram(*device->context(), key);
            if (!pass.linked) {
                const unsigned vertex = shaderOf(passDecl.vertexStage);
                const unsigned fragment = shaderOf(passDecl.fragmentStage);
                if (vertex && fragment)
                    pass.linked = linkProgram(device, *description, techniqueDecl, passDecl, vertex, fragment, messages);
                // A pass with no program is still appended, and the loop moves on to gather
                // further errors.
                if (!pass.linked) {
                    ok = false;
                    technique.passes.push_back(std::move(pass));
                    continue;
                }
                // Published under its key so later passes and effects with the same sources reuse
                // it.
                shareLinkedProgram(*device->context(), key, pass.linked);
            }
            const GLuint program = pass.linked->name;
            pass.program = program;
            pass.clipFixupLocation = glGetUniformLocation(program, "gfx_ClipFixup");
            // glUniform1i below writes to the bound program, so this pass's program must be
            // current. The device's program is restored after the loop.
            glUseProgram(program);
            for (size_t i = 0; i < effect->parameters_.size(); ++i) {
                const ParameterDecl& decl = effect->parameters_[i].decl;
                // A count of 0 marks a non-numeric parameter such as a texture; those have no
                // uniform to set.
                if (componentCount(decl.type) == 0) continue;
                const GLint location = glGetUniformLocation(program, decl.name.c_str());
                if (location < 0) continue; // unused by this pass, or optimised away
                // For a float[8] whose shader reads only up to index 4, GL reports a size of 5, so
                // 5 elements are uploaded. The min below never exceeds the declared count.
                GLint active = GLint(decl.elementCount());
                if (decl.arraySize) {
                    // Trailing elements the compiler found unused are not there to be set.
                    const GLuint index = [&] {
                        std::string name = decl.name + "[0]";
                        const char* names[] = {name.c_str()};
                        GLuint found = GL_INVALID_INDEX;
                        glGetUniformIndices(program, 1, names, &found);
                        return found;
                    }();
                    if (index != GL_INVALID_INDEX) glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &active);
                }
                pass.uniforms.push_back(ProgramParameter{int(i), location, std::min(active, GLint(decl.elementCount()))});
            }
            // Version slots start at 0; the first upload sends everything anyway, because the
            // program has not seen this pass's id.
            pass.uploaded.assign(pass.uniforms.size(), 0);
            for (size_t i = 0; i < effect->samplers_.size(); ++i) {
                const GLint location = glGetUniformLocation(program, effect->samplers_[i].name.c_str());
                if (location < 0) continue;
                // The sampler's index in the description is its texture unit. pass.samplers lists
                // only the samplers this program uses.
                glUniform1i(location, GLint(i));
                pass.samplers.push_back(int(i));
            }
            technique.passes.push_back(std::move(pass));
        }
        effect->techniques_.push_back(std::move(technique));
    }
    // Deleting the stages now leaves the linked programs intact.
    for (unsigned shader : shaders)
        if (shader) glDeleteShader(shader);
    // Puts back the program the device believes is bound, since glUseProgram above changed it
    // behind the device.
    glUseProgram(device->currentProgram());
    if (errors) *errors = messages;
    // The partly built effect is released, so a failed create leaves nothing for the caller to
    // free.
    if (!ok) {
        effect->release();
        return Result::Fail;
    }
    *out = effect;
    return Result::Ok;
}

// Parameter handles are index + 1, so 0 means not found.
EffectHandle Effect::getParameterByName(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].decl.name == name) return EffectHandle(i + 1);
    return 0;
}

EffectHandle Effect::getParameterBySemantic(const std::string& semantic) const {
    // Case-insensitive match. An empty semantic never matches, and the size check lets std::equal
    // run without overrunning the shorter string.
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (!semantic.empty() && parameters_[i].decl.semantic.size() == semantic.size() &&
            std::equal(semantic.begin(), semantic.end(), parameters_[i].decl.semantic.begin(),
                       [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
            return EffectHandle(i + 1);
    return 0;
}

EffectHandle Effect::getTechniqueByName(const std::string& name) const {
    for (size_t i = 0; i < techniques_.size(); ++i)
        if (techniques_[i].name == name) return techniqueHandle(int(i));
    return 0;
}

EffectHandle Effect::getTechnique(uint32_t index) const {
    return index < techniques_.size() ? techniqueHandle(int(index)) : 0;
}

Result Effect::setTechnique(EffectHandle technique) {
    // Technique handles are 0x10000 + index; anything below that, or past the last technique, is
    // rejected. The unsigned subtraction is safe after the first test.
    if (technique < 0x10000u || technique - 0x10000u >= techniques_.size()) return Result::InvalidCall;
    current_ = int(technique - 0x10000u);
    return Result::Ok;
}

// Only one begin may be open at a time; passes receives the technique's pass count.
Result Effect::begin(uint32_t* passes, uint32_t flags) {
    if (begun_) return Result::InvalidCall;
    Technique& technique = techniques_[size_t(current_)];
    if (passes) *passes = uint32_t(technique.passes.size());
    begun_ = true;
    beginFlags_ = flags;
    savedRenderStates_.clear();
    savedSamplerStates_.clear();
    // Each render state any pass sets is saved once, with its value from before begin. Sampler
    // states are saved once per unit and state. With DoNotSaveState nothing is saved, so end
    // restores nothing.
    if (!(flags & EffectBegin::DoNotSaveState)) {
        for (const Pass& pass : technique.passes) {
            for (const auto& [state, value] : pass.states) {
                (void)value;
                if (std::none_of(savedRenderStates_.begin(), savedRenderStates_.end(),
                                 [&](const auto& saved) { return saved.first == state; })) {
                    uint32_t current = 0;
                    device_->getRenderState(state, current);
                    savedRenderStates_.emplace_back(state, current);
                }
            }
            for (int sampler : pass.samplers)
                for (const auto& [state, value] : samplers_[size_t(sampler)].states) {
                    (void)value;
                    // The unit is the sampler's index, matching the glUniform1i assignment in
                    // create.
                    const uint32_t unit = uint32_t(sampler);
                    if (std::none_of(savedSamplerStates_.begin(), savedSamplerStates_.end(), [&](const auto& saved) {
                            return std::get<0>(saved) == unit && std::get<1>(saved) == state;
                        })) {
                        uint32_t current = 0;
                        device_->getSamplerState(unit, state, current);
                        savedSamplerStates_.emplace_back(unit, state, current);
                    }
                }
        }
    }
    return Result::Ok;
}

void Effect::bindSamplers(const Pass& pass) {
    for (int index : pass.samplers) {
        const SamplerDecl& sampler = samplers_[size_t(index)];
        // The sampler's texture comes from its texture parameter and may be null if none was set.
        device_->setTexture(uint32_t(index), parameters_[size_t(sampler.textureParameter)].texture);
        for (const auto& [state, value] : sampler.states) device_->setSamplerState(uint32_t(index), state, value);
    }
}

void Effect::upload(Pass& pass) {
    // The shared program remembers which pass last uploaded. If passes 3 and 7 share a program, 7
    // running after 3 finds uniformsOf == 3 and resends every uniform.
    const bool all = pass.linked->uniformsOf != pass.id;
    pass.linked->uniformsOf = pass.id;
    for (size_t i = 0; i < pass.uniforms.size(); ++i) {
        const ProgramParameter& uniform = pass.uniforms[i];
        const Parameter& parameter = parameters_[size_t(uniform.parameter)];
        // Otherwise only parameters whose version moved since this pass's last upload are sent.
        if (!all && pass.uploaded[i] == parameter.version) continue;
        pass.uploaded[i] = parameter.version;
        // The count is in elements. A Vec3 array of 4 sends 12 floats from v.
        const GLsizei count = uniform.activeElements;
        const float* v = parameter.values.data();
        switch (parameter.decl.type) {
        case ParameterType::Bool:
        case ParameterType::Int: {
            // Bool and Int values are stored as floats and converted back to GLint for the integer
            // upload.
            std::vector<GLint> ints(parameter.values.begin(), parameter.values.begin() + count);
            glUniform1iv(uniform.location, count, ints.data());
            break;
        }
        case ParameterType::Float: glUniform1fv(uniform.location, count, v); break;
        case ParameterType::Vec2: glUniform2fv(uniform.location, count, v); break;
        case ParameterType::Vec3: glUniform3fv(uniform.location, count, v); break;
        case ParameterType::Vec4: glUniform4fv(uniform.location, count, v); break;
        // Rows as given: GLSL then reads the transpose, so M * v there is v * M here.
        case ParameterType::Mat4: glUniformMatrix4fv(uniform.location, count, GL_FALSE, v); break;
        // Other types are never in pass.uniforms, so they send nothing.
        default: break;
        }
    }
}

Result Effect::beginPass(uint32_t index) {
    Technique& technique = techniques_[size_t(current_)];
    // Only one pass may be active, and only between begin and end.
    if (!begun_ || activePass_ >= 0 || index >= technique.passes.size()) return Result::InvalidCall;
    Pass& pass = technique.passes[index];
    // Rejects a pass that has no program.
    if (!pass.program) return Result::InvalidCall;
    activePass_ = int(index);
    // Passes the clip fixup location, which is -1 when the program has no gfx_ClipFixup.
    device_->useProgram(pass.program, pass.clipFixupLocation);
    // Render states are applied in their declared order before drawing.
    for (const auto& [state, value] : pass.states) device_->setRenderState(state, value);
    bindSamplers(pass);
    upload(pass);
    return Result::Ok;
}

// Used after setting parameters inside a pass. The program is rebound only if something else
// replaced it; render states are not reapplied.
Result Effect::commitChanges() {
    if (activePass_ < 0) return Result::InvalidCall;
    Pass& pass = techniques_[size_t(current_)].passes[size_t(activePass_)];
    if (device_->currentProgram() != pass.program) device_->useProgram(pass.program, pass.clipFixupLocation);
    bindSamplers(pass);
    upload(pass);
    return Result::Ok;
}

// States persist until end, which restores them.
Result Effect::endPass() {
    if (activePass_ < 0) return Result::InvalidCall;
    activePass_ = -1;
    return Result::Ok;
}

Result Effect::end() {
    if (!begun_) return Result::InvalidCall;
    activePass_ = -1;
    begun_ = false;
    // Restores the values saved by begin; clearing them means a later end restores nothing it did
    // not save.
    for (const auto& [state, value] : savedRenderStates_) device_->setRenderState(state, value);
    for (const auto& [unit, state, value] : savedSamplerStates_) device_->setSamplerState(unit, state, value);
    savedRenderStates_.clear();
    savedSamplerStates_.clear();
    return Result::Ok;
}

// Rejects 0 and handles past the last parameter, which includes technique handles unless there are
// that many parameters.
Effect::Parameter* Effect::parameter(EffectHandle handle) {
    return handle >= 1 && handle <= parameters_.size() ? &parameters_[handle - 1] : nullptr;
}

const Effect::Parameter* Effect::parameter(EffectHandle handle) const {
    return handle >= 1 && handle <= parameters_.size() ? &parameters_[handle - 1] : nullptr;
}

// Copies min(count, size) floats. Extra input is ignored, and short input leaves the tail as it
// was; a 4-float parameter given 6 takes 4. The version only moves on a real change, so upload can
// skip unchanged values.
Result Effect::writeFloats(EffectHandle handle, const float* values, uint32_t count) {
    Parameter* target = parameter(handle);
    if (!target || !values || target->values.empty()) return Result::InvalidCall;
    const size_t n = std::min<size_t>(count, target->values.size());
    if (!std::equal(values, values + n, target->values.begin())) {
        std::copy(values, values + n, target->values.begin());
        ++target->version;
    }
    return Result::Ok;
}

Result Effect::setBool(EffectHandle handle, bool value) {
    // Stored as 1.0 or 0.0, like every bool.
    const float f = value ? 1.0f : 0.0f;
    return writeFloats(handle, &f, 1);
}

Result Effect::setBoolArray(EffectHandle handle, const bool* values, uint32_t count) {
    if (!values) return Result::InvalidCall;
    // Each bool becomes 1.0 or 0.0 before the shared float path.
    std::vector<float> floats(values, values + count);
    return writeFloats(handle, floats.data(), count);
}

Result Effect::setInt(EffectHandle handle, int32_t value) {
    const float f = float(value);
    return writeFloats(handle, &f, 1);
}

Result Effect::setIntArray(EffectHandle handle, const int32_t* values, uint32_t count) {
    if (!values) return Result::InvalidCall;
    std::vector<float> floats(values, values + count);
    return writeFloats(handle, floats.data(), count);
}

Result Effect::setFloat(EffectHandle handle, float value) { return writeFloats(handle, &value, 1); }

Result Effect::setFloatArray(EffectHandle handle, const float* values, uint32_t count) {
    return writeFloats(handle, values, count);
}

Result Effect::setVector(EffectHandle handle, const float* vector4) { return setVectorArray(handle, vector4, 1); }

Result Effect::setVectorArray(EffectHandle handle, const float* vectors4, uint32_t count) {
    Parameter* target = parameter(handle);
    if (!target || !vectors4 || target->values.empty()) return Result::InvalidCall;
    // Input has a stride of 4 floats per element, and packing uses the parameter's own stride. For
    // a Vec2 array of 3, packed[e*2+c] takes vectors4[e*4+c]. It starts from the current values,
    // so elements beyond count stay as they are.
    const uint32_t components = std::min(4u, componentCount(target->decl.type));
    const uint32_t elements = std::min(count, target->decl.elementCount());
    std::vector<float> packed(target->values);
    for (uint32_t e = 0; e < elements; ++e)
        for (uint32_t c = 0; c < components; ++c) packed[size_t(e) * components + c] = vectors4[size_t(e) * 4 + c];
    return writeFloats(handle, packed.data(), uint32_t(packed.size()));
}

Result Effect::setMatrix(EffectHandle handle, const float* matrix16) { return writeFloats(handle, matrix16, 16); }

Result Effect::setMatrixArray(EffectHandle handle, const float* matrices16, uint32_t count) {
    // Each matrix is 16 consecutive floats, copied in the order given.
    return writeFloats(handle, matrices16, count * 16);
}

Result Effect::setValue(EffectHandle handle, const void* data, uint32_t bytes) {
    Parameter* target = parameter(handle);
    if (!target || !data) return Result::InvalidCall;
    // Only whole 4-byte values are read; 10 bytes give 2 values. Bool and Int data is read as
    // int32 and converted, and other types are copied as raw floats.
    const uint32_t count = bytes / 4;
    std::vector<float> floats(count);
    if (target->decl.type == ParameterType::Bool || target->decl.type == ParameterType::Int) {
        std::vector<int32_t> ints(count);
        std::memcpy(ints.data(), data, size_t(count) * 4);
        std::copy(ints.begin(), ints.end(), floats.begin());
    } else {
        std::memcpy(floats.data(), data, size_t(count) * 4);
    }
    return writeFloats(handle, floats.data(), count);
}

// Only parameters holding Default-pool textures drop them; textures in other pools are kept.
Result Effect::onLostDevice() {
    for (Parameter& parameter : parameters_)
        if (parameter.texture && parameter.texture->pool() == Pool::Default) safeRelease(parameter.texture);
    return Result::Ok;
}

Result Effect::setTexture(EffectHandle handle, BaseTexture* texture) {
    Parameter* target = parameter(handle);
    // Only parameters with no numeric components, that is texture parameters, take textures.
    // Below, a cube texture must go to a TextureCube parameter and only there.
    if (!target || componentCount(target->decl.type) != 0) return Result::InvalidCall;
    if (texture && (texture->type() == ResourceType::CubeTexture) != (target->decl.type == ParameterType::TextureCube))
        return Result::InvalidCall;
    // The new reference is taken before the old one is released, so setting the same texture again
    // cannot free it.
    if (texture) texture->addRef();
    safeRelease(target->texture);
    target->texture = texture;
    return Result::Ok;
}

// Returns a copy of the stored floats, or an empty vector for an unknown handle.
std::vector<float> Effect::parameterValues(EffectHandle handle) const {
    const Parameter* target = parameter(handle);
    return target ? target->values : std::vector<float>{};
}

Result createEffectFromFile(Device* device, const std::string& path, const std::vector<EffectMacro>& macros,
                            Effect** out, std::string* errors) {
    // out is null from the start, so a failed compile leaves it null.
    if (out) *out = nullptr;
    EffectDescription* description = nullptr;
    Result result = compileEffectFromFile(path, macros, &description, errors);
    if (failed(result)) return result;
    result = Effect::create(device, description, out, errors);
    // Released whatever create returned; the effect copies the parameters and samplers it keeps.
    description->release();
    return result;
}

} // namespace gfx
