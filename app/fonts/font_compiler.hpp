#pragma once
// The font compiler as the font data layer sees it: requests to compile a project style's source
// into the style's current binary in "Exports from KN", the availability of each style's binary,
// and the build folder names shared with the sweep of unused folders. The base compiler runs its
// compiles one at a time on its own serial queue; the compiler that runs fontc (over the compiler
// actor, side by side) installs itself with setShared().
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/fonts/font_identities.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/companion_request.hpp"
#include "app/projects/font_project.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/tasks/executor.hpp"
#include "platform/native/tasks/serial_queue.hpp"

namespace kn {

// Whether a project style has a binary, is having one made, and what went wrong last.
struct FontProjectStyleBinaryAvailability {
    std::optional<url::Url> binaryURL;
    bool isCompiling = false;
    std::optional<std::string> lastError;
    friend bool operator==(const FontProjectStyleBinaryAvailability&, const FontProjectStyleBinaryAvailability&) = default;
};

struct FontcExportOptions {
    bool keepSourceGlyphNames = false;
    bool skipOpenTypeFeatures = false;
    std::optional<std::string> glyphNameFilter;
    std::vector<std::string> extraArguments;
};

struct FontcCompileRequest {
    FontSourceIdentity source;
    url::Url sourceURL;
    FontcExportOptions options;
};

class FontcError : public Error {
public:
    enum class Case { unsupportedSource, sourceMissing, compileFailed, outputMissing, executableNotFound };
    static FontcError unsupportedSource(const FontSourceIdentity& source);
    static FontcError sourceMissing(const url::Url& url);
    static FontcError compileFailed(int32_t exitCode, std::string log);
    static FontcError outputMissing(const url::Url& url);
    static FontcError executableNotFound();

    Case kind() const { return static_cast<Case>(code()); }
    // The case with its values, as a log line names it: "compileFailed(exitCode: 1, log: ...)".
    const std::string& debugDescription() const { return debugDescription_; }
    int32_t exitCode() const { return exitCode_; }
    const std::string& log() const { return log_; }

private:
    FontcError(Case kind, const std::string& message, std::string debugDescription)
        : Error("FontcError", static_cast<int64_t>(kind), message), debugDescription_(std::move(debugDescription)) {}
    std::string debugDescription_;
    int32_t exitCode_ = 0;
    std::string log_;
};

// The first line of a compiler log that names an error ("ERROR" or "Error:"), or none.
std::optional<std::string> firstErrorLine(const std::string& log);

// --- Build folders -------------------------------------------------------------------------------
// The project part of a style's build-folder name: the short digest of the project file's canonical
// path when the font project directory knows the project with a file, else the project's UUID text.
std::string exportFolderProjectPart(const Uuid& projectID);
// The first 8 bytes of the SHA-256 digest of the path's UTF-8 bytes as 16 lower-case hex digits.
std::string shortPathDigest(const std::string& path);
// Every character but a letter, a digit, ".", "-" and "_" replaced by "_".
std::string sanitizedFileNamePart(const std::string& text);
// The style's folder in "Exports from KN" ("<project part>-<style part>"); none for a font file.
std::optional<url::Url> styleExportFolderURL(const FontSourceIdentity& source);
// "build" and "current.ttf" in the style's folder; none for a font file. Nothing is created.
std::optional<url::Url> buildFolderURL(const FontSourceIdentity& source);
std::optional<url::Url> currentBinaryURL(const FontSourceIdentity& source);

// --- The compiler --------------------------------------------------------------------------------
class FontcCompiler : public std::enable_shared_from_this<FontcCompiler> {
public:
    using Completion = std::function<void(UrlOrError)>;

    // A compiler whose compiles run on a serial queue over `target`.
    explicit FontcCompiler(Executor& target);
    virtual ~FontcCompiler() = default;

    static std::shared_ptr<FontcCompiler> shared();
    // Installs the shared compiler (nullptr goes back to one that finds no compiler executable).
    static void setShared(std::shared_ptr<FontcCompiler> compiler);

    // Compiles and hands the current binary's URL (or the failure) to the completion, on the
    // compiler's own thread: by default one compile at a time on the compiler's serial queue.
    virtual void compile(FontcCompileRequest request, Completion completion);
    // The last request of the source that was compiled successfully.
    virtual std::optional<FontcCompileRequest> lastCompiledRequest(const FontSourceIdentity& source) const;

protected:
    // Compiles the request and puts the result in place as the source's current binary; throws a
    // FontcError or CancellationError. Runs on the compiler's queue.
    virtual url::Url build(const FontcCompileRequest& request, std::stop_token stop);

private:
    SerialQueue queue_;
    std::stop_source stop_;
    mutable std::mutex mutex_;
    std::unordered_map<FontSourceIdentity, FontcCompileRequest> lastCompiled_;
};

// A compiler that copies one font file into the style's folder as its current binary: the stand-in
// of tests and knprobe.
class CopyingFontCompiler final : public FontcCompiler {
public:
    CopyingFontCompiler(Executor& target, url::Url font) : FontcCompiler(target), font_(std::move(font)) {}

protected:
    url::Url build(const FontcCompileRequest& request, std::stop_token stop) override;

private:
    url::Url font_;
};

// Whether the last compile of the source was made from the snapshot that the style's open project
// still names as fresh ("Exports from Plugins"/<request id>.ufo). Main queue.
bool isFreshSnapshotCompiled(const FontProject::Style& style, const FontSourceIdentity& source);
// Deletes the snapshot and its answer file (same name, "txt"); failures are ignored.
void removeTemporaryUFOSnapshot(const url::Url& snapshot);

}  // namespace kn
