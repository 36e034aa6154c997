#pragma once
// A folder of its own under the system's temporary folder for what a benchmark writes, removed
// with everything in it afterwards.
#include <filesystem>
#include <random>
#include <string>

class FreshFolder {
public:
    // what: a word for the folder's name ("zoderud-bench-<what>-<random>").
    explicit FreshFolder(const std::string& what) {
        std::random_device random;
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = temporary / ("zoderud-bench-" + what + "-" + std::to_string(random()));
            if (std::filesystem::create_directory(path_, error)) break;
        }
    }
    ~FreshFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};
