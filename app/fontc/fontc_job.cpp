/*
 * Turns a compile request into a compiler command line, runs it as a child process and puts the
 * finished font in place. FontcJob::make() fixes the paths, arguments() builds the command from
 * them, and runProcess() executes it and turns each kind of failure into an exception. The
 * compiler writes inside the build folder, and the live binary is replaced only after every check
 * has passed, so a failed compile leaves the previous one untouched.
 */
#include "app/fontc/fontc_job.hpp"

#include <cstdlib>
#include <system_error>

#include "platform/native/core/installation.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/process/child_process.hpp"
#include "platform/native/tasks/cancellation.hpp"

namespace kn {

namespace fs = std::filesystem;

std::optional<FontcJob> FontcJob::make(const FontcCompileRequest& request) {
    const auto build = buildFolderURL(request.source);
    const auto live = currentBinaryURL(request.source);
    // Sources lacking either location have no job; performCompile() reports them as unsupported.
    if (!build || !live) return std::nullopt;
    return FontcJob{request.sourceURL, *build, *build / "font.ttf", *live, request.options};
}

std::vector<std::string> commandLineArguments(const FontcExportOptions& options) {
    std::vector<std::string> arguments;
    if (options.keepSourceGlyphNames) arguments.emplace_back("--no-production-names");
    if (options.skipOpenTypeFeatures) arguments.emplace_back("--skip-features");
    if (options.glyphNameFilter) {
        // Flag and value are separate elements, so a filter containing spaces stays one argument.
        arguments.emplace_back("--glyph-name-filter");
        arguments.push_back(*options.glyphNameFilter);
    }
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    return arguments;
}

std::vector<std::string> FontcJob::arguments() const {
    std::vector<std::string> arguments{"--build-dir", url::plainPath(buildDir), "-o", url::plainPath(outputFileURL)};
    const auto extra = commandLineArguments(options);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // The source path goes last, after the extra arguments.
    arguments.push_back(url::plainPath(sourceURL));
    return arguments;
}

std::string validUTF8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    const std::string replacement = "\xEF\xBF\xBD";
    size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        size_t length = 0;
        char32_t minimum = 0;
        // Leads 0x80 to 0xC1 and above 0xF4 match no branch and keep length 0, which marks them
        // invalid. `minimum` is the smallest value that needs this length.
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, minimum = 0x10000;
        bool valid = length > 0 && at + length <= bytes.size();
        char32_t value = length == 1 ? lead : (length == 2 ? lead & 0x1F : (length == 3 ? lead & 0x0F : lead & 0x07));
        for (size_t i = 1; valid && i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 41 = 233, or
            // U+00E9.
            value = (value << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, surrogates and values past the Unicode range: E0 80 80 decodes
        // to 0, below 0x800, and F4 90 80 80 to 0x110000.
        valid = valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (valid) {
            text.append(bytes.substr(at, length));
            at += length;
        } else {
            text += replacement;
            // Advances one byte only, so a valid character right after a broken sequence survives;
            // a sequence cut off at the end yields one replacement per byte.
            at += 1;
        }
    }
    return text;
}

void runProcess(const FontcJob& job, const fs::path& executable, std::stop_token stop) {
    fs::create_directories(job.buildDir);
    std::vector<std::string> command{executable.string()};
    const auto arguments = job.arguments();
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = process::runChild(command, stop);
    std::string log = validUTF8(result.output);
    if (result.signal) {
        // Only a compile that was asked to stop counts as cancelled; a crash is a failure.
        if (stop.stop_requested()) throw CancellationError();
        // Follows the shell convention for signals: signal 11 is reported as status 139.
        throw FontcError::compileFailed(128 + *result.signal, std::move(log));
    }
    if (result.exitStatus.value_or(1) != 0) throw FontcError::compileFailed(*result.exitStatus, std::move(log));
    // A zero exit status alone isn't trusted; the rename needs the file to exist.
    if (!url::fileExists(job.outputFileURL)) throw FontcError::outputMissing(job.outputFileURL);
    // One rename: readers see the old binary or the new one, never a partial file.
    fs::rename(job.outputFileURL, job.liveBinaryURL);
}

std::optional<fs::path> fontcExecutable() {
    if (const char* chosen = std::getenv("KN_FONTC"); chosen && *chosen) {
        if (paths::fileExists(chosen)) return fs::path(chosen);
        // A chosen path that doesn't exist gives no compiler rather than falling back to the
        // installed one; an empty variable counts as unset.
        return std::nullopt;
    }
    const auto programs = installation::libexecFolder();
    if (!programs) return std::nullopt;
    const fs::path beside = *programs / "fontc";
    if (paths::fileExists(beside)) return beside;
    return std::nullopt;
}

}  // namespace kn
