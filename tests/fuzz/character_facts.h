#pragma once
// What a saved character's tree says, as the format reads it: every element and attribute the
// format holds, named by its place ("inventory/3/contents/0/quantity"), after the normalisations
// the load documents (numbers made whole and brought into their ranges, the last class section
// deciding, spells and abilities kept whatever their order). Worked out from the tree with its
// own reading of the format, so that a loss in the program's reader or writer shows as a fact
// of the file read that the file saved does not hold.
#include <map>
#include <string>

#include "rules/rules_catalogues.h"

namespace tinyxml2 {
class XMLElement;
}

namespace fuzz {

using Facts = std::map<std::string, std::string>;

// Items packed past the depth the load keeps: left out, as the load leaves them (for a file read),
// or taken as they stand (for a file saved, which must hold none).
enum class Packing { asLoaded, asWritten };
Facts characterFacts(const tinyxml2::XMLElement& root, const RulesCatalogues& rules, Packing packing = Packing::asLoaded);

// Aborts, naming them, when a fact of what was read is missing from what was saved or differs.
void requireFactsKept(const char* what, const Facts& read, const Facts& saved);
// Aborts, naming them, when what was saved holds a fact that what was read does not, or another
// value: given read with the facts of a record's defaults beside it, a save that makes up
// anything the file never gave is seen.
void requireNothingMadeUp(const char* what, const Facts& read, const Facts& saved);

} // namespace fuzz
