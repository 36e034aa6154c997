#pragma once
// A character record written out by the soak itself, field by field, as the lines "place: value",
// covering every section a save writes: the expectation a saved file is judged against, built
// from the record and never from the file under test (the file is judged by the same writing of
// the record it loads into).
#include <string>
#include <utility>
#include <vector>

class CharacterSheet;

struct RecordText {
    std::vector<std::pair<std::string, std::string>> lines;

    static RecordText of(const CharacterSheet& character);
    // Without the view state a save writes but a change of it does not mark the record unsaved
    // (whether a container's contents are shown): what must match between saves.
    RecordText withoutViewState() const;
    // The value at place; false when there is no such line.
    bool set(const std::string& place, const std::string& value);
    bool operator==(const RecordText& other) const { return lines == other.lines; }
    // The places that differ, "place: expected \"a\" but <foundName> holds \"b\"" (or "has none"),
    // at most a few.
    std::string differences(const RecordText& found, const std::string& foundName) const;
};
