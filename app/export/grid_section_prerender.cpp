#include "app/export/grid_section_prerender.hpp"

#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <string>

#include "app/attributes/layout_lexicon.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/proof_header.hpp"
#include "app/glyphgrid/glyph_grid_page_stream.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/proof/proof_export.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "app/units/multi_unit_margins.hpp"
#include "platform/native/core/free_memory.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/tasks/channel.hpp"

namespace kn::grid_section_prerender {

namespace {

using Kind = DesignAttributeType;

double inPoints(const MultiUnitMeasurement& measurement, const ProofSettings& settings) {
    return measurement[settings.units.layout].valueInPoints();
}

}  // namespace

std::optional<ProofFont> defaultFont(const Proof& proof) {
    if (!proof.fonts.defaultID) return std::nullopt;
    for (const auto& font : proof.fonts.styles()) {
        if (font.id == *proof.fonts.defaultID) return font;
    }
    return std::nullopt;
}

std::filesystem::path gridPDFPath(const std::filesystem::path& folder, const Proof& proof, size_t proofIndex,
                                  const ProofSection& section) {
    return folder / (proof.id.uuidString() + " " + std::to_string(proofIndex) + " " + section.id.uuidString() + ".pdf");
}

ProofSection replacementImageSection(const ProofSection& gridSection, const std::filesystem::path& file) {
    ProofSection image(LayoutType::image);
    image.id = gridSection.id;
    image.active = true;
    image.name = gridSection.name;
    image.design = DesignAttributeContainer{};
    image.design.set(DesignAttributeValue::make<Kind::avoidHeader>(false));
    image.design.set(DesignAttributeValue::make<Kind::imageMargin>(Measurement(0, GraphicLengthUnit::points)));
    image.design.set(DesignAttributeValue::make<Kind::opacity>(100.0));
    image.design.set(DesignAttributeValue::make<Kind::headerLabels>(gridSection.design.headerLabels()));
    image.content = content::ContentContainer{};
    image.content.recipe = content::ContentStep(content::TextInputContent{});
    image.content.image = SingleImageContent{LinkedFile{url::Url(file)}, PageSelection::allPages()};
    image.content.missingGlyphs = MissingGlyphOptions{};
    image.content.unusedRecipes.clear();
    image.unusedDesign = DesignAttributeContainer{};
    image.userRemovedDesignAttrs.clear();
    return image;
}

double gridTopMargin(const ProofSection& section, const ProofSettings& settings, bool multiLineHeader) {
    const bool headerOrLabels = section.showsHeader() || section.showsOverviewLabels();
    const double headerBand =
        section.showsHeader() ? (multiLineHeader ? 2 : 1) * settings.labels.fontSize.valueInPoints() + 6 : 0;
    const auto& margins = MultiUnitMargins::proofPage();
    const double top = inPoints(margins.top, settings) +
                       inPoints(headerOrLabels ? ProofHeader::labelSpacing() : ProofHeader::defaultSpacing(), settings);
    return top + headerBand;
}

namespace {

// What a glyph grid section's pages are made of for one font lexicon.
struct GridSource {
    Size page;
    GridLayout::Configuration configuration;
    std::vector<GridLayout::ContentItem> lines;
};

GridSource gridSource(const ProofSection& section, const FontLexicon& lexicon, SlantedSideBearingOrigin slantOrigin,
                      const ProofSettings& settings, bool multiLineHeader) {
    const auto page = settings.pageSize.sizeInPoints();
    const auto& margins = MultiUnitMargins::proofPage();

    GlyphGridConfigurationInputs inputs{
        .labelFont = settings.labels.makeFont(true).value_or(lexicon.ctFont.withSize(settings.labels.fontSize.valueInPoints())),
        .units = settings.units,
        .slantOrigin = slantOrigin,
        .labelFallbacks = {.proofSettings = settings.labels.content},
        .pageWidth = page.width,
        .pageHeight = page.height,
        .leftMargin = inPoints(margins.left, settings),
        .rightMargin = inPoints(margins.right, settings),
        .topMargin = gridTopMargin(section, settings, multiLineHeader),
        .bottomMargin = inPoints(margins.bottom, settings)};

    const auto content = section.content.gridContent();
    return GridSource{.page = {page.width, page.height},
                      .configuration = glyphGridConfiguration(section.design, inputs),
                      .lines = content.contentLines(section.removesEmptyGlyphs(), true, lexicon)};
}

// A grid page drawn on a page whose user space is the PDF's (y up, origin at the lower left).
void drawGridPage(const GridLayout::Page<GridLayout::Line<GridLayout::Glyph>>& gridPage,
                  const GridLayout::GlyphGridPageStream& pages, const FontLexicon& lexicon, Size page, Canvas& canvas) {
    canvas.saveGState();
    canvas.translateBy(0, page.height);
    GridLayout::renderGlyphCells(gridPage, pages.config(), lexicon, pages.glyphCount(), canvas);
    canvas.restoreGState();
}

// Draws the pages of a written grid PDF again, as they were drawn into it (drawn_pdf_pages.hpp):
// the pages are made again one at a time, in order, as the engine places them; a page asked for
// out of order makes them again from the first. Once the last of the file's pages is drawn, the
// pages' stream is let go of (the engine is then writing its fonts, the peak of its memory).
class GridPagePainter {
public:
    GridPagePainter(GridSource source, std::shared_ptr<const FontLexicon> lexicon, int pageCount, std::stop_token stop)
        : source_(std::move(source)), lexicon_(std::move(lexicon)), pageCount_(pageCount), stop_(stop) {}

