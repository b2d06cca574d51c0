/*
 * Turns an image section's linked file and design values into plain numbers for layout.
 * pageSequence checks the file, opens a PDF and hands its page count to pageNumbers, which clamps
 * the selection into the document; any other file becomes the single page 1 without being opened.
 * thumbnailPageNumbers reads the same kind of selection but may answer with no pages. The
 * functions keep no state between calls.
 */
#include "app/rendering/image_layout_rendering_images.hpp"

#include <algorithm>

#include "app/rendering/section_page_geometry.hpp"
#include "app/units/multi_unit_margins.hpp"
#include "platform/native/images/raster_image.hpp"

namespace kn::image_layout_rendering {

namespace {

bool hasPdfExtension(const url::Url& url) {
    std::string extension = url.extension().string();
    // With the case folded, ".PDF" matches too; the unsigned char parameter keeps std::tolower off
    // negative values, for which it is undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pdf";
}

std::vector<int64_t> closedRange(int64_t first, int64_t last) {
    std::vector<int64_t> numbers;
    // Returning here also keeps a negative length from becoming a huge size_t in reserve.
    if (last < first) return numbers;
    numbers.reserve(static_cast<size_t>(last - first + 1));
    for (int64_t k = first; k <= last; ++k) numbers.push_back(k);
    return numbers;
}

}  // namespace

std::optional<std::array<int, 2>> PageSequence::imagePixelSize() const {
    if (isPDF) return std::nullopt;
    return image_layout_rendering::imagePixelSize(fileURL);
}

std::vector<int64_t> pageNumbers(const PageSelection& selection, int64_t pageCount) {
    const int64_t n = std::max<int64_t>(pageCount, 1);
    if (const auto* single = selection.asSinglePage()) return {std::min(n, std::max<int64_t>(single->pageNumber, 1))};
    if (const auto* range = selection.asPageRange()) {
        // Both ends are clamped into 1...n before they are compared: in a 3-page document 5...9
        // becomes 3...3 and gives page 3, while 3...2 gives page 2.
        const int64_t first = range->start ? std::min(n, std::max<int64_t>(*range->start, 1)) : 1;
        const int64_t last = range->end ? std::min(n, std::max<int64_t>(*range->end, 1)) : n;
        if (last < first) return {last};
        return closedRange(first, last);
    }
    return closedRange(1, n);
}

std::optional<PageSequence> pageSequence(const ProofSection& section) {
    const auto& file = section.content.image.file;
    if (!file) return std::nullopt;
    const url::Url& url = file->url;
    if (!url::fileExists(url)) return std::nullopt;
    // The extension of the link itself decides the kind, not that of an alias's target, and the
    // result keeps the unresolved URL.
    if (!hasPdfExtension(url)) return PageSequence{url, false, nullptr, {1}};
    std::shared_ptr<const PdfFile> document;
    try {
        document = PdfFile::open(url::resolvingAliasIfNeeded(url).value_or(url));
    } catch (const PdfError&) {
        return std::nullopt;
    }
    if (!document) return std::nullopt;
    auto numbers = pageNumbers(section.content.image.pages, document->pageCount());
    return PageSequence{url, true, std::move(document), std::move(numbers)};
}

std::optional<std::array<int, 2>> imagePixelSize(const url::Url& url) {
    return RasterImage::pixelSizeOfFile(url::resolvingAliasIfNeeded(url).value_or(url));
}

double imageMargin(const ProofSection& section) {
    const DesignAttributeValue value = section.design.valueOrDefault(DesignAttributeType::imageMargin);
    if (const auto* margin = value.get<DesignAttributeType::imageMargin>()) return margin->valueInPoints();
    return MultiUnitMargins::proofPage().left[GraphicLengthUnit::points].valueInPoints();
}

Opacity imageOpacity(const ProofSection& section) {
    const double percentage = section.design.opacity();
    // A stored 150 gives the fraction 1 and -5 gives 0, while percentage keeps the stored number
    // unclamped.
    const double fraction = percentage <= 0 ? 0 : std::min(percentage, 100.0) / 100;
    return {fraction, percentage};
}

std::vector<int64_t> thumbnailPageNumbers(int64_t pageCount, const PageSelection& selection) {
    const int64_t c = pageCount;
    int64_t lower = 0;
    int64_t upper = 0;
    if (const auto* single = selection.asSinglePage()) {
        // Only the upper side is clamped here: page 9 of 5 shows page 5, but page 0 leaves upper
        // at 0 and the list empty, where pageNumbers would answer page 1.
        lower = upper = std::min(single->pageNumber, c);
    } else if (const auto* range = selection.asPageRange()) {
        upper = range->end ? std::min(*range->end, c) : c;
        if (!range->start) {
            lower = 1;  // an open start is the first page
        } else if (*range->start < 1) {
            lower = 1;
        } else if (upper < *range->start) {
            // A start past the end shows the end page alone: 4...2 gives 2, and an open 7... in 5
            // pages gives 5.
            lower = upper;
        } else {
            lower = *range->start;
        }
    } else {
        lower = 1;
        upper = c;
    }
    std::vector<int64_t> shown;
    for (int64_t k : closedRange(std::max<int64_t>(lower, 1), upper)) {
        if (k >= 1 && k <= c) shown.push_back(k);
    }
    return shown;
}

}  // namespace kn::image_layout_rendering
