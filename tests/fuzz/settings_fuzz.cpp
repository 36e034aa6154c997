// Fuzz target: the settings file as the program meets it at start: read it, and when it is
// unusable, move it aside and write the defaults in its place. What a file gave (each setting
// the file holds, as the reader takes it: numbers read strictly and clamped, a value it can't
// use left to the default) must be in the file saved; whatever is saved must load again, and
// saving what that load gave must write the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include <tinyxml2.h>

#include "app/settings_number.h"
#include "app/xml_file.h"
#include "fuzz_files.h"
#include "tracker/brav_config.h"

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;
using Facts = std::map<std::string, std::string>;

bool named(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// A number as the reader takes it, or none (the fact is then unknown: the default is taken).
void number(Facts& facts, const std::string& place, const char* text, int low, int high) {
    const std::optional<int> value = readSettingsNumber(text);
    if (!value) {
        facts.erase(place);
        return;
    }
    facts[place] = std::to_string(std::clamp(*value, low, high));
}

void flag(Facts& facts, const std::string& place, const char* text) {
    const std::optional<int> value = readSettingsNumber(text);
    if (!value) facts.erase(place);
    else facts[place] = *value != 0 ? "1" : "0";
}

constexpr int anyInt = 0x7fffffff;

void readGraphics(const XMLElement& section, Facts& facts) {
    for (const XMLElement* e = section.FirstChildElement(); e; e = e->NextSiblingElement()) {
        for (const XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            const std::string place = std::string(e->Name()) + "/" + a->Name();
            if (named(e->Name(), "Resolution")) {
                if (named(a->Name(), "width") || named(a->Name(), "height")) {
                    number(facts, place, a->Value(), -anyInt - 1, GameConfig::maximumResolution);
                }
            } else if (named(e->Name(), "ShadowDetail") || named(e->Name(), "TexDetail")) {
                if (named(a->Name(), "level")) facts[place] = a->Value();
            } else if (named(e->Name(), "ShadowEpsilonBetweenPercentage")) {
                if (named(a->Name(), "value")) number(facts, place, a->Value(), -anyInt - 1, anyInt);
            } else if (named(e->Name(), "Multisampling")) {
                if (named(a->Name(), "on")) flag(facts, place, a->Value());
                const int type = readSettingsNumber(a->Value()).value_or(-1);
                if (named(a->Name(), "type") && (type == 0 || type == 2 || type == 4 || type == 8)) facts[place] = std::to_string(type);
            } else if (named(a->Name(), "on")) {
                for (const char* name : {"Shadows", "SSAO", "PostProcessing", "Instancing", "Fullscreen", "VSynch"}) {
                    if (named(e->Name(), name)) flag(facts, place, a->Value());
                }
            }
        }
    }
}

// Each setting the file holds, as the reader takes it.
Facts settingsFacts(const XMLElement& root) {
    Facts facts;
    for (const XMLElement* section = root.FirstChildElement(); section; section = section->NextSiblingElement()) {
        const char* name = section->Name();
        if (named(name, "Graphics")) readGraphics(*section, facts);
        for (const XMLElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
            for (const XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                const std::string place = std::string(e->Name()) + "/" + a->Name();
                if (!named(a->Name(), "value")) continue;
                if (named(name, "Sound") && (named(e->Name(), "SoundsMute") || named(e->Name(), "MusicMute"))) {
                    flag(facts, place, a->Value());
                } else if (named(name, "Sound") && (named(e->Name(), "SoundVolume") || named(e->Name(), "MusicVolume"))) {
                    number(facts, place, a->Value(), 0, GameConfig::maximumVolume);
                } else if (named(name, "FileDialog") &&
                           (named(e->Name(), "DefaultFileDialogPath") || named(e->Name(), "LastSaveFileLocation"))) {
                    facts[place] = a->Value();
                } else if (named(name, "AppSpecificData") && named(e->Name(), "LastSavedFilePath")) {
                    facts[place] = a->Value();
                }
            }
        }
        if (!named(name, "Controls")) continue;
        // Each list of bindings takes the place of those before it.
        for (const XMLElement* list = section->FirstChildElement("ActionMappings"); list;
             list = list->NextSiblingElement("ActionMappings")) {
            for (auto it = facts.begin(); it != facts.end();) it = it->first.rfind("binding ", 0) == 0 ? facts.erase(it) : std::next(it);
            int index = 0;
            for (const XMLElement* map = list->FirstChildElement("ActionMap"); map; map = map->NextSiblingElement("ActionMap")) {
                const std::string place = "binding " + std::to_string(index++) + "/";
                for (const char* field : {"name", "key1", "key2", "scan1", "scan2"}) facts[place + field] = field[0] == 's' ? "0" : "";
                for (const XMLAttribute* a = map->FirstAttribute(); a; a = a->Next()) {
                    if (named(a->Name(), "name") || named(a->Name(), "key1") || named(a->Name(), "key2")) {
                        facts[place + a->Name()] = a->Value();
                    } else if (named(a->Name(), "scan1") || named(a->Name(), "scan2")) {
                        facts[place + a->Name()] =
                            std::to_string(static_cast<std::int16_t>(readSettingsNumber(a->Value()).value_or(0)));
                    }
                }
            }
        }
    }
    return facts;
}

Facts factsOf(const std::string& path) {
    tinyxml2::XMLDocument document;
    if (!loadXmlFile(document, path)) std::abort();
    const XMLElement* root = document.RootElement();
    return root && named(root->Name(), "Settings") ? settingsFacts(*root) : Facts();
}

void requireFactsKept(const Facts& read, const Facts& saved) {
    for (const auto& [place, value] : read) {
        const auto found = saved.find(place);
        if (found != saved.end() && found->second == value) continue;
        std::printf("settings: %s was read as \"%.200s\" and saved as %s%.200s%s\n", place.c_str(), value.c_str(),
                    found == saved.end() ? "nothing" : "\"", found == saved.end() ? "" : found->second.c_str(),
                    found == saved.end() ? "" : "\"");
        std::fflush(stdout);
        std::abort();
    }
}

void requireStableSave(const BRAVConfig& saved) {
    const std::string first = fuzz::readBytes(saved.getSettingsFile());
    BRAVConfig reloaded(nullptr, "BRAV Zoderud");
    if (!reloaded.load()) {
        std::printf("saved settings do not load again\n");
        std::fflush(stdout);
        std::abort();
    }
    if (!reloaded.save()) std::abort();
    fuzz::requireSameSaves("settings", first, fuzz::readBytes(reloaded.getSettingsFile()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The per-user folder in the scratch folder; the default files from the source tree.
    setenv("XDG_DATA_HOME", fuzz::scratchFolder().c_str(), 1);
    if (chdir(ZODERUD_SOURCE_DIR) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input meets a folder of its own: the files earlier inputs had set aside would
    // otherwise pile up until the program rightly refuses to set another aside.
    const std::string folder = fuzz::scratchFolder() + "BRAV Zoderud";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    BRAVConfig config(nullptr, "BRAV Zoderud");
    fuzz::writeInput(config.getSettingsFile(), data, size);
    const bool read = config.load();
    // What was read, taken before the save replaces the file.
    const Facts facts = read ? factsOf(config.getSettingsFile()) : Facts();
    if (!read) config.loadDefaults(3, 1920, 1080);
    if (!config.save()) {
        // Only a file that loaded may be refused: laid out, it would pass the size the next load
        // takes. The file that loaded is then left as it was.
        if (!read || fuzz::readBytes(config.getSettingsFile()) != std::string(reinterpret_cast<const char*>(data), size)) {
            std::abort();
        }
        return 0;
    }
    requireFactsKept(facts, factsOf(config.getSettingsFile()));
    requireStableSave(config);
    return 0;
}
