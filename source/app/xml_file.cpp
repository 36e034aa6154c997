#include "app/xml_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/log.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

bool isForbiddenControl(char32_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// The longest reference body looked for after "&" ("#x10FFFF" and a few leading zeros).
constexpr std::size_t longestReference = 16;

// The character a reference body ("amp", "#233", "#xE9") stands for; a number past the last
// character gives 0x110000, which no code page holds. Null for anything else, which then stays
// as written, as the parser would leave it.
std::optional<char32_t> referencedCharacter(std::string_view body) {
    static const std::pair<std::string_view, char32_t> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, character] : named) {
        if (body == name) return character;
    }
    if (body.size() < 2 || body[0] != '#') return std::nullopt;
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char d : digits) {
        std::uint32_t digit;
        if (d >= '0' && d <= '9') digit = d - '0';
        else if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
        else return std::nullopt;
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
    }
    return static_cast<char32_t>(value);
}

constexpr bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A byte that makes its string differ from the program's text: one to decode, a reference,
// or a control character to leave out.
constexpr bool needsConverting(unsigned char c) { return c >= 0x80 || c == '&' || (c < 0x20 && !isBlank(c)); }

// What the count asks of a byte, found with one look-up: the scan passes every byte of a file.
enum ByteKind : unsigned char {
    convertsByte = 1,
    blankByte = 2,
    // Ends a start tag's name.
    endsNameByte = 4,
    // Stops the walk through a start tag outside values: a quote, "=", ">" or a byte to convert.
    tagMarkByte = 8,
};

constexpr std::array<unsigned char, 256> byteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        unsigned char kind = 0;
        if (needsConverting(byte)) kind |= convertsByte | tagMarkByte;
        if (isBlank(byte)) kind |= blankByte | endsNameByte;
        if (byte == '/' || byte == '>' || byte == '=') kind |= endsNameByte;
        if (byte == '"' || byte == '\'' || byte == '=' || byte == '>') kind |= tagMarkByte;
        kinds[byte] = kind;
    }
    return kinds;
}();

unsigned char kindOf(char c) { return byteKinds[static_cast<unsigned char>(c)]; }

bool anyConverts(const char* from, const char* to) {
    for (; from < to; ++from) {
        if (kindOf(*from) & convertsByte) return true;
    }
    return false;
}

// Which bytes of a file make a string differ from the program's text. Most files hold only
// ASCII without control characters, and many no reference either: then a string needs a look
// only for an "&", or none at all.
struct ByteMix {
    // A byte to decode or a control character to leave out.
    bool raw = false;
    bool references = false;
    // A reference other than the five named ones ("&amp;" and the like): a character number or
    // anything else after an "&".
    bool otherReferences = false;
};

// Whether the bytes' references are all of the five named ones, which a document that expands
// references parses to the characters the conversion would give.
bool onlyNamedReferences(const ByteMix& mix) { return mix.references && !mix.otherReferences; }

