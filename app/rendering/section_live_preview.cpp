/*
 * Decides when a section's preview must be rendered again and renders its first pages. Changed
 * inputs, font sources and watched files all end in keyMayHaveChanged, which compares a key of the
 * relevant values and restarts the render loop only while the preview is on screen. The loop calls
 * the renderer, by default render, which branches by layout. Image and glyph grid sections are
 * finished within that call, while text sections are laid out on the thread pool and their outcome
 * is posted to the main queue. The outcome carries pages, page size, header and, for text and
 * failed images, the notes that the notice functions turn into lines.
 */
#include "app/rendering/section_live_preview.hpp"

#include <algorithm>
#include <functional>

#include "app/attributes/layout_lexicon.hpp"
#include "app/foundation/proof_header.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/export_page_drawing.hpp"
#include "app/rendering/page_header_drawing.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "app/rendering/section_text_content.hpp"
#include "app/units/multi_unit_margins.hpp"
#include "platform/native/tasks/task.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

namespace ilr = image_layout_rendering;

namespace {

bool isDoubled(const std::optional<PreviewHeaderInfo>& header) {
    return header && header->layout == ProofHeader::Layout::multiLine;
}

// Pages beyond the preview's limit are dropped and a shorter list is returned as it is. The vector
// is taken by value so that callers can move their pages in.
template <class T>
std::vector<T> firstPages(std::vector<T> pages) {
    if (pages.size() > maxPreviewPages) pages.resize(maxPreviewPages);
    return pages;
}

}  // namespace

