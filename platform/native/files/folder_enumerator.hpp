#pragma once
// A depth-first walk of a folder: each folder's entries follow the folder itself, siblings in the
// order the file system gives them. Symbolic links to folders are reported but never entered;
// entries that cannot be read (a dangling link, a vanished file) are passed over, and a folder that
// cannot be opened is reported without contents.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/files/content_type.hpp"

namespace kn {

struct FolderEntry {
    std::filesystem::path path;
    std::string name;
    // 1 for the entries of the folder walked, 2 for theirs, and so on.
    int level = 0;
    // Links are followed for these two values.
    bool isDirectory = false;
    std::optional<ContentType> contentType;
    bool isSymbolicLink = false;
};

class FolderEnumerator {
public:
    struct Options {
        // Skips entries whose name starts with "." (a hidden folder with its contents).
        bool skipsHiddenFiles = true;
    };

    FolderEnumerator(std::filesystem::path folder, Options options);
    ~FolderEnumerator();
    FolderEnumerator(const FolderEnumerator&) = delete;
    FolderEnumerator& operator=(const FolderEnumerator&) = delete;

    // The next entry; none at the end.
    std::optional<FolderEntry> next();
    // Do not enter the folder last returned by next().
    void skipDescendants();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kn
