/*
 * Reads and writes the per-user settings.xml as GameSettings with tinyxml2, and fills in defaults
 * from the default_*.xml files of the default settings folder. load reads the file section by
 * section. A value that can't be read falls back to the same field of a defaults object, which a
 * second GameConfig builds once, on demand. A file that can't be loaded, or that leaves a
 * non-positive resolution, is rejected whole and marked unusable, so the next save first renames
 * it aside. save writes every section in a fixed order. A derived class adds its own data through
 * the loadAppSpecificData and saveAppSpecificData hooks.
 */
#include "app/game_config.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tinyxml2.h>

#include "app/log.h"
#include "app/settings_number.h"
#include "app/xml_file.h"
#include "platform/paths.h"
#include "platform/user_folder.h"

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

// Names match exactly, case included: an element "graphics" is not the Graphics section.
bool named(const XMLElement& element, const char* name) { return std::strcmp(element.Name(), name) == 0; }
bool named(const XMLAttribute& attribute, const char* name) { return std::strcmp(attribute.Name(), name) == 0; }

// Non-positive sizes stay as they are: they mark the file unusable.
int clampResolution(int value) { return std::min(value, GameConfig::maximumResolution); }
// Volumes are held within 0..maximumVolume; e.g. -5 becomes 0.
int clampVolume(int value) { return std::clamp(value, 0, GameConfig::maximumVolume); }
// Scan codes are kept as their low 16 bits, sign-extended; one that can't be read is unbound.
int scanCode(const char* text) { return static_cast<std::int16_t>(readSettingsNumber(text).value_or(0)); }

// Calls read for every attribute of element, in document order.
template <class Read>
void forEachAttributeOf(const XMLElement& element, Read read) {
    for (const XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) read(*a);
}

// Attributes other than the five named are ignored, and one that is missing leaves its field as
// ActionMapping starts it. A scan code that can't be read becomes 0 through scanCode.
ActionMapping readActionMap(const XMLElement& element) {
    ActionMapping mapping;
    forEachAttributeOf(element, [&](const XMLAttribute& a) {
        if (named(a, "name")) mapping.name = a.Value();
        else if (named(a, "key1")) mapping.key1 = a.Value();
        else if (named(a, "key2")) mapping.key2 = a.Value();
        else if (named(a, "scan1")) mapping.scan1 = scanCode(a.Value());
        else if (named(a, "scan2")) mapping.scan2 = scanCode(a.Value());
    });
    return mapping;
}

// The root element of a loaded default file when it carries rootName.
const XMLElement* rootNamed(const tinyxml2::XMLDocument& document, const char* rootName) {
    // Only the first element child is looked at, so a document whose first element has another
    // name yields null even if a later one matches.
    const XMLElement* root = document.FirstChildElement();
    return root && named(*root, rootName) ? root : nullptr;
}

XMLElement* addElement(XMLElement* parent, const char* name) {
    // The new element is created by the parent's document and appended after the parent's existing
    // children, so successive calls keep their order in the saved file.
    XMLElement* element = parent->GetDocument()->NewElement(name);
    parent->InsertEndChild(element);
    return element;
}

void setNumber(XMLElement* element, const char* attribute, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    element->SetAttribute(attribute, buffer);
}

void addFlag(XMLElement* parent, const char* name, const char* attribute, bool value) {
    // Flags are written as "1" or "0", which flagOf reads back as true and false.
    addElement(parent, name)->SetAttribute(attribute, value ? "1" : "0");
}

void addText(XMLElement* parent, const char* name, const char* attribute, const std::string& value) {
    addElement(parent, name)->SetAttribute(attribute, value.c_str());
}

} // namespace

GameConfig::GameConfig(ThreadResourcePool* pool, const std::string& applicationName)
    : pool_(pool), applicationName_(applicationName) {
    // Without a per-user folder the path stays empty, so nothing is ever written at "/".
    settingsFolder_ = platform::userApplicationFolder(applicationName);
    if (!settingsFolder_.empty()) {
        // pop_back drops the folder's last character, so the paths built from settingsFolder_ add
        // their own "/".
        settingsFolder_.pop_back();
        settingsFile_ = settingsFolder_ + "/settings.xml";
    }
}

