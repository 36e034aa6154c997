#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/".
    const std::string& path() const { return path_; }
    // Writes a file below the folder (creating parent folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& contents) const;
    std::string makeFolder(const std::string& relative) const;

private:
    std::string path_;
};

// Reads a whole file, empty when it can't.
std::string readFile(const std::string& path);

// Every name in folder but "." and "..", sorted; empty when it can't be read.
std::vector<std::string> namesIn(const std::string& folder);
// The names in folder that are not in before: what a save added, say.
std::vector<std::string> namesAdded(const std::string& folder, const std::vector<std::string>& before);