// Each branch hands its result to done, with nothing in it when there is no preview to show. A
// branch added here must do so too, since done is the only way the result gets out.
void SectionLivePreview::render(const SectionLivePreviewInputs& inputs, std::stop_token stop,
                                std::function<void(std::optional<RenderedPreview>)> done) {
    std::optional<ProofFont> defaultFont = inputs.fonts.defaultStyle();
    if (inputs.section.layout() == LayoutType::image) {
        // An image needs no font: without one, its pages show without a page header.
        auto header = defaultFont ? makePreviewHeaderInfo(inputs, *defaultFont, texts_) : std::nullopt;
        // No image chosen: nothing to render (one empty page, without a header).
        if (!inputs.section.content.image.file) return done(std::nullopt);
        auto rendered = renderImage(inputs, header);
        // A picture that cannot be shown: an empty page with its header, and the notice says why.
        if (!rendered) {
            rendered = RenderedPreview{PreviewLayoutEnginePages{{LayoutPage{}}, TextLayoutConfig{}},
                                       inputs.settings.pageSize.sizeInPoints(), header,
                                       {section_left_out::imageLeftOut(inputs.section)}};
        }
        return done(std::move(rendered));
    }
    if (!defaultFont) return done(std::nullopt);
    std::optional<PreviewHeaderInfo> header = makePreviewHeaderInfo(inputs, *defaultFont, texts_);
    switch (inputs.section.layout()) {
        case LayoutType::glyphGrid:
            return done(renderGlyphGrid(inputs, *defaultFont, header, stop));
        default:
            break;
    }
    // These fonts serve both the layout request and, later, the notes about dropped characters, so
    // both judge the same list.
    std::vector<ProofFont> available = ProofFontCollection::activeAvailableFonts(inputs.fonts.styles());
    std::vector<std::string> fontInfoLabels = header ? header->content.fontInfoLabels : std::vector<std::string>{};
    ilr::SectionLabelTexts labelTexts = texts_.labelTexts;
    // Calling an empty std::function throws, so a source that gives no labels takes its place.
    if (!labelTexts) labelTexts = [](const ProofSection&, const LabelContentSettings&, int64_t, bool) { return std::nullopt; };
    std::optional<ilr::LayoutRequest> request = ilr::layoutConfiguration(
        {inputs.section, *defaultFont, available, inputs.settings, isDoubled(header), int64_t(maxPreviewPages), fontInfoLabels},
        labelTexts);
    if (!request) return done(std::nullopt);
    // The layout runs on the preview's coordinator, off the main queue; the outcome comes back there.
    SizeMeasurement::Points pageSize = inputs.settings.pageSize.sizeInPoints();
    // The queue and the coordinator are taken into locals so that the task does not capture this.
    // The shared pointer keeps the coordinator alive if the preview goes first; the queue is
    // captured by reference and must outlive the task.
    Executor& mainQueue = mainQueue_;
    std::shared_ptr<TextLayoutCoordinator> coordinator = coordinator_;
    // The task needs the request after the layout too: the content for the notes and the
    // configuration for the outcome.
    auto shared = std::make_shared<ilr::LayoutRequest>(std::move(*request));
    // A superseded layout stops early through the render's token; its outcome is dropped anyway.
    const ProofSection section = inputs.section;
    // The section and the font are copied because inputs is a reference that the task may outlive.
    const ProofFont font = *defaultFont;
    // The task's own stop token is left unnamed; the token captured from the render call is the
    // one that ends the layout.
    Task::spawn(ThreadPool::shared(), [=, &mainQueue, header = std::move(header)](std::stop_token) {
        LayoutResult result = coordinator->perform([&](TextLayoutCoordinator& c) {
            return c.layoutSynchronously(shared->first, shared->second, stop);
        });
        std::optional<RenderedPreview> outcome;
        // Without pages, or after a stop, the outcome stays empty but is still posted, so done is
        // called in that case too.
        if (!result.pages.empty() && !stop.stop_requested()) {
            const std::u16string& text = shared->second.originalText();
            std::vector<section_left_out::Note> leftOut;
            // The note about the document comes first, ahead of those about fonts and fit, and the
            // notice keeps this order.
            if (auto unread = section_left_out::unreadableDocument(section, section_left_out::showsText(text))) {
                leftOut.push_back(std::move(*unread));
            }
            for (auto& note : section_left_out::whatTheTextLeavesOut(section, text, font, available)) {
                leftOut.push_back(std::move(note));
            }
            // A note that the only font shows nothing already explains blank pages, so the fit is
            // not judged as well. In a style comparison one such font blanks its own row only, and
            // the other rows can still fail to fit.
            const bool textLeftOutWhole = std::any_of(leftOut.begin(), leftOut.end(), [&](const auto& note) {
                return note.wholeFont && section.layout() != LayoutType::styleComparison;
            });
            if (!textLeftOutWhole && section_left_out::showsText(text)) {
                // Pages without any visible text get the one general note. Single rows are looked
                // at only when something is shown, and only in a waterfall.
                if (section_left_out::pagesShowNoText(result.pages)) {
                    leftOut.push_back(section_left_out::cannotFitNote());
                } else if (section.layout() == LayoutType::waterfall) {
                    for (auto& cut : section_left_out::rowsThatNoPageHolds(section, result.pages, result.isComplete)) {
                        leftOut.push_back(std::move(cut));
                    }
                }
            }
            // The pages are moved out here, so everything that reads them has to come before this.
            // The notes are thus based on all laid-out pages, not only on those kept for the
            // preview.
            outcome = RenderedPreview{PreviewLayoutEnginePages{firstPages(std::move(result.pages)), shared->first},
                                      pageSize, header, std::move(leftOut)};
        }
        mainQueue.post([done, outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
    });
}

namespace {

std::string capitalised(std::string line) {
    // Only the letters a to z are changed. A line that starts with a quotation mark, a digit or a
    // letter outside ASCII stays as it is.
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = char(line[0] - 'a' + 'A');
    return line;
}

}  // namespace

std::vector<std::string> previewNoticeLines(const std::vector<section_left_out::Note>& notes) {
    std::vector<std::string> lines;
    for (const auto& note : notes) {
        // The first letter is raised before a count is put in front, since afterwards the line
        // would begin with a bracket.
        std::string line = capitalised(note.text);
        // The colon marks a note that lists its characters. Three of them turn "characters ... are
        // left out: a b c" into "(3) Characters ... are left out: a b c"; a note without a colon
        // gets no number, even if it counts characters.
        const auto colon = line.find(": ");
        // The count first, so that a line cut at the notice's edge still says how many.
        if (note.characters > 0 && colon != std::string::npos) line = "(" + std::to_string(note.characters) + ") " + line;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string previewNoticeText(const std::optional<RenderedPreview>& rendered) {
    std::string text;
    if (!rendered) return text;
    for (const auto& note : rendered->leftOut) {
        std::string line = note.text;
        if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = char(line[0] - 'a' + 'A');
        // Notes are joined with a line break between them and without the counts of
        // previewNoticeLines. No render and no notes both give an empty string.
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

std::optional<RenderedPreview> SectionLivePreview::renderGlyphGrid(const SectionLivePreviewInputs& inputs,
                                                                   const ProofFont& defaultFont,
                                                                   const std::optional<PreviewHeaderInfo>& header,
                                                                   std::stop_token stop) {
    const ProofSection& section = inputs.section;
    const ProofSettings& settings = inputs.settings;
    std::vector<double> sizes = section.fontSizeValues();
    if (sizes.empty()) return std::nullopt;
    std::optional<SlantedGlyphOptions> slanted = section.slantedGlyphs();
    SlantedSideBearingOrigin slantOrigin = inputs.fonts.slantOrigin.value_or(SlantedSideBearingOrigin::halfXHeight);
    // Measured for the glyphs the grid shows only, as the export measures them.
    std::optional<FontLexicon> lexicon = defaultFont.makeFontLexicon(
        gridContentGlyphs(section.content), slanted && slanted->slantSideBearings, slantOrigin, sizes.front());
    if (!lexicon) return std::nullopt;
    // The face the page draws its glyphs from is made here, on the render's thread, rather than when
    // the page is first drawn (a big face: a copy of the glyphs prepared by the lexicon).
    lexicon->ctFont.freeTypeFace();
    // The lexicon is moved only after its face has been made, and is shared from here on because
    // the finished pages hold it after this function returns.
    auto sharedLexicon = std::make_shared<const FontLexicon>(std::move(*lexicon));

    bool showsHeader = section.showsHeader();
    bool labelsShow = showsHeader || section.showsOverviewLabels();
    double labelSize = settings.labels.fontSize.valueInPoints();
    // The band holds the header's label lines and the gap to its rule. With 8 pt labels it is 16
    // pt plus the gap for a two-line header, 8 pt plus the gap for one line, and 0 without a
    // header.
    double labelBand = showsHeader ? (isDoubled(header) ? 2 : 1) * labelSize + ProofHeader::ruleGap : 0;
    const GraphicLengthUnit unit = settings.units.layout;
    const MultiUnitMargins& margins = MultiUnitMargins::proofPage();
    // Margin and spacing are picked for the layout unit and only then turned into points. Overview
    // labels alone also call for the label spacing, though they add no header band.
    double top = margins.top[unit].valueInPoints() +
                 (labelsShow ? ProofHeader::labelSpacing() : ProofHeader::defaultSpacing())[unit].valueInPoints();
    std::optional<Font> labelFont = settings.labels.makeFont(true);
    SizeMeasurement::Points page = settings.pageSize.sizeInPoints();

    // If the label settings give no font, the section's own font at the label size takes its
    // place.
    GlyphGridConfigurationInputs gridInputs{labelFont ? *labelFont : sharedLexicon->ctFont.withSize(labelSize)};
    gridInputs.units = settings.units;
    gridInputs.slantOrigin = slantOrigin;
    gridInputs.labelFallbacks = LabelContentSettings::FallbackStack{LabelContentSettings::appDefaultSettings(),
                                                                     settings.labels.content};
    gridInputs.pageWidth = page.width;
    gridInputs.pageHeight = page.height;
    gridInputs.leftMargin = margins.left[unit].valueInPoints();
    gridInputs.rightMargin = margins.right[unit].valueInPoints();
    gridInputs.topMargin = top + labelBand;
    gridInputs.bottomMargin = margins.bottom[unit].valueInPoints();
    gridInputs.pageLimitCap = int64_t(maxPreviewPages);
    GridLayout::Configuration config = glyphGridConfiguration(section.design, gridInputs);

    // The recipe is changed on a copy, so an empty text section previews all glyphs while the
    // section itself keeps its empty content.
    content::ContentContainer content = section.content;
    if (content.contentType() == ContentKind::textInput && content.hasNoText()) {
        content.recipe = content::ContentStep::allGlyphsRecipe();
    }
    auto lines = content.contentLines(section.removesEmptyGlyphs(), true, *sharedLexicon);
    // Only the cells of the pages within the limit are made and measured.
    auto data = GridLayout::createFirstGlyphGridPages(lines, config, *sharedLexicon,
                                                      [&stop] { return stop.stop_requested(); });
    if (!data || data->pages.empty()) return std::nullopt;
    // The configuration kept with the pages is the one returned with them, not the one passed in.
    PreviewGlyphGridPages pages{firstPages(std::move(data->pages)), data->config, sharedLexicon, data->glyphCount};
    return RenderedPreview{std::move(pages), page, header};
}

std::optional<RenderedPreview> SectionLivePreview::renderImage(const SectionLivePreviewInputs& inputs,
                                                               const std::optional<PreviewHeaderInfo>& header) {
    const ProofSection& section = inputs.section;
    std::optional<ilr::PageSequence> sequence = ilr::pageSequence(section);
    if (!sequence) return std::nullopt;
    PreviewImagePages pages;
    // The smaller of the two counts keeps the end iterator within the list when the image has
    // fewer pages than the limit.
    pages.pdfPageNumbers.assign(sequence->pageNumbers.begin(),
                                sequence->pageNumbers.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(sequence->pageNumbers.size(), maxPreviewPages)));
    // Returning nothing makes render show an empty page with a note, as it does when there is no
    // page sequence.
    if (pages.pdfPageNumbers.empty()) return std::nullopt;
    // The sequence is moved only now, because the page numbers above were copied from it.
    pages.source = std::move(*sequence);
    pages.margin = ilr::imageMargin(section);
    pages.avoidHeader = section.design.avoidHeader() && section.showsHeader();
    bool doubled = header && header->layout == ProofHeader::Layout::multiLine;
    pages.headerHeight = ilr::headerSpace(section, inputs.settings, doubled);
    pages.opacity = ilr::imageOpacity(section).fraction;
    return RenderedPreview{std::move(pages), inputs.settings.pageSize.sizeInPoints(), header};
}

SectionLivePreview::SectionLivePreview(Executor& mainQueue, SectionLivePreviewInputs inputs, Renderer renderer,
                                       LivePreviewTexts texts)
    : mainQueue_(mainQueue),
      inputs_(std::move(inputs)),
      coordinator_(std::make_shared<TextLayoutCoordinator>()),
      texts_(std::move(texts)),
      renderer_(renderer ? std::move(renderer)
                         : Renderer([this](const SectionLivePreviewInputs& in, std::stop_token stop, auto done) {
                               // Both this renderer and the loop's callbacks hold this, so the
                               // object must stay at its address for as long as they can run.
                               render(in, std::move(stop), std::move(done));
                           })),
      loop_(mainQueue, [this](std::stop_token token, LivePreviewRenderLoop<RenderedPreview>::Completion done) {
          // The values of the task's start: later edits belong to the next task.
          renderer_(inputs_, std::move(token), std::move(done));
      }, [this](bool stored) {
          if (stored && renderStored_) renderStored_();
      }) {}

PreviewChangeKey SectionLivePreview::changeKey() const {
    // A render follows a change only if the change shows in this key. An input that affects the
    // pages but is not copied in here would leave the old preview standing.
    PreviewChangeKey key;
    key.sectionID = inputs_.section.id;
    key.layout = inputs_.section.layout();
    key.content = inputs_.section.content;
    key.designAttributes = inputs_.section.design;
    key.fonts = inputs_.fonts;
    for (const ProofFont& style : inputs_.fonts.styles()) {
        key.fontBinaryPaths.push_back(style.binaryURL ? std::optional<std::string>(style.binaryURL->string())
                                                      : std::nullopt);
    }
    key.units = inputs_.settings.units;
    key.labelSettings = inputs_.settings.labels;
    SizeMeasurement::Points page = inputs_.settings.pageSize.sizeInPoints();
    key.pageWidth = page.width;
    key.pageHeight = page.height;
    // These values stand for file contents, which can change while every path and setting stays
    // equal. A new number makes the key differ.
    key.fontSourceGeneration = fontSourceGeneration_;
    key.linkedImageGeneration = linkedImageGeneration_;
    key.linkedTextGeneration = linkedTextGeneration_;
    return key;
}

void SectionLivePreview::setInputs(SectionLivePreviewInputs inputs) {
    inputs_ = std::move(inputs);
    keyMayHaveChanged();
}

void SectionLivePreview::appear() {
    onScreen_ = true;
    // The key is recorded along with the restart, so a later call with unchanged inputs does not
    // start the same render again.
    runningKey_ = changeKey();
    loop_.restart();
}

void SectionLivePreview::disappear() {
    onScreen_ = false;
    // The key is forgotten but the generations are kept, so changes made while off screen are in
    // the key that appear builds.
    runningKey_.reset();
    loop_.stop();
}

void SectionLivePreview::keyMayHaveChanged() {
    // Off screen nothing is rendered; the new inputs and generations are already stored, and
    // appear starts from them.
    if (!onScreen_) return;
    PreviewChangeKey key = changeKey();
    if (runningKey_ && *runningKey_ == key) return;
    runningKey_ = std::move(key);
    loop_.restart();
}

void SectionLivePreview::fontSourceGenerationsChanged(
    const std::unordered_map<FontSourceIdentity, uint64_t>& generations) {
    uint64_t signature = sourceGenerationSignature(inputs_.fontsInUse, generations);
    // The signature covers the fonts in use, and an equal one means there is nothing new to render
    // for.
    if (signature == fontSourceGeneration_) return;
    fontSourceGeneration_ = signature;
    keyMayHaveChanged();
}

void SectionLivePreview::externalFileChanged(const std::optional<ExternalFileEvent>& event) {
    // Only modifications count; other kinds of file change leave the preview as it is.
    if (!event || event->change.kind != ExternalFileChangeType::Case::modified) return;
    const content::ContentContainer& content = inputs_.section.content;
    if (event->kind == WatchedFileKind::textDocument) {
        std::optional<url::Url> document = content.recipe.documentFileURL();
        // The event must be for the very document this section links, since a change to another
        // file does not affect its pages. The image branch below makes the same check.
        if (!document || *document != event->url) return;
        ++linkedTextGeneration_;
    } else if (event->kind == WatchedFileKind::image) {
        if (!content.image.file || content.image.file->url != event->url) return;
        ++linkedImageGeneration_;
    } else {
        return;
    }
    keyMayHaveChanged();
}

}  // namespace kn
