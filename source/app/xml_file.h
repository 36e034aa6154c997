#pragma once
// Reading and writing whole XML files. Text inside the program is Windows-1252; files on disk
// are UTF-8 (older files in Windows-1252 still read). Saves are atomic.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tinyxml2.h>

constexpr std::size_t unlimitedXmlFileSize = std::numeric_limits<std::size_t>::max();

// What a load may cost in memory beyond the file: the parsed tree, counted from the file's
// bytes before any of it is built. perFileByte 0 sets no bound; a file whose tree would pass
// perFileByte times its size (and floor) is refused.
struct XmlMemoryBound {
    std::size_t perFileByte = 0;
    std::size_t floor = 1024 * 1024;
};

// The most attributes one element of a file may carry: many times the most any file of the
// program's gives one element (17), and few enough that the parser, which checks each new
// attribute against those before it, stays fast.
constexpr std::size_t xmlAttributeLimit = 256;

// What a load takes beyond the file's bytes: the parsed tree, at most, counted from the bytes.
struct XmlLoadCost {
    std::size_t fileBytes = 0;
    std::size_t treeBytes = 0;
};

// Why a load would refuse these bytes before parsing them: an element with more than
// xmlAttributeLimit attributes (named, with its line), or (with a memory bound) a tree that
// would pass the bound. Empty when it would not; cost, when given, receives the count.
std::string xmlBytesRefusal(std::string_view bytes, XmlMemoryBound memoryBound, XmlLoadCost* cost = nullptr);

// Loads the file named exactly path (a player's file: another case is another file) into
// document. False, with what happened logged, when the file is missing
// ("Unable to find XML File at path"), is a folder or another thing that is not a file, holds
// more than sizeLimit bytes, is refused by xmlBytesRefusal, can't be read (with the system's
// reason), isn't well-formed XML (with the line), or names an element or attribute with a
// character the program can't hold (one Windows-1252 lacks, a byte-order mark among them);
// document is then left empty.
// Each name, attribute value and text is decoded on its own: valid UTF-8 is decoded, anything
// else is taken as Windows-1252. Character references are expanded; in values and texts,
// characters Windows-1252 lacks become "?", and control characters XML does not allow (NUL
// among them) are left out; each of the two is logged once per load with the first place it
// happened.
// A document made with references left in place (tinyxml2::XMLDocument(false)) is parsed where
// it is and its texts converted there, and so is any other when the file holds no reference or
// only the five named ones, which the parser then expands itself; otherwise it is filled with a
// copy, which costs the tree twice. Large files use the first. cost, when given, receives the size of the file read and
// what its tree could take. The file is read into room the calling thread keeps for its next load
// (up to 16 MiB), so that a load touches no fresh memory for bytes the parser copies at once.
bool loadXmlFile(tinyxml2::XMLDocument& document, const std::string& path,
                 std::size_t sizeLimit = unlimitedXmlFileSize, XmlMemoryBound memoryBound = {},
                 XmlLoadCost* cost = nullptr);
// As loadXmlFile, into a document made for the file: one that expands references as each value
// is first read when the file holds only the five named ones ("&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;"), so that no walk of the tree looks for them, and one that leaves them to
// the conversion otherwise. Either is parsed where it is. Null when loadXmlFile would say false.
std::unique_ptr<tinyxml2::XMLDocument> loadXmlDocument(const std::string& path,
                                                       std::size_t sizeLimit = unlimitedXmlFileSize,
                                                       XmlMemoryBound memoryBound = {}, XmlLoadCost* cost = nullptr);
// The same for a file of the shipped Data tree, whose files name one another in any case: found
// whatever the case of its name on disk. A file named as on disk is opened with no look before,
// and a pipe or device there is refused without waiting for a writer.
bool loadDataXmlFile(tinyxml2::XMLDocument& document, const std::string& path);
// Prints the document in UTF-8 and replaces path atomically; false (old file kept, reason
// logged) on any failure, and when the text grows past sizeLimit, which is seen as it is
// printed.
bool saveXmlFile(const tinyxml2::XMLDocument& document, const std::string& path,
                 std::size_t sizeLimit = unlimitedXmlFileSize);
// Writes elements into a file's text laid out, escaped and encoded as the document around them
// is printed: for long lists written straight from a record, with no tree built for them.
class XmlElementWriter {
public:
    // name is kept until its element is closed.
    virtual void openElement(const char* name) = 0;
    virtual void attribute(const char* name, const char* value) = 0;
    // As "%d".
    virtual void attribute(const char* name, std::int32_t value) = 0;
    virtual void closeElement() = 0;

protected:
    ~XmlElementWriter() = default;
};

// What a print writes as the root element's last children, after those of the tree.
using XmlRootTail = std::function<void(XmlElementWriter&)>;

// The two halves of saveXmlFile, for a caller that judges the text before it is written: the
// text as saveXmlFile prints it, with tail's elements when given (false, silently, when it grows
// past sizeLimit), and its atomic write (false, reason logged, old file kept).
bool printXmlFile(const tinyxml2::XMLDocument& document, std::size_t sizeLimit, std::string& text,
                  const XmlRootTail& tail = {});
bool writeXmlFile(const std::string& text, const std::string& path);
// The document's text as it would be saved (UTF-8). Control characters XML does not allow are
// left out, and tabs and line breaks inside attribute values, carriage returns in texts and
// texts of white space alone are written as character references, which every XML reader
// gives back unchanged (a raw one is read as a space by conforming readers, a raw carriage
// return as a line feed by all of them, and a blank text not at all).
std::string xmlFileText(const tinyxml2::XMLDocument& document, const XmlRootTail& tail = {});