// The hook for a derived class, called for each top-level section of a file that was accepted; the
// base reads nothing.
bool GameConfig::loadAppSpecificData(const tinyxml2::XMLElement*) { return false; }

// The hook for a derived class to append its own elements under the root before the file is
// written; the base adds nothing.
void GameConfig::saveAppSpecificData(tinyxml2::XMLElement*) {}

const GameSettings& GameConfig::fallbackSettings() {
    // Built once and cached: a temporary GameConfig loads the shader-level-3 defaults at
    // fallbackWidth by fallbackHeight from the same default settings folder, so nothing of this
    // object changes while its file is being read.
    if (!fallback_) {
        GameConfig defaults(pool_, applicationName_);
        defaults.setDefaultSettingsFolder(defaultSettingsFolder_);
        defaults.loadDefaults(3, fallbackWidth, fallbackHeight);
        fallback_ = defaults.settings;
    }
    return *fallback_;
}

int GameConfig::numberOf(const XMLElement& element, const XMLAttribute& attribute, int GameSettings::*setting) {
    // An attribute that readSettingsNumber can't read takes the same field of the fallback
    // settings, chosen by member pointer, and is logged; e.g. width="abc" gives the fallback
    // width.
    if (const std::optional<int> value = readSettingsNumber(attribute.Value())) return *value;
    const int fallback = fallbackSettings().*setting;
    LOG_MESSAGE("%s: %s %s=\"%s\" is not a number the program can use; the default %d is taken",
                settingsFile_.c_str(), element.Name(), attribute.Name(), attribute.Value(), fallback);
    return fallback;
}

bool GameConfig::flagOf(const XMLElement& element, const XMLAttribute& attribute, bool GameSettings::*setting) {
    // Any readable nonzero number is on; an unreadable value takes the fallback flag.
    if (const std::optional<int> value = readSettingsNumber(attribute.Value())) return *value != 0;
    const bool fallback = fallbackSettings().*setting;
    LOG_MESSAGE("%s: %s %s=\"%s\" is not a number the program can use; the default %d is taken",
                settingsFile_.c_str(), element.Name(), attribute.Name(), attribute.Value(), fallback ? 1 : 0);
    return fallback;
}

void GameConfig::readGraphics(const XMLElement& section) {
    // The plain on/off switches of the Graphics section, matched by element name and read from
    // their "on" attribute.
    static const std::pair<const char*, bool GameSettings::*> kSwitches[] = {
        {"Shadows", &GameSettings::shadows},       {"SSAO", &GameSettings::ssao},
        {"PostProcessing", &GameSettings::postProcessing}, {"Instancing", &GameSettings::instancing},
        {"Fullscreen", &GameSettings::fullscreen}, {"VSynch", &GameSettings::vsync},
    };
    for (const XMLElement* e = section.FirstChildElement(); e; e = e->NextSiblingElement()) {
        forEachAttributeOf(*e, [&](const XMLAttribute& a) {
            // Every attribute of every child is read in turn, so a repeated element or attribute
            // overrides the earlier one: the last one read wins.
            if (named(*e, "Resolution")) {
                // Width and height are capped at maximumResolution after any fallback; a
                // non-positive value is kept and later rejects the whole file.
                if (named(a, "width")) settings.width = clampResolution(numberOf(*e, a, &GameSettings::width));
                else if (named(a, "height")) settings.height = clampResolution(numberOf(*e, a, &GameSettings::height));
            } else if (named(*e, "ShadowDetail") || named(*e, "TexDetail")) {
                // The level is taken as text, without checking it against any list of levels.
                if (named(a, "level")) (named(*e, "TexDetail") ? settings.texDetail : settings.shadowDetail) = a.Value();
            } else if (named(*e, "ShadowEpsilonBetweenPercentage")) {
                // The percentage is not clamped: any readable int is kept.
                if (named(a, "value")) settings.shadowEpsilonPercent = numberOf(*e, a, &GameSettings::shadowEpsilonPercent);
            } else if (named(*e, "Multisampling")) {
                if (named(a, "on")) settings.multisampling = flagOf(*e, a, &GameSettings::multisampling);
                else if (named(a, "type")) {
                    // Like any other type the device has no use for, an unreadable one changes nothing.
                    const int type = readSettingsNumber(a.Value()).value_or(-1);
                    if (type == 0 || type == 2 || type == 4 || type == 8) settings.multisamplingType = type;
                }
            } else if (named(a, "on")) {
                // Any other element with an "on" attribute is looked up in kSwitches; an element
                // name found there by none is ignored.
                for (const auto& [name, setting] : kSwitches)
                    if (named(*e, name)) settings.*setting = flagOf(*e, a, setting);
            }
        });
    }
}

