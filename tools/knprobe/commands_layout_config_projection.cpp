// The printed projection of a section's layout request and of an image section's pages, as the
// layout-config and page-sequence commands show them.
#include "tools/knprobe/commands_layout_config.hpp"

#include <cmath>

#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "app/rendering/section_text_content.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn::probe {

namespace ilr = image_layout_rendering;

// Turns the section layout builder's results into JSON with stable keys, in which most point
// values pass through the rounding here: 0.1 + 0.2 is stored as 0.30000000000000004 and prints as
// 0.3. layoutConfigJson walks one layout request and leaves its arrangements, slots and labels to
// the helpers of the unnamed namespace. pageSequenceJson asks the builder for each value of an
// image section itself. Most values that are not set are printed as null, so that they stay
// visible in the output.
double printedPoints(double value) { return std::round(value * 1e10) / 1e10; }

Json printedPointList(const std::vector<double>& values) {
    Json list = Json::array();
    for (double value : values) list.push_back(printedPoints(value));
    return list;
}

namespace {

// Gives the printed name of an alignment. The views point to string literals, which live as long
// as the program, so they can be returned without a copy.
std::string_view alignmentName(CTTextAlignment alignment) {
    switch (alignment) {
        case CTTextAlignment::left: return "left";
        case CTTextAlignment::right: return "right";
        case CTTextAlignment::center: return "center";
        case CTTextAlignment::justified: return "justified";
        // Leaves the switch for the shared return, which also covers a value that matches no case.
        // With no default label, compilers can warn when a new alignment is missing here.
        case CTTextAlignment::natural: break;
    }
    return "natural";
}

// Prints one arrangement. Both kinds of slot sizing fill the same keys, so the output has one
// shape: fitted sizing prints an empty size list, and fixed sizing prints false for avoiding
// splits. If neither kind is present, these keys are missing.
Json arrangementJson(const LayoutArrangementWithAttributes& arrangement) {
    Json json{{"kind", rawValue(arrangement.kind)}};
    if (const auto* fixed = arrangement.slotSizing.fixedOptions()) {
        json["slotSizing"] = "fixed";
        json["slots"] = fixed->slotsPerPage;
        json["explicitSizes"] = printedPointList(fixed->explicitSizes);
        json["gutters"] = printedPointList(fixed->gutters);
        json["avoidSplittingAcrossPages"] = false;
    } else if (const auto* fitted = arrangement.slotSizing.fittedOptions()) {
        json["slotSizing"] = "fitted";
        // Here "slots" is the upper limit per page, while for fixed sizing the same key holds the
        // number of slots per page. "slotSizing" tells which reading applies.
        json["slots"] = fitted->maxSlotsPerPage;
        json["explicitSizes"] = Json::array();
        json["gutters"] = printedPointList(fitted->gutters);
        json["avoidSplittingAcrossPages"] = fitted->avoidSplittingAcrossPages;
    }
    json["attributeTypes"] = arrangement.attributeTypes;
    return json;
}

// Prints one slot: the value indices come from the slot, all else from its style. Font size and
// tracking are rounded, while the line height multiple is printed as stored.
Json slotJson(const TextBoxSlot& slot, const TextBoxStyle& style) {
    Json features = Json::object();
    for (const auto& [tag, on] : style.fontDescriptor.openTypeFeatures) features[tag] = on;
    return Json{{"valueIndices", slot.valueIndices},
                {"fontSize", printedPoints(style.fontDescriptor.fontSize)},
                {"tracking", printedPoints(style.tracking)},
                {"lineHeightMultiple", style.lineHeightMultiple},
                {"kerning", style.kerningEnabled},
                {"hyphenation", style.hyphenationEnabled},
                {"alignment", alignmentName(style.alignment)},
                {"language", style.languageTag ? Json(*style.languageTag) : Json(nullptr)},
                {"features", features}};
}

// Prints the labels of a layout: their texts, the font they are set in and the spacing metrics.
// The metrics are printed as stored, without rounding.
Json labelsJson(const LayoutLabels& labels) {
    Json inlineLabels = Json::object();
    for (const auto& [arrangement, list] : labels.inlineLabels) {
        Json texts = Json::array();
        // A missing label is kept as null instead of being skipped, so that the later texts of the
        // list keep their positions.
        for (const auto& text : list) texts.push_back(text ? Json(*text) : Json(nullptr));
        inlineLabels[std::string(rawValue(arrangement))] = texts;
    }
    const FontStyleDescriptor& descriptor = labels.style.fontDescriptor;
    // A source that is not a file supplies its PostScript name directly. For a file the font has
    // to be made first to learn its name, and the name stays empty when no font can be made.
    std::string font = descriptor.source.isFile() ? std::string() : descriptor.source.postScriptName();
    if (descriptor.source.isFile()) {
        if (const auto made = descriptor.createCTFont()) font = made->postScriptName();
    }
    const LabelMetrics& m = labels.metrics;
    return Json{{"overviewLeading", labels.overviewLeading},
                {"overviewTrailing", labels.overviewTrailing},
                {"inline", inlineLabels},
                {"font", font},
                {"metrics",
                 {{"spaceBetweenOverviewLabels", m.spaceBetweenOverviewLabels},
                  {"spaceBelowOverviewLabels", m.spaceBelowOverviewLabels},
                  {"spaceBetweenOverviewAndInlineLabels", m.spaceBetweenOverviewAndInlineLabels},
                  {"spaceBelowColumnLabels", m.spaceBelowColumnLabels},
                  {"rowLabelGapFull", m.rowLabelGapFull},
                  {"rowLabelGapReducesBelowLineHeight", m.rowLabelGapReducesBelowLineHeight},
                  {"rowLabelGapReductionFactor", m.rowLabelGapReductionFactor},
                  {"overviewLabelsTopInset", m.overviewLabelsTopInset}}}};
}

}  // namespace

