#pragma once
// What a load of a saved character changed or will not keep, logged one line per kind of
// correction and file: a file with a hundred bad quantities is one problem, not a hundred.
#include <set>
#include <string>
#include <vector>

class LoadCorrections {
public:
    // Whether lines are logged as they are noted, or held until the file is taken (a file
    // refused after its tree was walked logs only why it was refused).
    enum class Logging { atOnce, held };

    explicit LoadCorrections(const std::string& path, Logging logging = Logging::atOnce)
        : path_(path), holding_(logging == Logging::held) {}
    // Logs what, with the file's path, unless a correction of this kind was logged already.
    void note(const std::string& kind, const std::string& what);
    void note(const std::string& what) { note(what, what); }
    // Logs the lines held, in the order they were noted, and every later one at once.
    void release();

private:
    void log(const std::string& what) const;

    const std::string& path_;
    std::set<std::string> logged_;
    bool holding_;
    std::vector<std::string> held_;
};
