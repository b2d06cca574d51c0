/*
 * Runs font compiles on a queue and works out where their results belong. A request must name a
 * project style; its build runs on the queue, a success is remembered per source, and the
 * completion receives either the binary's location or the exception. Subclasses supply the build
 * step, and one process-wide compiler, guarded by its own lock, is handed out through shared().
 * The path helpers derive each style's folder from its project and style, and
 * isFreshSnapshotCompiled consults the remembered requests.
 */
#include "app/fonts/font_compiler.hpp"

#include <filesystem>
#include <system_error>

#include "app/projects/companion_folders.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/files/atomic_file.hpp"
#include "platform/native/filesystem/file_services.hpp"
#include "platform/native/tasks/cancellation.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

namespace fs = std::filesystem;

// --- Errors ----------------------------------------------------------------------------------------

FontcError FontcError::unsupportedSource(const FontSourceIdentity& source) {
    return FontcError(Case::unsupportedSource, "This font source can't be compiled by fontc: " + source.description() + ".",
                      "unsupportedSource(" + source.description() + ")");
}

FontcError FontcError::sourceMissing(const url::Url& url) {
    return FontcError(Case::sourceMissing,
                      "The font source no longer exists at " + url::tildeAbbreviatedPath(url) + ".",
                      "sourceMissing(" + url::plainPath(url) + ")");
}

// The message carries just the first error line, or nothing after the line break if none is found,
// while log_ keeps the full text. The log is moved last because both texts above are built from
// it.
FontcError FontcError::compileFailed(int32_t exitCode, std::string log) {
    FontcError error(Case::compileFailed,
                     "The font failed to compile (exit " + std::to_string(exitCode) + "):\n" +
                         firstErrorLine(log).value_or(""),
                     "compileFailed(exitCode: " + std::to_string(exitCode) + ", log: \"" + log + "\")");
    error.exitCode_ = exitCode;
    error.log_ = std::move(log);
    return error;
}

FontcError FontcError::outputMissing(const url::Url& url) {
    return FontcError(Case::outputMissing,
                      "The compile reported success but produced no font at " + url::tildeAbbreviatedPath(url) + ".",
                      "outputMissing(" + url::plainPath(url) + ")");
}

FontcError FontcError::executableNotFound() {
    return FontcError(Case::executableNotFound, "The bundled font compiler could not be found.", "executableNotFound");
}

// The match is case-sensitive and needs "ERROR" or "Error:", so a line with a lowercase "error:"
// is passed over. A last line without a line break is examined too, and the matching line is
// returned whole.
std::optional<std::string> firstErrorLine(const std::string& log) {
    size_t start = 0;
    while (start <= log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        if (!line.empty() && (line.find("ERROR") != std::string::npos || line.find("Error:") != std::string::npos))
            return line;
        start = end + 1;
    }
    return std::nullopt;
}

// --- Build folders ---------------------------------------------------------------------------------

std::string shortPathDigest(const std::string& path) { return files::sha256HexDigest(path).substr(0, 16); }

std::string exportFolderProjectPart(const Uuid& projectID) {
    // The directory's lists are immutable snapshots, so this may run on a compile's thread.
    const auto project = FontProjectDirectory::shared().project(projectID);
    // A saved project is identified by its canonical path, so different spellings of one location
    // share a folder. A project without a file falls back to its ID, which means the folder name
    // changes once the project is saved.
    if (project && project->fileURL) return shortPathDigest(url::canonicalPath(*project->fileURL));
    return projectID.uuidString();
}

// Works by code point, so letters outside ASCII survive whole, while a slash or space cannot reach
// the path: "Bold Italic/2" becomes "Bold_Italic_2".
std::string sanitizedFileNamePart(const std::string& text) {
    std::string result;
    for (char32_t c : unicode::codePoints(text)) {
        if (c == '.' || c == '-' || c == '_' || unicode::isLetter(c) || unicode::isDecimalDigit(c))
            result += unicode::utf8(c);
        else
            result += '_';
    }
    return result;
}

std::optional<url::Url> styleExportFolderURL(const FontSourceIdentity& source) {
    const auto* style = source.asProjectStyle();
    if (!style) return std::nullopt;
    return companion_folders::appExportsFolder() /
           (exportFolderProjectPart(style->projectID) + "-" + sanitizedFileNamePart(style->styleID));
}

std::optional<url::Url> buildFolderURL(const FontSourceIdentity& source) {
    auto folder = styleExportFolderURL(source);
    if (!folder) return std::nullopt;
    return *folder / "build";
}

std::optional<url::Url> currentBinaryURL(const FontSourceIdentity& source) {
    auto folder = styleExportFolderURL(source);
    if (!folder) return std::nullopt;
    // The build folder sweep reads the date of a file with this same name to tell when a folder
    // was last used, so the two names must stay equal.
    return *folder / "current.ttf";
}

// --- The compiler ----------------------------------------------------------------------------------

