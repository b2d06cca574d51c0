#include "app/export/layout_engine_export.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/attributes/layout_lexicon.hpp"
#include "app/export/export_destination.hpp"
#include "app/export/font_lexicon_requirements.hpp"
#include "app/export/proof_engine_route.hpp"
#include "app/fonts/font_file_check.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/layout/coordinator/text_layout_coordinator.hpp"
#include "app/layout/font_cache.hpp"
#include "app/layout/page_renderer.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/export_page_drawing.hpp"
#include "app/rendering/page_header_drawing.hpp"
#include "app/rendering/section_layout_dispatcher.hpp"
#include "app/rendering/section_left_out.hpp"
#include "app/rendering/section_text_content.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/text/shaping_cache.hpp"

namespace kn {

namespace fs = std::filesystem;
namespace ilr = image_layout_rendering;

const std::string& pdfCreatorInfo() {
    static const std::string creator = [] {
        const auto info = ApplicationInformation::read(Bundle::main());
        std::string text = info.appName + " " + info.appVersion.value_or("");
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }();
    return creator;
}

namespace {

// Lets go of what the pages were drawn with and the PDF does not need: the layout engine's fonts of
// large files (FontCache::largeFileBytes). Glyph grid pages store no display texts of glyph names
// (their drawing pauses the storing), so the cached texts of the preview stay.
void releaseDrawingCaches() { FontCache::shared().removeFontsOfLargeFiles(FontCache::largeFileBytes); }

fs::path exportFolder(const Proof& proof, const LayoutEngineExportOptions& options) {
    if (options.exportFolder) return *options.exportFolder;
    if (const auto& folder = proof.settings.exportedFiles.exportFolder) return folder->url;
    if (const auto folder = ExportedFileSettings::defaultExportFolder()) return folder->url;
    return fs::temp_directory_path();
}

// Each section's header and label texts, in the fonts' information as the export copy holds it
// (reloaded from their files when the copy was made), and the header arrangement chosen for the
// whole proof.
std::pair<HeaderContentsBySection, bool> headerContents(const Proof& proof,
                                                        const std::optional<std::string>& documentName) {
    // The texts ask after each font file several times.
    const paths::FileStatusScope statuses;
    const auto data = proof_header_data::headerAndLabelContentsInSectionOrder(
        proof, documentName, section_label_contents::labelContentsBySection(proof));
    HeaderContentsBySection contents;
    const auto& sections = proof.sections.items;
    for (size_t index = 0; index < sections.size() && index < data.allSectionHeadersAndLabels.size(); ++index) {
        if (const auto& entry = data.allSectionHeadersAndLabels[index]) contents[sections[index].id] = *entry;
    }
    return {std::move(contents), data.headerLayout == ProofHeader::Layout::multiLine};
}

// What the export leaves out, said on the console and kept for the result, once per text.
class LeftOutNotes {
public:
    explicit LeftOutNotes(LayoutEngineExportResult& result) : result_(result) {}

    void add(const ProofSection& section, const section_left_out::Note& fact) {
        std::string note = section_left_out::sectionLine(section, fact);
        if (std::find(result_.leftOut.begin(), result_.leftOut.end(), note) != result_.leftOut.end()) return;
        console::printLine(note);
        result_.leftOut.push_back(std::move(note));
        result_.leftOutFacts.push_back(fact);
    }

    // A note about the whole proof rather than one section: the styles of a font file it leaves out.
    void add(const std::string& note, size_t styles) {
        if (std::find(result_.leftOut.begin(), result_.leftOut.end(), note) != result_.leftOut.end()) return;
        console::printLine(note);
        result_.leftOut.push_back(note);
        result_.leftOutFacts.push_back({.text = note, .styles = std::max<size_t>(styles, 1)});
    }

