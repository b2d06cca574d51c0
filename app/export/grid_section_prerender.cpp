#include "app/export/grid_section_prerender.hpp"

#include <functional>
#include <memory>
#include <optional>

#include "app/attributes/layout_lexicon.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/proof_header.hpp"
#include "app/glyphgrid/glyph_grid_page_stream.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/proof/proof_export.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "app/units/multi_unit_margins.hpp"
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

void writeGlyphGridPDF(const ProofSection& section, const FontLexicon& lexicon, SlantedSideBearingOrigin slantOrigin,
                       const ProofSettings& settings, bool multiLineHeader, const std::filesystem::path& path,
                       std::stop_token stop) {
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
    const auto configuration = glyphGridConfiguration(section.design, inputs);

    auto content = section.content;
    if (content.recipe.textInput() && content.hasNoText()) content.recipe = content::ContentStep::allGlyphsRecipe();
    const auto lines = content.contentLines(section.removesEmptyGlyphs(), true, lexicon);
    // Each page is made, drawn and let go before the next one is made. The names' display texts are
    // used once each: they are not stored for the preview (see GlyphNameStrings::StoringPaused).
    const GlyphNameStrings::StoringPaused namesUsedOnce;
    GridLayout::GlyphGridPageStream pages(lines, configuration, lexicon, [&stop] { return stop.stop_requested(); });
    auto gridPage = pages.next();
    if (!gridPage) return;

    // The temporary folder is shared: whatever already lies at the path (a link above all) is
    // removed rather than written through.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        std::filesystem::remove(path, error);
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            console::printLine("Could not write the glyph grid PDF: something is in the way at " + path.string());
            return;
        }
    }
    try {
        PdfDocument document(path);
        const Size size{page.width, page.height};
        for (; gridPage; gridPage = pages.next()) {
            Canvas& canvas = document.beginPage(size);
            canvas.translateBy(0, page.height);
            GridLayout::renderGlyphCells(*gridPage, pages.config(), lexicon, pages.glyphCount(), canvas);
            document.endPage();
        }
        if (document.pageCount() > 0) document.close();
    } catch (const std::exception& error) {
        console::printLine(std::string("Could not write the glyph grid PDF: ") + error.what());
    }
}

Prerendered renderGlyphGridSections(const std::vector<Proof>& proofs, const FontLexicons& lexicons,
                                    const std::filesystem::path& folder, bool multiLineHeader, Executor& executor,
                                    std::stop_token stop) {
    Prerendered result;
    Channel<std::filesystem::path> written;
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
            const auto lexicon = lexicons.find({font->id, sizes.front(), slanted->slantSideBearings});
            if (lexicon == lexicons.end()) {
                console::printLine("Grid is somehow missing a font lexicon.");
                continue;
            }
            // Only a section whose file is written becomes an image section.
            auto path = gridPDFPath(folder, proof, index, section);
            rewritten.sections.items[position] = replacementImageSection(section, path);
            ++jobs;
            executor.post([&proof, &section, &lexicon = lexicon->second, slantOrigin, multiLineHeader, path, stop,
                           written] {
                writeGlyphGridPDF(section, lexicon, slantOrigin, proof.settings, multiLineHeader, path, stop);
                written.send(path);
            });
        }
        result.proofs.push_back(std::move(rewritten));
    }
    for (size_t received = 0; received < jobs; ++received) {
        auto path = written.receive();
        if (!path) break;
        result.files.push_back(std::move(*path));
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

Prerendered prerenderGlyphGridSections(const std::vector<Proof>& proofs, bool multiLineHeader, Executor& executor,
                                       const std::filesystem::path& folder, std::stop_token stop) {
    const auto order = font_lexicon_requirements::makeOrder(lexiconProofs(proofs));
    if (!order) return {proofs, {}};
    const auto lexicons = font_lexicon_production::produce(*order, executor, stop);
    return renderGlyphGridSections(proofs, lexicons, folder, multiLineHeader, executor, stop);
}

}  // namespace kn::grid_section_prerender
