#pragma once
// The UI dump (ZODERUD_UI_DUMP) read back as a test sees the screen: one record per live UI object
// with its rectangle in pixels from the top-left corner and its string, escapes undone.
#include <cstdint>
#include <string>
#include <vector>

struct DumpedUIObject {
    std::string type;
    std::uint32_t layer = 0;
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    std::string string;

    // Both rectangles share some pixels (touching edges do not count).
    bool overlaps(const DumpedUIObject& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    // The rectangle lies inside the screen of width by height pixels.
    bool onScreen(long width, long height) const { return right > 0 && bottom > 0 && left < width && top < height; }
};

// The records of the dump file at path, in creation order; none when it cannot be read.
std::vector<DumpedUIObject> readUIDump(const std::string& path);