    // A note about one style of the proof: an axis value it is not drawn at.
    void addAxisValue(const std::string& note) {
        if (std::find(result_.leftOut.begin(), result_.leftOut.end(), note) != result_.leftOut.end()) return;
        console::printLine(note);
        result_.leftOut.push_back(note);
        result_.leftOutFacts.push_back({.text = note, .axisValues = 1});
    }

private:
    LayoutEngineExportResult& result_;
};

// The axis values of the styles drawn (the default style, and every active style when a style
// comparison shows them) that the fonts cannot take as set: clamped to an axis's range, or of no
// axis of the font. Each is said once.
void noteAxisValuesNotDrawnAsSet(const Proof& proof, const ProofFont& defaultStyle,
                                 const std::vector<ProofFont>& activeFonts, LeftOutNotes& notes) {
    std::vector<const ProofFont*> drawn{&defaultStyle};
    const auto sections = proof.sections.activeSections();
    if (std::any_of(sections.begin(), sections.end(),
                    [](const ProofSection& s) { return s.layout() == LayoutType::styleComparison; })) {
        for (const auto& font : activeFonts) drawn.push_back(&font);
    }
    for (const ProofFont* font : drawn) {
        if (!font->hasAxisValues()) continue;
        const auto descriptor = ilr::fontStyleDescriptor(*font, 12, {});
        const auto face = descriptor ? FontCache::shared().font(*descriptor) : std::nullopt;
        if (!face) continue;
        for (const auto& sentence : section_left_out::axisValuesNotDrawnAsSet(*font, *face)) notes.addAxisValue(sentence);
    }
}

// The proof's active fonts whose files are there but do not read as fonts (not a font file, a
// damaged one): they are left out, never drawn in a substitute, and the result says so.
void noteUnusableFontFiles(const Proof& proof, LeftOutNotes& notes) {
    // One note a file, counting the active styles it leaves out.
    std::vector<std::pair<std::string, size_t>> files;
    for (const auto& font : ProofFontCollection::activeFonts(proof.fonts.styles())) {
        if (!font.binaryURL) continue;
        if (const auto problem = font_file_check::problem(*font.binaryURL)) {
            const std::string note = "The font file " + font_file_check::describe(*font.binaryURL, *problem) +
                                     "; the font is left out of the proof.";
            const auto found = std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == note; });
            if (found == files.end()) {
                files.emplace_back(note, 1);
            } else {
                ++found->second;
            }
        }
    }
    for (const auto& [note, styles] : files) notes.add(note, styles);
}

int64_t drawTextPages(const ExportPageContext& context, const ProofSection& section, const ProofFont& defaultStyle,
                      const std::vector<ProofFont>& activeFonts, TextLayoutCoordinator& coordinator,
                      int64_t firstPageNumber, LeftOutNotes& notes, std::stop_token stop) {
    static const std::vector<std::string> noLabels;
    const auto entry = context.header.contents.find(section.id);
    const auto& fontInfoLabels = entry != context.header.contents.end() ? entry->second.fontInfoLabels : noLabels;
    const auto request = ilr::layoutConfiguration(
        {section, defaultStyle, activeFonts, context.settings, context.header.multiLine, 0, fontInfoLabels},
        ilr::sectionLabelTexts());
    if (!request) {
        console::printLine("Failed to build layout config for " + layout_type::lexicon(section.layout()).name +
                           " section.");
        notes.add(section, {"the section could not be laid out and is left out.", 0, false, false, true});
        return 0;
    }
    // The section's display text, as its layout content keeps it.
    const std::u16string& text = request->second.originalText();
    // A linked document that cannot be read: the text last read from it is drawn, else nothing.
    if (const auto unread = section_left_out::unreadableDocument(section, section_left_out::showsText(text))) {
        notes.add(section, *unread);
        if (unread->sectionLeftOut) return 0;
    }
    const auto facts = section_left_out::whatTheTextLeavesOut(section, text, defaultStyle, activeFonts);
    for (const auto& fact : facts) notes.add(section, fact);
    // Pagination and drawing lay the same texts out: what the one shapes, the other finds. The
    // shaped text is let go of with the section.
    const text::ShapingCacheScope shaping;
    const auto result = coordinator.perform([&](TextLayoutCoordinator& on) {
        return on.layoutSynchronously(request->first, request->second, stop);
    });
    if (stop.stop_requested()) return 0;
    const bool textLeftOutWhole = std::any_of(facts.begin(), facts.end(), [&](const auto& fact) {
        return fact.wholeFont && section.layout() != LayoutType::styleComparison;
    });
    if (!textLeftOutWhole && section_left_out::showsText(text)) {
        if (section_left_out::pagesShowNoText(result.pages)) {
            notes.add(section, section_left_out::cannotFitNote());
        } else if (section.layout() == LayoutType::waterfall) {
            for (const auto& cut : section_left_out::rowsThatNoPageHolds(section, result.pages, result.isComplete)) {
                notes.add(section, cut);
            }
        } else {
            for (const auto& cut : section_left_out::columnsCutAtThePage(section, request->second, result.pages)) {
                notes.add(section, cut);
            }
            if (const auto cut = section_left_out::continuousTextCut(section, request->second, result.pages)) {
                notes.add(section, *cut);
            }
        }
    }
    int64_t pageNumber = firstPageNumber;
    for (const auto& page : result.pages) {
        Canvas& canvas = context.document.beginPage(context.pageSize);
        page_renderer::draw(page, request->first, canvas, context.pageSize, FontCache::shared());
        drawPageHeader(canvas, section, pageNumber, context.header, context.pageSize);
        context.document.endPage();
        ++pageNumber;
    }
    return pageNumber - firstPageNumber;
}

