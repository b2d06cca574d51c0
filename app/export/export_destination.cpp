#include "app/export/export_destination.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/foundation/console.hpp"
#include "platform/native/files/atomic_file.hpp"
#include "platform/native/files/paths.hpp"

namespace kn::export_destination {

namespace fs = std::filesystem;

Placement placeInExportFolder(const fs::path& temporary, const fs::path& folder, std::string_view name,
                              const std::vector<fs::path>& elsewhere) {
    Placement placement;
    std::string& problem = placement.problem;
    if (!isUsableFolder(folder)) {
        std::error_code there;
        problem = "The export folder \u201c" + paths::tildeAbbreviated(folder.string()) + "\u201d " +
                  (fs::exists(folder, there) ? "is not a folder." : "is missing.");
    } else if (const auto final = pdfPath(folder, name); placeFinishedFile(temporary, final, &problem)) {
        placement.file = final;
        return placement;
    } else {
        problem = "The PDF could not be placed in \u201c" + paths::tildeAbbreviated(folder.string()) + "\u201d: " + problem;
        // The system's words ("Read-only file system") end without a full stop.
        if (!problem.empty() && problem.back() != '.') problem += '.';
    }
    console::printLine("Failed to move PDF to export folder.");
    // The finished PDF is kept where the user finds it; the temporary file never stays.
    if (const auto kept = keepElsewhere(temporary, name, elsewhere)) {
        placement.file = kept;
        placement.keptElsewhere = true;
        problem += " The PDF was saved as \u201c" + paths::tildeAbbreviated(kept->string()) + "\u201d instead.";
        console::printLine(problem);
    } else {
        std::error_code removal;
        fs::remove(temporary, removal);
        problem += " The PDF could not be kept anywhere else either.";
    }
    return placement;
}

namespace {

// The number of bytes of the longest prefix of text, at most limit, that ends at a character
// boundary.
size_t utf8Prefix(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

}  // namespace

std::string safeFileName(std::string_view name, std::string_view extension) {
    std::string safe;
    safe.reserve(name.size());
    for (const char c : name) {
        const char out = (c == '/' || c == '\0') ? '-' : c;
        if (out == '.' && !safe.empty() && safe.back() == '.') continue;
        safe.push_back(out);
    }
    const size_t room = maxFileNameBytes > extension.size() ? maxFileNameBytes - extension.size() : 0;
    safe.resize(utf8Prefix(safe, room));
    if (safe.empty() || safe == ".") safe = "Untitled";
    return safe;
}

bool isUsableFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error);
}

fs::path pdfPath(const fs::path& folder, std::string_view name) {
    return folder / (safeFileName(name) + ".pdf");
}

bool placeFinishedFile(const fs::path& temporary, const fs::path& final, std::string* problem) {
    std::error_code error;
    const auto status = fs::symlink_status(final, error);
    if (fs::is_directory(status) || fs::is_symlink(status)) {
        if (problem) *problem = "“" + final.string() + "” is a folder or link and was left in place.";
        return false;
    }
    if (::rename(temporary.c_str(), final.c_str()) == 0) return true;
    if (const int error = errno; error != EXDEV) {
        if (problem) {
            if (error == EACCES || error == EPERM || error == EROFS) {
                *problem = "the folder is not writable";
            } else {
                *problem = error == ENOSPC || error == EDQUOT ? FileError::ofWrite(error).what()
                                                              : std::generic_category().message(error);
            }
        }
        return false;
    }
    // Another file system: a complete copy beside the old file takes its place, so that a copy
    // that fails (a full disk) leaves the old file as it was.
    try {
        files::copyFileAtomically(temporary, final);
    } catch (const std::exception& failure) {
        if (problem) *problem = failure.what();
        return false;
    }
    fs::remove(temporary, error);
    return true;
}

namespace {

// Moves the file to a path where nothing is yet, never replacing what is there.
bool moveToNewPath(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        std::error_code error;
        fs::remove(from, error);
        return true;
    }
    if (errno == EEXIST) return false;
    // Another file system, or one without hard links: a complete copy, never replacing.
    try {
        if (!files::copyFileToNewPath(from, to)) return false;
    } catch (const std::exception&) {
        return false;
    }
    std::error_code error;
    fs::remove(from, error);
    return true;
}

}  // namespace

std::optional<fs::path> keepElsewhere(const fs::path& temporary, std::string_view name,
                                      const std::vector<fs::path>& folders) {
    const std::string base = safeFileName(name, " 1000.pdf");
    for (const auto& folder : folders) {
        if (folder.empty() || !isUsableFolder(folder)) continue;
        for (int number = 1; number <= keptNameAttempts; ++number) {
            const fs::path candidate =
                folder / (base + (number == 1 ? std::string() : " " + std::to_string(number)) + ".pdf");
            std::error_code error;
            if (fs::symlink_status(candidate, error).type() != fs::file_type::not_found) continue;
            if (moveToNewPath(temporary, candidate)) return candidate;
            std::error_code exists;
            if (fs::symlink_status(candidate, exists).type() == fs::file_type::not_found) break;  // the folder refuses
        }
    }
    return std::nullopt;
}

namespace {

// "<8>-<4>-<4>-<4>-<12 hexadecimal digits>.pdf", the name of a PDF an export writes in the temporary folder.
bool isExportPdfName(std::string_view name) {
    constexpr std::string_view shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx.pdf";
    if (name.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = name[i];
        if (shape[i] == 'x' ? !std::isxdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
    }
    return true;
}

// The process id of a folder named "<prefix><process id>-XXXXXX", or 0.
long folderProcess(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return 0;
    name.remove_prefix(prefix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6) return 0;
    long pid = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool processRuns(long pid) { return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

}  // namespace

std::vector<std::string> removeLeftoversOfKilledExports(const std::filesystem::path& temporaryFolder) {
    auto removed = files::removeStaleTemporaries(temporaryFolder, isExportPdfName);
    std::error_code error;
    for (std::filesystem::directory_iterator it(temporaryFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        long pid = folderProcess(name, "kn-drawbot-");
        if (!pid) pid = folderProcess(name, "kn-engine-pdfs-");
        if (!pid || processRuns(pid)) continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        // remove_all removes a link inside as a link, never what it leads to.
        std::error_code removal;
        std::filesystem::remove_all(it->path(), removal);
        if (!removal) removed.push_back(name);
    }
    return removed;
}

}  // namespace kn::export_destination
