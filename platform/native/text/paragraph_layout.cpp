#include "platform/native/text/paragraph_layout.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/native/text/hyphenator.hpp"

namespace kn::text::detail {

namespace {

constexpr uint8_t kGrapheme = 1;  // a grapheme cluster starts here
constexpr uint8_t kCluster = 2;   // a shaping cluster starts here
constexpr uint8_t kHang = 4;      // whitespace that hangs at a line's end
constexpr uint8_t kTab = 8;
constexpr uint8_t kStretch = 16;  // a space that justification stretches
constexpr uint8_t kControl = 32;  // a terminator or other control: no advance, nothing drawn
constexpr uint8_t kUnsafe = 64;   // breaking before this cluster changes the shaping

constexpr size_t kChunkLength = 2048;
constexpr size_t kShapingContext = 8;  // code units of context before a piece shaped on its own
constexpr double kTabInterval = 28;
const char* const kDefaultHyphenationLanguage = "en_US";

bool isControl(UChar32 c) {
    if (c == u'\t') return false;
    const auto type = u_charType(c);
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isHanging(UChar32 c) {
    if (c == 0xA0 || c == 0x2007 || c == 0x202F || c == u'\t' || isControl(c)) return false;
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

bool needsGlyph(UChar32 c) {
    return !isControl(c) && c != u'\t' && !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool isWordCharacter(UChar32 c) {
    return u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// Line and grapheme break iterators are costly to make: one prototype per locale, cloned.
std::unique_ptr<icu::BreakIterator> makeBreakIterator(bool line, const std::string& locale) {
    static std::mutex mutex;
    static std::map<std::pair<bool, std::string>, std::unique_ptr<icu::BreakIterator>> prototypes;
    std::lock_guard lock(mutex);
    auto& prototype = prototypes[{line, locale}];
    if (!prototype) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale icuLocale(locale.c_str());
        prototype.reset(line ? icu::BreakIterator::createLineInstance(icuLocale, status)
                             : icu::BreakIterator::createCharacterInstance(icuLocale, status));
        if (U_FAILURE(status)) prototype.reset();
        if (!prototype) return nullptr;
    }
    return std::unique_ptr<icu::BreakIterator>(prototype->clone());
}

std::string bcp47(const std::string& language) {
    std::string tag = language.substr(0, language.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

hb_script_t harfBuzzScript(UScriptCode script) {
    if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_INVALID_CODE) {
        return HB_SCRIPT_INVALID;
    }
    const char* name = uscript_getShortName(script);
    return name ? hb_script_from_string(name, -1) : HB_SCRIPT_INVALID;
}

struct ShapedGlyph {
    GlyphID id = 0;
    size_t cluster = 0;
    double advance = 0;
    double dx = 0;
    double dy = 0;
    bool unsafe = false;
};

std::vector<hb_feature_t> shapingFeatures(const TextAttributes& attributes, const FontRef& font) {
    std::vector<hb_feature_t> features;
    const auto add = [&](const char* tag, uint32_t value) {
        features.push_back({hb_tag_from_string(tag, 4), value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    };
    if (attributes.kern && *attributes.kern == 0) add("kern", 0);
    if (attributes.ligature) {
        add("liga", *attributes.ligature == 0 ? 0 : 1);
        add("clig", *attributes.ligature == 0 ? 0 : 1);
    } else if (attributes.tracking && *attributes.tracking != 0) {
        add("liga", 0);
        add("clig", 0);
    }
    // The font's own settings come last, so they always apply.
    for (const auto& f : font_access::features(font)) features.push_back(f);
    return features;
}

// Shapes text[offset, offset + length) with the rest of text as context; clusters are indices into text.
std::vector<ShapedGlyph> shape(const char16_t* text, size_t textLength, size_t offset, size_t length, const FontRef& font,
                               bool rightToLeft, hb_script_t script, const TextAttributes& attributes) {
    hb_font_t* hbFont = font ? font_access::harfBuzzFont(font) : nullptr;
    std::vector<ShapedGlyph> glyphs;
    if (!hbFont || length == 0) return glyphs;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), static_cast<int>(textLength),
                        static_cast<unsigned>(offset), static_cast<int>(length));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (script != HB_SCRIPT_INVALID) hb_buffer_set_script(buffer, script);
    if (attributes.language) {
        const std::string tag = bcp47(*attributes.language);
        hb_buffer_set_language(buffer, hb_language_from_string(tag.c_str(), static_cast<int>(tag.size())));
    }
    hb_buffer_guess_segment_properties(buffer);
    const auto features = shapingFeatures(attributes, font);
    hb_shape(hbFont, buffer, features.data(), static_cast<unsigned>(features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double scale = font_access::pointsPerUnit(font);
    glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.id = static_cast<GlyphID>(infos[i].codepoint);
        g.cluster = infos[i].cluster;
        g.advance = positions[i].x_advance * scale;
        g.dx = positions[i].x_offset * scale;
        g.dy = positions[i].y_offset * scale;
        g.unsafe = (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        glyphs.push_back(g);
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

}  // namespace

struct ParagraphLayout::Item {
    size_t start = 0;
    size_t end = 0;
    uint8_t level = 0;
    hb_script_t script = HB_SCRIPT_INVALID;
    FontRef font;
    const TextAttributes* attributes = nullptr;
    std::vector<ShapedGlyph> glyphs;  // HarfBuzz's order (visual within the item)
};

ParagraphLayout::ParagraphLayout(std::shared_ptr<const AttributedString> text, size_t start, size_t end,
                                 ParagraphOptions options)
    : string_(std::move(text)), start_(start), options_(options) {
    text_ = std::u16string_view(string_->string()).substr(start, end - start);
    const TextAttributes& first = attributesAt(0);
    style_ = first.paragraphStyle.value_or(ParagraphStyle{});
    breakLocale_ = first.language.value_or("");
    baseLevel_ = ubidi_getBaseDirection(text_.data(), static_cast<int32_t>(text_.size())) == UBIDI_RTL ? 1 : 0;
    const size_t n = text_.size();
    advance_.assign(n, 0);
    extra_.assign(n, 0);
    flags_.assign(n, 0);
    itemAt_.assign(n, 0);
    lineBreaks_ = makeBreakIterator(true, breakLocale_);
    graphemes_ = makeBreakIterator(false, breakLocale_);
    // Each iterator keeps a shallow clone of the UText: only the paragraph's text must outlive them.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUTextPointer paragraphText(
        utext_openUChars(nullptr, text_.data(), static_cast<int64_t>(text_.size()), &status));
    status = U_ZERO_ERROR;
    if (lineBreaks_) lineBreaks_->setText(paragraphText.getAlias(), status);
    status = U_ZERO_ERROR;
    if (graphemes_) graphemes_->setText(paragraphText.getAlias(), status);
}

ParagraphLayout::~ParagraphLayout() = default;

const TextAttributes& ParagraphLayout::attributesAt(size_t index) const {
    return string_->attributes(start_ + std::min(index, text_.empty() ? 0 : text_.size() - 1));
}

FontRef ParagraphLayout::fontAt(size_t index) const {
    const auto& font = attributesAt(index).font;
    return font ? font : font_access::defaultFont();
}

void ParagraphLayout::ensureShaped(size_t upTo) {
    while (shapedEnd_ < text_.size() && shapedEnd_ < upTo) shapeChunk();
}

void ParagraphLayout::shapeChunk() {
    const size_t n = text_.size();
    const size_t s = shapedEnd_;
    size_t e = n;
    if (n - s > kChunkLength && lineBreaks_) {
        const int32_t next = lineBreaks_->following(static_cast<int32_t>(s + kChunkLength));
        if (next != icu::BreakIterator::DONE && static_cast<size_t>(next) < n) e = static_cast<size_t>(next);
    }
    const size_t length = e - s;

    // Grapheme boundaries.
    flags_[s] |= kGrapheme;
    if (graphemes_) {
        for (int32_t b = graphemes_->following(static_cast<int32_t>(s)); b != icu::BreakIterator::DONE && static_cast<size_t>(b) < e;
             b = graphemes_->next()) {
            flags_[static_cast<size_t>(b)] |= kGrapheme;
        }
    } else {
        for (size_t i = s; i < e; ++i) flags_[i] |= kGrapheme;
    }

    // Character classes and scripts.
    std::vector<hb_script_t> scripts(length, HB_SCRIPT_INVALID);
    hb_script_t current = HB_SCRIPT_INVALID;
    for (size_t i = s; i < e;) {
        const size_t at = i;
        UChar32 c;
        U16_NEXT(text_.data(), i, e, c);
        if (c == u'\t') flags_[at] |= kTab;
        if (isControl(c)) flags_[at] |= kControl;
        if (isHanging(c)) flags_[at] |= kHang;
        if (u_charType(c) == U_SPACE_SEPARATOR) flags_[at] |= kStretch;
        UErrorCode status = U_ZERO_ERROR;
        const hb_script_t script = harfBuzzScript(uscript_getScript(c, &status));
        if (script != HB_SCRIPT_INVALID) current = script;
        for (size_t k = at; k < i; ++k) scripts[k - s] = script == HB_SCRIPT_INVALID ? current : script;
    }
    // Leading common characters take the first real script.
    hb_script_t firstScript = HB_SCRIPT_INVALID;
    for (auto script : scripts) {
        if (script != HB_SCRIPT_INVALID) {
            firstScript = script;
            break;
        }
    }
    for (auto& script : scripts) {
        if (script != HB_SCRIPT_INVALID) break;
        script = firstScript;
    }

    // Bidi levels, against the paragraph's base level.
    std::vector<UBiDiLevel> levels(length, baseLevel_);
    {
        UErrorCode status = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(length), 0, &status);
        ubidi_setPara(bidi, text_.data() + s, static_cast<int32_t>(length), baseLevel_, nullptr, &status);
        if (U_SUCCESS(status)) {
            const UBiDiLevel* got = ubidi_getLevels(bidi, &status);
            if (U_SUCCESS(status) && got) std::copy(got, got + length, levels.begin());
        }
        ubidi_close(bidi);
    }

    // Fonts, grapheme by grapheme: the attribute's font, or a fallback for characters it lacks.
    std::vector<FontRef> fonts(length);
    std::vector<const TextAttributes*> attributes(length);
    for (size_t g = s; g < e;) {
        const size_t ge = nextBoundary(g, e, kGrapheme);
        FontRef font = fontAt(g);
        for (size_t i = g; i < ge;) {
            UChar32 c;
            U16_NEXT(text_.data(), i, ge, c);
            if (needsGlyph(c) && font && !font_access::mapsCharacter(font, static_cast<char32_t>(c))) {
                if (auto fallback = font_access::fallbackFont(font, static_cast<char32_t>(c))) font = fallback;
                break;
            }
        }
        for (size_t k = g; k < ge; ++k) {
            fonts[k - s] = font;
            attributes[k - s] = &attributesAt(k);
        }
        g = ge;
    }

    // Items: runs of one level, script, font and attribute run.
    const size_t firstItem = items_.size();
    for (size_t i = s; i < e; ++i) {
        const size_t k = i - s;
        bool same = !items_.empty() && i > s;
        if (same) {
            const Item& last = items_.back();
            same = last.level == levels[k] && last.script == scripts[k] && last.attributes == attributes[k] &&
                   last.font == fonts[k];
        }
        if (!same) {
            Item item;
            item.start = i;
            item.level = levels[k];
            item.script = scripts[k];
            item.font = fonts[k];
            item.attributes = attributes[k];
            items_.push_back(std::move(item));
        }
        items_.back().end = i + 1;
        itemAt_[i] = static_cast<uint32_t>(items_.size() - 1);
    }
    for (size_t index = firstItem; index < items_.size(); ++index) shapeItem(items_[index]);

    // Break opportunities up to the chunk's end.
    if (lineBreaks_) {
        for (int32_t b = lineBreaks_->following(static_cast<int32_t>(s)); b != icu::BreakIterator::DONE && static_cast<size_t>(b) <= e;
             b = lineBreaks_->next()) {
            const bool hard = lineBreaks_->getRuleStatus() >= UBRK_LINE_HARD && lineBreaks_->getRuleStatus() < UBRK_LINE_HARD_LIMIT;
            breaks_.push_back({static_cast<size_t>(b), hard || static_cast<size_t>(b) == n});
        }
    }
    if (breaks_.empty() || breaks_.back().position < e) breaks_.push_back({e, e == n});
    shapedEnd_ = e;
}

void ParagraphLayout::shapeItem(Item& item) {
    const TextAttributes& attrs = *item.attributes;
    item.glyphs = shape(text_.data(), text_.size(), item.start, item.end - item.start, item.font, item.level & 1,
                        item.script, attrs);
    for (const auto& g : item.glyphs) {
        if (g.cluster < item.start || g.cluster >= item.end) continue;
        advance_[g.cluster] += g.advance;
        flags_[g.cluster] |= kCluster;
        if (g.unsafe) flags_[g.cluster] |= kUnsafe;
    }
    for (size_t i = item.start; i < item.end; ++i) {
        if (flags_[i] & kControl) {
            advance_[i] = 0;  // terminators and other controls take no room
            continue;
        }
        if (attrs.tracking && *attrs.tracking != 0 && (flags_[i] & kGrapheme)) extra_[i] += *attrs.tracking;
        if (attrs.kern && *attrs.kern != 0 && (flags_[i] & kCluster)) extra_[i] += *attrs.kern;
    }
    flags_[item.start] |= kCluster;
}

double ParagraphLayout::tabAdvance(double x) const {
    const double next = (std::floor(x / kTabInterval + 1e-9) + 1) * kTabInterval;
    return next - x;
}

void ParagraphLayout::extend(Measure& m, size_t u) const {
    m.x += ((flags_[u] & kTab) ? tabAdvance(m.x) : advance_[u]) + extra_[u];
    if (!(flags_[u] & (kHang | kControl))) m.content = m.x;
}

ParagraphLayout::Measure ParagraphLayout::measure(size_t from, size_t to) const {
    Measure m;
    for (size_t u = from; u < to; ++u) extend(m, u);
    return m;
}

void ParagraphLayout::ensureBreakAfter(size_t& index, size_t position) {
    while (true) {
        while (index < breaks_.size() && breaks_[index].position <= position) ++index;
        if (index < breaks_.size() || shapedEnd_ >= text_.size()) return;
        shapeChunk();
    }
}

const LineLayout* ParagraphLayout::line(size_t index) {
    while (lines_.size() <= index && layoutNextLine()) {
    }
    return index < lines_.size() ? &lines_[index] : nullptr;
}

bool ParagraphLayout::layoutNextLine() {
    if (complete_) return false;
    const size_t n = text_.size();
    const size_t s = nextLineStart_;
    if (s >= n) {
        complete_ = true;
        return false;
    }
    const double width = options_.width;
    ensureShaped(s + 1);
    ensureBreakAfter(breakCursor_, s);

    Measure measured;
    size_t i = s;
    std::optional<size_t> best;
    bool bestHard = false;
    std::optional<size_t> overflow;
    while (breakCursor_ < breaks_.size()) {
        const Break br = breaks_[breakCursor_];
        ensureShaped(br.position);
        for (; i < br.position; ++i) extend(measured, i);
        const bool hard = (br.hard && options_.forcedBreaks) || br.position == n;
        if (!options_.wrap || measured.content <= width) {
            best = br.position;
            if (hard) {
                bestHard = true;
                break;
            }
            ++breakCursor_;
            ensureBreakAfter(breakCursor_, br.position);
            continue;
        }
        overflow = br.position;
        break;
    }

    LineLayout line;
    line.start = s;
    if (overflow) {
        const size_t wordStart = best.value_or(s);
        std::optional<size_t> hyphenAt;
        if (style_.hyphenationFactor > 0) hyphenAt = hyphenate(s, wordStart, *overflow);
        if (hyphenAt) {
            line.end = *hyphenAt;
            line.hyphenated = true;
        } else if (best) {
            line.end = *best;
        } else {
            line.end = graphemeFallback(s, *overflow);
        }
    } else {
        line.end = best.value_or(n);
        line.forcedBreak = bestHard;
    }
    const auto after = [&](size_t position) {
        return static_cast<size_t>(std::upper_bound(breaks_.begin(), breaks_.end(), position,
                                                    [](size_t p, const Break& b) { return p < b.position; }) -
                                   breaks_.begin());
    };
    if (!line.forcedBreak && !line.hyphenated) {
        const size_t at = after(line.end);
        if (at > 0 && breaks_[at - 1].position == line.end) {
            const Break& br = breaks_[at - 1];
            line.forcedBreak = (br.hard && options_.forcedBreaks) || br.position == n;
        }
    }
    line.lastInParagraph = line.end >= n;
    nextLineStart_ = line.end;
    breakCursor_ = after(line.end);  // the first break after the next line's start
    buildLine(line);
    lines_.push_back(std::move(line));
    if (nextLineStart_ >= n) complete_ = true;
    return true;
}

size_t ParagraphLayout::nextBoundary(size_t from, size_t limit, uint8_t flag) const {
    size_t next = from + 1;
    while (next < limit && !(flags_[next] & flag)) ++next;
    return next;
}

size_t ParagraphLayout::graphemeFallback(size_t s, size_t limit) {
    size_t end = s;
    for (size_t g = s; g < limit;) {
        const size_t ge = nextBoundary(g, limit, kGrapheme);
        if (measure(s, ge).content > options_.width) break;
        end = ge;
        g = ge;
    }
    if (end == s) {
        // Every line takes at least one grapheme cluster, and what follows it without advance.
        end = nextBoundary(s, limit, kGrapheme);
        const double content = measure(s, end).content;
        while (end < limit) {
            const size_t ge = nextBoundary(end, limit, kGrapheme);
            if (measure(s, ge).content > content) break;
            end = ge;
        }
    }
    return end;
}

char16_t ParagraphLayout::hyphenCharacter(const FontRef& font) const {
    return font && font_access::mapsCharacter(font, 0x2010) ? char16_t(0x2010) : char16_t(u'-');
}

double ParagraphLayout::hyphenWidth(size_t position) {
    const size_t at = position > 0 ? position - 1 : 0;
    const Item& item = items_[itemAt_[at]];
    const char16_t hyphen = hyphenCharacter(item.font);
    double width = 0;
    for (const auto& g : shape(&hyphen, 1, 0, 1, item.font, item.level & 1, item.script, *item.attributes)) width += g.advance;
    return width;
}

std::optional<size_t> ParagraphLayout::hyphenate(size_t s, size_t wordStart, size_t wordEnd) {
    size_t a = wordStart;
    const auto codePointAt = [&](size_t i) {
        UChar32 c;
        U16_GET(text_.data(), 0, i, text_.size(), c);
        return c;
    };
    while (a < wordEnd && !u_isalpha(codePointAt(a))) a += U16_LENGTH(codePointAt(a));
    size_t b = a;
    while (b < wordEnd && isWordCharacter(codePointAt(b))) b += U16_LENGTH(codePointAt(b));
    if (b - a < 2) return std::nullopt;
    const auto& attrs = attributesAt(a);
    const auto hyphenator = Hyphenator::forLanguage(attrs.language.value_or(kDefaultHyphenationLanguage));
    if (!hyphenator) return std::nullopt;
    const auto points = hyphenator->hyphenationPoints(text_.substr(a, b - a));
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        const size_t q = a + *it;
        if (q <= s || !(flags_[q] & kGrapheme)) continue;
        if (measure(s, q).content + hyphenWidth(q) <= options_.width) return q;
    }
    return std::nullopt;
}

void ParagraphLayout::buildLine(LineLayout& line) {
    const size_t s = line.start;
    const size_t e = line.end;
    size_t t = e;
    while (t > s && (flags_[t - 1] & kControl)) --t;
    line.lastClusterEnd = t;
    size_t trail = t;
    while (trail > s && (flags_[trail - 1] & kHang)) --trail;

    // Widths as measured for breaking; tabs advance to the next stop from the line's start.
    std::unordered_map<size_t, double> tabWidths;
    double x = 0;
    double content = 0;
    for (size_t u = s; u < e; ++u) {
        double w = advance_[u];
        if (flags_[u] & kTab) {
            w = tabAdvance(x);
            tabWidths[u] = w;
        }
        x += w + extra_[u];
        if (u < trail) content = x;
    }
    double hyphenAdvance = line.hyphenated ? hyphenWidth(e) : 0;
    content += hyphenAdvance;

    // Heights from every font on the line.
    FontLineMetrics metrics;
    bool any = false;
    for (size_t index = itemAt_[s]; index < items_.size() && items_[index].start < std::max(e, s + 1); ++index) {
        const auto m = items_[index].font ? font_access::lineMetrics(items_[index].font) : FontLineMetrics{};
        metrics.ascent = any ? std::max(metrics.ascent, m.ascent) : m.ascent;
        metrics.descent = any ? std::max(metrics.descent, m.descent) : m.descent;
        metrics.leading = any ? std::max(metrics.leading, m.leading) : m.leading;
        any = true;
    }
    line.ascent = metrics.ascent;
    line.descent = metrics.descent;
    line.leading = metrics.leading;
    double height = metrics.ascent + metrics.descent + metrics.leading;
    bool fixed = false;
    if (style_.lineHeightMultiple > 0) {
        height *= style_.lineHeightMultiple;
        fixed = true;
    }
    if (style_.minimumLineHeight > 0 && height < style_.minimumLineHeight) {
        height = style_.minimumLineHeight;
        fixed = true;
    }
    if (style_.maximumLineHeight > 0 && height > style_.maximumLineHeight) {
        height = style_.maximumLineHeight;
        fixed = true;
    }
    line.height = height;
    line.baseline = fixed ? height - metrics.descent : metrics.ascent;

    // Alignment.
    const double width = options_.width;
    const bool finite = std::isfinite(width) && options_.wrap;
    TextAlignment alignment = style_.alignment;
    const TextAlignment natural = rightToLeft() ? TextAlignment::right : TextAlignment::left;
    if (alignment == TextAlignment::natural) alignment = natural;
    const bool justify = alignment == TextAlignment::justified && finite && !line.lastInParagraph && !line.forcedBreak;
    if (alignment == TextAlignment::justified && !justify) alignment = natural;
    double stretch = 0;
    size_t spaces = 0;
    if (justify && content < width) {
        for (size_t u = s; u < trail; ++u) spaces += (flags_[u] & kStretch) ? 1 : 0;
        if (spaces > 0) stretch = (width - content) / static_cast<double>(spaces);
    }
    if (finite) {
        if (alignment == TextAlignment::right) line.x = width - content;
        if (alignment == TextAlignment::center) line.x = (width - content) / 2;
    }

    // Pieces of items on the line, in visual order; trailing whitespace takes the paragraph's level.
    struct Piece {
        size_t a, b;
        size_t item;
    };
    std::vector<Piece> pieces;
    std::vector<UBiDiLevel> levels;
    for (size_t index = itemAt_[s]; index < items_.size() && items_[index].start < e; ++index) {
        const Item& item = items_[index];
        const size_t a = std::max(item.start, s);
        const size_t b = std::min(item.end, e);
        if (a < trail && b > trail) {
            pieces.push_back({a, trail, index});
            levels.push_back(item.level);
            pieces.push_back({trail, b, index});
            levels.push_back(baseLevel_);
        } else {
            pieces.push_back({a, b, index});
            levels.push_back(a >= trail ? baseLevel_ : item.level);
        }
    }
    std::vector<int32_t> order(pieces.size());
    if (!pieces.empty()) ubidi_reorderVisual(levels.data(), static_cast<int32_t>(pieces.size()), order.data());

    const auto isSafe = [&](size_t position) { return (flags_[position] & kCluster) && !(flags_[position] & kUnsafe); };

    double pen = 0;
    for (size_t v = 0; v < order.size(); ++v) {
        const Piece& piece = pieces[static_cast<size_t>(order[v])];
        const Item& item = items_[piece.item];
        const bool rtl = levels[static_cast<size_t>(order[v])] & 1;
        const bool withHyphen = line.hyphenated && piece.b == e;
        const bool safe = (piece.a == item.start || isSafe(piece.a)) && (piece.b == item.end || isSafe(piece.b));
        std::vector<ShapedGlyph> glyphs;
        char16_t hyphen = u'-';
        if (safe && !withHyphen && (item.level & 1) == (rtl ? 1 : 0)) {
            for (const auto& g : item.glyphs) {
                if (g.cluster >= piece.a && g.cluster < piece.b) glyphs.push_back(g);
            }
        } else if (withHyphen) {
            hyphen = hyphenCharacter(item.font);
            // The piece and the hyphen, with a little of the text before it as shaping context
            // (not the whole item, which may hold a long paragraph).
            const size_t from = piece.a - std::min<size_t>(piece.a - item.start, kShapingContext);
            std::u16string buffer(text_.substr(from, piece.b - from));
            buffer.push_back(hyphen);
            glyphs = shape(buffer.data(), buffer.size(), piece.a - from, piece.b - piece.a + 1, item.font, rtl,
                           item.script, *item.attributes);
            for (auto& g : glyphs) g.cluster += from;
        } else {
            glyphs = shape(text_.data(), piece.b, piece.a, piece.b - piece.a, item.font, rtl, item.script, *item.attributes);
        }

        TextRun run;
        run.font = item.font;
        run.color = item.attributes->effectiveForegroundColor();
        run.rightToLeft = rtl;
        run.textRange = {piece.a, piece.b - piece.a};
        run.endsWithHyphen = withHyphen;
        run.hyphen = hyphen;
        size_t k = 0;
        while (k < glyphs.size()) {
            const size_t cluster = glyphs[k].cluster;
            size_t kEnd = k + 1;
            while (kEnd < glyphs.size() && glyphs[kEnd].cluster == cluster) ++kEnd;
            const double clusterX = pen;
            const bool isHyphen = cluster >= piece.b;
            const bool control = !isHyphen && (flags_[cluster] & kControl);
            const bool tab = !isHyphen && (flags_[cluster] & kTab);
            for (size_t g = k; g < kEnd; ++g) {
                if (!control && !tab) {
                    run.glyphs.push_back(glyphs[g].id);
                    run.positions.push_back({pen + glyphs[g].dx, glyphs[g].dy});
                    run.clusters.push_back(cluster);
                }
                if (tab) {
                    pen += tabWidths.count(cluster) ? tabWidths[cluster] : 0;
                } else if (!control) {
                    pen += glyphs[g].advance;
                }
            }
            if (!isHyphen) {
                const size_t end = nextBoundary(cluster, piece.b, kCluster);
                for (size_t u = cluster; u < end; ++u) {
                    pen += extra_[u];
                    if (u < trail && (flags_[u] & kStretch)) pen += stretch;
                }
                line.clusterBoxes.push_back({clusterX, pen, cluster, end});
            }
            k = kEnd;
        }
        line.runs.push_back(std::move(run));
    }
    // The widths are the sums the line was broken by (not the pen, whose sums run in visual order),
    // so that a width measured here breaks the same way again.
    line.contentWidth = content + stretch * static_cast<double>(spaces);
    line.trailingWhitespaceWidth = std::max(0.0, x - (content - hyphenAdvance));
    line.width = line.contentWidth + line.trailingWhitespaceWidth;
    // In a right-to-left paragraph the hanging whitespace lies at the line's visual left end.
    if (rightToLeft()) line.x -= line.trailingWhitespaceWidth;
}

}  // namespace kn::text::detail
