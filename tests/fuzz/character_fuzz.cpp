// Fuzz target: a saved character file read into a record over the fixture rules tree. What
// loads is saved: every fact of the file read (each element and attribute the format holds,
// after the load's documented normalisations) must be in the file saved, read as XML says
// (xml_reference.h); that file must load, and saving it again must write the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <tinyxml2.h>

#include "app/xml_file.h"
#include "character_facts.h"
#include "fuzz_files.h"
#include "xml_reference.h"
#include "rules/character_sheet.h"
#include "rules/rules_catalogues.h"

namespace {

const RulesCatalogues& catalogues() {
    static const std::unique_ptr<RulesCatalogues> loaded =
        loadRulesCatalogues(ZODERUD_SOURCE_DIR "/tests/rules/data/catalogue_b/");
    return *loaded;
}

std::unique_ptr<CharacterSheet> newSheet() {
    const RulesCatalogues& rules = catalogues();
    return std::make_unique<CharacterSheet>(nullptr, rules.classes, rules.proficiencies, rules.equipment, rules.spells);
}

// The facts of a file as the XML layer reads it (a load of the record rewrites its own tree).
fuzz::Facts factsOf(const std::string& path) {
    tinyxml2::XMLDocument document(false);
    if (!loadXmlFile(document, path) || !document.RootElement()) std::abort();
    return fuzz::characterFacts(*document.RootElement(), catalogues());
}

// The facts of a saved file as XML says to read it, so that a value the writer leaves for a
// conforming reader to change is seen as changed.
fuzz::Facts savedFactsOf(const std::string& path) {
    tinyxml2::XMLDocument document(false);
    if (!fuzz::readAsXmlSays(document, fuzz::readBytes(path)) || !document.RootElement()) std::abort();
    return fuzz::characterFacts(*document.RootElement(), catalogues());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "character.xml";
    fuzz::writeInput(path, data, size);
    auto sheet = newSheet();
    if (!sheet->load(path)) return 0;

    const std::string first = fuzz::scratchFolder() + "first.xml";
    const std::string second = fuzz::scratchFolder() + "second.xml";
    if (!sheet->save(first)) std::abort();
    fuzz::requireFactsKept("character", factsOf(path), savedFactsOf(first));
    auto reloaded = newSheet();
    if (!reloaded->load(first)) {
        std::printf("a saved character does not load again\n");
        std::fflush(stdout);
        std::abort();
    }
    if (!reloaded->save(second)) std::abort();
    fuzz::requireSameSaves("character", fuzz::readBytes(first), fuzz::readBytes(second));
    return 0;
}