// Whether bytes hold at `at` one of the five named references, which the parser expands as the
// conversion would when its document expands references.
bool isNamedReference(std::string_view bytes, std::size_t at) {
    static constexpr std::string_view named[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    const std::string_view here = bytes.substr(at);
    return std::any_of(std::begin(named), std::end(named),
                       [&](std::string_view reference) { return here.substr(0, reference.size()) == reference; });
}

ByteMix byteMixOf(std::string_view bytes) {
    ByteMix mix;
    // The loop has no branch a byte, so that it runs over many bytes at once.
    constexpr std::size_t chunk = 4096;
    for (std::size_t from = 0; from < bytes.size() && !(mix.raw && mix.otherReferences); from += chunk) {
        const std::size_t to = std::min(bytes.size(), from + chunk);
        // Flags a byte wide, so that a vector register takes as many bytes as it holds.
        unsigned char raw = 0;
        unsigned char references = 0;
        for (std::size_t at = from; at < to; ++at) {
            // As a signed byte, one past ASCII is below 0 too.
            const auto c = static_cast<signed char>(bytes[at]);
            raw |= static_cast<unsigned char>((c < 0x20) & (c != '\t') & (c != '\n') & (c != '\r'));
            references |= static_cast<unsigned char>(c == '&');
        }
        mix.raw = mix.raw || raw != 0;
        mix.references = mix.references || references != 0;
        // The few "&" of a chunk that has one are each looked at.
        for (const char* at = references != 0 ? static_cast<const char*>(std::memchr(bytes.data() + from, '&', to - from))
                                               : nullptr;
             at != nullptr && !mix.otherReferences;
             at = static_cast<const char*>(std::memchr(at + 1, '&', static_cast<std::size_t>(bytes.data() + to - at - 1)))) {
            mix.otherReferences = !isNamedReference(bytes, static_cast<std::size_t>(at - bytes.data()));
        }
    }
    return mix;
}

// Whether a text read from the file is already the program's text as it stands.
bool isPlain(const char* text, bool references) {
    for (; *text; ++text) {
        if ((kindOf(*text) & convertsByte) && (references || *text != '&')) return false;
    }
    return true;
}

// Turns the texts of a tree parsed as bytes into the program's Windows-1252 where they stand,
// noting what could not be kept.
class TreeConverter {
public:
    // mix: the file's bytes (byteMixOf), references only when the tree's values still hold them.
    // Without raw bytes, names are the program's text as they stand and values differ only
    // where they hold a reference.
    TreeConverter(const std::string& path, ByteMix mix) : path_(path), mix_(mix) {}

    // False, logged, when a name holds a character the program can't hold: written back, it
    // would no longer be the name the file gave.
    bool convertChildren(XMLNode& node) {
        for (XMLNode* child = node.FirstChild(), *next = nullptr; child; child = next) {
            next = child->NextSibling();
            if (XMLElement* element = child->ToElement()) {
                if (!mix_.raw && !mix_.references) {
                    if (!convertChildren(*element)) return false;
                    continue;
                }
                if (!mix_.raw && holdsNoReference(*element)) continue;
                if (mix_.raw && !isPlain(element->Name(), false)) {
                    std::string converted;
                    if (!convertName(element->Name(), element->GetLineNum(), converted)) return false;
                    element->SetName(converted.c_str());
                }
                if (!convertAttributes(*element) || !convertChildren(*element)) return false;
            } else if (tinyxml2::XMLText* text = child->ToText()) {
                // Text outside the root is no XML (the parser lets it pass before a tag), and a
                // text left empty is none: saved, either would not read back.
                if (node.ToDocument()) {
                    node.DeleteChild(text);
                    continue;
                }
                // A CDATA section holds no references.
                convertValue(*text, node, mix_.references && !text->CData(), "text");
                if (!text->CData() && *text->Value() == '\0') node.DeleteChild(text);
            } else {
                convertValue(*child, node, false, nullptr);
            }
        }
        return true;
    }

    // Whether an element and what it holds have no reference, told from the parsed bytes: the
    // parser leaves every name and value where the file held it and a reference as written, so
    // the bytes from the element's name to the next element's hold every "&" of its subtree.
    // The last element of its parent has no such bound and is walked.
    static bool holdsNoReference(const XMLElement& element) {
        const XMLElement* after = element.NextSiblingElement();
        if (after == nullptr) return false;
        const char* const from = element.Name();
        const char* const to = after->Name();
        return from < to && std::memchr(from, '&', static_cast<std::size_t>(to - from)) == nullptr;
    }

    void report() const {
        if (replaced_ > 0) {
            LOG_MESSAGE("XML File at path %s: %zu character(s) that Windows-1252 lacks were read as \"?\", the first "
                        "in %s",
                        path_.c_str(), replaced_, firstReplaced_.c_str());
        }
        if (dropped_ > 0) {
            LOG_MESSAGE("XML File at path %s: %zu control character(s) that XML does not allow were left out, the "
                        "first in %s",
                        path_.c_str(), dropped_, firstDropped_.c_str());
        }
    }

private:
    bool convertAttributes(XMLElement& element) {
        bool renamed = false;
        for (const XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            if (mix_.raw && !isPlain(a->Name(), false)) {
                std::string name;
                if (!convertName(a->Name(), a->GetLineNum(), name)) return false;
                // An attribute can't be renamed, and adding them all again would search all of
                // them for each. The converted name takes one byte per character, never more
                // than the name read, so it is written where that name is held (the tree's own
                // storage, which the tree hands out read-only but does not read as such).
                std::memcpy(const_cast<char*>(a->Name()), name.c_str(), name.size() + 1);
                renamed = true;
            }
            if (mix_.raw ? isPlain(a->Value(), mix_.references) : std::strchr(a->Value(), '&') == nullptr) continue;
            const_cast<XMLAttribute*>(a)->SetAttribute(convert(a->Value(), element, mix_.references, a->Name()).c_str());
        }
        if (!renamed) return true;
        // Two names of the file can read as one (UTF-8 and Windows-1252 spellings of a
        // character); an element can't hold both, and neither may be lost.
        std::unordered_set<std::string_view> names;
        for (const XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            if (names.insert(a->Name()).second) continue;
            LOG_MESSAGE("XML File at path %s could not be read: two attributes of the element at line %d read as the "
                        "same name",
                        path_.c_str(), element.GetLineNum());
            return false;
        }
        return true;
    }

    // in: the node that holds the value's node.
    void convertValue(XMLNode& node, const XMLNode& in, bool references, const char* field) {
        if (isPlain(node.Value(), references)) return;
        node.SetValue(convert(node.Value(), in, references, field).c_str());
    }

    bool convertName(std::string_view bytes, int line, std::string& name) {
        const bool utf8 = platform::isValidUtf8(bytes);
        for (std::size_t at = 0; at < bytes.size();) {
            const int byte = platform::windows1252ByteOf(platform::nextFileCharacter(bytes, utf8, at));
            if (byte < 0) {
                LOG_MESSAGE("XML File at path %s could not be read: the name at line %d holds a character that "
                            "Windows-1252 lacks",
                            path_.c_str(), line);
                return false;
            }
            name += static_cast<char>(byte);
        }
        return true;
    }

    // in: the element whose attribute, or the node whose child, the bytes are. field: the
    // attribute's name or "text"; null for comments and the like, kept raw.
    std::string convert(std::string_view bytes, const XMLNode& in, bool references, const char* field) {
        const bool utf8 = platform::isValidUtf8(bytes);
        std::string out;
        out.reserve(bytes.size());
        for (std::size_t at = 0; at < bytes.size();) {
            char32_t c = U'&';
            if (references && bytes[at] == '&') {
                ++at;
                const std::size_t end = bytes.substr(at, longestReference + 1).find(';');
                if (end != std::string_view::npos) {
                    if (const std::optional<char32_t> referenced = referencedCharacter(bytes.substr(at, end))) {
                        c = *referenced;
                        at += end + 1;
                    }
                }
            } else {
                c = platform::nextFileCharacter(bytes, utf8, at);
            }
            // A comment, declaration or the like is written back raw: a character left out
            // there, or a "?", could make new markup of what stands around it ("<!\x06[CDATA[",
            // "<?a\xCE\xBB>"), so it becomes a space instead.
            const bool raw = field == nullptr;
            if (isForbiddenControl(c)) {
                if (dropped_++ == 0) firstDropped_ = place(in, field);
                if (raw) out += ' ';
                continue;
            }
            const int byte = platform::windows1252ByteOf(c);
            if (byte < 0) {
                if (replaced_++ == 0) firstReplaced_ = place(in, field);
                out += raw ? ' ' : '?';
            } else {
                out += static_cast<char>(byte);
            }
        }
        return out;
    }

    // The names of the elements from the root down to in, and the field: looked up only for the
    // first of each kind of change, so that the walk keeps no trail of names.
    static std::string place(const XMLNode& in, const char* field) {
        std::vector<const char*> trail;
        for (const XMLNode* node = &in; node && node->ToElement(); node = node->Parent()) trail.push_back(node->Value());
        std::string where;
        for (auto name = trail.rbegin(); name != trail.rend(); ++name) where.append(where.empty() ? "" : "/").append(*name);
        if (field) where += std::string(" ") + field;
        return where.empty() ? "the document" : where;
    }

    const std::string& path_;
    const ByteMix mix_;
    std::size_t replaced_ = 0;
    std::size_t dropped_ = 0;
    std::string firstReplaced_;
    std::string firstDropped_;
};

// What a file's bytes hold, counted in one pass as the parser will meet them: its nodes (start
// tags, texts, comments and the like; an end tag makes none), its attributes (an "=" in a start
// tag, outside a value), the strings that need converting (a copy each), and the element with
// the most attributes.
struct ByteCount {
    std::size_t nodes = 0;
    std::size_t attributes = 0;
    std::size_t texts = 0;
    std::size_t converted = 0;
    std::size_t mostAttributes = 0;
    std::size_t crowdedAt = 0;
    std::string_view crowdedName;
};

// anyConverts for spans of a file's bytes, asked in the order of the bytes. Without raw bytes
// a span converts when it holds an "&": the first one at or after a span is found once and each
// later span before it is told by a compare, rather than every span searched.
class ConvertingSpans {
public:
    ConvertingSpans(std::string_view bytes, ByteMix mix)
        : end_(bytes.data() + bytes.size()), mix_(mix), searchedFrom_(end_), reference_(end_) {}

    bool any(const char* from, const char* to) {
        if (mix_.raw) return anyConverts(from, to);
        if (!mix_.references) return false;
        if (from < searchedFrom_ || reference_ < from) {
            searchedFrom_ = from;
            const void* found = std::memchr(from, '&', static_cast<std::size_t>(end_ - from));
            reference_ = found ? static_cast<const char*>(found) : end_;
        }
        return reference_ < to;
    }

private:
    const char* const end_;
    const ByteMix mix_;
    // The first "&" at or after searchedFrom_, or end_.
    const char* searchedFrom_;
    const char* reference_;
};

ByteCount countBytes(std::string_view bytes, ByteMix mix) {
    ByteCount count;
    ConvertingSpans spans(bytes, mix);
    const auto anyConverts = [&spans](const char* from, const char* to) { return spans.any(from, to); };
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // Past the mark, or to the end when there is none (the parser stops there too).
    const auto past = [&](const char* from, std::string_view mark) {
        const std::size_t found = std::string_view(from, static_cast<std::size_t>(end - from)).find(mark);
        return found == std::string_view::npos ? end : from + found + mark.size();
    };
    const auto startsWith = [&](const char* from, std::string_view mark) {
        return static_cast<std::size_t>(end - from) >= mark.size() && std::string_view(from, mark.size()) == mark;
    };
    while (at < end) {
        // A text runs to the next "<"; white space alone makes none. Most runs are a line's
        // indentation, passed eight spaces at a time.
        const char* text = at;
        while (text < end) {
            std::uint64_t eight = 0;
            if (end - text >= 8 && (std::memcpy(&eight, text, 8), eight == 0x2020202020202020u)) {
                text += 8;
            } else if (kindOf(*text) & blankByte) {
                ++text;
            } else {
                break;
            }
        }
        const char* open = text;
        if (text < end && *text != '<') {
            open = static_cast<const char*>(std::memchr(text, '<', static_cast<std::size_t>(end - text)));
            if (!open) open = end;
            ++count.texts;
            count.converted += anyConverts(text, open);
        }
        if (open == end) break;
        at = open + 1;
        if (at < end && (*at == '!' || *at == '?')) {
            const std::string_view mark = startsWith(at, "!--")        ? "-->"
                                          : startsWith(at, "?")        ? "?>"
                                          : startsWith(at, "![CDATA[") ? "]]>"
                                                                       : ">";
            const char* close = past(at, mark);
            ++(startsWith(at, "![CDATA[") ? count.texts : count.nodes);
            count.converted += anyConverts(at, close);
            at = close;
            continue;
        }
        if (at < end && *at == '/') {
            at = past(at, ">");
            continue;
        }
        // A start tag: its name, then attributes, each "name = 'value'", up to ">".
        ++count.nodes;
        const char* name = at;
        while (at < end && !(kindOf(*at) & endsNameByte)) ++at;
        count.converted += anyConverts(name, at);
        std::size_t attributes = 0;
        while (at < end) {
            while (at < end && !(kindOf(*at) & tagMarkByte)) ++at;
            if (at == end || *at == '>') break;
            if (*at == '"' || *at == '\'') {
                const char* close = static_cast<const char*>(std::memchr(at + 1, *at, static_cast<std::size_t>(end - at - 1)));
                if (!close) close = end;
                count.converted += anyConverts(at + 1, close);
                at = close == end ? end : close + 1;
                continue;
            }
            if (*at == '=') ++attributes;
            else ++count.converted;
            ++at;
        }
        count.attributes += attributes;
        if (attributes > count.mostAttributes) {
            count.mostAttributes = attributes;
            count.crowdedAt = static_cast<std::size_t>(name - bytes.data());
            count.crowdedName = std::string_view(name, std::min<std::size_t>(80, bytes.size() - count.crowdedAt));
            count.crowdedName = count.crowdedName.substr(0, count.crowdedName.find_first_of(" \t\n\r/>="));
        }
        if (at < end) ++at;
    }
    return count;
}

// The most bytes the tree parsed from a file can take.
std::size_t treeBytesOf(const ByteCount& count, std::size_t fileBytes) {
    // The parser's pools keep their items in blocks of about 4 KiB; a few bytes per item
    // cover the blocks' own upkeep.
    constexpr std::size_t upkeep = 4;
    constexpr std::size_t nodeBytes = std::max({sizeof(XMLElement), sizeof(tinyxml2::XMLComment),
                                                sizeof(tinyxml2::XMLDeclaration), sizeof(tinyxml2::XMLUnknown)}) +
                                      upkeep;
    // A converted string is a heap block of its own: its size, rounded, and the allocator's
    // head; together they are no longer than the file.
    constexpr std::size_t copyBytes = 32;
    return count.nodes * nodeBytes + count.attributes * (sizeof(XMLAttribute) + upkeep) +
           count.texts * (sizeof(tinyxml2::XMLText) + upkeep) +
           (count.converted > 0 ? fileBytes + count.converted * copyBytes : 0);
}

// Prints a document as its file holds it: UTF-8, tabs and line breaks inside attribute values
// as references (known from the document's structure, not from the printed text), and no
// control character XML forbids, so that every reader reads back what was printed. Past the
// limit it keeps nothing more and says so.
class FilePrinter final : public tinyxml2::XMLPrinter, public XmlElementWriter {
public:
    FilePrinter(std::size_t limit, const XmlRootTail& tail) : limit_(limit), tail_(tail) {}

    // Texts are always escaped (a loaded document holds them plain, whatever it was parsed
    // with), and a file never begins with a byte-order mark.
    bool VisitEnter(const XMLDocument&) override { return true; }

    bool VisitEnter(const XMLElement& element, const XMLAttribute* attribute) override {
        const XMLElement* parent = element.Parent() ? element.Parent()->ToElement() : nullptr;
        OpenElement(element.Name(), CompactMode(parent ? *parent : element));
        for (; attribute; attribute = attribute->Next()) this->attribute(attribute->Name(), attribute->Value());
        return !over_;
    }

    bool VisitExit(const XMLElement& element) override {
        if (tail_ && !over_ && &element == element.GetDocument()->RootElement()) tail_(*this);
        return XMLPrinter::VisitExit(element);
    }

    void openElement(const char* name) override { OpenElement(name, false); }
    void attribute(const char* name, const char* value) override {
        inValue_ = true;
        PushAttribute(name, value);
        inValue_ = false;
    }
    void attribute(const char* name, std::int32_t value) override {
        char digits[16];
        *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = '\0';
        PushAttribute(name, digits);
    }
    void closeElement() override { CloseElement(false); }

    // A reader keeps no text of white space alone, and reads a carriage return as a line feed:
    // such characters of a text are written as references.
    bool Visit(const tinyxml2::XMLText& text) override {
        if (text.CData()) return XMLPrinter::Visit(text);
        const char* value = text.Value();
        bool blank = *value != '\0';
        for (const char* c = value; *c && blank; ++c) blank = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r';
        if (!blank) {
            inText_ = true;
            PushText(value, false);
            inText_ = false;
            return true;
        }
        PushText("", false);
        for (const char* c = value; *c; ++c) {
            Write(*c == ' ' ? "&#32;" : *c == '\t' ? "&#9;" : *c == '\n' ? "&#10;" : "&#13;");
        }
        return true;
    }

    bool over() const { return over_; }
    std::string take() {
        out_.resize(used_);
        return std::move(out_);
    }

protected:
    using XMLPrinter::Write;
    // The indentation in one write rather than one a level.
    void PrintSpace(int depth) override {
        static constexpr std::string_view spaces = "                                                                ";
        for (std::size_t left = 4 * static_cast<std::size_t>(depth); left > 0;) {
            const std::size_t part = std::min(left, spaces.size());
            Write(spaces.data(), part);
            left -= part;
        }
    }
    void Write(const char* data, size_t size) override {
        if (over_) return;
        // Each byte takes at most five ("&#10;").
        if (used_ + 5 * size > out_.size()) out_.resize(std::max(2 * out_.size(), used_ + 5 * size + 4096));
        char* to = out_.data() + used_;
        for (const char* end = data + size; data < end; ++data) {
            const auto byte = static_cast<unsigned char>(*data);
            if (byte >= 0x20 && byte < 0x80) {
                *to++ = *data;
            } else if (byte >= 0x80) {
                std::string utf8;
                platform::appendWindows1252AsUtf8(utf8, *data);
                for (const char c : utf8) *to++ = c;
            } else if ((inValue_ && (byte == '\t' || byte == '\n' || byte == '\r')) || (inText_ && byte == '\r')) {
                const char* reference = byte == '\t' ? "&#9;" : byte == '\n' ? "&#10;" : "&#13;";
                while (*reference) *to++ = *reference++;
            } else if (!isForbiddenControl(byte)) {
                *to++ = *data;
            }
        }
        used_ = static_cast<std::size_t>(to - out_.data());
        if (used_ > limit_) {
            over_ = true;
            std::string().swap(out_);
            used_ = 0;
        }
    }
    void Putc(char c) override { Write(&c, 1); }
    void Print(const char* format, ...) override {
        va_list arguments;
        va_start(arguments, format);
        va_list again;
        va_copy(again, arguments);
        const int length = std::vsnprintf(nullptr, 0, format, arguments);
        va_end(arguments);
        if (length > 0) {
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            std::vsnprintf(text.data(), text.size(), format, again);
            Write(text.data(), static_cast<std::size_t>(length));
        }
        va_end(again);
    }

private:
    std::size_t limit_;
    const XmlRootTail& tail_;
    // Written up to used_; grown ahead, so that a byte costs no call.
    std::string out_;
    std::size_t used_ = 0;
    bool inValue_ = false;
    bool inText_ = false;
    bool over_ = false;
};

// The most bytes of a file a thread keeps for its next load: beside the tree such a file builds
// (several times its size) they are little.
constexpr std::size_t keptFileBytes = 16 * 1024 * 1024;

// Gives a thread's file bytes back at the end of a load: their room is kept up to keptFileBytes.
class KeptBytes {
public:
    explicit KeptBytes(std::string& bytes) : bytes_(bytes) {}
    ~KeptBytes() {
        if (bytes_.capacity() > keptFileBytes) std::string().swap(bytes_);
        else bytes_.clear();
    }
    KeptBytes(const KeptBytes&) = delete;
    KeptBytes& operator=(const KeptBytes&) = delete;

private:
    std::string& bytes_;
};

// Why a file's bytes are not parsed, from their count; empty when they may be.
std::string refusalOf(std::string_view bytes, const ByteCount& count, XmlMemoryBound memoryBound, XmlLoadCost* cost) {
    if (cost) *cost = {bytes.size(), treeBytesOf(count, bytes.size())};
    if (count.mostAttributes > xmlAttributeLimit) {
        const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count.crowdedAt), '\n');
        char said[256];
        std::snprintf(said, sizeof said, "the element \"%.*s\" at line %td has %zu attributes, more than the %zu "
                      "one element may have",
                      static_cast<int>(count.crowdedName.size()), count.crowdedName.data(), line, count.mostAttributes,
                      xmlAttributeLimit);
        return said;
    }
    if (memoryBound.perFileByte == 0) return {};
    // While it is parsed, the parser holds a copy of the bytes beside them.
    const std::size_t needed = 2 * bytes.size() + treeBytesOf(count, bytes.size());
    const std::size_t bound = std::max(memoryBound.perFileByte * bytes.size(), memoryBound.floor);
    if (needed <= bound) return {};
    return "it holds so many small parts that reading it could take " + std::to_string(needed) +
           " bytes of memory, more than the " + std::to_string(bound) + " allowed for a file of its size";
}

} // namespace

