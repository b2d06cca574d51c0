/*
 * Moves items to the Trash, handles extended attributes, computes SHA-256 digests and tracks files
 * through renames. Trashing goes through the GIO function table loaded on demand, while the
 * digests use GLib, which is linked directly. Attributes, file reads and tracking use Linux system
 * calls. Failures come back as false or an empty optional, with a reason where the caller passed a
 * string for it.
 */
#include "platform/native/filesystem/file_services.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/native/filesystem/gio_library.hpp"

namespace kn::files {

bool moveToTrash(const std::filesystem::path& item, std::string* error) {
    const gio::Library* gio = gio::library();
    if (gio == nullptr) {
        if (error) *error = "the desktop's file library (GIO) cannot be loaded";
        return false;
    }
    GFile* file = gio->fileNewForPath(item.c_str());
    GError* failure = nullptr;
    const bool moved = gio->fileTrash(file, nullptr, &failure);
    if (!moved && error) *error = failure ? failure->message : "unknown error";
    // GLib is linked, so its errors are freed directly; releasing the GFile needs GObject and
    // therefore goes through the table.
    if (failure) g_error_free(failure);
    gio->objectUnref(file);
    return moved;
}

std::optional<std::string> extendedAttribute(const std::filesystem::path& item, const std::string& name) {
    // A zero-length buffer only asks for the size. If the value grows before the second call, that
    // call fails and the result is none; if it shrinks, the resize below trims the string.
    const ssize_t size = lgetxattr(item.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t read = lgetxattr(item.c_str(), name.c_str(), value.data(), value.size());
    if (read < 0) return std::nullopt;
    value.resize(static_cast<size_t>(read));
    return value;
}

bool setExtendedAttribute(const std::filesystem::path& item, const std::string& name, const std::string& value) {
    // Flags of 0 create the attribute or replace an existing one.
    return lsetxattr(item.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

bool removeExtendedAttribute(const std::filesystem::path& item, const std::string& name, std::string* error) {
    if (lremovexattr(item.c_str(), name.c_str()) == 0 || errno == ENODATA) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

std::optional<std::string> sha256Digest(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Opening a folder for reading succeeds, so the type is checked here, on the same descriptor
    // that is read afterwards.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    std::vector<unsigned char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        // A signal can interrupt a read before it delivers data; that is no failure, so the read
        // is repeated.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) ok = false;
        if (count <= 0) break;
        g_checksum_update(checksum, buffer.data(), count);
    }
    close(fd);
    std::optional<std::string> digest;
    // The checksum owns this string, so it is copied before the checksum is freed.
    if (ok) digest = g_checksum_get_string(checksum);
    g_checksum_free(checksum);
    return digest;
}

std::string sha256HexDigest(std::string_view bytes) {
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                                bytes.size());
    std::string result(digest);
    g_free(digest);
    return result;
}

// Closes the descriptor when the last FileReference sharing it goes away. Copying is deleted
// because a second close could hit an unrelated file that had been given the same number.
struct FileReference::Descriptor {
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

std::optional<FileReference> FileReference::create(const std::filesystem::path& item) {
    // O_PATH needs no read permission on the item itself. A final link is followed, so the
    // reference tracks its target.
    const int fd = open(item.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return FileReference(std::make_shared<Descriptor>(fd), item);
}

std::optional<std::filesystem::path> FileReference::resolve() const {
    struct stat info {};
    const bool gone = fstat(descriptor_->fd, &info) != 0 || info.st_nlink == 0;
    if (!gone) {
        std::error_code error;
        const auto link = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor_->fd), error);
        // If another hard link remains, the link count stays above zero although this name was
        // removed. The kernel then gives the old name with " (deleted)" appended, which normally
        // does not exist, so the recorded path is tried next.
        if (!error && std::filesystem::exists(link, error)) return link;
    }
    std::error_code error;
    if (std::filesystem::exists(recorded_, error)) return recorded_;
    return std::nullopt;
}

}  // namespace kn::files
