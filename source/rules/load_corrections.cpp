#include "rules/load_corrections.h"

#include "app/log.h"

void LoadCorrections::note(const std::string& kind, const std::string& what) {
    if (logged_.insert(kind).second) LOG_MESSAGE("%s: %s", path_.c_str(), what.c_str());
}