    bool draw(int page, drawn_pdf_pages::PageCanvas& canvas) {
        std::lock_guard lock(mutex_);
        if (page < 0) return false;
        const GlyphNameStrings::StoringPaused namesUsedOnce;
        if (!pages_ || page < next_) {
            pages_.reset();
            pages_.emplace(source_.lines, source_.configuration, *lexicon_, [this] { return stop_.stop_requested(); },
                           GridLayout::GlyphGridPageStream::Announce::no);
            next_ = 0;
        }
        std::optional<GridLayout::Page<GridLayout::Line<GridLayout::Glyph>>> gridPage;
        for (; next_ <= page; ++next_) {
            gridPage = pages_->next();
            if (!gridPage) {
                pages_.reset();
                return false;
            }
        }
        drawGridPage(*gridPage, *pages_, *lexicon_, source_.page, canvas.begin());
        if (pageCount_ > 0 && next_ >= pageCount_) pages_.reset();  // a page asked again is made again from the first
        return true;
    }

private:
    std::mutex mutex_;
    GridSource source_;
    std::shared_ptr<const FontLexicon> lexicon_;
    int pageCount_;  // the pages of the file (0: not known)
    std::stop_token stop_;
    std::optional<GridLayout::GlyphGridPageStream> pages_;
    int next_ = 0;  // the page that pages_ makes next
};

// Writes a PDF at path of the grid's pages, each of the page's size and left blank: the engine
// places them, and the program's painter (GridPagePainter) draws each one there, once. A reader
// that is not the program, or a file changed since, reads the file as it is. Nothing is written
// when no page comes back or the file cannot be made. A stop ends it before the next page, keeping
// the pages counted. The pages written, as the file states them (none when nothing is written).
std::vector<drawn_pdf_pages::WrittenPage> writeGridPDF(const GridSource& source, const FontLexicon& lexicon,
                                                       const std::filesystem::path& path, std::stop_token stop) {
    // The pages are made one at a time, only to be counted. The names' display texts are not
    // stored for the preview (see GlyphNameStrings::StoringPaused).
    const GlyphNameStrings::StoringPaused namesUsedOnce;
    GridLayout::GlyphGridPageStream pages(source.lines, source.configuration, lexicon,
                                          [&stop] { return stop.stop_requested(); });
    auto gridPage = pages.next();
    if (!gridPage) return {};

    // The temporary folder is shared: whatever already lies at the path (a link above all) is
    // removed rather than written through.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        std::filesystem::remove(path, error);
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            console::printLine("Could not write the glyph grid PDF: something is in the way at " + path.string());
            return {};
        }
    }
    // Drawn beside the path and put in place once whole: a grid that fails half way leaves nothing.
    const std::filesystem::path drawing = path.string() + ".part";
    // Every page is of the one size, unrotated, its crop box its media box.
    const Size written = PdfDocument::writtenPageSize(source.page);
    const drawn_pdf_pages::WrittenPage page{.mediaBox = {0, 0, written.width, written.height},
                                            .cropBox = {0, 0, written.width, written.height}};
    std::vector<drawn_pdf_pages::WrittenPage> writtenPages;
    try {
        std::filesystem::remove(drawing, error);
        {
            PdfDocument document(drawing);
            for (; gridPage; gridPage = pages.next()) {
                document.beginPage(source.page);
                document.endPage();
                writtenPages.push_back(page);
            }
            document.close();
        }
        std::filesystem::rename(drawing, path);
    } catch (const std::exception& failure) {
        console::printLine(std::string("Could not write the glyph grid PDF: ") + failure.what());
        std::filesystem::remove(drawing, error);
        return {};
    }
    return writtenPages;
}

}  // namespace

