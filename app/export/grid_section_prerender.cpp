#include "app/export/grid_section_prerender.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// Grid pages in parts: the drawing library embeds the glyphs that a document shows of a font as
// one subset, with every glyph's width and text, and a PDF reader reads a page's fonts whole each
// time it draws the page. A grid of all the glyphs of a big font in one document made every page as
// costly to place as the whole font (the proof engine places each grid page through poppler); the
// subsets of a part keep that cost to the part's glyphs.

// A PDF as the drawing library writes it (a cross-reference table, no object streams), read for
// joining: each object's bytes by number, the page objects in order, the information dictionary.
struct PdfParts {
    std::unique_ptr<std::string> bytes;  // the objects' views point into it
    std::map<int, std::string_view> objects;
    std::vector<int> pages;
    int catalog = 0, pageTree = 0, info = 0;
};

std::optional<int> numberAt(std::string_view text, size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    at = static_cast<size_t>(end - text.data());
    return value;
}

// The number of the object that `key` names by reference in the dictionary text ("/Root 12 0 R").
std::optional<int> referenceAfter(std::string_view text, std::string_view key) {
    const size_t found = text.find(key);
    if (found == std::string_view::npos) return std::nullopt;
    size_t at = found + key.size();
    return numberAt(text, at);
}

std::optional<PdfParts> readParts(const std::filesystem::path& path) {
    PdfParts parts;
    std::ifstream in(path, std::ios::binary);
    parts.bytes = std::make_unique<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string_view text(*parts.bytes);
    const size_t xref = text.rfind("\nxref");
    const size_t trailer = text.rfind("trailer");
    if (xref == std::string_view::npos || trailer == std::string_view::npos || trailer < xref) return std::nullopt;
    // The table: one section from object 0, an entry of 20 bytes an object.
    size_t at = xref + 5;
    const auto first = numberAt(text, at), count = numberAt(text, at);
    if (!first || !count || *first != 0) return std::nullopt;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
    std::vector<std::pair<size_t, int>> starts;
    for (int number = 0; number < *count; ++number) {
        const size_t entry = at + static_cast<size_t>(number) * 20;
        if (entry + 18 > text.size()) return std::nullopt;
        if (text[entry + 17] != 'n') continue;
        size_t offsetAt = entry;
        const auto offset = numberAt(text, offsetAt);
        if (!offset) return std::nullopt;
        starts.emplace_back(static_cast<size_t>(*offset), number);
    }
    std::sort(starts.begin(), starts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t begin = starts[i].first, end = i + 1 < starts.size() ? starts[i + 1].first : xref + 1;
        if (begin >= end || end > text.size()) return std::nullopt;
        std::string_view object = text.substr(begin, end - begin);
        const size_t close = object.rfind("endobj");
        if (close == std::string_view::npos) return std::nullopt;
        parts.objects[starts[i].second] = object.substr(0, close + 6);
    }
    const std::string_view trailerText = text.substr(trailer);
    const auto root = referenceAfter(trailerText, "/Root"), info = referenceAfter(trailerText, "/Info");
    if (!root || !parts.objects.count(*root)) return std::nullopt;
    parts.catalog = *root;
    parts.info = info.value_or(0);
    const auto tree = referenceAfter(parts.objects[*root], "/Pages");
    if (!tree || !parts.objects.count(*tree)) return std::nullopt;
    parts.pageTree = *tree;
    const std::string_view treeText = parts.objects[*tree];
    const size_t kids = treeText.find("/Kids");
    const size_t open = kids == std::string_view::npos ? kids : treeText.find('[', kids);
    const size_t shut = open == std::string_view::npos ? open : treeText.find(']', open);
    if (shut == std::string_view::npos) return std::nullopt;
    for (size_t k = open + 1;;) {
        while (k < shut && (treeText[k] == ' ' || treeText[k] == '\n' || treeText[k] == '\r')) ++k;
        if (k >= shut) break;
        const auto number = numberAt(treeText, k);
        const auto generation = numberAt(treeText, k);
        while (k < shut && (treeText[k] == ' ' || treeText[k] == '\n' || treeText[k] == '\r')) ++k;
        if (!number || !generation || k >= shut || treeText[k] != 'R') return std::nullopt;
        ++k;
        parts.pages.push_back(*number);
    }
    return parts;
}

