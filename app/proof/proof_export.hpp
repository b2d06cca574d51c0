#pragma once
// What a proof does before its PDFs are made: finding a reachable export folder, making sure a font
// can be used, and naming each PDF.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/foundation/date_helpers.hpp"
#include "app/proof/proof.hpp"

namespace kn::proof_export {

// The answer of the folder panel ("Choose where to export the proof PDF.", prompt "Export").
struct FolderChoice {
    bool confirmed = false;
    std::optional<url::Url> folder;  // none: the panel gave no location
};
using FolderChooser = std::function<FolderChoice()>;

// True when the proof has a reachable export folder, asking the chooser when it has none.
bool askForExportFolder(Proof& proof, const FolderChooser& chooser);
// True when the export can go on: a reachable folder, and a usable default style (the first
// available style becomes the default when needed). With several PDFs a missing default style is
// kept, but some font of the proof must be usable.
bool prepareForExport(Proof& proof, const FolderChooser& chooser);

// The date and time part of a PDF's name ("2026-12-17 - 14.05.09"), none when neither is added;
// in the current locale and time zone.
std::optional<std::string> exportDateText(const Proof& proof, Date date);
// A PDF's file name without extension: the pieces the settings ask for, joined with blanks, made
// safe as a file name; "Font Proof" when nothing is left.
std::string exportFileName(const Proof& proof, int64_t pdfIndex, bool singlePDF, Date date);
// One copy per PDF with its final name written in and the dynamic pieces switched off.
std::vector<Proof> proofsWithFinalFileNames(const std::vector<Proof>& proofs, bool numbered, Date date);

// The identifiers of the fonts the export needs: the default style and/or every active available
// font, by the number of PDFs, the layouts of the active sections and the labels' current font.
std::set<Uuid> fontIDsToPrepare(const Proof& proof);
// Those fonts in the collection's order.
std::vector<ProofFont> fontsToPrepare(const Proof& proof);
// Lists the fonts in use on the console and keeps only them.
void keepOnlyFontsInUse(Proof& proof);
// Lists the fonts in use on the console, each by its project style or its file name.
void printFontsInUse(const Proof& proof);
// Orders the fonts for an export: by the collection's sort criteria when several PDFs are made,
// else with the default font first (the others keep their order).
void arrangeFontsForExport(Proof& proof);
// Marks the fonts of which a section shows every glyph (all fonts with several PDFs, else the
// default style).
void markFontsWithAllGlyphsUsed(Proof& proof);

}  // namespace kn::proof_export
