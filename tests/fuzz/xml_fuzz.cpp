// Fuzz target: any XML file through the XML layer, as a settings or character file meets it. What
// loads is saved, loaded and saved again, and the two saves must be the same bytes; a tree
// parsed in place and one filled with a copy must save the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <tinyxml2.h>

#include "app/xml_file.h"
#include "fuzz_files.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "input.xml";
    fuzz::writeInput(path, data, size);
    tinyxml2::XMLDocument inPlace(false);
    if (!loadXmlFile(inPlace, path)) return 0;
    tinyxml2::XMLDocument copied;
    if (!loadXmlFile(copied, path)) fail("a file parsed in place does not load into a copy");
    fuzz::requireSameSaves("xml (in place and copied)", xmlFileText(inPlace), xmlFileText(copied));

    const std::string first = fuzz::scratchFolder() + "first.xml";
    const std::string second = fuzz::scratchFolder() + "second.xml";
    if (!saveXmlFile(inPlace, first)) std::abort();
    tinyxml2::XMLDocument reloaded(false);
    if (!loadXmlFile(reloaded, first)) fail("a saved XML file does not load again");
    if (!saveXmlFile(reloaded, second)) std::abort();
    fuzz::requireSameSaves("xml", fuzz::readBytes(first), fuzz::readBytes(second));
    return 0;
}
