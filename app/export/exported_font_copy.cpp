/*
 * Copies exported font binaries into a folder for debugging, one at a time, and prints what goes
 * wrong instead of passing it on. copyExportedFontsToDesktop only picks the folder;
 * copyExportedFontsInto makes it if needed and hands each binary to copyExportedFont.
 */
#include "app/export/exported_font_copy.hpp"

#include <filesystem>
#include <system_error>

#include "app/foundation/console.hpp"
#include "platform/native/files/atomic_file.hpp"

namespace kn {

namespace fs = std::filesystem;

url::Url exportedProofFontsFolder() { return url::fromUserPath("~/Desktop/Exported Proof Fonts/", true); }

void copyExportedFontsInto(const std::vector<ExportResult>& results, const url::Url& folder) {
    if (!url::fileExists(folder)) {
        std::error_code error;
        // The overload with an error code reports a missing parent folder here rather than
        // throwing.
        fs::create_directory(folder, error);
        if (error) {
            console::printLine("Failed to create the Exported Proof Fonts folder for debugging purposes.\n\t" +
                               error.message());
            return;
        }
    }
    for (const auto& result : results)
        if (result.fontBinaryFile) copyExportedFont(*result.fontBinaryFile, folder);
}

void copyExportedFontsToDesktop(const std::vector<ExportResult>& results) {
    copyExportedFontsInto(results, exportedProofFontsFolder());
}

void copyExportedFont(const url::Url& source, const url::Url& folder) {
    const std::string name = source.filename().string();
    // An earlier copy is never overwritten, and a copy that fails part way leaves nothing.
    try {
        // A false return means the name is taken, which also happens when two results carry the
        // same file name: the first copy stays. Exceptions are caught below, so the caller's loop
        // goes on to the next font.
        if (!files::copyFileToNewPath(source, folder / name)) {
            console::printLine("Failed to copy the exported font " + name + " for debugging purposes.\n\tThe folder " +
                               folder.string() + " has a file of that name already.");
        }
    } catch (const std::exception& error) {
        console::printLine("Failed to copy the exported font " + name + " for debugging purposes.\n\t" + error.what());
    }
}

}  // namespace kn