namespace {

// Until the compiler that runs fontc is installed, there is no compiler to run.
class MissingFontCompiler final : public FontcCompiler {
public:
    MissingFontCompiler() : FontcCompiler(ThreadPool::shared()) {}

protected:
    url::Url build(const FontcCompileRequest&, std::stop_token) override { throw FontcError::executableNotFound(); }
};

std::mutex sharedLock;
// A static inside a function is built on first call, so it is ready even for code that runs during
// static initialization. Callers hold sharedLock while they use the reference.
std::shared_ptr<FontcCompiler>& sharedCompiler() {
    static std::shared_ptr<FontcCompiler> compiler;
    return compiler;
}

}  // namespace

FontcCompiler::FontcCompiler(Executor& target) : queue_(target) {}

// Returns shared ownership, so a caller's compiler stays alive even if setShared replaces it
// meanwhile.
std::shared_ptr<FontcCompiler> FontcCompiler::shared() {
    std::lock_guard guard(sharedLock);
    auto& compiler = sharedCompiler();
    if (!compiler) compiler = std::make_shared<MissingFontCompiler>();
    return compiler;
}

// Passing null is allowed: the next call to shared() then puts the placeholder compiler back.
void FontcCompiler::setShared(std::shared_ptr<FontcCompiler> compiler) {
    std::lock_guard guard(sharedLock);
    sharedCompiler() = std::move(compiler);
}

void FontcCompiler::compile(FontcCompileRequest request, Completion completion) {
    // The object must already be owned by a shared_ptr, or this throws std::bad_weak_ptr. The
    // captured pointer keeps the compiler alive until the queued job is done.
    auto self = shared_from_this();
    queue_.post([self, request = std::move(request), completion = std::move(completion)] {
        try {
            if (!request.source.asProjectStyle()) throw FontcError::unsupportedSource(request.source);
            url::Url binary = self->build(request, self->stop_.get_token());
            {
                // Recorded before the completion runs, so the completion can already look the
                // request up, and the lock is released first because that lookup takes the same
                // mutex. A failed build does not get here and leaves the earlier entry in place.
                std::lock_guard guard(self->mutex_);
                self->lastCompiled_.insert_or_assign(request.source, request);
            }
            completion(std::move(binary));
        } catch (...) {
            completion(std::current_exception());
        }
    });
}

// Returns a copy, since another compile may replace the entry as soon as the lock is released.
std::optional<FontcCompileRequest> FontcCompiler::lastCompiledRequest(const FontSourceIdentity& source) const {
    std::lock_guard guard(mutex_);
    auto found = lastCompiled_.find(source);
    if (found == lastCompiled_.end()) return std::nullopt;
    return found->second;
}

url::Url FontcCompiler::build(const FontcCompileRequest&, std::stop_token) { throw FontcError::executableNotFound(); }

// Stands in for a compile by copying font_ to the style's current binary. The source must exist
// but its contents are not read. Cancellation is checked once, before any file is touched.
url::Url CopyingFontCompiler::build(const FontcCompileRequest& request, std::stop_token stop) {
    checkCancellation(stop);
    if (!url::fileExists(request.sourceURL)) throw FontcError::sourceMissing(request.sourceURL);
    const auto target = currentBinaryURL(request.source);
    if (!target) throw FontcError::unsupportedSource(request.source);
    std::error_code error;
    fs::create_directories(target->parent_path(), error);
    // Written beside the target and moved into place, as a compile replaces the binary in one step.
    if (error) throw FontcError::outputMissing(*target);
    try {
        files::copyFileAtomically(font_, *target);
    } catch (const std::exception&) {
        // Any failure to copy is reported as missing output, so callers see a FontcError and not
        // an exception of the file layer.
        throw FontcError::outputMissing(*target);
    }
    return *target;
}

// Answers false when the project is not open, has no fresh snapshot request or has no remembered
// compile for this source. As just successful builds are remembered, true means the snapshot was
// compiled.
bool isFreshSnapshotCompiled(const FontProject::Style& style, const FontSourceIdentity& source) {
    auto project = FontProjectDirectory::shared().openProject(style.parentID);
    if (!project || !project->freshSnapshotRequestID) return false;
    auto last = FontcCompiler::shared()->lastCompiledRequest(source);
    if (!last) return false;
    const url::Url snapshot = companion_folders::pluginExportsFolder() / (*project->freshSnapshotRequestID + ".ufo");
    // The comparison works on path text alone, so "a/./b.ufo" equals "a/b.ufo" and it still holds
    // after the snapshot has been deleted.
    return last->sourceURL.lexically_normal() == snapshot.lexically_normal();
}

// Removes the snapshot, which may be a whole directory, and the text file of the same name beside
// it: "X.ufo" takes "X.txt" along. Errors are ignored, and an item that is already gone is not an
// error.
void removeTemporaryUFOSnapshot(const url::Url& snapshot) {
    std::error_code error;
    fs::remove_all(snapshot, error);
    url::Url answer = snapshot;
    answer.replace_extension("txt");
    fs::remove(answer, error);
}

}  // namespace kn
