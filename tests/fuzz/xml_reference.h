#pragma once
// A second reader of what a loader saved, as XML says to read it rather than as tinyxml2 (which
// the program's own reader is built on) does: in attribute values a raw tab, line feed or
// carriage return is a space, and only the references then stand for those characters. Names,
// values and texts are decoded from UTF-8 into the program's code page, as the program reads
// them, so the tree can be compared with the one a load gave.
#include <string>

#include <tinyxml2.h>

namespace fuzz {

// Parses bytes into document (made with references left in place: tinyxml2::XMLDocument(false))
// and rewrites its names, values and texts as XML reads them. False when the parser refuses.
bool readAsXmlSays(tinyxml2::XMLDocument& document, const std::string& bytes);

} // namespace fuzz