void GameConfig::readSound(const XMLElement& section) {
    for (const XMLElement* e = section.FirstChildElement(); e; e = e->NextSiblingElement()) {
        forEachAttributeOf(*e, [&](const XMLAttribute& a) {
            // Only the "value" attribute counts; other attributes of these elements are skipped.
            if (!named(a, "value")) return;
            if (named(*e, "SoundsMute")) settings.soundsMute = flagOf(*e, a, &GameSettings::soundsMute);
            else if (named(*e, "MusicMute")) settings.musicMute = flagOf(*e, a, &GameSettings::musicMute);
            else if (named(*e, "SoundVolume")) settings.soundVolume = clampVolume(numberOf(*e, a, &GameSettings::soundVolume));
            else if (named(*e, "MusicVolume")) settings.musicVolume = clampVolume(numberOf(*e, a, &GameSettings::musicVolume));
        });
    }
}

void GameConfig::readFileDialog(const XMLElement& section) {
    for (const XMLElement* e = section.FirstChildElement(); e; e = e->NextSiblingElement()) {
        forEachAttributeOf(*e, [&](const XMLAttribute& a) {
            if (!named(a, "value")) return;
            // The paths are taken as written, without checking that they exist.
            if (named(*e, "DefaultFileDialogPath")) settings.defaultFileDialogPath = a.Value();
            else if (named(*e, "LastSaveFileLocation")) settings.lastSaveFileLocation = a.Value();
        });
    }
}

// Only the ActionMappings children of Controls matter; other elements are ignored.
void GameConfig::readControls(const XMLElement& section) {
    for (const XMLElement* list = section.FirstChildElement("ActionMappings"); list;
         list = list->NextSiblingElement("ActionMappings")) {
        // Each ActionMappings list replaces the bindings read before it, so only the last list in
        // the section stands, and an empty list clears them all.
        settings.actionMappings.clear();
        for (const XMLElement* map = list->FirstChildElement("ActionMap"); map; map = map->NextSiblingElement("ActionMap"))
            settings.actionMappings.push_back(readActionMap(*map));
    }
}

bool GameConfig::load() {
    // Reset first, so a mark from an earlier load does not carry over to this file.
    unusableFileFound_ = false;
    // Without a per-user folder there is nothing to read, and no file is marked unusable.
    if (settingsFile_.empty()) return false;
    // No file yet is a first start, not a fault: the defaults stand and are saved.
    if (!platform::pathExists(settingsFile_)) {
        LOG_DEBUG("No settings file at %s yet: the defaults are used", settingsFile_.c_str());
        return false;
    }
    if (readSettingsFile()) return true;
    // A file that exists but can't be used is marked for moving aside. It is checked again, so a
    // file no longer there is not marked.
    unusableFileFound_ = platform::pathExists(settingsFile_);
    return false;
}

