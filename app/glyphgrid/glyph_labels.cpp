#include "app/glyphgrid/glyph_labels.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "app/coding/coding.hpp"
#include "app/foundation/text_attribute_dictionaries.hpp"
#include "app/typography/alignable_box.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/text/text_frame.hpp"
#include "platform/native/text/text_layout.hpp"

namespace kn {

void GlyphInfoLabels::encode(Encoder& encoder) const { encoder.encode("glyphName", glyphName); }

GlyphInfoLabels GlyphInfoLabels::decode(const Decoder& decoder) { return {decoder.decode<bool>("glyphName")}; }

size_t GlyphInfoLabels::hash() const {
    size_t seed = 0;
    hashing::combine(seed, glyphName);
    return seed;
}

namespace GridLayout {

void OverviewLabels::encode(Encoder& encoder) const {
    encoder.encode("fontSize", fontSize);
    encoder.encode("glyphCount", glyphCount);
}

OverviewLabels OverviewLabels::decode(const Decoder& decoder) {
    return {decoder.decode<bool>("fontSize"), decoder.decode<bool>("glyphCount")};
}

namespace {
// The line count from which a wrapped label counts as too tall.
constexpr size_t tooManyLines = 4;
constexpr int widthSteps = 20;
}  // namespace

namespace {

// Whether the text holds a character that ends a line by itself.
bool breaksLines(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) {
        return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028' ||
               c == u'\u2029';
    });
}

// The lines of the text wrapped at a width, counted and measured from one layout: the number
// attributed_string::lineCount gives and the size attributed_string::suggestedFrameSize gives.
struct WrappedLines {
    size_t count;
    Size size;
};

WrappedLines wrappedLines(const text::AttributedString& text, double width) {
    constexpr double unlimited = text::frame_setter::unlimited;
    auto layout = std::make_shared<text::TextLayout>(
        std::shared_ptr<const text::AttributedString>(std::shared_ptr<void>(), &text),
        text::TextContainer{{text::frame_setter::containerWidth(width), unlimited}}, text::TextLayout::LineContent::measures);
    const size_t count = text::TextFrame(layout, Rect({0, 0}, {width, unlimited})).lines().size();
    const Size size = text::frame_setter::linesSize(*layout, unlimited);
    const auto clamp = [](double v) { return (std::isnan(v) || v < 0) ? 0.0 : v; };
    return {count, {clamp(size.width), clamp(size.height)}};
}

}  // namespace

GlyphLabel::Sizing GlyphLabel::size(const std::string& text, const Font& font, const Color& color,
                                    text::TextAlignment alignment, double gutterWidth, double widthWithoutLabel,
                                    bool keepLayout) {
    const double s = font.size();
    double padding = (s * 0.8 + 5) * 0.5;
    if (gutterWidth == 0) padding *= 0.5;

    text::ParagraphStyle style;
    style.alignment = alignment;
    const auto attributes = text_attributes::coreTextForegroundColor(
        text_attributes::paragraphStyle(text_attributes::font(font), style), color);
    Sizing result{text::AttributedString::fromUtf8(text, attributes), {}, std::nullopt};

    // Without line breaks in the text, the one line laid out with its glyphs measures what the
    // frame setter measures (its content width, its ascent, descent and leading) and is what a
    // frame of that size draws.
    std::shared_ptr<const text::TextLine> line;
    Size singleLine;
    if (keepLayout && !result.text.empty() && !breaksLines(result.text.string())) {
        line = std::make_shared<const text::TextLine>(result.text);
        const auto clamp = [](double v) { return (std::isnan(v) || v < 0) ? 0.0 : v; };
        singleLine = {clamp(line->contentWidth()), clamp(line->ascent() + line->descent() + line->leading())};
    } else {
        singleLine = text::frame_setter::naturalSize(result.text);
    }
    const double wiggleRoom = gutterWidth == 0 ? 0 : 2 * s;
    const double idealWidth = widthWithoutLabel + gutterWidth * 0.5 - 2 * padding;
    if (singleLine.width <= idealWidth + wiggleRoom) {
        result.size = singleLine;
        result.layout = std::move(line);
        return result;
    }

    // Most wrapped labels take the ideal width: its lines are counted and measured at once.
    const WrappedLines ideal = wrappedLines(result.text, idealWidth);
    if (ideal.count < tooManyLines) {
        result.wrappingWidth = idealWidth;
        result.size = ideal.size;
        return result;
    }
    const auto fewLines = [&](double width) {
        return attributed_string::lineCount(result.text, width) < tooManyLines;
    };
    double width = idealWidth + (widthSteps + 1) * s;
    for (int k = 1; k <= widthSteps; ++k) {
        if (fewLines(idealWidth + k * s)) {
            width = idealWidth + (k + 1) * s;
            break;
        }
    }
    result.wrappingWidth = width;
    result.size = attributed_string::suggestedFrameSize(result.text, width);
    return result;
}

GlyphLabel GlyphLabel::sized(const std::string& text, const Font& font, const Color& color,
                             text::TextAlignment alignment, double gutterWidth, double widthWithoutLabel,
                             bool keepLayout) {
    Sizing sizing = size(text, font, color, alignment, gutterWidth, widthWithoutLabel, keepLayout);
    return {std::move(sizing.text), sizing.size, std::move(sizing.layout)};
}

size_t GlyphLabel::hash() const {
    size_t seed = 0;
    hashing::combine(seed, glyphName.has_value());
    if (glyphName) {
        hashing::combineRaw(seed, std::hash<std::u16string_view>{}(glyphName->string()));
        hashing::combineRaw(seed, glyphName->runs().size());
    }
    hashing::combine(seed, reservedSpace.width);
    hashing::combine(seed, reservedSpace.height);
    return seed;
}

}  // namespace GridLayout
}  // namespace kn