// A big face is drawn from a copy of the glyphs prepared before it is first drawn (see
// Font::prepareGlyphs): the glyphs of every section's text are prepared before the first section is
// drawn, so that the PDF embeds one font of each face rather than one more for each section that
// brings glyphs of its own. Nothing is prepared when a section shows every glyph. The fonts are
// returned to be kept while the sections are drawn.
std::vector<Font> prepareGlyphsOfSections(const Proof& proof, const std::vector<ProofFont>& activeFonts) {
    DistilledContent needed;
    for (const auto& section : proof.sections.activeSections()) {
        if (section.layout() == LayoutType::image) continue;
        const DistilledContent content = font_lexicon_requirements::sectionContent(section);
        if (content.allGlyphs) return {};
        needed.merge(content);
    }
    std::vector<Font> fonts;
    for (const auto& proofFont : activeFonts) {
        const auto font = proofFont.ctFontFromBinary(12);
        if (!font) continue;
        std::vector<GlyphID> glyphs;
        for (const char32_t c : needed.characters)
            if (const GlyphID glyph = font->glyphForCharacter(c)) glyphs.push_back(glyph);
        for (const auto& name : needed.glyphNames)
            if (const auto glyph = font->glyphWithName(name)) glyphs.push_back(*glyph);
        for (const GlyphID glyph : needed.glyphIDs)
            if (glyph < font->glyphCount()) glyphs.push_back(glyph);
        font->prepareGlyphs(glyphs);
        fonts.push_back(*font);
    }
    return fonts;
}

// Draws the proof's active sections one after another, from the first page on.
void drawSections(const ExportPageContext& context, const Proof& proof, const ProofFont& defaultStyle,
                  const std::vector<ProofFont>& activeFonts, TextLayoutCoordinator& coordinator, LeftOutNotes& notes,
                  std::stop_token stop) {
    // The sections' texts are processed with lexicons of the proof's fonts, made once for all, and
    // their fonts are taken from the font cache once: both are let go of before the PDF is written.
    // The font and image files are read, never changed, meanwhile: each is asked after once.
    const paths::FileStatusScope statuses;
    const ilr::TextLexiconScope lexicons;
    const FontCache::LookupScope fonts(FontCache::shared());
    const std::vector<Font> prepared = prepareGlyphsOfSections(proof, activeFonts);
    int64_t pageNumber = 1;
    for (const auto& section : proof.sections.activeSections()) {
        // A section that cannot be drawn (its image unreadable midway, a value no page can hold)
        // is left out; the others are exported.
        try {
            switch (section.layout()) {
                case LayoutType::image: {
                    // A page sequence always has a page: none drawn means no usable image file.
                    const int64_t pages = drawImagePages(context, section, pageNumber);
                    if (pages == 0) notes.add(section, section_left_out::imageLeftOut(section));
                    pageNumber += pages;
                    break;
                }
                case LayoutType::glyphGrid: {
                    const int64_t pages = drawGlyphGridPages(context, section, defaultStyle, proof.fonts.slantOrigin,
                                                             pageNumber, stop);
                    if (pages == 0 && !stop.stop_requested()) {
                        notes.add(section, {"the font information could not be read; the section is left out.", 0,
                                            false, false, true});
                    }
                    pageNumber += pages;
                    break;
                }
                default:
                    pageNumber += drawTextPages(context, section, defaultStyle, activeFonts, coordinator, pageNumber,
                                                notes, stop);
                    break;
            }
        } catch (const std::exception& error) {
            notes.add(section, {std::string("it could not be drawn (") + error.what() + "); the section is left out.", 0,
                                false, false, true});
            if (context.document.hasOpenPage()) context.document.endPage();
            pageNumber = context.document.pageCount() + 1;
        }
    }
}

// Where a PDF goes that cannot reach its export folder: beside the proof, else the home folder.
std::vector<fs::path> keptFolders(const LayoutEngineExportOptions& options) {
    std::vector<fs::path> folders;
    if (options.proofDocumentFile) folders.push_back(options.proofDocumentFile->parent_path());
    folders.push_back(paths::homeFolder());
    return folders;
}

}  // namespace

void LayoutEngineExportResult::fail(std::string reason) {
    console::printLine(reason);
    allSucceeded = false;
    failures.push_back(std::move(reason));
}