// True only for a file that loaded and gave a positive resolution; on false, settings are as they
// were before the call.
bool GameConfig::readSettingsFile() {
    tinyxml2::XMLDocument document;
    if (!loadXmlFile(document, settingsFile_, fileSizeLimit)) return false;
    // A missing or misnamed root reads no sections and leaves settings as they were, for the check
    // below to judge.
    const XMLElement* root = rootNamed(document, "Settings");
    // A file found unusable leaves nothing of itself behind: the defaults that take its place
    // are the defaults alone, its key bindings and the application's data included.
    const GameSettings before = settings;
    for (const XMLElement* section = root ? root->FirstChildElement() : nullptr; section;
         section = section->NextSiblingElement()) {
        if (named(*section, "Graphics")) readGraphics(*section);
        else if (named(*section, "Sound")) readSound(*section);
        else if (named(*section, "FileDialog")) readFileDialog(*section);
        else if (named(*section, "Controls")) readControls(*section);
    }
    // The resolution alone decides: a file giving width="0", or leaving a non-positive width in
    // place, is rejected and settings go back to the copy taken above.
    if (settings.width <= 0 || settings.height <= 0) {
        settings = before;
        return false;
    }
    // The application's data is read in a second pass over the same sections, and only once the
    // file is accepted, so a rejected file never reaches the hook.
    for (const XMLElement* section = root ? root->FirstChildElement() : nullptr; section;
         section = section->NextSiblingElement()) {
        loadAppSpecificData(section);
    }
    // The default files are read after the user's file. Fonts are overwritten by the defaults,
    // while the default controls only add bindings whose names the file did not have.
    readDefaultFonts(defaultSettingsFolder_ + "default_fonts.xml");
    readDefaultControls(defaultSettingsFolder_ + "default_controls.xml");
    return true;
}

bool GameConfig::save() {
    // Settings that load would reject are never written.
    if (settings.width <= 0 || settings.height <= 0) return false;
    if (settingsFile_.empty()) {
        LOG_MESSAGE("No per-user folder for %s: the settings were not saved", applicationName_.c_str());
        return false;
    }
    // The XDG data folder itself may be missing on a fresh account; make the whole chain.
    platform::createDirectories(settingsFolder_);
    // A file marked unusable is renamed first. If that fails nothing is written, and the user's
    // file stays as it is.
    if (unusableFileFound_ && !moveUnusableFileAside()) return false;

    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    XMLElement* root = document.NewElement("Settings");
    document.InsertEndChild(root);

    XMLElement* graphics = addElement(root, "Graphics");
    XMLElement* resolution = addElement(graphics, "Resolution");
    setNumber(resolution, "width", settings.width);
    setNumber(resolution, "height", settings.height);
    addFlag(graphics, "Shadows", "on", settings.shadows);
    addText(graphics, "ShadowDetail", "level", settings.shadowDetail);
    setNumber(addElement(graphics, "ShadowEpsilonBetweenPercentage"), "value", settings.shadowEpsilonPercent);
    addFlag(graphics, "SSAO", "on", settings.ssao);
    addFlag(graphics, "PostProcessing", "on", settings.postProcessing);
    addFlag(graphics, "Instancing", "on", settings.instancing);
    addFlag(graphics, "Fullscreen", "on", settings.fullscreen);
    addFlag(graphics, "VSynch", "on", settings.vsync);
    addText(graphics, "TexDetail", "level", settings.texDetail);
    XMLElement* multisampling = addElement(graphics, "Multisampling");
    multisampling->SetAttribute("on", settings.multisampling ? "1" : "0");
    // Only the types readGraphics accepts are written. Any other type leaves out the attribute, so
    // reading the file back keeps whatever type settings then hold.
    const int type = settings.multisamplingType;
    if (type == 0 || type == 2 || type == 4 || type == 8) setNumber(multisampling, "type", type);

    XMLElement* sound = addElement(root, "Sound");
    addFlag(sound, "SoundsMute", "value", settings.soundsMute);
    addFlag(sound, "MusicMute", "value", settings.musicMute);
    setNumber(addElement(sound, "SoundVolume"), "value", settings.soundVolume);
    setNumber(addElement(sound, "MusicVolume"), "value", settings.musicVolume);

    XMLElement* fileDialog = addElement(root, "FileDialog");
    addText(fileDialog, "DefaultFileDialogPath", "value", settings.defaultFileDialogPath);
    addText(fileDialog, "LastSaveFileLocation", "value", settings.lastSaveFileLocation);

    // All bindings go into one ActionMappings list, which readControls takes as the whole set.
    XMLElement* mappings = addElement(addElement(root, "Controls"), "ActionMappings");
    for (const ActionMapping& mapping : settings.actionMappings) {
        XMLElement* map = addElement(mappings, "ActionMap");
        map->SetAttribute("name", mapping.name.c_str());
        map->SetAttribute("key1", mapping.key1.c_str());
        setNumber(map, "scan1", mapping.scan1);
        map->SetAttribute("key2", mapping.key2.c_str());
        setNumber(map, "scan2", mapping.scan2);
    }

    saveAppSpecificData(root);
    // Never more than the next start reads: the file already there is kept instead.
    return saveXmlFile(document, settingsFile_, fileSizeLimit);
}

