#pragma once
// One compile of a font-project style with fontc: every path fixed, the command line, and the
// child process with the checks after it ends and the move of the result into "current.ttf".
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts/font_compiler.hpp"

namespace kn {

struct FontcJob {
    url::Url sourceURL;
    url::Url buildDir;       // "build" in the style's export folder
    url::Url outputFileURL;  // "font.ttf" in buildDir, where fontc writes
    url::Url liveBinaryURL;  // "current.ttf" in the style's export folder
    FontcExportOptions options;

    // None for a source that is a font file (it has no export folder).
    static std::optional<FontcJob> make(const FontcCompileRequest& request);
    // "--build-dir", buildDir, "-o", output, the options' arguments, the source.
    std::vector<std::string> arguments() const;
};

// "--no-production-names", "--skip-features", "--glyph-name-filter" F and the extra arguments, as
// the options ask.
std::vector<std::string> commandLineArguments(const FontcExportOptions& options);

// Runs fontc for the job and moves its output onto the live binary in one rename. Throws
// FontcError (compileFailed: a non-zero exit, or a signal as 128 + its number, with the log;
// outputMissing), CancellationError when the stop was requested and the child ended by a signal,
// or std::system_error / std::filesystem::filesystem_error.
void runProcess(const FontcJob& job, const std::filesystem::path& executable, std::stop_token stop = {});

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string validUTF8(std::string_view bytes);

// $KN_FONTC when set, else libexec/kerniva/fontc beside the bin folder of this program, when it
// exists; looked up at each call.
std::optional<std::filesystem::path> fontcExecutable();

}  // namespace kn
