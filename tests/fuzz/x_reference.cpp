/*
 * A strict reading of the ".x" text format that keeps nothing it is unsure of. readXReference
 * checks the header, Reader builds a tree of Objects from the Tokens, and the read functions walk
 * that tree to fill an XReference with materials, frame names, used positions, skin weights and
 * animation keys. Anything unexpected throws Refused. Only readXReference catches it, and it then
 * returns nullopt. Tokens and Objects hold string_views into the caller's text, so that text must
 * live until readXReference returns; the result holds only copies.
 */
#include "x_reference.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <strings.h>

namespace fuzz {
namespace {

enum class Kind { Name, Number, Text, Open, Close, Guid, End };

struct Token {
    Kind kind = Kind::End;
    std::string_view text;
};

// Thrown at any doubt and caught only in readXReference, so one bad byte anywhere refuses the
// whole file.
struct Refused {};

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The name of a template the loader reads, spelled as here whatever its case in the file: the
// loader takes "SkinWEIGHTS" for "SkinWeights" (exporters differ, as in "TextureFileName"), so a
// file that spells one so is read for it here too. Any other name stays as written.
std::string_view knownType(std::string_view type) {
    // Matched without regard to case but of equal length only. For example, "skinweights" (11
    // characters) matches and comes back as "SkinWeights", while "SkinWeight" stays as written.
    static constexpr const char* known[] = {
        "AnimTicksPerSecond", "Animation",        "AnimationKey", "AnimationSet", "DeclData",
        "FVFData",            "Frame",            "FrameTransformMatrix",         "Material",
        "Mesh",               "MeshMaterialList", "MeshNormals",  "MeshTextureCoords",
        "SkinWeights",        "TextureFilename"};
    for (const char* name : known) {
        if (type.size() == std::strlen(name) && strncasecmp(type.data(), name, type.size()) == 0) return name;
    }
    return type;
}

// Tokens of the text format; separators (";" and ",") only lay out the data and are skipped.
class Tokens {
public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // Chooses the kind by the first character left after skipSpace. A string ends at the next
    // quote, since escapes are not read, and the token drops the quotes: "a.png" becomes a.png. A
    // GUID keeps its angle brackets.
    Token next() {
        skipSpace();
        if (at_ >= text_.size()) return {Kind::End, {}};
        const std::size_t from = at_;
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return {c == '{' ? Kind::Open : Kind::Close, text_.substr(from, 1)};
        }
        if (c == '"') {
            const std::size_t end = text_.find('"', at_ + 1);
            if (end == std::string_view::npos) throw Refused{};
            at_ = end + 1;
            return {Kind::Text, text_.substr(from + 1, end - from - 1)};
        }
        if (c == '<') {
            const std::size_t end = text_.find('>', at_);
            if (end == std::string_view::npos) throw Refused{};
            at_ = end + 1;
            return {Kind::Guid, text_.substr(from, at_ - from)};
        }
        if (isNameStart(c)) {
            while (at_ < text_.size() && (isNameStart(text_[at_]) || isDigit(text_[at_]))) ++at_;
            return {Kind::Name, text_.substr(from, at_ - from)};
        }
        // [-]digits[.digits][e[-]digits], nothing else.
        if (c == '-') ++at_;
        const std::size_t digits = at_;
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
        if (at_ == digits) throw Refused{};
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && text_[at_] == '-') ++at_;
            const std::size_t exponent = at_;
            while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
            if (at_ == exponent) throw Refused{};
        }
        // A number must end at a separator or at the end of the text, so "12abc" is refused rather
        // than split into a number and a name.
        if (at_ < text_.size() && !isSeparator(text_[at_])) throw Refused{};
        return {Kind::Number, text_.substr(from, at_ - from)};
    }

    // Past the body of a template, which declares a type and holds no data.
    void skipTemplateBody() {
        const std::size_t end = text_.find('}', at_);
        if (end == std::string_view::npos) throw Refused{};
        at_ = end + 1;
    }

private:
    static bool isSeparator(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';' || c == ',' || c == '}' || c == '{';
    }

    // ";" and "," are skipped like spaces, and "#" or "//" runs to the end of the line. Any
    // control or non-ASCII byte outside a string refuses the file.
    void skipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';' || c == ',') {
                ++at_;
            } else if (c == '#' || (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
                throw Refused{};
            } else {
                return;
            }
        }
    }

    std::string_view text_;
    // readXReference has already checked the 16 header bytes, so they are never tokenized.
    std::size_t at_ = 16; // past the header
};

// A data object: its type, name, data (numbers and strings in order), references and children.
struct Object {
    std::string_view type;
    std::string_view name;
    std::vector<Token> data;
    std::vector<std::string_view> references;
    std::vector<std::unique_ptr<Object>> children;
};

