#include "platform/python/drawbot_core/text_setting.hpp"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/native/graphics/canvas.hpp"
#include "platform/native/text/shaping_cache.hpp"
#include "platform/native/text/text_drawing.hpp"
#include "platform/native/text/text_frame.hpp"
#include "platform/native/text/text_layout.hpp"
#include "platform/python/drawbot_core/font_lookup.hpp"

namespace kn::drawbot {

namespace {

using text::AttributedString;
using text::TextAttributes;

// Boxes given as measured sizes hold what was measured, within this much.
constexpr double kFitTolerance = 0.001;

// Text at a size of 0 or below is set this small (the font layer reads a size of 0 as 12 points).
double settableSize(double size) { return std::isfinite(size) && size > 1e-3 ? size : 1e-3; }

// Characters that take the font of the character before them.
bool joinsPrevious(UChar32 c) {
    const int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool needsGlyph(UChar32 c) {
    return !u_isUWhiteSpace(c) && !u_iscntrl(c) && !(c >= 0x200B && c <= 0x200F);
}

// Appends the text in the attributes, taking characters the font lacks from the fallback font
// where that has them; the text layer's own fallback serves the rest.
void appendWithFallback(AttributedString& out, const std::u16string& text, const TextAttributes& attributes,
                        const std::optional<Font>& fallback) {
    if (!fallback || !attributes.font) {
        out.append(text, attributes);
        return;
    }
    TextAttributes fallbackAttributes = attributes;
    fallbackAttributes.font = fallback->withSize(attributes.font->size())
                                  .withFeatureSettings(attributes.font->featureSettings());
    const auto takesFallback = [&](UChar32 c) {
        return needsGlyph(c) && attributes.font->glyphForCharacter(static_cast<char32_t>(c)) == 0 &&
               fallback->glyphForCharacter(static_cast<char32_t>(c)) != 0;
    };
    // A text repeats its Latin-1 characters: each is looked up once (-1: not yet). None of them
    // joins the character before it.
    std::array<signed char, 256> latinFallback;
    latinFallback.fill(-1);
    size_t segmentStart = 0;
    bool segmentFallback = false;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        bool useFallback = segmentFallback;
        if (c >= 0 && c < 256) {
            signed char& known = latinFallback[static_cast<size_t>(c)];
            if (known < 0) known = takesFallback(c) ? 1 : 0;
            useFallback = known == 1;
        } else if (!(at > 0 && joinsPrevious(c))) {
            useFallback = takesFallback(c);
        }
        if (useFallback != segmentFallback && at > segmentStart) {
            out.append(std::u16string_view(text).substr(segmentStart, at - segmentStart),
                       segmentFallback ? fallbackAttributes : attributes);
            segmentStart = at;
        }
        segmentFallback = useFallback;
    }
    if (segmentStart < text.size())
        out.append(std::u16string_view(text).substr(segmentStart), segmentFallback ? fallbackAttributes : attributes);
}

Font withFeatures(const Font& font, const std::map<std::string, bool>& features) {
    if (features.empty()) return font;
    std::vector<std::string> on, off;
    for (const auto& [tag, value] : features) (value ? on : off).push_back(tag);
    return font.withFeatures(on, off);
}

text::ParagraphStyle paragraphStyle(std::optional<double> lineHeight, const SettingOptions& options) {
    text::ParagraphStyle style;
    style.alignment = options.alignment;
    if (lineHeight) {
        // The text layer's fixed-height rule: every line box is this high, the baseline at its top
        // plus the height less the descent.
        style.minimumLineHeight = std::max(*lineHeight, 1e-6);
        style.maximumLineHeight = style.minimumLineHeight;
    }
    style.hyphenationFactor = options.hyphenation ? 1 : 0;
    style.tabStops = options.tabs;
    std::sort(style.tabStops.begin(), style.tabStops.end());
    return style;
}

TextAttributes attributesOf(const Font& font, const std::optional<Color>& fill, std::optional<double> lineHeight,
                            double tracking, const SettingOptions& options) {
    TextAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraphStyle(lineHeight, options);
    if (tracking != 0) {
        // Tracking adds one step after each glyph cluster, as the application's page renderer
        // tracks its text: a ligature ("ffi", lam-alef) takes one step, a conjunct one, and a
        // cluster spanning several grapheme clusters is not split. The text layer's tracking
        // steps after every grapheme cluster and turns ligatures off; its kerning value is the
        // step after each cluster, and the ligatures stay as the OpenType features set them (the
        // font's "kern" switched off still turns the font's kerning off).
        attributes.kern = tracking;
    }
    attributes.language = options.language;
    attributes.foregroundColor = fill.value_or(Color::clear());
    return attributes;
}

// The layouts of the texts set into boxes last, by text and container width. A layout asks what
// of a text overflows boxes of one width, measures it and then draws it into one of them: every
// one of those calls reads the lines of one layout, which is laid out as far as the tallest box
// reaches, instead of laying the text out again for each.
class RecentLayouts {
public:
    // The layout of the text at the width, made when none of the recent ones is of both.
    std::shared_ptr<text::TextLayout> layout(const AttributedString& text, double width) {
        if (auto found = find(text, width)) return found;
        text::TextContainer container;
        container.size = {width, text::frame_setter::unlimited};
        auto made = std::make_shared<text::TextLayout>(text, container);
        if (entries_.size() == kKept) entries_.pop_back();
        entries_.insert(entries_.begin(), made);
        return made;
    }

