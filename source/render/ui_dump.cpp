/*
 * Writes the live UI objects as tab-separated text at each hand-off that changes them, and the
 * same text to a ".shown" file at the next present. The hand-off leaves the text in a
 * mutex-guarded slot that the present empties, so the two may run on different threads.
 * writeIfChanged keeps the last text per path, so unchanged frames write nothing.
 */
#include "render/ui_dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "app/log.h"
#include "app/simple_parameter_group.h"
#include "platform/file_io.h"
#include "render/render_interface.h"

namespace uidump {

namespace {

// Read from the environment once; the hand-off tests it on every swap.
std::string& dumpPath() {
    // Set up on the first call only; an unset variable leaves the path empty, which turns the dump
    // off.
    static std::string path = [] {
        const char* value = std::getenv("ZODERUD_UI_DUMP");
        return std::string(value ? value : "");
    }();
    return path;
}

// The dump written at the last hand-off and not yet presented; empty when none is waiting.
struct Unshown {
    std::mutex mutex;
    std::string path;
    std::string text;
};
Unshown& unshown() {
    static Unshown waiting;
    return waiting;
}

template <class P>
const P* parameter(const SimpleParameterGroup* group, const char* name, ParameterKind kind) {
    const BaseParameter* found = group->getParameter(name);
    // Null for a missing parameter or one of another kind, so the static_cast only ever sees the
    // matching type.
    return found && found->kind() == kind ? static_cast<const P*>(found) : nullptr;
}

// Screen units to pixels from the top-left corner.
long toPixelX(float x, float width) { return std::lround((x + 1.0f) * 0.5f * width); }
// Clip y grows upward and pixel y downward: with height 600, y 1 gives 0, y 0 gives 300 and y -1
// gives 600.
long toPixelY(float y, float height) { return std::lround((1.0f - y) * 0.5f * height); }

// Strings are written on one line: line breaks and tabs escaped.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash is doubled as well, so a literal backslash followed by n in a string stays
        // distinct from an escaped line break.
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

} // namespace

std::string describeUIObjects(const RenderInterface& renderInterface) {
    const float width = static_cast<float>(renderInterface.updateSettings().width);
    const float height = static_cast<float>(renderInterface.updateSettings().height);
    std::string text = "type\tlayer\tleft\ttop\tright\tbottom\tstring\n";
    char line[256];
    for (const RenderInterface::UIObject* object : renderInterface.liveUIObjects()) {
        if (!object || !object->pair()) continue;
        const SimpleParameterGroup* group = object->pair()->updateGroup();
        long left = 0, top = 0, right = 0, bottom = 0;
        const auto* topLeft = parameter<Vector2Parameter>(group, "topLeft", ParameterKind::Vector2);
        const auto* bottomRight = parameter<Vector2Parameter>(group, "bottomRight", ParameterKind::Vector2);
        const auto* xPos = parameter<UnsignedIntParameter>(group, "xPos", ParameterKind::UnsignedInt);
        const auto* yPos = parameter<UnsignedIntParameter>(group, "yPos", ParameterKind::UnsignedInt);
        if (topLeft && bottomRight) {
            left = toPixelX(topLeft->value[0], width);
            top = toPixelY(topLeft->value[1], height);
            right = toPixelX(bottomRight->value[0], width);
            bottom = toPixelY(bottomRight->value[1], height);
        } else if (xPos && yPos) {
            left = right = static_cast<long>(xPos->value);
            top = bottom = static_cast<long>(yPos->value);
        }
        const auto* string = parameter<StringParameter>(group, "string", ParameterKind::String);
        std::snprintf(line, sizeof line, "\t%u\t%ld\t%ld\t%ld\t%ld\t", object->renderLayer(), left, top, right, bottom);
        // The object's name fills the type column, then come the numbers, then the escaped string,
        // which is empty when the object has none.
        text += object->name();
        text += line;
        if (string) text += oneLine(string->value);
        text += '\n';
    }
    return text;
}

bool writeIfChanged(const std::string& path, const std::string& text) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> lastWritten;
    std::lock_guard<std::mutex> lock(mutex);
    std::string& last = lastWritten[path];
    if (last == text) return false;
    std::string error;
    // Read by the tests and benchmarks of a live process: a flush to disk would only hold up the
    // frame that writes it.
    if (!platform::writeFileAtomically(path, text, &error, platform::FileFlush::None)) {
        LOG_MESSAGE("Unable to write the UI dump %s: %s", path.c_str(), error.c_str());
        return false;
    }
    // last changes only after a successful write, so a failed write is tried again with the same
    // text next time.
    last = text;
    return true;
}

void setDumpPath(const std::string& path) { dumpPath() = path; }

void atHandOff(const RenderInterface& renderInterface) {
    const std::string& path = dumpPath();
    if (path.empty()) return;
    std::string text = describeUIObjects(renderInterface);
    // Only a dump that changed and was written queues a ".shown" write; a newer hand-off before
    // the present replaces the queued text.
    if (!writeIfChanged(path, text)) return;
    Unshown& waiting = unshown();
    std::lock_guard<std::mutex> lock(waiting.mutex);
    waiting.path = path + ".shown";
    waiting.text = std::move(text);
}

void atPresent() {
    Unshown& waiting = unshown();
    std::lock_guard<std::mutex> lock(waiting.mutex);
    if (waiting.path.empty()) return;
    // Runs under the slot's lock and then takes writeIfChanged's own lock. atHandOff releases that
    // lock before it takes the slot's, so the two never wait on each other in opposite order.
    // Clearing afterwards means a present with nothing new writes nothing.
    writeIfChanged(waiting.path, waiting.text);
    waiting.path.clear();
    waiting.text.clear();
}

} // namespace uidump
