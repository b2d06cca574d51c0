#pragma once
// The model of a section's live preview: the first pages of one section, rendered as the export
// would lay them out, again whenever something the section's look depends on changes. The view
// that shows the pages owns one and feeds it its inputs and the outside events; everything here
// runs on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/fonts/font_identities.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/headers/proof_header_layout.hpp"
#include "app/layout/coordinator/text_layout_coordinator.hpp"
#include "app/layout/layout_page.hpp"
#include "app/layout/text_layout_config.hpp"
#include "app/projects/external_file_monitor.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/rendering/live_preview_render_loop.hpp"
#include "app/rendering/section_layout_dispatcher.hpp"
#include "app/rendering/section_left_out.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/units/size_measurement.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

// A preview never holds more than this many pages of any kind.
inline constexpr size_t maxPreviewPages = 3;

// --- The records of one finished render.

// What the page header of the rendered section needs.
struct PreviewHeaderInfo {
    AllHeadersAndLabels::HeaderAndLabelContents content;
    ProofHeader::Layout layout = ProofHeader::Layout::singleLine;
    std::optional<Font> font;  // the label font
    std::string dateTime;      // empty when the header shows no date
    ProofSettings settings;    // the settings the header was made with
};

struct PreviewLayoutEnginePages {
    std::vector<LayoutPage> pages;  // never empty
    TextLayoutConfig config;
};

// The pages of a linked image or PDF file.
struct PreviewImagePages {
    image_layout_rendering::PageSequence source;
    std::vector<int64_t> pdfPageNumbers;  // never empty; one page each
    double margin = 0;                    // points on every side
    bool avoidHeader = false;             // the picture keeps clear of the header band
    double headerHeight = 0;              // points
    double opacity = 1;                   // 0...1
};

// The pages of a glyph grid in the current font at the section's first font size.
struct PreviewGlyphGridPages {
    std::vector<GridLayout::Page<GridLayout::Line<GridLayout::Glyph>>> pages;  // never empty
    GridLayout::Configuration config;                                       // as the page builder returned it
    std::shared_ptr<const FontLexicon> fontLexicon;                         // draws the cells
    int64_t glyphCount = 0;
};

using PreviewContent = std::variant<PreviewLayoutEnginePages, PreviewGlyphGridPages, PreviewImagePages>;

// The number of pages a content shows.
size_t previewPageCount(const PreviewContent& content);

struct RenderedPreview {
    PreviewContent content;
    SizeMeasurement::Points pageSize;  // points, at the time of the render
    std::optional<PreviewHeaderInfo> header;
    // What the section's pages leave out, as its export says it (text sections only).
    std::vector<section_left_out::Note> leftOut = {};
};

// The notice of a render: its notes, one a line, each starting with a capital; empty for none.
std::string previewNoticeText(const std::optional<RenderedPreview>& rendered);
// The notes as the notice shows them, one line each: a list of characters comes after their count
// ("(14) Characters the font X cannot show are left out: O f i c e"), so that a line cut at the
// notice's edge still says how many.
std::vector<std::string> previewNoticeLines(const std::vector<section_left_out::Note>& notes);

// The pages the preview shows: those of the render, one empty page without one.
size_t previewPageCount(const std::optional<RenderedPreview>& rendered);

// --- What decides a new render.

struct PreviewChangeKey {
    Uuid sectionID;
    LayoutType layout = LayoutType::simple;
    content::ContentContainer content;
    DesignAttributeContainer designAttributes;
    ProofFontCollection fonts;
    std::vector<std::optional<std::string>> fontBinaryPaths;  // one a style, in style order
    UnitSettings units;
    LabelSettings labelSettings;
    double pageWidth = 0;
    double pageHeight = 0;
    uint64_t fontSourceGeneration = 0;
    uint64_t linkedImageGeneration = 0;
    uint64_t linkedTextGeneration = 0;

    PreviewChangeKey();
    // Copied, moved, destroyed and compared in section_live_preview.cpp: inline, every unit that copied one
    // compiled the comparison of a whole section for itself.
    PreviewChangeKey(const PreviewChangeKey& other);
    PreviewChangeKey(PreviewChangeKey&& other) noexcept;
    PreviewChangeKey& operator=(const PreviewChangeKey& other);
    PreviewChangeKey& operator=(PreviewChangeKey&& other) noexcept;
    ~PreviewChangeKey();
    friend bool operator==(const PreviewChangeKey& a, const PreviewChangeKey& b);
};

// A hash over each font's source identity and its generation count (0 when absent); fonts
// without a source identity add nothing.
uint64_t sourceGenerationSignature(const std::vector<ProofFont>& fonts,
                                   const std::unordered_map<FontSourceIdentity, uint64_t>& generations);

// The values a render works from, captured when its task starts.
struct SectionLivePreviewInputs {
    ProofSection section;
    ProofFontCollection fonts;
    ProofSettings settings;
    std::vector<ProofFont> fontsInUse;
    std::optional<url::Url> documentFileURL;

