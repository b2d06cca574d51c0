#pragma once
// Where exported PDFs go. File names come from the proof's file name and its fonts' names, which
// can hold anything: they are made into one safe file name before they meet the export folder, so
// that a PDF is never written outside it. The finished PDF replaces an older file of its name, but
// never a folder or a symbolic link that stands in its place.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn::export_destination {

// The longest file name, in UTF-8 bytes, the file systems take.
inline constexpr size_t maxFileNameBytes = 255;

// The name with "/" and NUL as "-", every run of dots as one dot, and cut at a character boundary
// so that it and the extension (".pdf") fit in maxFileNameBytes; "Untitled" when nothing is left.
std::string safeFileName(std::string_view name, std::string_view extension = ".pdf");

// The export folder exists and is a folder (a link to a folder counts); anything else counts as
// missing.
bool isUsableFolder(const std::filesystem::path& folder);

// The path of the named PDF in the folder.
std::filesystem::path pdfPath(const std::filesystem::path& folder, std::string_view name);

// Moves a finished temporary PDF to its final place. Fails with the reason, leaving the temporary
// file, when a folder or symbolic link is in the way.
bool placeFinishedFile(const std::filesystem::path& temporary, const std::filesystem::path& final,
                       std::string* problem = nullptr);

// Moves a finished temporary PDF that cannot reach its export folder into the first of the folders
// that takes it, as "<name>.pdf", else "<name> 2.pdf" and so on, never replacing a file; none when
// no folder takes it (the temporary file is then left for the caller to remove).
inline constexpr int keptNameAttempts = 999;
std::optional<std::filesystem::path> keepElsewhere(const std::filesystem::path& temporary, std::string_view name,
                                                   const std::vector<std::filesystem::path>& folders);

// Where a finished PDF went: into the export folder, or, when that folder cannot take it, kept in
// the first of the other folders that does; `problem` says why it is not in the export folder (and
// where it was kept, or that no folder took it; a kept PDF's is also printed on the console).
// `file` is none when no folder took it; the temporary file is then removed.
struct Placement {
    std::optional<std::filesystem::path> file;
    bool keptElsewhere = false;
    std::string problem;
};

// Places the finished temporary PDF as "<name>.pdf" in the export folder, else keeps it in the first
// of `elsewhere` that takes it (beside the proof, then the home folder, as the callers give them).
Placement placeInExportFolder(const std::filesystem::path& temporary, const std::filesystem::path& folder,
                              std::string_view name, const std::vector<std::filesystem::path>& elsewhere);

// Removes from the temporary folder what exports killed midway left there: PDFs being written
// (".<id>.pdf.<16 hex digits>", see files::AtomicFile) that no process writes any more, and the
// drawing library's and the proof engine route's folders ("kn-drawbot-<process id>-XXXXXX",
// "kn-engine-pdfs-<process id>-XXXXXX") of processes that no longer run. Only the user's own files
// and real folders, never through a symbolic link. Returns the names removed.
std::vector<std::string> removeLeftoversOfKilledExports(const std::filesystem::path& temporaryFolder);

}  // namespace kn::export_destination
