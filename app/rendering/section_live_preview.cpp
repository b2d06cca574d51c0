#include "app/rendering/section_live_preview.hpp"

#include <algorithm>
#include <functional>

#include "app/rendering/section_page_geometry.hpp"

namespace kn {

namespace ilr = image_layout_rendering;

size_t previewPageCount(const PreviewContent& content) {
    struct Count {
        size_t operator()(const PreviewLayoutEnginePages& pages) const { return pages.pages.size(); }
        size_t operator()(const PreviewGlyphGridPages& pages) const { return pages.pages.size(); }
        size_t operator()(const PreviewImagePages& pages) const { return pages.pdfPageNumbers.size(); }
    };
    return std::visit(Count{}, content);
}

size_t previewPageCount(const std::optional<RenderedPreview>& rendered) {
    return rendered ? previewPageCount(rendered->content) : 1;
}

uint64_t sourceGenerationSignature(const std::vector<ProofFont>& fonts,
                                   const std::unordered_map<FontSourceIdentity, uint64_t>& generations) {
    uint64_t signature = 0xcbf29ce484222325ULL;
    auto mix = [&signature](uint64_t value) {
        signature ^= value + 0x9e3779b97f4a7c15ULL + (signature << 6) + (signature >> 2);
    };
    for (const ProofFont& font : fonts) {
        std::optional<FontSourceIdentity> identity = font.sourceIdentity();
        if (!identity) continue;
        auto found = generations.find(*identity);
        mix(std::hash<FontSourceIdentity>{}(*identity));
        mix(found == generations.end() ? 0 : found->second);
    }
    return signature;
}

namespace {

// The application's render: decisions on the main queue, then the branch of the section's layout.
void renderSection(const SectionLivePreviewInputs& inputs, std::stop_token,
                   std::function<void(std::optional<RenderedPreview>)> done) {
    if (!inputs.fonts.defaultStyle()) return done(std::nullopt);
    std::optional<PreviewHeaderInfo> header;
    switch (inputs.section.layout()) {
        case LayoutType::image:
            return done(SectionLivePreview::renderImage(inputs, header));
        default:
            return done(std::nullopt);
    }
}

}  // namespace

std::optional<RenderedPreview> SectionLivePreview::renderImage(const SectionLivePreviewInputs& inputs,
                                                               const std::optional<PreviewHeaderInfo>& header) {
    const ProofSection& section = inputs.section;
    std::optional<ilr::PageSequence> sequence = ilr::pageSequence(section);
    if (!sequence) return std::nullopt;
    PreviewImagePages pages;
    pages.pdfPageNumbers.assign(sequence->pageNumbers.begin(),
                                sequence->pageNumbers.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(sequence->pageNumbers.size(), maxPreviewPages)));
    if (pages.pdfPageNumbers.empty()) return std::nullopt;
    pages.source = std::move(*sequence);
    pages.margin = ilr::imageMargin(section);
    pages.avoidHeader = section.design.avoidHeader() && section.showsHeader();
    bool doubled = header && header->layout == ProofHeader::Layout::multiLine;
    pages.headerHeight = ilr::headerSpace(section, inputs.settings, doubled);
    pages.opacity = ilr::imageOpacity(section).fraction;
    return RenderedPreview{std::move(pages), inputs.settings.pageSize.sizeInPoints(), header};
}

SectionLivePreview::SectionLivePreview(Executor& mainQueue, SectionLivePreviewInputs inputs, Renderer renderer)
    : mainQueue_(mainQueue),
      inputs_(std::move(inputs)),
      renderer_(renderer ? std::move(renderer) : Renderer(renderSection)),
      loop_(mainQueue, [this](std::stop_token token, LivePreviewRenderLoop<RenderedPreview>::Completion done) {
          // The values of the task's start: later edits belong to the next task.
          renderer_(inputs_, std::move(token), std::move(done));
      }) {}

PreviewChangeKey SectionLivePreview::changeKey() const {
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
    runningKey_ = changeKey();
    loop_.restart();
}

void SectionLivePreview::disappear() {
    onScreen_ = false;
    runningKey_.reset();
    loop_.stop();
}

void SectionLivePreview::keyMayHaveChanged() {
    if (!onScreen_) return;
    PreviewChangeKey key = changeKey();
    if (runningKey_ && *runningKey_ == key) return;
    runningKey_ = std::move(key);
    loop_.restart();
}

void SectionLivePreview::fontSourceGenerationsChanged(
    const std::unordered_map<FontSourceIdentity, uint64_t>& generations) {
    uint64_t signature = sourceGenerationSignature(inputs_.fontsInUse, generations);
    if (signature == fontSourceGeneration_) return;
    fontSourceGeneration_ = signature;
    keyMayHaveChanged();
}

void SectionLivePreview::externalFileChanged(const std::optional<ExternalFileEvent>& event) {
    if (!event || event->change.kind != ExternalFileChangeType::Case::modified) return;
    const content::ContentContainer& content = inputs_.section.content;
    if (event->kind == WatchedFileKind::textDocument) {
        std::optional<url::Url> document = content.recipe.documentFileURL();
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