drawn_pdf_pages::Registration writeDrawnGlyphGridPDF(const ProofSection& section,
                                                     std::shared_ptr<const FontLexicon> lexicon,
                                                     SlantedSideBearingOrigin slantOrigin, const ProofSettings& settings,
                                                     bool multiLineHeader, const std::filesystem::path& path,
                                                     std::stop_token stop) {
    auto source = gridSource(section, *lexicon, slantOrigin, settings, multiLineHeader);
    auto pages = writeGridPDF(source, *lexicon, path, stop);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const int pageCount = static_cast<int>(pages.size());
    auto painter = std::make_shared<GridPagePainter>(std::move(source), std::move(lexicon), pageCount, stop);
    // The file is its proof's (its name says which), and the engine draws each proof into one PDF:
    // what draws its pages goes once that drawing is written, before the drawing's fonts are.
    return drawn_pdf_pages::add(
        path, [painter](int page, drawn_pdf_pages::PageCanvas& canvas) { return painter->draw(page, canvas); },
        std::move(pages), drawn_pdf_pages::PlacedIn::oneDrawing);
}

Prerendered renderGlyphGridSections(const std::vector<Proof>& proofs, std::shared_ptr<const FontLexicons> lexicons,
                                    const std::filesystem::path& folder, bool multiLineHeader, Executor& executor,
                                    std::stop_token stop) {
    Prerendered result;
    if (!lexicons) lexicons = std::make_shared<const FontLexicons>();
    struct Written {
        std::filesystem::path file;
        drawn_pdf_pages::Registration drawn;
    };
    Channel<std::shared_ptr<Written>> written;
    size_t jobs = 0;
    for (size_t index = 0; index < proofs.size(); ++index) {
        const Proof& proof = proofs[index];
        const auto font = defaultFont(proof);
        if (!font) {
            console::printLine("Unexpectedly missing default font. Skipping.");
            result.proofs.push_back(proof);
            continue;
        }
        Proof rewritten = proof;
        const auto slantOrigin = proof.fonts.slantOrigin.value_or(SlantedSideBearingOrigin::halfXHeight);
        for (size_t position = 0; position < proof.sections.items.size(); ++position) {
            const ProofSection& section = proof.sections.items[position];
            if (section.layout() != LayoutType::glyphGrid) continue;
            const auto sizes = section.fontSizeValues();
            const auto slanted = section.slantedGlyphs();
            if (sizes.empty() || !slanted) {
                console::printLine("Grid layout missing expected values.");
                continue;
            }
            const auto lexicon = lexicons->find({font->id, sizes.front(), slanted->slantSideBearings});
            if (lexicon == lexicons->end()) {
                console::printLine("Grid is somehow missing a font lexicon.");
                continue;
            }
            // Only a section whose file is written becomes an image section.
            auto path = gridPDFPath(folder, proof, index, section);
            rewritten.sections.items[position] = replacementImageSection(section, path);
            ++jobs;
            // The engine's placing of the file's pages draws them again through the canvas.
            std::shared_ptr<const FontLexicon> sectionLexicon(lexicons, &lexicon->second);
            executor.post([&proof, &section, sectionLexicon, slantOrigin, multiLineHeader, path, stop, written] {
                auto drawn = writeDrawnGlyphGridPDF(section, sectionLexicon, slantOrigin, proof.settings,
                                                    multiLineHeader, path, stop);
                written.send(std::make_shared<Written>(Written{path, std::move(drawn)}));
            });
        }
        result.proofs.push_back(std::move(rewritten));
    }
    for (size_t received = 0; received < jobs; ++received) {
        auto file = written.receive();
        if (!file) break;
        result.files.push_back((*file)->file);
        if ((*file)->drawn) result.drawnFiles.push_back(std::move((*file)->drawn));
    }
    return result;
}