std::string xmlBytesRefusal(std::string_view bytes, XmlMemoryBound memoryBound, XmlLoadCost* cost) {
    return refusalOf(bytes, countBytes(bytes, byteMixOf(bytes)), memoryBound, cost);
}

namespace {

// How a load opens its file: after a look that only a plain file passes, so that a refusal says
// why; or at once, for a file of the program's own data, anything but a plain file refused
// without waiting and the failure left for the caller to look into.
enum class FileOpening { afterLook, atOnce };

enum class LoadOutcome { loaded, refused, unopened };

// The load of loadXmlFile and loadXmlDocument: documentFor gives the document to fill once the
// file's bytes are known.
LoadOutcome loadInto(const std::function<XMLDocument&(ByteMix)>& documentFor, const std::string& path,
                     std::size_t sizeLimit, XmlMemoryBound memoryBound, XmlLoadCost* cost, FileOpening opening) {
    const std::string& resolved = path;
    // One look at the disk finds the usual plain file; only a refusal looks again, to say why.
    if (opening == FileOpening::afterLook && !platform::isRegularFile(resolved)) {
        if (!platform::pathExists(resolved)) {
            LOG_MESSAGE("Unable to find XML File at path : %s", path.c_str());
        } else {
            LOG_MESSAGE("XML File at path %s is not a file: %s", path.c_str(),
                        platform::isDirectory(resolved) ? "it is a folder" : "it is a device, pipe or socket");
        }
        return LoadOutcome::refused;
    }
    // The bytes are read into room a thread keeps between loads: only the parser's copy of them
    // is fresh memory, as when tinyxml2 reads a file itself.
    thread_local std::string bytes;
    const KeptBytes kept(bytes);
    errno = 0;
    const auto others = opening == FileOpening::atOnce ? platform::OtherFiles::refuse : platform::OtherFiles::read;
    if (!platform::readWholeFileInto(resolved, bytes, sizeLimit, others)) {
        if (opening == FileOpening::atOnce) return LoadOutcome::unopened;
        if (errno == EFBIG) {
            LOG_MESSAGE("XML File at path %s could not be read: it is larger than %zu bytes, the most such a file "
                        "may hold",
                        path.c_str(), sizeLimit);
        } else {
            LOG_MESSAGE("XML File at path %s could not be read: %s", path.c_str(),
                        errno ? std::strerror(errno) : "read error");
        }
        return LoadOutcome::refused;
    }
    const ByteMix mix = byteMixOf(bytes);
    const ByteCount count = countBytes(bytes, mix);
    const std::string refusal = refusalOf(bytes, count, memoryBound, cost);
    if (!refusal.empty()) {
        LOG_MESSAGE("XML File at path %s could not be read: %s", path.c_str(), refusal.c_str());
        return LoadOutcome::refused;
    }
    XMLDocument& document = documentFor(mix);
    // The bytes are parsed as they are, references left in place, so that each text can be
    // decoded on its own and its references expanded straight into the program's code page.
    // A document that would expand references parses a file without any ("&") as the other
    // kind does, and one that holds only the five named references where it is too: the parser
    // expands those as each value is first read, to the characters the conversion would give.
    // Either is filled where it is, without a second tree.
    const bool parserExpands = document.ProcessEntities() && onlyNamedReferences(mix);
    const bool inPlace = !document.ProcessEntities() || !mix.references || parserExpands;
    XMLDocument copied(false, document.WhitespaceMode());
    XMLDocument& parsed = inPlace ? document : copied;
    const tinyxml2::XMLError result = parsed.Parse(bytes.data(), bytes.size());
    if (result == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) {
        LOG_MESSAGE("XML File at path %s could not be read: it holds no XML", path.c_str());
        parsed.Clear();
        return LoadOutcome::refused;
    }
    if (result != tinyxml2::XML_SUCCESS) {
        LOG_MESSAGE("XML File at path %s could not be read: not well-formed at line %d (%s)", path.c_str(),
                    parsed.ErrorLineNum(), parsed.ErrorName() ? parsed.ErrorName() : "");
        parsed.Clear();
        return LoadOutcome::refused;
    }
    parsed.SetBOM(false);
    // What the conversion is left with: not the references the parser expands.
    const ByteMix left{mix.raw, mix.references && !parserExpands, mix.otherReferences};
    TreeConverter converter(path, left);
    // A file of plain bytes without texts leaves the walk nothing to convert or drop: its names
    // and values stand, and a text, outside the root or empty, is all it would take out.
    const bool walked = left.raw || left.references || count.texts > 0;
    if (walked && !converter.convertChildren(parsed)) {
        parsed.Clear();
        return LoadOutcome::refused;
    }
    if (!parsed.FirstChild()) {
        LOG_MESSAGE("XML File at path %s could not be read: it holds no XML", path.c_str());
        return LoadOutcome::refused;
    }
    converter.report();
    if (!inPlace) copied.DeepCopy(&document);
    return LoadOutcome::loaded;
}

LoadOutcome loadIntoDocument(XMLDocument& document, const std::string& path, std::size_t sizeLimit,
                             XmlMemoryBound memoryBound, XmlLoadCost* cost, FileOpening opening) {
    document.Clear();
    return loadInto([&](ByteMix) -> XMLDocument& { return document; }, path, sizeLimit, memoryBound, cost, opening);
}

} // namespace

