#include "rules/proficiency_pick_record.h"

// Returns the first record matching both id and domain; the pointer is invalidated when the vector
// reallocates.
ProficiencyPickRecord* findPickRecord(std::vector<ProficiencyPickRecord>& records, const std::string& id,
                                      const std::string& domain) {
    for (ProficiencyPickRecord& record : records) {
        if (record.matches(id, domain)) return &record;
    }
    return nullptr;
}
