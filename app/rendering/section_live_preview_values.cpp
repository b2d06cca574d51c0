// The live preview's values: the change key and inputs (copied and compared), the header and
// label texts of a proof, the header of a preview's pages and the counts the view shows.
#include "app/rendering/section_live_preview.hpp"

#include "app/foundation/proof_header.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/page_header_drawing.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace ilr = image_layout_rendering;

size_t previewPageCount(const PreviewContent& content) {
    struct Count {
        size_t operator()(const PreviewLayoutEnginePages& pages) const { return pages.pages.size(); }
        size_t operator()(const PreviewGlyphGridPages& pages) const { return pages.pages.size(); }
        size_t operator()(const PreviewImagePages& pages) const { return pages.pdfPageNumbers.size(); }
    };
    // Count has one overload for each alternative and no general one, so a new kind of content
    // does not compile until it is counted here.
    return std::visit(Count{}, content);
}

// Without a render the view still gets one page to lay out, and drawPage leaves it blank because
// it tests for the render first.
size_t previewPageCount(const std::optional<RenderedPreview>& rendered) {
    return rendered ? previewPageCount(rendered->content) : 1;
}

// Each step folds a value into the running signature, so the order of the fonts counts and a font
// listed twice is mixed in twice. The unsigned arithmetic may wrap without harm. With no
// identified font the starting value comes back unchanged.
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
        // A font with no entry and one whose entry is 0 give the same signature, so a first entry
        // of 0 does not look like a change.
        mix(found == generations.end() ? 0 : found->second);
    }
    return signature;
}

LivePreviewTexts LivePreviewTexts::ofProof() {
    LivePreviewTexts texts;
    texts.headerContents = [](const HeaderRequest& request)
        -> std::optional<std::pair<ProofHeader::Layout, AllHeadersAndLabels::HeaderAndLabelContents>> {
        // A proof of its own, the section its only one; it is never stored.
        const Proof proof(ProofSectionList({request.section}), request.settings, std::nullopt, request.fonts);
        // The proof holds a single section, so the front entry of the result is that section's. An
        // empty list or an empty entry means there are no contents to show.
        FinalHeaderAndLabelData data = proof_header_data::headerAndLabelContentsInSectionOrder(
            proof, request.proofFileName, section_label_contents::labelContentsBySection(proof));
        if (data.allSectionHeadersAndLabels.empty() || !data.allSectionHeadersAndLabels.front()) return std::nullopt;
        return std::pair(data.headerLayout, std::move(*data.allSectionHeadersAndLabels.front()));
    };
    texts.labelTexts = ilr::sectionLabelTexts();
    return texts;
}

// Every condition that rules out a header returns early, and the result is filled only once both
// the contents and the font exist, so a caller never gets a half-made header.
std::optional<PreviewHeaderInfo> makePreviewHeaderInfo(const SectionLivePreviewInputs& inputs,
                                                       const ProofFont& defaultFont, const LivePreviewTexts& texts) {
    if (!inputs.section.showsHeader()) return std::nullopt;
    for (const ProofFont& style : inputs.fonts.styles()) {
        if (!style.info()) return std::nullopt;
    }
    if (!texts.headerContents) return std::nullopt;
    // Settings and section are changed on copies, since the request promises one PDF and an active
    // section while the caller's inputs must stay as they are. An inactive section therefore still
    // gets its header in the preview.
    ProofSettings settings = inputs.settings;
    settings.exportedFiles.multiplePDFs = false;
    ProofSection section = inputs.section;
    section.active = true;
    std::optional<std::string> proofFileName;
    if (inputs.documentFileURL) proofFileName = inputs.documentFileURL->stem().string();
    // The request holds references to the local copies, so it is valid only during this call, and
    // the callback must not keep it.
    auto contents = texts.headerContents({section, inputs.fonts, settings, proofFileName});
    if (!contents) return std::nullopt;
    std::optional<Font> font = makePageHeaderFont(settings.labels, defaultFont);
    if (!font) return std::nullopt;
    PreviewHeaderInfo header;
    header.content = std::move(contents->second);
    header.layout = contents->first;
    header.font = std::move(font);
    // The date is read before the settings are moved into the header; the other way round it would
    // come from a moved-from object.
    header.dateTime = settings.headerDateString();
    header.settings = std::move(settings);
    return header;
}

PreviewChangeKey::PreviewChangeKey() = default;
PreviewChangeKey::PreviewChangeKey(const PreviewChangeKey& other) = default;
// A moved-from key is fit only for assignment or destruction, not for comparison. As the move is
// noexcept, a member that threw while moving would end the program.
PreviewChangeKey::PreviewChangeKey(PreviewChangeKey&& other) noexcept = default;
PreviewChangeKey& PreviewChangeKey::operator=(const PreviewChangeKey& other) = default;
PreviewChangeKey& PreviewChangeKey::operator=(PreviewChangeKey&& other) noexcept = default;
PreviewChangeKey::~PreviewChangeKey() = default;

// Compares member by member in declaration order and stops at the first difference, so a field
// added to the key takes part by itself, provided its type can be compared. The page sizes are
// compared exactly, so the smallest difference makes two keys unequal.
bool operator==(const PreviewChangeKey& a, const PreviewChangeKey& b) = default;

SectionLivePreviewInputs::SectionLivePreviewInputs() = default;
// Memberwise like the key's, so a new input field is copied without a change here.
SectionLivePreviewInputs::SectionLivePreviewInputs(const SectionLivePreviewInputs& other) = default;
SectionLivePreviewInputs::SectionLivePreviewInputs(SectionLivePreviewInputs&& other) noexcept = default;
SectionLivePreviewInputs& SectionLivePreviewInputs::operator=(const SectionLivePreviewInputs& other) = default;
SectionLivePreviewInputs& SectionLivePreviewInputs::operator=(SectionLivePreviewInputs&& other) noexcept = default;
SectionLivePreviewInputs::~SectionLivePreviewInputs() = default;

}  // namespace kn