std::vector<ProofForLexicons> lexiconProofs(const std::vector<Proof>& proofs) {
    std::vector<ProofForLexicons> result;
    result.reserve(proofs.size());
    for (const auto& proof : proofs) {
        // The proof without its sections, given one section at a time.
        auto shell = std::make_shared<Proof>(proof);
        shell->sections.items.clear();
        result.push_back({proof.sections.items, proof.fonts.styles(), proof.fonts.slantOrigin,
                          [shell](const ProofSection& section) {
                              Proof single = *shell;
                              single.sections.items = {section};
                              return proof_export::fontIDsToPrepare(single);
                          }});
    }
    return result;
}

namespace {

// A chart of every glyph draws from the copy of every glyph of its font (embedded_face.hpp), which
// is made here, before the lexicons and the proof engine's facts of the font, as the application's
// export makes it before its lexicon: a CJK face's copy needs about 100 MB while it is made, which
// would otherwise come on top of them at the first page the engine places. The lexicons are made
// on other threads, which do not reuse the memory the copy leaves free: that memory goes back to
// the system (a few megabytes stay with the process, as a PDF document keeps them).
void makeCopiesOfEveryGlyph(const std::vector<Proof>& proofs, std::stop_token stop) {
    bool made = false;
    for (const Proof& proof : proofs) {
        if (stop.stop_requested()) break;
        const auto font = defaultFont(proof);
        if (!font) continue;
        for (const ProofSection& section : proof.sections.items) {
            if (section.layout() != LayoutType::glyphGrid) continue;
            const auto sizes = section.fontSizeValues();
            if (!section.content.gridContent().recipe.allGlyphs() || sizes.empty()) continue;
            if (const auto drawn = font->ctFontFromBinary(sizes.front())) {
                drawn->freeTypeFace();
                made = true;
            }
        }
    }
    if (made) free_memory::giveBack();
}

}  // namespace

Prerendered prerenderGlyphGridSections(const std::vector<Proof>& proofs, bool multiLineHeader, Executor& executor,
                                       const std::filesystem::path& folder, std::stop_token stop) {
    const auto order = font_lexicon_requirements::makeOrder(lexiconProofs(proofs));
    if (!order) return {proofs, {}};
    makeCopiesOfEveryGlyph(proofs, stop);
    auto lexicons = std::make_shared<const FontLexicons>(font_lexicon_production::produce(*order, executor, stop));
    return renderGlyphGridSections(proofs, std::move(lexicons), folder, multiLineHeader, executor, stop);
}

}  // namespace kn::grid_section_prerender
