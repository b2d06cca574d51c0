/*
 * Chooses between one and two header lines by measuring texts font by font. decide makes a width
 * function for each measuring font and passes it to decideFromWidths, which adds up the trailer
 * and the gaps and tests the single-style texts, then the multi-style ones. The first combination
 * that is too wide ends the search. The last two functions supply the measuring fonts, for labels
 * in a named font and for labels in each proof font.
 */
#include "app/proof/header_layout_decision.hpp"

#include "app/headers/page_header_text.hpp"
#include "app/headers/string_size.hpp"
#include "app/layout/font_cache.hpp"
#include "app/units/multi_unit_margins.hpp"
#include "platform/native/core/locale.hpp"

namespace kn::header_layout {

namespace {

// Wide enough for any page number a proof reaches.
constexpr std::string_view pageNumberPlaceholder = "999";
// Two spaces, a middle dot, two spaces.
constexpr std::string_view dateSeparator = "  \u00B7  ";

// The text is a view into the caller's string, so an entry must not outlive the header list.
struct Measured {
    std::string_view text;
    double width;
};

// True when some header of the list, with its section names and the trailer, overflows.
bool overflows(const std::vector<std::string>& headers, const std::vector<std::string>& sectionNames,
               double available, double trailer, double gapA, double gapB,
               const std::function<double(std::string_view)>& width) {
    // Each header is measured once and its width kept: 3 headers and 4 section names take 7
    // measurements for 12 combinations.
    std::vector<Measured> kept;
    kept.reserve(headers.size());
    for (const auto& text : headers) {
        const double w = width(text);
        // With 500 available, a trailer of 90 and a gap of 10, a header of 400 reaches 500 and
        // overflows. The section test below uses > instead: 300 + 90 + 90 with a gap of 20 is also
        // 500 and fits.
        if (trailer + w + gapA >= available) return true;
        kept.push_back({text, w});
    }
    for (const auto& name : sectionNames) {
        const double wn = width(name);
        // An empty section name takes no gap of its own, only the one before the trailer.
        const double gap = name.empty() ? gapA : gapB;
        for (const auto& header : kept) {
            if (header.width + wn + trailer + gap > available) return true;
        }
    }
    return false;
}

}  // namespace

// Margins are stored per unit, so the layout unit picks the value before it is converted to
// points. Margins wider than the page give a negative result, and then any header overflows.
double availableWidth(const ProofSettings& settings) {
    const auto& margins = MultiUnitMargins::proofPage();
    const GraphicLengthUnit unit = settings.units.layout;
    return settings.pageSize.width.valueInPoints() - margins.left[unit].valueInPoints() -
           margins.right[unit].valueInPoints();
}

Trailer trailerFor(const HeaderSettings& header) {
    Trailer trailer;
    trailer.dateShown = header.dateTimeIsOn() && header.dateFormat.includesAnything();
    if (header.pageNumberIsOn()) {
        // Date and number give "  ·  999", the number alone "999"; the date alone leaves the text
        // empty.
        if (trailer.dateShown) trailer.pageText = dateSeparator;
        trailer.pageText += pageNumberPlaceholder;
    }
    return trailer;
}

ProofHeader::Layout decideFromWidths(const HeaderSettings& header, double availableWidth, const HeaderTexts& texts,
                                     const std::function<double(std::string_view)>& width, double dateWidth) {
    if (!header.showSectionName) return ProofHeader::Layout::singleLine;
    const Trailer t = trailerFor(header);
    const double gapA = t.shown() ? ProofHeader::componentSpacing : 0;
    // With a trailer there are two gaps, before the section name and before the trailer; without
    // one, only the first.
    const double gapB = ProofHeader::componentSpacing * (t.shown() ? 2 : 1);
    const double trailer = (t.dateShown ? dateWidth : 0) + (t.pageText.empty() ? 0 : width(t.pageText));
    if (overflows(texts.singleStyleFontInfoHeaders, texts.singleStyleSectionInfoHeaders, availableWidth, trailer, gapA,
                  gapB, width) ||
        overflows(texts.multiStyleFontInfoHeaders, texts.multiStyleSectionInfoHeaders, availableWidth, trailer, gapA,
                  gapB, width)) {
        return ProofHeader::Layout::multiLine;
    }
    return ProofHeader::Layout::singleLine;
}

ProofHeader::Layout decide(const HeaderSettings& header, double availableWidth, Date now,
                           const std::vector<MeasuringFont>& fonts, const HeaderTexts& sharedTexts) {
    // Tested here as well as in decideFromWidths, so that no date is measured for nothing.
    if (!header.showSectionName) return ProofHeader::Layout::singleLine;
    const bool dateShown = trailerFor(header).dateShown;
    const Locale locale = header.localizeDate ? Locale::current() : Locale("en_US");
    for (const auto& entry : fonts) {
        // Tabular figures share one width, so "999" is as wide as any other three-digit number.
        const Font font = entry.font.withFeatures({"tnum"}, {});
        const double dateWidth = dateShown ? header.dateFormat.widestDate(now, locale, font).second : 0;
        HeaderTexts texts = sharedTexts;
        texts.singleStyleFontInfoHeaders = entry.singleStyleFontInfoHeaders;
        const auto width = [&font](std::string_view text) { return stringSize(text, font).width; };
        if (decideFromWidths(header, availableWidth, texts, width, dateWidth) == ProofHeader::Layout::multiLine) {
            return ProofHeader::Layout::multiLine;
        }
    }
    return ProofHeader::Layout::singleLine;
}

std::optional<MeasuringFont> namedLabelMeasuringFont(const LabelSettings& labels, const HeaderTexts& texts) {
    auto font = labels.makeFont(true);
    if (!font) return std::nullopt;
    return MeasuringFont{*font, texts.singleStyleFontInfoHeaders};
}

std::optional<Font> proofFontMeasuringFont(const Uuid& fontID, const std::optional<std::filesystem::path>& binaryPath,
                                           double labelSize, const AxisValues& axisValues) {
    // With an error code, a path that cannot be checked counts as no file instead of throwing.
    std::error_code error;
    if (!binaryPath || !std::filesystem::is_regular_file(*binaryPath, error)) return std::nullopt;
    FontStyleDescriptor descriptor;
    descriptor.id = fontID;
    descriptor.source = FontSource::fileAtPath(*binaryPath);
    descriptor.fontSize = labelSize;
    descriptor.axisValues = axisValues;
    return FontCache::shared().font(descriptor);
}

}  // namespace kn::header_layout
