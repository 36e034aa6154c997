#include "app/directory_lister.h"

#include <algorithm>
#include <cctype>

#include "platform/paths.h"

namespace {

unsigned char lowerByte(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(lowerByte(c)); });
    return text;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerByte(x) == lowerByte(y); });
}

// The order the listing sorts each kind of entry in, before ties of case are broken.
bool beforeIgnoringCase(const platform::DirectoryEntry& entry, const std::string& name) {
    return std::lexicographical_compare(entry.name.begin(), entry.name.end(), name.begin(), name.end(),
                                        [](char x, char y) { return lowerByte(x) < lowerByte(y); });
}

// keepCase: the name as found, for a file whose lower-case name another file shares.
FileEntry fileEntryFor(const std::string& folder, const std::string& found, bool keepCase) {
    FileEntry entry;
    entry.fileName = keepCase ? found : lowerCase(found);
    // A name without a dot is opened as it is, not as name.name.
    const std::size_t dot = entry.fileName.rfind('.');
    if (dot == std::string::npos) {
        entry.name = entry.extension = entry.fileName;
    } else {
        entry.name.assign(entry.fileName, 0, dot);
        entry.extension.assign(entry.fileName, dot + 1);
    }
    entry.fullPath = folder + entry.fileName;
    entry.diskName = found;
    return entry;
}

FileEntry folderEntryFor(const std::string& folder, const std::string& found) {
    FileEntry entry;
    entry.isDirectory = true;
    entry.name = found;
    entry.fileName = found + "/";
    entry.fullPath = folder + entry.fileName;
    entry.diskName = found;
    return entry;
}

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

// How a listed folder's name is matched on disk.
enum class FolderName { dataTree, exact };

// Lists the folder; a Data folder not found as spelled is looked for again whatever its case.
bool listFolder(const std::string& folder, FolderName match, std::vector<platform::DirectoryEntry>& entries) {
    if (platform::listDirectory(folder, entries)) return true;
    if (match == FolderName::exact) return false;
    const std::string resolved = platform::resolvePath(folder);
    return resolved != platform::toForwardSlashes(folder) && platform::listDirectory(resolved, entries);
}

// Whether another entry's name differs from the file at `at` only in case. The listing sorts
// folders, then the rest, each by name regardless of case, so such a name among the files is a
// neighbour, and among the folders is found by halving.
bool hasCaseTwin(const std::vector<platform::DirectoryEntry>& entries, std::size_t firstFile, std::size_t at) {
    const std::string& name = entries[at].name;
    if (at > firstFile && sameIgnoringCase(entries[at - 1].name, name)) return true;
    if (at + 1 < entries.size() && sameIgnoringCase(entries[at + 1].name, name)) return true;
    const auto folders = entries.begin() + static_cast<std::ptrdiff_t>(firstFile);
    const auto found = std::lower_bound(entries.begin(), folders, name, beforeIgnoringCase);
    return found != folders && sameIgnoringCase(found->name, name);
}

// The shared walk of listFiles and listFolderEntries.
template <class Container>
bool listInto(const std::string& searched, FolderName match, const std::string& shownFolder,
              const std::string& extension, Container& out, bool includeFolders, bool includeDotEntries) {
    std::vector<platform::DirectoryEntry> entries;
    if (!listFolder(searched, match, entries)) return false;
    // Names that differ only in case (possible on Linux) would list as one name twice, and
    // opening that name would read one of the files twice; such files keep their own names.
    const auto firstFile = static_cast<std::size_t>(
        std::find_if(entries.begin(), entries.end(), [](const auto& found) { return !found.isDirectory; }) -
        entries.begin());
    // The listing gives folders first, so entries are appended in the order they are given.
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const platform::DirectoryEntry& found = entries[at];
        // Only what can be opened by the name listed is given: a "\" in a name is read back as
        // a folder separator, and a pipe or device would hang or fail a reader.
        if (found.name.find('\\') != std::string::npos) continue;
        // A folder is listed as a folder or not at all, whatever its name: one named like a file
        // ("x.xml") is no file to open.
        if (found.isDirectory) {
            if (!includeFolders || (isDotEntry(found.name) && !includeDotEntries)) continue;
            out.push_back(folderEntryFor(shownFolder, found.name));
            continue;
        }
        if (!found.isRegularFile) continue;
        FileEntry entry = fileEntryFor(shownFolder, found.name, hasCaseTwin(entries, firstFile, at));
        if (extension == "*" || lowerCase(entry.extension) == extension) out.push_back(std::move(entry));
    }
    return true;
}

} // namespace

bool listFiles(const std::string& baseFolder, std::string& folder, const std::string& extension,
               std::list<FileEntry>& out, bool includeFolders, bool includeDotEntries) {
    std::string searched = folder;
    toAbsoluteWindowsPath(searched, baseFolder);
    return listInto(searched, FolderName::dataTree, folder, extension, out, includeFolders, includeDotEntries);
}

bool listFolderEntries(const std::string& folder, const std::string& extension, std::vector<FileEntry>& out,
                       bool includeFolders, bool includeDotEntries) {
    return listInto(folder, FolderName::dataTree, folder, extension, out, includeFolders, includeDotEntries);
}

bool listFolderEntriesAsNamed(const std::string& folder, const std::string& extension, std::vector<FileEntry>& out,
                              bool includeFolders, bool includeDotEntries) {
    return listInto(folder, FolderName::exact, folder, extension, out, includeFolders, includeDotEntries);
}

bool listDirectories(const std::string& folder, std::list<FileEntry>& out) {
    std::vector<platform::DirectoryEntry> entries;
    if (!listFolder(folder, FolderName::dataTree, entries)) return false;
    for (const auto& found : entries) {
        if (!found.isDirectory || isDotEntry(found.name) || found.name == ".svn") continue;
        if (found.name.find('\\') != std::string::npos) continue;
        out.push_back(folderEntryFor(folder, found.name));
    }
    return true;
}

void toAbsoluteWindowsPath(std::string& path, const std::string& baseFolder) {
    path = platform::toForwardSlashes(path);
    if (platform::isRelativePath(path)) path = platform::toForwardSlashes(baseFolder) + "/" + path;
    path = platform::lexicallyNormal(path);
    if (path.empty() || path.back() != '/') path += '/';
}

void makeAbsolutePath(const std::string& baseFolder, std::string& path) { toAbsoluteWindowsPath(path, baseFolder); }

bool pathIsDirectory(const std::string& path) { return platform::isDirectory(path); }

bool fileExists(const std::string& path) { return platform::isRegularFile(path); }