// The object's text with its own number and every reference moved by `shift`; a stream's bytes
// are kept as they are. The drawing library writes no strings that read as references outside the
// information dictionary, which is not copied.
std::string shifted(std::string_view object, int shift, int pageTree, int newPageTree) {
    const size_t stream = object.find("stream\n");
    const std::string_view head = object.substr(0, stream == std::string_view::npos ? object.size() : stream);
    std::string out;
    out.reserve(object.size() + 16);
    size_t at = 0;
    // "N 0 obj" first.
    const auto number = numberAt(head, at);
    out += std::to_string(number.value_or(0) + shift);
    while (at < head.size()) {
        const char c = head[at];
        if (c >= '0' && c <= '9' && (at == 0 || !(std::isalnum(static_cast<unsigned char>(head[at - 1])) || head[at - 1] == '.'))) {
            size_t k = at;
            const auto value = numberAt(head, k);
            size_t g = k;
            const auto generation = value ? numberAt(head, g) : std::nullopt;
            size_t r = g;
            while (r < head.size() && head[r] == ' ') ++r;
            if (value && generation && r < head.size() && head[r] == 'R' &&
                (r + 1 >= head.size() || !std::isalnum(static_cast<unsigned char>(head[r + 1])))) {
                const int target = *value == pageTree ? newPageTree : *value + shift;
                out += std::to_string(target);
                out += ' ';
                out += std::to_string(*generation);
                out += " R";
                at = r + 1;
                continue;
            }
            out.append(head.substr(at, k - at));
            at = k;
            continue;
        }
        out += c;
        ++at;
    }
    if (stream != std::string_view::npos) out.append(object.substr(stream));
    return out;
}

// Joins the parts, in order, into one PDF at path: their objects renumbered one after another
// under one page tree and catalog, the first part's information dictionary kept. One part is read
// at a time and written out at once. False when a part cannot be read as the drawing library
// writes its files.
bool joinParts(const std::vector<std::filesystem::path>& partFiles, const std::filesystem::path& path) {
    if (partFiles.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    // Objects 1 to 3: the page tree, the catalog and the information dictionary.
    constexpr int pageTree = 1, catalog = 2, info = 3;
    size_t written = 0;
    const auto write = [&](std::string_view text) {
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        written += text.size();
    };
    write("%PDF-1.5\n%\xb5\xed\xae\xfb\n");
    std::vector<size_t> offsets(4, 0);
    std::string kids, infoObject = "<< >>";
    size_t pageCount = 0;
    int shift = info;
    for (size_t index = 0; index < partFiles.size(); ++index) {
        const auto part = readParts(partFiles[index]);
        if (!part) return false;
        if (index == 0 && part->info && part->objects.count(part->info)) {
            const std::string_view text = part->objects.at(part->info);
            const size_t open = text.find("<<"), close = text.rfind(">>");
            if (open != std::string_view::npos && close != std::string_view::npos && close > open)
                infoObject = std::string(text.substr(open, close + 2 - open));
        }
        int highest = 0;
        for (const auto& [number, object] : part->objects) {
            highest = std::max(highest, number);
            if (number == part->catalog || number == part->pageTree || number == part->info) continue;
            const auto at = static_cast<size_t>(number + shift);
            if (at >= offsets.size()) offsets.resize(at + 1, 0);
            offsets[at] = written;
            write(shifted(object, shift, part->pageTree, pageTree));
            write("\n");
        }
        for (const int page : part->pages) {
            kids += ' ' + std::to_string(page + shift) + " 0 R";
            ++pageCount;
        }
        shift += highest;
    }
    offsets[pageTree] = written;
    write(std::to_string(pageTree) + " 0 obj\n<< /Type /Pages\n   /Kids [" + kids + " ]\n   /Count " + std::to_string(pageCount) +
          "\n>>\nendobj\n");
    offsets[catalog] = written;
    write(std::to_string(catalog) + " 0 obj\n<< /Type /Catalog\n   /Pages " + std::to_string(pageTree) + " 0 R\n>>\nendobj\n");
    offsets[info] = written;
    write(std::to_string(info) + " 0 obj\n" + infoObject + "\nendobj\n");
    const size_t xref = written;
    std::string table = "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    char entry[32];
    for (size_t number = 1; number < offsets.size(); ++number) {
        if (offsets[number] == 0) {
            std::snprintf(entry, sizeof entry, "0000000000 00000 f \n");
        } else {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[number]);
        }
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets.size()) + "\n   /Root " + std::to_string(catalog) + " 0 R\n   /Info " +
             std::to_string(info) + " 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    write(table);
    return static_cast<bool>(file.flush());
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
    bool inParts = false;  // every glyph of the font once, labelled in another font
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

    auto content = section.content;
    if (content.recipe.textInput() && content.hasNoText()) content.recipe = content::ContentStep::allGlyphsRecipe();
    // A glyph's text in a subset is the text it is first shown with there, so parts of their own
    // show every glyph with the text that one document would give it only where no glyph is shown
    // with two texts: each glyph of the font once, and labels in another font.
    const auto sameFace = [](const Font& a, const Font& b) {
        return a.faceIndex() == b.faceIndex() && a.file() && b.file() && a.file()->path() == b.file()->path();
    };
    return GridSource{.page = {page.width, page.height},
                      .configuration = glyphGridConfiguration(section.design, inputs),
                      .lines = content.contentLines(section.removesEmptyGlyphs(), true, lexicon),
                      .inParts = content.recipe == content::ContentStep::allGlyphsRecipe() &&
                                 !sameFace(inputs.labelFont, lexicon.ctFont)};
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
// out of order makes them again from the first.
class GridPagePainter {
public:
    GridPagePainter(GridSource source, std::shared_ptr<const FontLexicon> lexicon, std::stop_token stop)
        : source_(std::move(source)), lexicon_(std::move(lexicon)), stop_(stop) {}

    bool draw(int page, Canvas& canvas) {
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
        drawGridPage(*gridPage, *pages_, *lexicon_, source_.page, canvas);
        return true;
    }

private:
    std::mutex mutex_;
    GridSource source_;
    std::shared_ptr<const FontLexicon> lexicon_;
    std::stop_token stop_;
    std::optional<GridLayout::GlyphGridPageStream> pages_;
    int next_ = 0;  // the page that pages_ makes next
};

void writeGridPDF(const GridSource& source, const FontLexicon& lexicon, const std::filesystem::path& path,
                  std::stop_token stop, int partPages) {
    if (!source.inParts || partPages < 1) partPages = std::numeric_limits<int>::max();
    // Each page is made, drawn and let go before the next one is made. The names' display texts are
    // used once each: they are not stored for the preview (see GlyphNameStrings::StoringPaused).
    const GlyphNameStrings::StoringPaused namesUsedOnce;
    GridLayout::GlyphGridPageStream pages(source.lines, source.configuration, lexicon,
                                          [&stop] { return stop.stop_requested(); });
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
    // The pages in parts of their own (see pagesInAPart), joined into the file at the end; a grid
    // of one part is written straight to it.
    std::vector<std::filesystem::path> partFiles;
    const auto removeParts = [&partFiles] {
        std::error_code ignored;
        for (const auto& file : partFiles) std::filesystem::remove(file, ignored);
    };
    try {
        while (gridPage) {
            const auto partFile = path.string() + ".part" + std::to_string(partFiles.size());
            partFiles.emplace_back(partFile);
            std::filesystem::remove(partFiles.back(), error);
            PdfDocument document(partFiles.back());
            for (int inPart = 0; gridPage && inPart < partPages; gridPage = pages.next(), ++inPart) {
                drawGridPage(*gridPage, pages, lexicon, source.page, document.beginPage(source.page));
                document.endPage();
            }
            if (document.pageCount() > 0) document.close();
        }
        if (partFiles.size() == 1) {
            std::filesystem::rename(partFiles.front(), path);
            partFiles.clear();
        } else if (!partFiles.empty() && !joinParts(partFiles, path)) {
            // Drawn again as one document.
            removeParts();
            std::filesystem::remove(path, error);
            if (partPages != std::numeric_limits<int>::max())
                writeGridPDF(source, lexicon, path, stop, std::numeric_limits<int>::max());
            return;
        }
    } catch (const std::exception& failure) {
        console::printLine(std::string("Could not write the glyph grid PDF: ") + failure.what());
    }
    removeParts();
}

}  // namespace