bool GameConfig::moveUnusableFileAside() {
    unusableFileFound_ = false;
    // A file no longer there leaves nothing to move.
    if (!platform::pathExists(settingsFile_)) return true;
    // Never over a file already there: an older one set aside, or one of the user's own.
    std::string aside;
    // Names are tried in turn: settings.xml.bad, then settings.xml.bad2 and so on up to
    // maxFilesSetAside; e.g. with .bad and .bad2 present, the third attempt uses .bad3.
    for (int attempt = 1; attempt <= maxFilesSetAside; ++attempt) {
        aside = settingsFile_ + ".bad" + (attempt > 1 ? std::to_string(attempt) : std::string());
        if (platform::renameWithoutReplacing(settingsFile_, aside)) {
            LOG_MESSAGE("The settings file %s could not be used; it was moved to %s and the defaults take its place",
                        settingsFile_.c_str(), aside.c_str());
            return true;
        }
        // Only a name already taken moves on to the next; any other error ends the attempts, and
        // errno still holds it for the message below.
        if (errno != EEXIST) break;
    }
    LOG_MESSAGE("The settings file %s could not be used nor moved to %s (%s); it is left as it is",
                settingsFile_.c_str(), aside.c_str(), std::strerror(errno));
    return false;
}

void GameConfig::loadDefaults(int shaderLevel, int screenWidth, int screenHeight) {
    // Unless the default screen file gives a positive size, the size passed in is used, in
    // fullscreen.
    if (!readDefaultScreenSettings(defaultSettingsFolder_ + "default_screen_settings.xml")) {
        settings.width = clampResolution(screenWidth);
        settings.height = clampResolution(screenHeight);
        settings.fullscreen = true;
    }
    // Level 3 and above turns on every effect. Below it only instancing stays on, and
    // shadowEpsilonPercent is left as it was.
    if (shaderLevel >= 3) {
        settings.shadows = settings.ssao = settings.postProcessing = settings.instancing = true;
        settings.texDetail = "High";
        settings.shadowDetail = "Normal";
        settings.shadowEpsilonPercent = 50;
        settings.vsync = true;
    } else {
        settings.shadows = settings.ssao = settings.postProcessing = false;
        settings.instancing = true;
        settings.texDetail = "Low";
        settings.shadowDetail = "Low";
        settings.vsync = false;
    }
    // Sound and multisampling defaults are the same at every shader level.
    settings.multisampling = false;
    settings.multisamplingType = 0;
    settings.soundsMute = false;
    settings.soundVolume = 75;
    settings.musicMute = false;
    settings.musicVolume = 30;
    // The default controls only add names not already bound, so bindings already in settings
    // survive this call.
    readDefaultFilePath(defaultSettingsFolder_ + "default_filepath.xml");
    readDefaultControls(defaultSettingsFolder_ + "default_controls.xml");
    readDefaultFonts(defaultSettingsFolder_ + "default_fonts.xml");
}