    // Copied, moved and destroyed in section_live_preview.cpp: inline, every unit that copied one compiled the
    // copy of a whole section for itself.
    SectionLivePreviewInputs();
    SectionLivePreviewInputs(const SectionLivePreviewInputs& other);
    SectionLivePreviewInputs(SectionLivePreviewInputs&& other) noexcept;
    SectionLivePreviewInputs& operator=(const SectionLivePreviewInputs& other);
    SectionLivePreviewInputs& operator=(SectionLivePreviewInputs&& other) noexcept;
    ~SectionLivePreviewInputs();
};

// The header and label texts of a proof: the one-section proof of the preview gives the header
// layout and the section's contents, and the label texts of a section for the layout builder.
struct LivePreviewTexts {
    struct HeaderRequest {
        const ProofSection& section;  // active
        const ProofFontCollection& fonts;
        const ProofSettings& settings;  // one PDF
        std::optional<std::string> proofFileName;
    };
    using HeaderContents = std::function<std::optional<std::pair<ProofHeader::Layout, AllHeadersAndLabels::HeaderAndLabelContents>>(
        const HeaderRequest&)>;
    HeaderContents headerContents;  // none: no header
    image_layout_rendering::SectionLabelTexts labelTexts;  // none: no label texts

    // The application's texts: the header assembly of a proof made of the fonts, the settings and
    // the section alone, and the section label contents.
    static LivePreviewTexts ofProof();
};

// The header of the preview: none when the section hides it, a style of the proof has no font
// information, the texts give no contents or no header font can be made.
std::optional<PreviewHeaderInfo> makePreviewHeaderInfo(const SectionLivePreviewInputs& inputs,
                                                       const ProofFont& defaultFont, const LivePreviewTexts& texts);

class SectionLivePreview {
public:
    // Renders the inputs; the default render is the application's own (see render()).
    using Renderer = std::function<void(const SectionLivePreviewInputs&, std::stop_token,
                                        std::function<void(std::optional<RenderedPreview>)>)>;

    // The default renderer is the application's: decisions and header on the main queue, the text
    // layout in a task on the thread pool through the preview's own coordinator.
    SectionLivePreview(Executor& mainQueue, SectionLivePreviewInputs inputs, Renderer renderer = {},
                       LivePreviewTexts texts = LivePreviewTexts::ofProof());

    const SectionLivePreviewInputs& inputs() const { return inputs_; }
    // New inputs from the view; renders again when the key changed and the preview is on screen.
    void setInputs(SectionLivePreviewInputs inputs);

    PreviewChangeKey changeKey() const;

    // On screen: the first render starts; off screen: the running task is cancelled.
    void appear();
    void disappear();

    // Every value the font manager publishes, including the current one when shown.
    void fontSourceGenerationsChanged(const std::unordered_map<FontSourceIdentity, uint64_t>& generations);
    // Every event of the external file monitor.
    void externalFileChanged(const std::optional<ExternalFileEvent>& event);

    uint64_t fontSourceGeneration() const { return fontSourceGeneration_; }
    uint64_t linkedImageGeneration() const { return linkedImageGeneration_; }
    uint64_t linkedTextGeneration() const { return linkedTextGeneration_; }

    const std::optional<RenderedPreview>& rendered() const { return loop_.rendered(); }
    // Called on the main queue each time a render's outcome (also none) has been stored; a render
    // cancelled meanwhile is dropped without a call.
    void setRenderStored(std::function<void()> callback) { renderStored_ = std::move(callback); }
    // Draws page `index` of the stored render into a page area of `areaSize` whose origin is its
    // top-left corner with y pointing down; nothing without a render or beyond its pages.
    void drawPage(size_t index, Canvas& canvas, Size areaSize) const;
    size_t pageCount() const { return previewPageCount(rendered()); }

    // The application's render of the inputs (the default renderer).
    void renderWithApplication(const SectionLivePreviewInputs& inputs, std::stop_token stop,
                               std::function<void(std::optional<RenderedPreview>)> done) {
        render(inputs, std::move(stop), std::move(done));
    }
    // The branches of the application's render; none when there is nothing to show.
    static std::optional<RenderedPreview> renderImage(const SectionLivePreviewInputs& inputs,
                                                      const std::optional<PreviewHeaderInfo>& header);
    static std::optional<RenderedPreview> renderGlyphGrid(const SectionLivePreviewInputs& inputs,
                                                          const ProofFont& defaultFont,
                                                          const std::optional<PreviewHeaderInfo>& header,
                                                          std::stop_token stop = {});

private:
    void keyMayHaveChanged();
    void render(const SectionLivePreviewInputs& inputs, std::stop_token stop,
                std::function<void(std::optional<RenderedPreview>)> done);

    Executor& mainQueue_;
    SectionLivePreviewInputs inputs_;
    std::shared_ptr<TextLayoutCoordinator> coordinator_;
    LivePreviewTexts texts_;
    Renderer renderer_;
    uint64_t fontSourceGeneration_ = 0;
    uint64_t linkedImageGeneration_ = 0;
    uint64_t linkedTextGeneration_ = 0;
    bool onScreen_ = false;
    std::optional<PreviewChangeKey> runningKey_;
    std::function<void()> renderStored_;
    LivePreviewRenderLoop<RenderedPreview> loop_;
};

}  // namespace kn