bool loadXmlFile(XMLDocument& document, const std::string& path, std::size_t sizeLimit, XmlMemoryBound memoryBound,
                 XmlLoadCost* cost) {
    return loadIntoDocument(document, path, sizeLimit, memoryBound, cost, FileOpening::afterLook) == LoadOutcome::loaded;
}

std::unique_ptr<XMLDocument> loadXmlDocument(const std::string& path, std::size_t sizeLimit, XmlMemoryBound memoryBound,
                                             XmlLoadCost* cost) {
    std::unique_ptr<XMLDocument> document;
    const auto documentFor = [&](ByteMix mix) -> XMLDocument& {
        document = std::make_unique<XMLDocument>(onlyNamedReferences(mix));
        return *document;
    };
    if (loadInto(documentFor, path, sizeLimit, memoryBound, cost, FileOpening::afterLook) != LoadOutcome::loaded) {
        return nullptr;
    }
    return document;
}

bool loadDataXmlFile(XMLDocument& document, const std::string& path) {
    // The Data tree's files are named as on disk: such a file is opened at once, with no look
    // before. One not opened so is looked for whatever its case, and a refusal then says why.
    const LoadOutcome outcome = loadIntoDocument(document, platform::toForwardSlashes(path), unlimitedXmlFileSize, {},
                                                 nullptr, FileOpening::atOnce);
    if (outcome != LoadOutcome::unopened) return outcome == LoadOutcome::loaded;
    return loadXmlFile(document, platform::resolvePath(path));
}

std::string xmlFileText(const XMLDocument& document, const XmlRootTail& tail) {
    FilePrinter printer(unlimitedXmlFileSize, tail);
    document.Accept(&printer);
    return printer.take();
}

bool printXmlFile(const XMLDocument& document, std::size_t sizeLimit, std::string& text, const XmlRootTail& tail) {
    FilePrinter printer(sizeLimit, tail);
    document.Accept(&printer);
    if (printer.over()) return false;
    text = printer.take();
    return true;
}

bool writeXmlFile(const std::string& text, const std::string& path) {
    std::string error;
    if (!platform::writeFileAtomically(path, text, &error)) {
        LOG_MESSAGE("Unable to save XML File at path : %s (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool saveXmlFile(const XMLDocument& document, const std::string& path, std::size_t sizeLimit) {
    std::string text;
    if (!printXmlFile(document, sizeLimit, text)) {
        LOG_MESSAGE("Unable to save XML File at path : %s (it would take more than the %zu bytes such a file may "
                    "hold)",
                    path.c_str(), sizeLimit);
        return false;
    }
    return writeXmlFile(text, path);
}