// Depth 0 is a top-level object and a depth above this throws, so at most 65 levels nest and
// recursion stays bounded.
constexpr int kDeepest = 64;

class Reader {
public:
    explicit Reader(std::string_view text) : tokens_(text) {}

    // At the top level only names may start an item. "template" must be followed by a name and
    // "{", and its body is skipped. Any other name starts a data object.
    std::vector<std::unique_ptr<Object>> readFile() {
        std::vector<std::unique_ptr<Object>> objects;
        for (Token t = tokens_.next(); t.kind != Kind::End; t = tokens_.next()) {
            if (t.kind != Kind::Name) throw Refused{};
            if (t.text == "template") {
                if (tokens_.next().kind != Kind::Name || tokens_.next().kind != Kind::Open) throw Refused{};
                tokens_.skipTemplateBody();
                continue;
            }
            objects.push_back(readObject(t.text, 0));
        }
        return objects;
    }

private:
    // After its type: an optional name, "{", an optional GUID, then data, references and children.
    std::unique_ptr<Object> readObject(std::string_view type, int depth) {
        if (depth > kDeepest) throw Refused{};
        auto object = std::make_unique<Object>();
        object->type = knownType(type);
        Token t = tokens_.next();
        if (t.kind == Kind::Name) {
            object->name = t.text;
            t = tokens_.next();
        }
        if (t.kind != Kind::Open) throw Refused{};
        bool first = true;
        // first turns false after the first token, so a GUID is passed over only as the first
        // thing inside the braces. A later GUID reaches the throw below.
        for (t = tokens_.next(); t.kind != Kind::Close; t = tokens_.next(), first = false) {
            if (t.kind == Kind::Guid && first) continue;
            if (t.kind == Kind::Number || t.kind == Kind::Text) {
                object->data.push_back(t);
            } else if (t.kind == Kind::Open) {
                const Token name = tokens_.next();
                if (name.kind != Kind::Name) throw Refused{};
                Token close = tokens_.next();
                if (close.kind == Kind::Guid) close = tokens_.next();
                if (close.kind != Kind::Close) throw Refused{};
                object->references.push_back(name.text);
            } else if (t.kind == Kind::Name) {
                object->children.push_back(readObject(t.text, depth + 1));
            } else {
                throw Refused{};
            }
        }
        return object;
    }

    Tokens tokens_;
};

// The data of one object, read in order.
class Data {
public:
    explicit Data(const Object& object) : data_(object.data) {}

    // The whole token must convert to a finite float. "1e50" is out of float range, so from_chars
    // reports an error and the file is refused.
    float number() {
        const Token& t = take(Kind::Number);
        float value = 0.0f;
        const auto [end, error] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
        if (error != std::errc() || end != t.text.data() + t.text.size() || !std::isfinite(value)) throw Refused{};
        return value;
    }
    // Unsigned, so "-1" and "3.0" fail to convert fully and are refused. The bound below is the
    // object's total token count, which keeps vectors sized from a count within the data really
    // present.
    std::uint32_t count() {
        const Token& t = take(Kind::Number);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
        if (error != std::errc() || end != t.text.data() + t.text.size()) throw Refused{};
        // A count larger than the numbers left can't be read; the file is refused either way.
        if (value > data_.size()) throw Refused{};
        return value;
    }
    // An unsigned integer returned as a double: "10" gives 10.0, while "1.5" is refused.
    double whole() {
        const Token& t = take(Kind::Number);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
        if (error != std::errc() || end != t.text.data() + t.text.size()) throw Refused{};
        return value;
    }
    std::string text() { return std::string(take(Kind::Text).text); }
    // Callers check this after reading what they expect, so trailing data refuses the file.
    bool done() const { return at_ == data_.size(); }

private:
    const Token& take(Kind kind) {
        if (at_ >= data_.size() || data_[at_].kind != kind) throw Refused{};
        return data_[at_++];
    }

    // Refers to the Object's vector, so a Data must not outlive its Object.
    const std::vector<Token>& data_;
    std::size_t at_ = 0;
};

// The 11 numbers fill the array in file order with nothing left over. Any child other than a
// texture name refuses the material. With several texture children, the last one read wins.
XReferenceMaterial readMaterial(const Object& object) {
    XReferenceMaterial material;
    Data data(object);
    for (float& n : material.numbers) n = data.number();
    if (!data.done()) throw Refused{};
    for (const auto& child : object.children) {
        if (child->type != "TextureFilename" && child->type != "TextureFileName") throw Refused{};
        Data name(*child);
        material.texture = name.text();
        if (!name.done()) throw Refused{};
    }
    return material;
}

