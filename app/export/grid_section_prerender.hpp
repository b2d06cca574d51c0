#pragma once
// Glyph grid sections on the proof engine route: the application writes a temporary grid PDF of
// each glyph grid section of each proof, whose pages its own glyph grid draws where the engine
// places them, and the engine receives the proofs with those sections replaced by image sections
// that show all pages of the files.
#include <filesystem>
#include <memory>
#include <stop_token>
#include <vector>

#include "app/export/font_lexicon_production.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/pdf/drawn_pdf_pages.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::grid_section_prerender {

// "<proof id> <proof index> <section id>.pdf" in the folder.
std::filesystem::path gridPDFPath(const std::filesystem::path& folder, const Proof& proof, size_t proofIndex,
                                  const ProofSection& section);

// The image section that stands for a glyph grid section: its id and name, active, no header
// avoidance, no margin, full opacity, the grid section's header labels, all pages of the file.
ProofSection replacementImageSection(const ProofSection& gridSection, const std::filesystem::path& file);

// The top margin of a grid page in points: the label spacing when the section shows its header or
// overview labels (else the margin without header), plus the header band when it shows its header.
double gridTopMargin(const ProofSection& section, const ProofSettings& settings, bool multiLineHeader);

// Writes a PDF at path with the section's grid pages (an empty text shows all glyphs of the font),
// each of its size and blank, and keeps what draws them: while the registration lives, a drawing
// that places a page of the file, as it was written, has the page drawn there through the canvas
// (drawn_pdf_pages.hpp), its fonts under their own names, so each grid is drawn once. The pages are
// for one drawing (PlacedIn::oneDrawing): what draws them, the lexicon with it, goes once the
// drawing that placed them is written. A reader that is not the program, or a file changed since,
// reads the file as it is. Nothing is written
// when the file cannot be made or no page comes back, and the registration is then empty; a stop
// ends the file before the next page, keeping the pages counted.
drawn_pdf_pages::Registration writeDrawnGlyphGridPDF(const ProofSection& section,
                                                     std::shared_ptr<const FontLexicon> lexicon,
                                                     SlantedSideBearingOrigin slantOrigin, const ProofSettings& settings,
                                                     bool multiLineHeader, const std::filesystem::path& path,
                                                     std::stop_token stop = {});

struct Prerendered {
    std::vector<Proof> proofs;                 // what the engine generates
    std::vector<std::filesystem::path> files;  // temporary grid PDFs, in the order they were written
    // The files' pages, drawn again when the engine places them, for as long as these live.
    std::vector<drawn_pdf_pages::Registration> drawnFiles;
};

// The glyph grid stage: one render job per glyph grid section that has its values and its font
// lexicon (the default font at the section's size and side-bearing mode); only those sections are
// replaced, so that a section without a file reaches the engine as the glyph grid section it was.
Prerendered renderGlyphGridSections(const std::vector<Proof>& proofs, std::shared_ptr<const FontLexicons> lexicons,
                                    const std::filesystem::path& folder, bool multiLineHeader, Executor& executor,
                                    std::stop_token stop = {});

// The style whose id is the collection's default id; none when unset or no style has it.
std::optional<ProofFont> defaultFont(const Proof& proof);

// The proofs as the lexicon order reads them: a section shows the fonts that its proof, holding only
// that section, needs for export.
std::vector<ProofForLexicons> lexiconProofs(const std::vector<Proof>& proofs);

// The whole step: the lexicon order of the proofs, the lexicons, then the glyph grid stage. Without
// glyph grid sections the proofs come back unchanged and no file is written.
Prerendered prerenderGlyphGridSections(const std::vector<Proof>& proofs, bool multiLineHeader, Executor& executor,
                                       const std::filesystem::path& folder, std::stop_token stop = {});

}  // namespace kn::grid_section_prerender
