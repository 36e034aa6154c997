/*
 * Drives an on-screen pointer object, which the constructor creates on the top UI layer and the
 * destructor destroys. loadPointerMapping fills pointerTypes from an XML file, keyed by each entry
 * id's index in kindNames. setPointerType pushes the normal entry's mapped name and alignments
 * into the object, and updatePosition copies the window pointer position into it. findPointerType
 * reads the map without adding to it.
 */
#include "ui/mouse_pointer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

#include "app/direct_input_devices.h"
#include "app/xml_file.h"
#include "ui/ui_object_params.h"

namespace {

// Each name's index is its kind number, so the order matters; index 0 also receives every id that
// matches no name.
const char* const kindNames[] = {
    "invalid_action", "move_in_range",   "melee_attack",     "move_out_of_range", "normal",
    "ranged_attack",  "wait",            "door",             "pan_camera_left",   "pan_camera_right",
    "pan_camera_up",  "pan_camera_down", "pan_camera_omni",  "rotate_camera",     "able_to_turn",
    "unable_to_turn", "dodge_in_range",  "dodge_out_of_range",
};

} // namespace

MousePointer::MousePointer(InputManager* inputManager, RenderInterface* renderInterface, ThreadResourcePool* pool,
                           std::string name)
    : renderInterface(renderInterface), name(std::move(name)), inputManager(inputManager), pool(pool) {
    pointerObject = uiobject::create(renderInterface, "mousePointer", uiobject::topLayer);
}

MousePointer::~MousePointer() { uiobject::destroy(renderInterface, pointerObject); }

std::uint32_t MousePointer::kindOf(const std::string& id) {
    for (std::uint32_t kind = 0; kind < noType; ++kind) {
        if (id == kindNames[kind]) return kind;
    }
    // An unknown or missing id falls back to kind 0, so several such entries overwrite one another
    // there.
    return 0;
}

void MousePointer::loadPointerMapping(std::string path) {
    tinyxml2::XMLDocument document;
    if (!loadDataXmlFile(document, path)) return;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    // A file that fails to load or has another root leaves the current mapping untouched.
    if (!root || std::strcmp(root->Name(), "PointerMapping") != 0) return;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("PointerType"); element;
         element = element->NextSiblingElement("PointerType")) {
        std::string id;
        PointerTypeEntry entry;
        // Other attributes are ignored, and absent ones keep the PointerTypeEntry defaults. atoi
        // reads a non-numeric alignment as 0.
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            const char* attributeName = attribute->Name();
            if (std::strcmp(attributeName, "id") == 0) id = attribute->Value();
            else if (std::strcmp(attributeName, "mapped") == 0) entry.mapped = attribute->Value();
            else if (std::strcmp(attributeName, "horizAlign") == 0) entry.horizAlign = std::atoi(attribute->Value());
            else if (std::strcmp(attributeName, "vertAlign") == 0) entry.vertAlign = std::atoi(attribute->Value());
        }
        pointerTypes[kindOf(id)] = entry;
    }
}

void MousePointer::updatePosition() {
    if (!pointerObject) return;
    // Negative coordinates (pointer left of or above the window) are clamped to 0. Without the
    // clamp, the unsigned cast would turn -5 into 4294967291.
    uiobject::setUnsignedInt(pointerObject, PointerParameters::xPos,
                             static_cast<std::uint32_t>(std::max(windowPointerX(), 0)));
    uiobject::setUnsignedInt(pointerObject, PointerParameters::yPos,
                             static_cast<std::uint32_t>(std::max(windowPointerY(), 0)));
}

void MousePointer::setPointerType() {
    // Returns early when the normal type is already shown, so repeated calls don't rewrite the
    // object's parameters.
    if (!pointerObject || currentType == normalType) return;
    auto found = pointerTypes.find(normalType);
    // currentType changes only once the entry is found, so a call made while the mapping has no
    // normal entry is retried in full next time.
    if (found == pointerTypes.end()) return;
    currentType = normalType;
    uiobject::setString(pointerObject, PointerParameters::pointerType, found->second.mapped);
    uiobject::setInt(pointerObject, PointerParameters::horizAlign, found->second.horizAlign);
    uiobject::setInt(pointerObject, PointerParameters::vertAlign, found->second.vertAlign);
}

PointerTypeEntry& MousePointer::findPointerType(std::uint32_t kind) {
    auto found = pointerTypes.find(kind);
    if (found != pointerTypes.end()) return found->second;
    // A missing kind yields one shared default entry, reset on each miss. Changes to it never
    // reach the map.
    missingEntry_ = PointerTypeEntry{};
    return missingEntry_;
}