// Reads the position count and the xyz triples, then the face count. Each face is a corner count
// of at least 3 and that many indices. Only positions some face uses go into out.positions.
void readMesh(const Object& mesh, XReference& out) {
    Data data(mesh);
    std::vector<XPosition> positions(data.count());
    for (XPosition& p : positions)
        for (float& c : p) c = data.number();
    std::vector<bool> used(positions.size(), false);
    const std::uint32_t faces = data.count();
    for (std::uint32_t f = 0; f < faces; ++f) {
        const std::uint32_t corners = data.count();
        if (corners < 3) throw Refused{};
        for (std::uint32_t c = 0; c < corners; ++c) {
            const std::uint32_t index = data.count();
            if (index >= positions.size()) throw Refused{};
            used[index] = true;
            out.positions.insert(positions[index]);
        }
    }
    if (!data.done()) throw Refused{};
    // Each SkinWeights holds a bone name, a count n, n vertex indices and then n weights. Numbers
    // after the weights are not read. A weight is kept only for a used vertex: with four positions
    // and the single face "3;0,1,2", a weight on vertex 3 is dropped.
    for (const auto& child : mesh.children) {
        if (child->type != "SkinWeights") continue;
        Data skin(*child);
        const std::string bone = skin.text();
        std::vector<std::uint32_t> vertices(skin.count());
        for (std::uint32_t& v : vertices) v = skin.count();
        for (const std::uint32_t v : vertices) {
            const float weight = skin.number();
            if (v >= positions.size()) throw Refused{};
            if (used[v]) out.weights.emplace(bone, positions[v], weight);
        }
    }
}

// Needs exactly one reference, the animated frame's name. Each AnimationKey holds its type, its
// key count, and for each key a time, a size and the values.
XReferenceAnimation readAnimation(const Object& animation) {
    XReferenceAnimation out;
    if (animation.references.size() != 1) throw Refused{};
    out.frame = std::string(animation.references[0]);
    for (const auto& child : animation.children) {
        if (child->type == "AnimationOptions") continue;
        if (child->type != "AnimationKey") throw Refused{};
        Data data(*child);
        const std::uint32_t type = data.count();
        const std::uint32_t keys = data.count();
        for (std::uint32_t k = 0; k < keys; ++k) {
            XReferenceKey key;
            key.time = data.whole();
            const std::uint32_t size = data.count();
            // The file gives a rotation as w, x, y, z, and this stores it as x, y, z, w. Type 1
            // fills keys[1] and type 2 fills keys[2].
            if (type == 0 && size == 4) {
                const float w = data.number();
                for (int i = 0; i < 3; ++i) key.value[i] = data.number();
                key.value[3] = w;
                out.keys[0].push_back(key);
            } else if ((type == 1 || type == 2) && size == 3) {
                for (int i = 0; i < 3; ++i) key.value[i] = data.number();
                out.keys[type].push_back(key);
            } else if (type == 4 && size == 16) {
                for (int i = 0; i < 16; ++i) data.number();
                out.plainKeys = false;
            } else {
                throw Refused{};
            }
        }
        if (!data.done()) throw Refused{};
    }
    return out;
}

// A frame with its meshes and the frames inside it, or a mesh with its own materials; objects of
// other kinds are passed over with everything inside them.
void readNested(const Object& object, XReference& out) {
    if (object.type == "Frame") {
        if (!object.name.empty()) out.frames.emplace(object.name);
        for (const auto& child : object.children) readNested(*child, out);
    } else if (object.type == "Mesh") {
        readMesh(object, out);
        for (const auto& child : object.children) {
            if (child->type != "MeshMaterialList") continue;
            for (const auto& material : child->children)
                if (material->type == "Material") out.materials.push_back(readMaterial(*material));
        }
    }
}

} // namespace

// Checks only "xof " at bytes 0 to 3 and "txt " at bytes 8 to 11 of the 16-byte header.
std::optional<XReference> readXReference(std::string_view text) {
    if (text.size() < 16 || text.substr(0, 4) != "xof " || text.substr(8, 4) != "txt ") return std::nullopt;
    try {
        const std::vector<std::unique_ptr<Object>> objects = Reader(text).readFile();
        XReference out;
        // A first pass of its own places every top-level material before any mesh material,
        // whatever the file order.
        for (const auto& object : objects) {
            if (object->type == "Material") out.materials.push_back(readMaterial(*object));
        }
        for (const auto& object : objects) {
            if (object->type == "AnimationSet") {
                std::vector<XReferenceAnimation> animations;
                for (const auto& child : object->children) {
                    // Every child of an AnimationSet must be an Animation, or the file is refused.
                    if (child->type != "Animation") throw Refused{};
                    animations.push_back(readAnimation(*child));
                }
                out.animationSets.push_back(std::move(animations));
            } else {
                readNested(*object, out);
            }
        }
        return out;
    } catch (const Refused&) {
        return std::nullopt;
    }
}

} // namespace fuzz
