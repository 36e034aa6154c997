// Fuzz target: a saved character file read into a record over the fixture rules tree. What
// loads is saved, and nothing else: the facts of the file read (each element and attribute the
// format holds, after the load's documented normalisations; a record's defaults for what it
// leaves out) and those of the file saved, read as XML says (xml_reference.h), are the same both
// ways; that file must load, and saving it again must write the same bytes.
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
// conforming reader to change is seen as changed; every item it holds, however deep.
fuzz::Facts savedFactsOf(const std::string& path) {
    tinyxml2::XMLDocument document(false);
    if (!fuzz::readAsXmlSays(document, fuzz::readBytes(path)) || !document.RootElement()) std::abort();
    return fuzz::characterFacts(*document.RootElement(), catalogues(), fuzz::Packing::asWritten);
}

// The facts a new record saves: what a file that leaves a field out is read as.
const fuzz::Facts& defaultFacts() {
    static const fuzz::Facts facts = [] {
        const std::string path = fuzz::scratchFolder() + "default.xml";
        if (!newSheet()->save(path)) std::abort();
        return savedFactsOf(path);
    }();
    return facts;
}

// The facts of a file read, with the defaults of what it leaves out.
fuzz::Facts withDefaults(fuzz::Facts read) {
    for (const auto& [place, value] : defaultFacts()) read.emplace(place, value);
    return read;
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
    const fuzz::Facts read = factsOf(path);
    const fuzz::Facts saved = savedFactsOf(first);
    fuzz::requireFactsKept("character", read, saved);
    fuzz::requireNothingMadeUp("character", withDefaults(read), saved);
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
