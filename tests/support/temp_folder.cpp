/*
 * Makes a uniquely named folder under the system's temporary folder with mkdtemp and removes it,
 * with everything in it, when the object is destroyed. write and makeFolder build paths below that
 * folder and create any missing parent folders on the way. The free functions read a whole file or
 * list a folder's names, and give empty results instead of throwing.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoderud-test-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    // When mkdtemp returns null, the pattern string itself is kept as the path. The trailing "/"
    // lets callers append names directly.
    path_ = std::string(made ? made : pattern.c_str()) + "/";
}

TempFolder::~TempFolder() {
    // Every call below takes this error_code, so the destructor never throws, even when the folder
    // is already gone or an entry cannot be changed.
    std::error_code error;
    // Tests make folders read-only; give the owner its rights back so removal works.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, error)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
}

std::string TempFolder::write(const std::string& relative, const std::string& contents) const {
    const std::filesystem::path full = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << contents;
    return full.string();
}

std::string TempFolder::makeFolder(const std::string& relative) const {
    const std::filesystem::path full = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(full);
    return full.string() + "/";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // directory_iterator visits entries in no set order, so sorting gives callers a stable list to
    // compare.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> namesAdded(const std::string& folder, const std::vector<std::string>& before) {
    std::vector<std::string> added;
    for (const std::string& name : namesIn(folder)) {
        // A name counts as added only when it is absent from before; this is a linear search per
        // name.
        if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
    }
    return added;
}
