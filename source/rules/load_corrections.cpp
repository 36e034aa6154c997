/*
 * Logs each kind of correction once per object, prefixed with the path; while holding, lines wait
 * in the order noted until release logs them.
 */
#include "rules/load_corrections.h"

#include "app/log.h"

void LoadCorrections::note(const std::string& kind, const std::string& what) {
    if (!logged_.insert(kind).second) return;
    if (holding_) held_.push_back(what);
    else log(what);
}

void LoadCorrections::release() {
    holding_ = false;
    for (const std::string& what : held_) log(what);
    held_.clear();
}

void LoadCorrections::log(const std::string& what) const { LOG_MESSAGE("%s: %s", path_.c_str(), what.c_str()); }
