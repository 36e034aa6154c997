/*
 * Builds a colour theme. The constructor sets built-in colours, then load overrides them from an
 * XML file whose Theme root holds Colours elements, each with sections that name colour slots. The
 * sections table maps section and entry names to slots. Each entry's r, g, b and a attributes set
 * those channels, and in the Text section a fadeIn attribute fills the fade record shared by a
 * state's two colours.
 */
#include "ui/theme.h"

#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

#include "app/xml_file.h"

namespace {

// An entry element's name inside a section, and the colour slot it sets.
struct EntryName {
    const char* name;
    Theme::Slot slot;
};

// A section element's name, the entries it knows, and whether those entries may carry fadeIn.
struct Section {
    const char* name;
    std::initializer_list<EntryName> entries;
    bool text;
};

const Section sections[] = {
    {"Widget",
     {{"Normal", Theme::WidgetNormal}, {"Hovered", Theme::WidgetHovered}, {"Activated", Theme::WidgetActivated},
      {"Disabled", Theme::WidgetDisabled}},
     false},
    {"WidgetOutline",
     {{"Normal", Theme::WidgetOutlineNormal}, {"Normal2", Theme::WidgetOutlineNormal2},
      {"Hovered", Theme::WidgetOutlineHovered}, {"Hovered2", Theme::WidgetOutlineHovered2},
      {"Activated", Theme::WidgetOutlineActivated}, {"Activated2", Theme::WidgetOutlineActivated2},
      {"Disabled", Theme::WidgetOutlineDisabled}},
     false},
    {"Panel",
     {{"Normal", Theme::PanelNormal}, {"Hovered", Theme::PanelHovered}, {"Activated", Theme::PanelActivated},
      {"Disabled", Theme::PanelDisabled}, {"Outline", Theme::PanelOutline}},
     false},
    {"SolidWidget",
     {{"Normal", Theme::SolidWidgetNormal}, {"Hovered", Theme::SolidWidgetHovered},
      {"Activated", Theme::SolidWidgetActivated}, {"Disabled", Theme::SolidWidgetDisabled}},
     false},
    {"SolidPanel",
     {{"Normal", Theme::SolidPanelNormal}, {"Hovered", Theme::SolidPanelHovered},
      {"Activated", Theme::SolidPanelActivated}, {"Disabled", Theme::SolidPanelDisabled}},
     false},
    {"Text",
     {{"Normal", Theme::TextNormal}, {"Normal2", Theme::TextNormal2}, {"Hovered", Theme::TextHovered},
      {"Hovered2", Theme::TextHovered2}, {"Activated", Theme::TextActivated}, {"Activated2", Theme::TextActivated2},
      {"Disabled", Theme::TextDisabled}, {"Disabled2", Theme::TextDisabled2}},
     true},
};

// Returns null for a name not in sections, which load then skips.
const Section* findSection(const char* name) {
    for (const Section& section : sections) {
        if (std::strcmp(section.name, name) == 0) return &section;
    }
    return nullptr;
}

// The two colours of a text state share one fade record.
Theme::Fade fadeOf(Theme::Slot slot) {
    // Relies on the text slots running in pairs from TextNormal. Offsets 2 and 3 (Hovered,
    // Hovered2) both give fade 1.
    return static_cast<Theme::Fade>((slot - Theme::TextNormal) / 2);
}

} // namespace

Theme::Theme(const std::string& path) {
    // Defaults come first, so a missing file, or an entry lacking a channel, leaves the built-in
    // value.
    setDefaults();
    load(path);
}

// Only these slots get a value here; the disabled, outline, solid widget and solid panel slots are
// not set.
void Theme::setDefaults() {
    colours[WidgetNormal] = {0.4f, 0.4f, 0.4f, 0.5f};
    colours[WidgetHovered] = {0.5f, 0.5f, 0.5f, 0.5f};
    colours[WidgetActivated] = {0.3f, 0.3f, 0.3f, 0.5f};
    colours[PanelNormal] = {0.05f, 0.05f, 0.05f, 1.0f};
    colours[PanelHovered] = {0.2f, 0.2f, 0.2f, 1.0f};
    colours[PanelActivated] = {1.0f, 1.0f, 1.0f, 1.0f};
    colours[PanelOutline] = {1.0f, 1.0f, 1.0f, 1.0f};
    colours[TextNormal] = {1.0f, 1.0f, 1.0f, 1.0f};
    colours[TextNormal2] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (Slot slot : {TextHovered, TextHovered2, TextActivated, TextActivated2}) colours[slot] = {1.0f, 1.0f, 1.0f, 1.0f};
}

void Theme::load(const std::string& path) {
    tinyxml2::XMLDocument document;
    if (!loadDataXmlFile(document, path)) return;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    // A missing file or another root element keeps the defaults.
    if (!root || std::strcmp(root->Name(), "Theme") != 0) return;
    // Several Colours elements are read in order, so a later one overrides an earlier one for the
    // same slot.
    for (const tinyxml2::XMLElement* colourSet = root->FirstChildElement("Colours"); colourSet;
         colourSet = colourSet->NextSiblingElement("Colours")) {
        for (const tinyxml2::XMLElement* sectionElement = colourSet->FirstChildElement(); sectionElement;
             sectionElement = sectionElement->NextSiblingElement()) {
            const Section* section = findSection(sectionElement->Name());
            if (!section) continue;
            for (const tinyxml2::XMLElement* entry = sectionElement->FirstChildElement(); entry;
                 entry = entry->NextSiblingElement()) {
                // Entry names unknown to the section are skipped, and the break stops at the first
                // match.
                for (const EntryName& known : section->entries) {
                    if (std::strcmp(known.name, entry->Name()) != 0) continue;
                    ThemeColour& colour = colours[known.slot];
                    for (const tinyxml2::XMLAttribute* attribute = entry->FirstAttribute(); attribute;
                         attribute = attribute->Next()) {
                        const char* name = attribute->Name();
                        // atof reads a non-numeric value as 0, while a channel not given keeps its
                        // current value.
                        const float value = static_cast<float>(std::atof(attribute->Value()));
                        if (std::strcmp(name, "r") == 0) colour.r = value;
                        else if (std::strcmp(name, "g") == 0) colour.g = value;
                        else if (std::strcmp(name, "b") == 0) colour.b = value;
                        else if (std::strcmp(name, "a") == 0) colour.a = value;
                        else if (section->text && std::strcmp(name, "fadeIn") == 0) {
                            // fadeIn counts only in the Text section; any other attribute name is
                            // ignored.
                            ThemeTextFade& fade = fades[fadeOf(known.slot)];
                            fade.hasFadeIn = 1;
                            fade.fadeIn = value;
                        }
                    }
                    break;
                }
            }
        }
    }
}
