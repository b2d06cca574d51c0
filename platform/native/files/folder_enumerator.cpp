/*
 * Walks a folder tree lazily with a stack of open directory iterators, one for each folder between
 * the start and the current position. A folder just returned is held back as pending and opened at
 * the start of the next call, which gives skipDescendants() its chance to cancel it.
 */
#include "platform/native/files/folder_enumerator.hpp"

#include <sys/stat.h>

namespace kn {

struct FolderEnumerator::Impl {
    Options options;
    std::vector<std::filesystem::directory_iterator> stack;
    // The folder returned last, to be entered on the next call unless skipped.
    std::optional<std::filesystem::path> pendingFolder;

    void enter(const std::filesystem::path& folder) {
        std::error_code error;
        std::filesystem::directory_iterator iterator(folder, error);
        if (!error) stack.push_back(std::move(iterator));
    }
};

FolderEnumerator::FolderEnumerator(std::filesystem::path folder, Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->enter(folder);
}

FolderEnumerator::~FolderEnumerator() = default;

std::optional<FolderEntry> FolderEnumerator::next() {
    if (impl_->pendingFolder) {
        impl_->enter(*impl_->pendingFolder);
        impl_->pendingFolder.reset();
    }
    while (!impl_->stack.empty()) {
        auto& iterator = impl_->stack.back();
        if (iterator == std::filesystem::directory_iterator()) {
            impl_->stack.pop_back();
            continue;
        }
        std::filesystem::path path = iterator->path();
        std::error_code error;
        // Advanced before the entry is examined, so the skips below cannot loop on the same item.
        // An error ends this folder only; the walk goes on in its parent.
        iterator.increment(error);
        if (error) impl_->stack.back() = std::filesystem::directory_iterator();

        FolderEntry entry;
        entry.name = path.filename().string();
        if (impl_->options.skipsHiddenFiles && !entry.name.empty() && entry.name.front() == '.') continue;
        struct stat linkInfo {}, info {};
        // lstat describes the link itself and stat its target; a dangling link fails the second.
        if (::lstat(path.c_str(), &linkInfo) != 0 || ::stat(path.c_str(), &info) != 0) continue;
        entry.path = path;
        // An exhausted parent stays on the stack until its children are done, so the stack's size
        // is the depth.
        entry.level = static_cast<int>(impl_->stack.size());
        entry.isSymbolicLink = S_ISLNK(linkInfo.st_mode);
        entry.isDirectory = S_ISDIR(info.st_mode);
        entry.contentType = contentTypeOfFile(path);
        if (entry.isDirectory && !entry.isSymbolicLink) impl_->pendingFolder = path;
        return entry;
    }
    return std::nullopt;
}

void FolderEnumerator::skipDescendants() { impl_->pendingFolder.reset(); }

}  // namespace kn
