#pragma once
// What a load of a saved character changed or will not keep, logged one line per kind of
// correction and file: a file with a hundred bad quantities is one problem, not a hundred.
#include <set>
#include <string>

class LoadCorrections {
public:
    explicit LoadCorrections(const std::string& path) : path_(path) {}
    // Logs what, with the file's path, unless a correction of this kind was logged already.
    void note(const std::string& kind, const std::string& what);
    void note(const std::string& what) { note(what, what); }

private:
    const std::string& path_;
    std::set<std::string> logged_;
};
