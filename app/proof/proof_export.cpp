/*
 * Settles what an export needs before PDFs are made: a folder, a usable font, the file names and
 * the fonts to keep. Functions that take a const proof only compute or print, while those that
 * take a mutable one write their result back into its settings or font collection. Style lists are
 * changed as copies and handed back through setStyles. The multiplePDFs setting steers most
 * choices: with one PDF the default font leads, with several the whole collection counts.
 * fontIDsToPrepare is the single place that decides which fonts are in use, and both the console
 * lists and keepOnlyFontsInUse rest on it.
 */
#include "app/proof/proof_export.hpp"

#include <algorithm>
#include <functional>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "app/foundation/console.hpp"
#include "app/foundation/string_extensions.hpp"
#include "platform/native/core/locale.hpp"

namespace kn::proof_export {

namespace {

// A stored folder is not enough: it may have been moved or deleted since it was chosen, so its
// existence is checked on each call.
bool folderIsReachable(const Proof& proof) {
    const auto& folder = proof.settings.exportedFiles.exportFolder;
    return folder && url::fileExists(folder->url);
}

// Gives a copy of the style whose identifier is the default one. None covers two cases: no default
// is set, or the identifier matches no style in the collection.
std::optional<ProofFont> defaultFont(const Proof& proof) {
    const auto& id = proof.fonts.defaultID;
    if (!id) return std::nullopt;
    for (const auto& font : proof.fonts.styles()) {
        if (font.id == *id) return font;
    }
    return std::nullopt;
}

// The pattern is fixed, but the locale still matters, as it may bring its own digits. An ICU
// failure while the format is built gives an empty string.
std::string formatted(Date date, const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern), Locale::current().icuLocale(), status);
    if (U_FAILURE(status)) return {};
    // The format takes ownership of the new time zone, so nothing here deletes it.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(TimeZone::current().identifier())));
    icu::UnicodeString text;
    // ICU counts dates in milliseconds since 1970, hence the factor on the seconds of unixTime.
    format.format(date.unixTime() * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace

// The proof changes only on a confirmed choice that names a folder; a cancelled panel or an empty
// chooser leaves its settings as they were and gives false.
bool askForExportFolder(Proof& proof, const FolderChooser& chooser) {
    if (folderIsReachable(proof)) return true;
    if (!chooser) return false;
    const auto choice = chooser();
    if (!choice.confirmed || !choice.folder) return false;
    proof.settings.exportedFiles.exportFolder = LinkedFile{*choice.folder};
    return true;
}

// The folder is settled before the fonts, so a false result can still leave a newly chosen folder
// in the proof.
bool prepareForExport(Proof& proof, const FolderChooser& chooser) {
    if (!folderIsReachable(proof) && !askForExportFolder(proof, chooser)) return false;
    const bool severalPDFs = proof.settings.exportedFiles.multiplePDFs;
    const auto current = defaultFont(proof);
    // A usable default is left alone for a single PDF. Otherwise the first available style is
    // needed, either to replace the default or, with several PDFs, as proof that something can be
    // exported.
    if (current && current->sourceIsAvailable() && !severalPDFs) return true;
    const auto firstAvailable = proof.fonts.firstAvailableStyle();
    // Several PDFs keep their default style, but an export of no usable font would make nothing.
    if (severalPDFs) return firstAvailable.has_value();
    if (!firstAvailable) return false;
    proof.fonts.defaultID = firstAvailable->id;
    return true;
}

std::optional<std::string> exportDateText(const Proof& proof, Date date) {
    const auto& files = proof.settings.exportedFiles;
    if (files.addDate && files.addTime) return formatted(date, "yyyy-MM-dd") + " - " + formatted(date, "HH.mm.ss");
    if (files.addDate) return formatted(date, "yyyy-MM-dd");
    if (files.addTime) return formatted(date, "HH.mm.ss");
    return std::nullopt;
}

// Pieces are collected in their final order, with absent ones as none so that the join adds no
// stray blank. With the name "Proof", pdfIndex 1, family "Sans" and style "Bold", the suffix
// placement gives "Proof 2 Sans Bold" and the other one "2 Sans Bold Proof".
std::string exportFileName(const Proof& proof, int64_t pdfIndex, bool singlePDF, Date date) {
    const auto& files = proof.settings.exportedFiles;
    const auto font = defaultFont(proof);
    std::vector<std::optional<std::string>> pieces;
    const std::optional<std::string> fileName =
        files.fileName.empty() ? std::nullopt : std::optional<std::string>(files.fileName);
    const bool suffix = files.dynamicInfoPlacement == ExportedFileSettings::FileNameAdditionPlacement::suffix;
    if (suffix) pieces.push_back(fileName);
    // pdfIndex counts from 0 and the name from 1. An unset addPDFNumber counts as true, so numbers
    // disappear only when switched off or for a single PDF.
    if (!singlePDF && files.addPDFNumber.value_or(true)) pieces.push_back(std::to_string(pdfIndex + 1));
    if (files.addFamilyName && font) pieces.push_back(font->familyName());
    if (files.addStyleName && font) pieces.push_back(font->displayStyleName());
    pieces.push_back(exportDateText(proof, date));
    if (!suffix) pieces.push_back(fileName);
    std::string joined;
    for (const auto& piece : pieces) {
        if (!piece) continue;
        if (!joined.empty()) joined += ' ';
        joined += *piece;
    }
    // Family and style names come from font files: a "/" or ".." must not send the PDF elsewhere.
    return string::sanitizedFileName(joined, "-").value_or("Font Proof");
}

std::vector<Proof> proofsWithFinalFileNames(const std::vector<Proof>& proofs, bool numbered, Date date) {
    std::vector<Proof> named;
    for (size_t i = 0; i < proofs.size(); ++i) {
        Proof copy = proofs[i];
        auto& files = copy.settings.exportedFiles;
        // Without numbering the index is a mere placeholder, because passing singlePDF as true
        // leaves the number out.
        files.fileName = exportFileName(proofs[i], numbered ? static_cast<int64_t>(i) : 0, !numbered, date);
        // The stored name already contains these pieces; left on, they would be added a second
        // time when a name is built from the copy.
        files.addStyleName = files.addFamilyName = files.addDate = files.addTime = false;
        named.push_back(std::move(copy));
    }
    return named;
}

// Early exits handle no usable font and exactly one active available font, which is taken even
// when the default is another. After that, several PDFs need all available fonts. A single PDF
// needs the default, plus all available ones when a style comparison is active.
std::set<Uuid> fontIDsToPrepare(const Proof& proof) {
    const auto& styles = proof.fonts.styles();
    const auto available = ProofFontCollection::activeAvailableFonts(styles);
    const auto current = defaultFont(proof);
    const bool defaultAvailable = current && current->sourceIsAvailable();
    if (available.empty() && !defaultAvailable) return {};
    if (available.size() == 1) return {available.front().id};
    const auto active = proof.sections.activeSections();
    const bool multiple = proof.settings.exportedFiles.multiplePDFs;
    const bool comparison = proof.sections.hasActiveStyleComparison();
    const bool others = proof.sections.hasActiveNonStyleComparison();
    bool needDefault = !multiple;
    bool needAll = multiple || comparison;
    // With one PDF and no section besides comparisons, the default font is needed only for labels
    // set in the current font. Comparisons with that label option off therefore give just the
    // available fonts.
    if (!multiple && !others) {
        needDefault = proof.settings.labels.currentFont;
        needAll = comparison;
    }
    std::set<Uuid> ids;
    // With no active section both this block and the next run, so the result does not end up empty
    // merely because nothing is laid out yet.
    if (needDefault || active.empty()) {
        if (auto style = proof.fonts.defaultStyle()) ids.insert(style->id);
    }
    if (needAll || active.empty()) {
        for (const auto& font : available) ids.insert(font.id);
    }
    return ids;
}

// Walks the collection rather than the identifiers, since the set is ordered by identifier and
// would lose the fonts' own order.
std::vector<ProofFont> fontsToPrepare(const Proof& proof) {
    const auto ids = fontIDsToPrepare(proof);
    std::vector<ProofFont> fonts;
    for (const auto& font : proof.fonts.styles()) {
        if (ids.contains(font.id)) fonts.push_back(font);
    }
    return fonts;
}

namespace {

void printFontList(const std::vector<ProofFont>& fonts, const std::function<std::string(const ProofFont&)>& lineOf) {
    std::string lines;
    for (const auto& font : fonts) {
        if (!lines.empty()) lines += '\n';
        lines += lineOf(font);
    }
    console::printLine("\nFonts In Use:\n" + string::indented(lines, 1) + "\n");
}

}  // namespace

void keepOnlyFontsInUse(Proof& proof) {
    auto fonts = fontsToPrepare(proof);
    printFontList(fonts, [](const ProofFont& font) {
        return font.familyName().value_or("") + " " + font.styleName().value_or("");
    });
    // The list is moved away here, so printing has to come first.
    proof.fonts.setStyles(std::move(fonts));
}

void printFontsInUse(const Proof& proof) {
    printFontList(fontsToPrepare(proof), [](const ProofFont& font) {
        if (const auto style = font.projectStyleIdentity()) return style->description();
        if (font.binaryURL) return font.binaryURL->filename().string();
        return font.displayName();
    });
}

// With fonts A, B, C and default C, a single PDF gets C, A, B. Without a default the order stays
// untouched.
void arrangeFontsForExport(Proof& proof) {
    auto& collection = proof.fonts;
    auto fonts = collection.styles();
    if (proof.settings.exportedFiles.multiplePDFs) {
        collection.sortStyles(fonts);
        collection.setStyles(std::move(fonts));
        return;
    }
    if (!collection.defaultID) return;
    const Uuid first = *collection.defaultID;
    // The stable variant is what keeps the remaining fonts in their relative order.
    std::stable_partition(fonts.begin(), fonts.end(), [&](const ProofFont& font) { return font.id == first; });
    // Automatic sorting would put the default font back in its sorted place.
    const bool sorting = collection.sortActively;
    collection.sortActively = false;
    collection.setStyles(std::move(fonts));
    // The user's sorting choice is restored, as it was suspended only for the call above.
    collection.sortActively = sorting;
}

// Does nothing unless an active glyph grid without text exists. The flags are set on a copy, and
// setStyles is called only if some font was marked.
void markFontsWithAllGlyphsUsed(Proof& proof) {
    auto fonts = proof.fonts.styles();
    if (fonts.empty() || !proof.sections.hasActiveGlyphGridWithoutText()) return;
    const bool multiple = proof.settings.exportedFiles.multiplePDFs;
    bool changed = false;
    for (auto& font : fonts) {
        if (multiple || (proof.fonts.defaultID && font.id == *proof.fonts.defaultID)) {
            font.allGlyphsUsed = true;
            changed = true;
        }
    }
    if (changed) proof.fonts.setStyles(std::move(fonts));
}

}  // namespace kn::proof_export