    // A recent layout of the text at the width, or none.
    std::shared_ptr<text::TextLayout> find(const AttributedString& text, double width) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const auto& layout = **it;
            if (layout.container().size.width != width || layout.documentLength() != text.length() ||
                !(layout.attributedString() == text))
                continue;
            std::rotate(entries_.begin(), it, it + 1);
            return entries_.front();
        }
        return nullptr;
    }

    void clear() { entries_.clear(); }

private:
    // A label set between the overflow checks of a row and the row's drawing takes one place.
    static constexpr size_t kKept = 4;
    std::vector<std::shared_ptr<text::TextLayout>> entries_;  // most recent first
};

// Never destroyed: the layouts hand their memory back to the text layer's per-thread stores,
// which are gone by the time static objects are destroyed at exit.
RecentLayouts& recentLayouts() {
    static RecentLayouts& layouts = *new RecentLayouts;
    return layouts;
}

size_t codePointCount(const std::u16string& text, size_t end) {
    size_t count = 0;
    for (size_t i = 0; i < end && i < text.size(); ++i) {
        if (!U16_IS_TRAIL(text[i]) || i == 0 || !U16_IS_LEAD(text[i - 1])) ++count;
    }
    return count;
}

}  // namespace

text::TextAlignment alignmentNamed(const std::optional<std::string>& name) {
    if (!name) return text::TextAlignment::natural;
    if (*name == "left") return text::TextAlignment::left;
    if (*name == "center") return text::TextAlignment::center;
    if (*name == "right") return text::TextAlignment::right;
    if (*name == "justified") return text::TextAlignment::justified;
    throw DrawBotError("An alignment is \"left\", \"center\", \"right\" or \"justified\", not \"" + *name + "\".");
}

Font namedFont(const std::string& nameOrPath, bool* substituted) {
    auto found = lookupFont(nameOrPath, 10);
    if (!found) throw DrawBotError("No font can be found for '" + nameOrPath + "'.");
    if (substituted) *substituted = found->substituted;
    return found->font;
}

AttributedString attributedText(const std::u16string& text, const TextState& state, const SettingOptions& options) {
    const double size = settableSize(state.fontSize);
    const Font base = variedFont(state.font ? state.font->font.withSize(size) : defaultFont(size), state.variations);
    const Font font = withFeatures(base, state.features);
    AttributedString result;
    appendWithFallback(result, text,
                       attributesOf(font, Drawing::shared().state().fill, state.lineHeight, state.tracking, options),
                       state.fallbackFont);
    return result;
}

AttributedString attributedRuns(const std::vector<TextRunSpec>& runs, const SettingOptions& options) {
    AttributedString result;
    for (const auto& run : runs) {
        if (run.text.empty()) continue;
        const auto& a = run.attributes;
        const double size = settableSize(a.fontSize);
        const Font base = variedFont(a.font ? namedFont(*a.font).withSize(size) : defaultFont(size), a.variations);
        const Font font = withFeatures(base, a.features);
        TextAttributes attributes = attributesOf(font, a.fill, a.lineHeight, a.tracking, options);
        if (a.glyph) {
            attributes.glyph = font.glyphWithName(*a.glyph).value_or(0);
            result.append(run.text, attributes);
            continue;
        }
        std::optional<Font> fallback;
        if (a.fallbackFont) fallback = namedFont(*a.fallbackFont);
        appendWithFallback(result, run.text, attributes, fallback);
    }
    return result;
}

