#pragma once
// The PDF export with the application's own layout engine: one PDF of the proof, or one per style
// when the proof asks for several, each drawn page by page (text sections through the layout
// coordinator and the page renderer, image and glyph grid sections directly), every page with
// its header, written to a temporary file and then moved into the export folder. Problems are
// printed on the console and kept in the result; the affected PDF or section is skipped. A PDF that
// cannot reach the export folder (removed or not writable) is kept beside the proof, else in the
// home folder, and the temporary file never stays behind.
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/foundation/date_helpers.hpp"
#include "app/rendering/section_left_out.hpp"

namespace kn {

struct Proof;

struct LayoutEngineExportOptions {
    std::optional<url::Url> proofDocumentFile;  // names the proof in the headers
    std::optional<url::Url> exportFolder;       // replaces the proof's own export folder
    std::optional<Date> startDate;              // the date in the file names (default: now)
    std::stop_token stop;                       // checked before every PDF and every grid page
};

struct LayoutEngineExportResult {
    bool allSucceeded = true;
    std::vector<url::Url> exportedFiles;
    std::vector<int64_t> pageCounts;  // one per exported file
    // What the PDFs leave out of what the proof asks for (characters a font cannot show, fonts
    // without any of a text's characters, sections without their image or layout), one line each
    // naming its section, as printed while exporting.
    std::vector<std::string> leftOut;
    std::vector<section_left_out::Note> leftOutFacts;  // the same, one a line, without the section names
    // Why a PDF was not made or not placed (a page size no PDF holds, an unreadable default font,
    // a file that could not be written or moved, an export folder gone), one line each, as printed
    // while exporting. An export that did not succeed always says why here.
    std::vector<std::string> failures;
    // PDFs that could not reach the export folder and were kept elsewhere instead, and why, one line
    // each naming where ("The PDF could not be placed in “~/out”: …. The PDF was saved as “…”
    // instead."). A PDF kept elsewhere is made: it is no failure.
    std::vector<url::Url> keptElsewhere;
    std::vector<std::string> keptElsewhereNotes;

    // Prints the reason, keeps it and marks the export as not all succeeded.
    void fail(std::string reason);
};

// "Kerniva <short version>", made once.
const std::string& pdfCreatorInfo();

// Exports the export copy of a proof (its fonts' information already reloaded from their files).
LayoutEngineExportResult exportWithLayoutEngine(const Proof& proof, const LayoutEngineExportOptions& options);

}  // namespace kn