bool GameConfig::readDefaultScreenSettings(const std::string& path) {
    tinyxml2::XMLDocument document;
    if (!loadDataXmlFile(document, path)) return false;
    // A missing or misnamed root changes nothing, and the result then rests only on the size
    // already in settings.
    if (const XMLElement* root = rootNamed(document, "DefaultSettings")) {
        for (const XMLElement* screen = root->FirstChildElement("Screen"); screen;
             screen = screen->NextSiblingElement("Screen")) {
            for (const XMLElement* e = screen->FirstChildElement(); e; e = e->NextSiblingElement()) {
                // A value that can't be read counts as absent.
                const std::optional<int> value = readSettingsNumber(e->Attribute("value"));
                if (!value) continue;
                // Later Screen elements, and later children, override earlier ones; Fullscreen is
                // on only for exactly 1.
                if (named(*e, "Width")) settings.width = clampResolution(*value);
                else if (named(*e, "Height")) settings.height = clampResolution(*value);
                else if (named(*e, "Fullscreen")) settings.fullscreen = *value == 1;
            }
        }
    }
    // True when the size now in settings is usable, even if it was there before this call.
    return settings.width > 0 && settings.height > 0;
}

void GameConfig::readDefaultFilePath(const std::string& path) {
    // The group defaults to campaign_saves, and the last DefaultFileGroup that has a value wins.
    std::string group = "campaign_saves";
    tinyxml2::XMLDocument document;
    if (loadDataXmlFile(document, path)) {
        if (const XMLElement* root = rootNamed(document, "DefaultSettings")) {
            for (const XMLElement* e = root->FirstChildElement("DefaultFileGroup"); e;
                 e = e->NextSiblingElement("DefaultFileGroup")) {
                if (const char* value = e->Attribute("value")) group = value;
            }
        }
    }
    // Without a per-user folder the dialog path is left unchanged; e.g. the group "saves" gives
    // the settings folder followed by "/saves/".
    if (!settingsFolder_.empty()) settings.defaultFileDialogPath = settingsFolder_ + "/" + group + "/";
}

void GameConfig::readDefaultControls(const std::string& path) {
    tinyxml2::XMLDocument document;
    if (!loadDataXmlFile(document, path)) return;
    const XMLElement* root = rootNamed(document, "DefaultSettings");
    if (!root) return;
    for (const XMLElement* controls = root->FirstChildElement("Controls"); controls;
         controls = controls->NextSiblingElement("Controls")) {
        for (const XMLElement* list = controls->FirstChildElement("ActionMappings"); list;
             list = list->NextSiblingElement("ActionMappings")) {
            for (const XMLElement* map = list->FirstChildElement("ActionMap"); map;
                 map = map->NextSiblingElement("ActionMap")) {
                // Defaults are merged, not put in place of the bindings. Each is checked against
                // all current bindings, defaults added earlier in this loop included, so a name
                // repeated in the file is added once.
                ActionMapping mapping = readActionMap(*map);
                // A binding the user already has wins over the default of the same name.
                const bool known = std::any_of(settings.actionMappings.begin(), settings.actionMappings.end(),
                                               [&](const ActionMapping& m) { return m.name == mapping.name; });
                if (!known) settings.actionMappings.push_back(std::move(mapping));
            }
        }
    }
}

void GameConfig::readDefaultFonts(const std::string& path) {
    tinyxml2::XMLDocument document;
    if (!loadDataXmlFile(document, path)) return;
    const XMLElement* root = rootNamed(document, "DefaultFonts");
    if (!root) return;
    // Only MainFont and BoldFont elements with a name attribute count. Each overwrites what
    // settings held, and the last of each kind wins.
    for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        if (!name) continue;
        if (named(*e, "MainFont")) settings.mainFont = name;
        else if (named(*e, "BoldFont")) settings.boldFont = name;
    }
}