void writeGlyphGridPDF(const ProofSection& section, const FontLexicon& lexicon, SlantedSideBearingOrigin slantOrigin,
                       const ProofSettings& settings, bool multiLineHeader, const std::filesystem::path& path,
                       std::stop_token stop, int partPages) {
    writeGridPDF(gridSource(section, lexicon, slantOrigin, settings, multiLineHeader), lexicon, path, stop, partPages);
}

drawn_pdf_pages::Registration writeDrawnGlyphGridPDF(const ProofSection& section,
                                                     std::shared_ptr<const FontLexicon> lexicon,
                                                     SlantedSideBearingOrigin slantOrigin, const ProofSettings& settings,
                                                     bool multiLineHeader, const std::filesystem::path& path,
                                                     std::stop_token stop) {
    auto source = gridSource(section, *lexicon, slantOrigin, settings, multiLineHeader);
    writeGridPDF(source, *lexicon, path, stop, pagesInAPart);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    auto painter = std::make_shared<GridPagePainter>(std::move(source), std::move(lexicon), stop);
    return drawn_pdf_pages::add(path, [painter](int page, Canvas& canvas) { return painter->draw(page, canvas); });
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

Prerendered prerenderGlyphGridSections(const std::vector<Proof>& proofs, bool multiLineHeader, Executor& executor,
                                       const std::filesystem::path& folder, std::stop_token stop) {
    const auto order = font_lexicon_requirements::makeOrder(lexiconProofs(proofs));
    if (!order) return {proofs, {}};
    auto lexicons = std::make_shared<const FontLexicons>(font_lexicon_production::produce(*order, executor, stop));
    return renderGlyphGridSections(proofs, std::move(lexicons), folder, multiLineHeader, executor, stop);
}

}  // namespace kn::grid_section_prerender
