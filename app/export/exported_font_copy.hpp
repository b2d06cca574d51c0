#pragma once
// Debug copies of the fonts that the companion plug-in exported for a PDF export, made when the
// user default "copyExportedProofFonts" is on: copied into "~/Desktop/Exported Proof Fonts/" under
// their own names. Nothing is overwritten or removed; failures are console lines only.
#include <string_view>
#include <vector>

#include "app/export/export_result.hpp"

namespace kn {

inline constexpr std::string_view copyExportedProofFontsKey = "copyExportedProofFonts";

// "~/Desktop/Exported Proof Fonts/".
url::Url exportedProofFontsFolder();
// Creates the folder when nothing is there (not its parents) and copies each result's binary into
// it, in result order; a folder that cannot be made ends the copy, a file that cannot be copied is
// skipped.
void copyExportedFontsInto(const std::vector<ExportResult>& results, const url::Url& folder);
void copyExportedFontsToDesktop(const std::vector<ExportResult>& results);
// Copies one file into the folder under its own name; a failure is printed.
void copyExportedFont(const url::Url& source, const url::Url& folder);

}  // namespace kn
