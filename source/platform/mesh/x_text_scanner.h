#pragma once
// The words, numbers, strings and braces of a ".x" text file, read once from front to back with
// the line kept for messages. Every read fails with XReadError at the line where it stopped.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mesh {

// Why and where a file stopped being read.
class XReadError : public std::runtime_error {
public:
    XReadError(std::size_t line, const std::string& reason)
        : std::runtime_error("line " + std::to_string(line) + ": " + reason) {}
};

class XTextScanner {
public:
    // Names and strings longer than this are refused: no file of ours comes near.
    static constexpr std::size_t kMaxNameLength = 1024;

    // text is the whole file, header included; it must outlive the scanner.
    explicit XTextScanner(std::string_view text) : text_(text) {}

    // The header: "xof ", a version, "txt " and the float size. Binary and compressed files are
    // refused with a message saying so.
    void readHeader();

    // Bytes not read yet.
    std::size_t remaining() const { return text_.size() - at_; }
    [[noreturn]] void fail(const std::string& reason) const;

    // The next character that is not space or comment, without taking it; '\0' at the end.
    char peek();
    // Also skips the separators "," and ";" first.
    char peekPastSeparators();
    // Takes the next significant character when it is c.
    bool take(char c);
    void expect(char c);
    // A name or keyword: letters, digits and any mark but braces, separators, quotes and space.
    std::string_view word();
    // A name in braces, "{ Name }", as a reference to an object read earlier.
    std::string_view reference();
    // Numbers skip the separators before them.
    uint32_t readCount();
    float readFloat();
    std::string readString();
    // After an object's opening brace: everything up to and including its closing brace.
    void skipObjectBody();

    // count items of at least itemBytes bytes each can still follow; refuses the file otherwise,
    // before anything is made for them.
    void checkCount(uint64_t count, std::size_t itemBytes, const char* what) const;

private:
    void skipSpace();

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

} // namespace mesh