// Prints a layout request, which is a pair of the configuration and the content. Without a request
// the object holds just "layout" and a null "config"; with one there is no "config" key, and the
// fields stand beside "layout".
Json layoutConfigJson(LayoutType layout, const std::optional<ilr::LayoutRequest>& request) {
    Json json{{"layout", rawValue(layout)}};
    if (!request) {
        json["config"] = nullptr;
        return json;
    }
    const TextLayoutConfig& config = request->first;
    json["pageSize"] = printedPointList({config.pageSize.width, config.pageSize.height});
    json["margins"] = printedPointList(
        {config.pageMargins.top, config.pageMargins.leading, config.pageMargins.bottom, config.pageMargins.trailing});
    Json arrangements = Json::array();
    for (const auto& arrangement : config.arrangements) arrangements.push_back(arrangementJson(arrangement));
    json["arrangements"] = arrangements;
    json["contentMode"] = config.contentMode == ContentMode::continuous ? "continuous" : "repeated";
    Json slots = Json::array();
    // The outer loop sets the order: slots are listed by the font styles of the configuration, not
    // by the order of textBoxStyles. With styles B and A, the slots of B come first. A slot whose
    // style ID matches none of the font styles, or that has no ID, is not listed.
    for (const auto& descriptor : config.fontStyles) {
        for (const auto& [slot, style] : config.textBoxStyles) {
            if (slot.fontStyleID == descriptor.id) slots.push_back(slotJson(slot, style));
        }
    }
    json["slots"] = slots;
    const ContentLimit& limit = config.contentLimit;
    json["contentLimit"] = {{"count", limit.count ? Json(*limit.count) : Json(nullptr)},
                            {"mode", rawValue(limit.mode)},
                            {"chunksStartNewPages", limit.chunksStartNewPages}};
    json["consistentEnding"] = config.consistentEnding.enabled;
    json["pageLimit"] = config.pageLimit;
    json["contentTopY"] = config.contentTopY ? Json(printedPoints(*config.contentTopY)) : Json(nullptr);
    json["labels"] = config.labels ? labelsJson(*config.labels) : Json(nullptr);
    // The original text of the content, converted from UTF-16 for printing.
    json["text"] = text::utf8(request->second.originalText());
    return json;
}

// Prints what an image section shows. The margin, opacity, header space and content top are asked
// for on their own, so they are printed even when the section has no page sequence and "sequence"
// is null.
Json pageSequenceJson(const ProofSection& section, const ProofSettings& settings, bool multiLineHeader) {
    Json sequence = nullptr;
    if (const auto pages = ilr::pageSequence(section)) {
        // The size is optional, so a sequence without one still prints its path and page numbers,
        // with a null "pixelSize".
        const auto size = pages->imagePixelSize();
        sequence = {{"path", pages->fileURL.string()},
                    {"isPDF", pages->isPDF},
                    {"pageNumbers", pages->pageNumbers},
                    {"pixelSize", size ? Json{(*size)[0], (*size)[1]} : Json(nullptr)}};
    }
    // One call gives both the fraction and the percentage, so the two printed values come from the
    // same result.
    const auto opacity = ilr::imageOpacity(section);
    const auto top = ilr::contentTopY(section);
    return Json{{"sequence", sequence},
                {"margin", printedPoints(ilr::imageMargin(section))},
                {"opacity", printedPoints(opacity.fraction)},
                {"opacityPercentage", printedPoints(opacity.percentage)},
                {"headerSpace", printedPoints(ilr::headerSpace(section, settings, multiLineHeader))},
                {"contentTopY", top ? Json(printedPoints(*top)) : Json(nullptr)}};
}

}  // namespace kn::probe