Size textSize(const AttributedString& text, std::optional<double> width, std::optional<double> height) {
    const auto limit = [](std::optional<double> v) {
        return v && std::isfinite(*v) ? std::max(*v, 0.0) : text::frame_setter::unlimited;
    };
    const Size constraints{limit(width), limit(height)};
    // A text just set into a box of that width is measured by the lines already laid out.
    const double layoutWidth = text::frame_setter::containerWidth(constraints.width);
    if (auto layout = recentLayouts().find(text, layoutWidth)) return text::frame_setter::linesSize(*layout, constraints.height);
    return text::frame_setter::suggestFrameSize(text, constraints);
}

size_t textBox(const AttributedString& text, const Rect& box, Canvas* canvas) {
    const double w = box.size.width, h = box.size.height;
    // A box that takes no line sets nothing.
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) || text.empty()) return 0;
    const Rect rect(box.origin.x, box.origin.y - kFitTolerance, w + kFitTolerance, h + kFitTolerance);
    const text::TextFrame frame(recentLayouts().layout(text, text::frame_setter::containerWidth(rect.width())), rect);
    if (canvas) frame.draw(*canvas);
    return codePointCount(text.string(), frame.visibleStringRange().end());
}

double inkAboveBox(const AttributedString& text, double width) {
    if (!(std::isfinite(width) && width > 0) || text.empty()) return 0;
    // The layout a box of this width sets the text in (see textBox).
    const auto layout = recentLayouts().layout(text, text::frame_setter::containerWidth(width + kFitTolerance));
    text::TextLayoutFragment* paragraph = layout->fragment(0);
    const text::TextLineFragment* line = paragraph ? paragraph->lineFragment(0) : nullptr;
    if (!line) return 0;
    // The first line's baseline, down from the top of the box.
    const double baseline = paragraph->layoutFragmentTop() + line->typographicOrigin().y + line->baselineOffset();
    double top = 0;
    bool inked = false;
    for (const text::TextRun& run : line->runs()) {
        if (!run.font) continue;
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            const Rect ink = run.font->boundingRect(run.glyphs[g]);
            if (ink.size.height <= 0 && ink.size.width <= 0) continue;
            // A mark placed above its base carries its offset.
            const double glyphTop = ink.maxY() + (g < run.positions.size() ? run.positions[g].y : 0);
            top = inked ? std::max(top, glyphTop) : glyphTop;
            inked = true;
        }
    }
    return inked ? std::max(0.0, top - baseline) : 0;
}

void forgetRecentLayouts() { recentLayouts().clear(); }

void keepShapedText(bool keep) {
    // Never destroyed, like the layouts: the cache's entries go back to the text layer's stores.
    static auto& scope = *new std::optional<text::ShapingCacheScope>;
    if (keep && !scope) scope.emplace();
    if (!keep) scope.reset();
}

void drawText(const AttributedString& text, Point point, text::TextAlignment alignment, Canvas& canvas) {
    text::TextContainer container;
    container.size = {std::numeric_limits<double>::infinity(), text::frame_setter::unlimited};
    text::TextLayout layout(text, container);
    std::optional<double> firstBaseline;
    layout.enumerateLayoutFragments([&](text::TextLayoutFragment& fragment) {
        const double top = fragment.layoutFragmentFrame().origin.y;
        const size_t paragraphStart = fragment.rangeInElement().location;
        for (size_t i = 0;; ++i) {
            const text::TextLineFragment* line = fragment.lineFragment(i);
            if (!line) break;
            const double baseline = top + line->typographicOrigin().y + line->baselineOffset();
            if (!firstBaseline) firstBaseline = baseline;
            double x = point.x;
            if (alignment == text::TextAlignment::center) x -= line->contentWidth() / 2;
            if (alignment == text::TextAlignment::right) x -= line->contentWidth();
            text::drawTextRuns(canvas, line->runs(), {x + line->typographicOrigin().x, point.y - (baseline - *firstBaseline)},
                               false, text, paragraphStart);
        }
        return true;
    });
}

}  // namespace kn::drawbot