LayoutEngineExportResult exportWithLayoutEngine(const Proof& original, const LayoutEngineExportOptions& options) {
    console::printLine("Exporting the PDF with the application's layout engine...");
    LayoutEngineExportResult result;
    const auto proofs = proof_engine_route::proofsToRender(original, options.startDate.value_or(Date::now()));
    std::optional<std::string> documentName;
    if (options.proofDocumentFile) documentName = options.proofDocumentFile->stem().string();
    const auto [headerTexts, multiLine] = headerContents(original, documentName);

    for (size_t proofIndex = 0; proofIndex < proofs.size(); ++proofIndex) {
        if (options.stop.stop_requested()) break;
        const Proof& proof = proofs[proofIndex];
        LeftOutNotes notes(result);
        noteUnusableFontFiles(proof, notes);
        const auto defaultStyle = proof.fonts.defaultStyle();
        if (!defaultStyle) {
            result.fail("The proof has no font to export with.");
            continue;
        }
        if (defaultStyle->binaryURL && (ProofFontCollection::hasUnusableFile(*defaultStyle) ||
                                        (!defaultStyle->info() && !defaultStyle->ctFontFromBinary(12)))) {
            // A file that is no font (or a font its reader refuses) would be set in a substitute. A
            // binary exported moments ago has no stored information yet but reads as a font.
            result.fail("The font file \u201c" + defaultStyle->binaryURL->filename().string() +
                        "\u201d cannot be read as a font.");
            continue;
        }
        const auto points = proof.settings.pageSize.sizeInPoints();
        const Size pageSize{points.width, points.height};
        if (!PdfDocument::isValidPageSize(pageSize)) {
            std::ostringstream size;
            size << pageSize.width << " \u00D7 " << pageSize.height;
            result.fail("The page size " + size.str() +
                        " pt is not valid for drawing: pages are 1 to 14,400 points a side.");
            continue;
        }
        const std::string fileName =
            proof.settings.exportedFiles.fileName.empty() ? "Font Proof" : proof.settings.exportedFiles.fileName;
        const fs::path folder = exportFolder(proof, options);
        const fs::path temporary = fs::temp_directory_path() / (Uuid::random().uuidString() + ".pdf");

        std::optional<PdfDocument> document;
        try {
            document.emplace(temporary, PdfDocumentOptions{pdfCreatorInfo(), fileName, true, pageSize});
        } catch (const std::exception& error) {
            result.fail(std::string("The PDF could not be started: ") + error.what());
            continue;
        }

        TextLayoutCoordinator coordinator;
        const auto activeFonts = ProofFontCollection::activeAvailableFonts(proof.fonts.styles());
        const auto& settings = proof.settings;
        const auto header = PageHeaderSetup::make(
            settings, makePageHeaderFont(settings.labels, defaultStyle),
            settings.header.dateTimeIsOn() ? std::optional<std::string>(settings.headerDateString()) : std::nullopt,
            multiLine, headerTexts, proofIndex);
        const ExportPageContext context{*document, pageSize, settings, header};

        noteAxisValuesNotDrawnAsSet(proof, *defaultStyle, activeFonts, notes);
        drawSections(context, proof, *defaultStyle, activeFonts, coordinator, notes, options.stop);
        if (options.stop.stop_requested()) {
            // A stopped export leaves nothing behind: the unfinished PDF goes.
            try {
                document->close();
            } catch (const std::exception&) {
            }
            std::error_code removal;
            fs::remove(temporary, removal);
            break;
        }
        // A proof whose sections give no page gets one blank page of its size.
        const int64_t pages = std::max(document->pageCount(), 1);
        // Cairo writes the font subsets from the faces it drew with, which hold their own copies of
        // the bytes: what only the drawing needed goes first (a CJK face's file of 19 MB), so that
        // it is not held beside the fonts being written.
        releaseDrawingCaches();
        try {
            document->close();
        } catch (const std::exception& error) {
            result.fail(std::string("The PDF could not be written: ") + error.what());
            // The unfinished PDF is of no use to anyone.
            std::error_code removal;
            fs::remove(temporary, removal);
            continue;
        }

        auto placement = export_destination::placeInExportFolder(temporary, folder, fileName, keptFolders(options));
        if (!placement.file) {
            result.fail(placement.problem);
            continue;
        }
        result.exportedFiles.push_back(*placement.file);
        result.pageCounts.push_back(pages);
        if (placement.keptElsewhere) {
            result.keptElsewhere.push_back(*placement.file);
            result.keptElsewhereNotes.push_back(std::move(placement.problem));
        }
    }
    return result;
}

}  // namespace kn
