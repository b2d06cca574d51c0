#pragma once
// File services beyond reading and writing: the Trash, extended attributes, digests of whole files
// and references that follow a file when it is renamed or moved.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kn::files {

// Moves the item to the user's Trash (the freedesktop Trash). False when it could not be moved.
bool moveToTrash(const std::filesystem::path& item, std::string* error = nullptr);

// Extended attributes in the "user." namespace, never following a final link. Reading gives none
// when the attribute is absent or cannot be read (for example on a file system without them).
std::optional<std::string> extendedAttribute(const std::filesystem::path& item, const std::string& name);
bool setExtendedAttribute(const std::filesystem::path& item, const std::string& name, const std::string& value);
// True when the attribute is gone afterwards (also when it was never there); else false with the
// reason in `error`.
bool removeExtendedAttribute(const std::filesystem::path& item, const std::string& name, std::string* error = nullptr);

// The SHA-256 digest of the whole file as 64 lower-case hexadecimal digits; none when the file
// cannot be read. Blocks: call it off the main queue.
std::optional<std::string> sha256Digest(const std::filesystem::path& file);
// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256HexDigest(std::string_view bytes);

// A reference to a file that holds a path-only descriptor while the process runs, so that it finds
// the file again after a rename or a move on the same file system. Copies share the descriptor.
class FileReference {
public:
    // None when the item cannot be opened.
    static std::optional<FileReference> create(const std::filesystem::path& item);

    // Where the file is now: its new location after a rename or a move; the recorded location when
    // the file was deleted but another item stands there now (a save that swapped in a new file);
    // none when it was deleted and nothing stands at the recorded location.
    std::optional<std::filesystem::path> resolve() const;
    const std::filesystem::path& recordedPath() const { return recorded_; }

private:
    struct Descriptor;
    FileReference(std::shared_ptr<Descriptor> descriptor, std::filesystem::path recorded)
        : descriptor_(std::move(descriptor)), recorded_(std::move(recorded)) {}
    std::shared_ptr<Descriptor> descriptor_;
    std::filesystem::path recorded_;
};

}  // namespace kn::files
