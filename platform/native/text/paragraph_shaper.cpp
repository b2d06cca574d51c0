#include "platform/native/text/paragraph_shaper.hpp"

#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/native/text/paragraph_layout_impl.hpp"

namespace kn::text::detail {

namespace {

// A layout that only measures shapes its items in pieces of about this many code units, as far as
// its lines reach (see ParagraphOptions::glyphs).
constexpr size_t kMeasuringPiece = 128;

std::string bcp47(const std::string& language) {
    std::string tag = language.substr(0, language.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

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

// The shaping buffer of the thread, used again and again (a new buffer grows its arrays anew).
hb_buffer_t* shapingBuffer() {
    thread_local const std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> buffer(hb_buffer_create(), hb_buffer_destroy);
    return buffer.get();
}

ShapingSettings shapingSettings(const TextAttributes& attributes, const FontRef& font) {
    ShapingSettings settings;
    settings.features = shapingFeatures(attributes, font);
    if (attributes.language) {
        const std::string tag = bcp47(*attributes.language);
        settings.language = hb_language_from_string(tag.c_str(), static_cast<int>(tag.size()));
    }
    return settings;
}

// shapeInto, which also hands each glyph it takes from HarfBuzz to `each` as it appends it (so that a
// caller reads HarfBuzz's output once, while it is at hand); true when it did so for all the glyphs
// it appended, false when they came from elsewhere (the glyph attribute, shaped text kept).
template <class Each>
bool shapeIntoWith(std::vector<ShapedGlyph>& glyphs, const char16_t* text, size_t textLength, size_t offset,
                   size_t length, const FontRef& font, bool rightToLeft, hb_script_t script,
                   const TextAttributes& attributes, const ShapingSettings& settings, const Each& each) {
    hb_font_t* hbFont = font ? font_access::harfBuzzFont(font) : nullptr;
    if (!hbFont || length == 0) return true;
    const size_t first = glyphs.size();
    if (attributes.glyph) {
        // One glyph per character, as given, with its own advance.
        const int32_t advance = hb_font_get_glyph_h_advance(hbFont, *attributes.glyph);
        for (size_t i = offset; i < offset + length;) {
            ShapedGlyph g;
            g.id = *attributes.glyph;
            g.cluster = static_cast<uint32_t>(i);
            g.advance = advance;
            glyphs.push_back(g);
            i += (U16_IS_LEAD(text[i]) && i + 1 < offset + length && U16_IS_TRAIL(text[i + 1])) ? 2 : 1;
        }
        if (rightToLeft) std::reverse(glyphs.begin() + static_cast<std::ptrdiff_t>(first), glyphs.end());
        return false;
    }
    shaping_cache::Request request;
    shaping_cache::Key key;
    const bool cached = shaping_cache::active();
    if (cached) {
        request = {text, textLength, offset, length, font, hbFont, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR,
                   script, settings.language, &settings.features};
        if (shaping_cache::find(request, key, glyphs)) return false;
    }
    hb_buffer_t* buffer = shapingBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text), static_cast<int>(textLength),
                        static_cast<unsigned>(offset), static_cast<int>(length));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (script != HB_SCRIPT_INVALID) hb_buffer_set_script(buffer, script);
    if (settings.language != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer, settings.language);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(hbFont, buffer, settings.features.data(), static_cast<unsigned>(settings.features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    glyphs.resize(first + count);
    ShapedGlyph* out = glyphs.data() + first;
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph& g = out[i];
        g.id = static_cast<GlyphID>(infos[i].codepoint);
        g.cluster = infos[i].cluster;
        g.advance = positions[i].x_advance;
        g.dx = positions[i].x_offset;
        g.dy = positions[i].y_offset;
        g.unsafe = (infos[i].mask & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        each(g);
    }
    if (cached) shaping_cache::keep(request, std::move(key), glyphs, first);
    return true;
}

}  // namespace

void shapeInto(std::vector<ShapedGlyph>& glyphs, const char16_t* text, size_t textLength, size_t offset, size_t length,
               const FontRef& font, bool rightToLeft, hb_script_t script, const TextAttributes& attributes,
               const ShapingSettings& settings) {
    shapeIntoWith(glyphs, text, textLength, offset, length, font, rightToLeft, script, attributes, settings,
                  [](const ShapedGlyph&) {});
}

std::vector<ParagraphLayout::Impl::Break>::const_iterator ParagraphLayout::Impl::firstBreakFrom(size_t at) const {
    return std::lower_bound(breaks_.begin(), breaks_.end(), at,
                            [](const Break& b, size_t p) { return b.position < p; });
}

size_t ParagraphLayout::Impl::nextBreak(const Item& item, size_t at) const {
    const auto it = firstBreakFrom(at);
    return it != breaks_.end() && it->position < item.end ? static_cast<size_t>(it->position) : item.end;
}

size_t ParagraphLayout::Impl::anchoredBreak(const Item& item, size_t from) const {
    // A piece ends where its text says rather than where it began: at the first break opportunity
    // within half a piece of `from` whose four code units before it hash to an anchor (about one
    // break in eight), else at the first break at or past `from`. So a text shaped again from
    // another start, such as the next page's window of the same text, meets the same pieces after
    // its first one, and finds them kept while shaped text is kept (shaping_cache.hpp).
    const size_t low = from > kMeasuringPiece / 2 ? from - kMeasuringPiece / 2 : 0;
    const size_t high = from + kMeasuringPiece / 2;
    for (auto it = firstBreakFrom(std::max(low, item.start + 1));
         it != breaks_.end() && it->position < item.end && it->position <= high; ++it) {
        const size_t p = it->position;
        if (p < 4) continue;
        uint32_t hash = 2166136261u;
        for (size_t k = p - 4; k < p; ++k) hash = (hash ^ text_[k]) * 16777619u;
        if (((hash >> 7) & 7) == 0) return p;
    }
    return nextBreak(item, from);
}

size_t ParagraphLayout::Impl::shapePiece(const Item& item, size_t a, size_t from, std::vector<ShapedGlyph>& glyphs) {
    // The piece ends at a break opportunity at or past `from`, where HarfBuzz says the item may be
    // shaped in two parts with the same result as in one: it is shaped with the word after that
    // end, and the end is only taken where that word's first cluster is safe to break before; else
    // the rest of the item is shaped at once (trying break after break could shape a long item over
    // and over).
    const TextAttributes& attrs = *item.attributes;
    const bool rtl = item.level & 1;
    size_t m = anchoredBreak(item, from);
    while (true) {
        const size_t q = m < item.end ? nextBreak(item, m + 1) : item.end;
        glyphs.clear();
        shapeInto(glyphs, text_.data(), text_.size(), a, q - a, item.font, rtl, item.script, attrs, settingsOf(item));
        if (m == item.end) return m;
        bool starts = false;
        bool unsafe = false;
        for (const ShapedGlyph& g : glyphs) {
            if (g.cluster != m) continue;
            starts = true;
            unsafe = unsafe || g.unsafe;
        }
        if (starts && !unsafe) return m;
        m = item.end;
    }
}

void ParagraphLayout::Impl::measureItemPiece(Item& item, size_t a, size_t upTo) {
    // The units of the piece get what shaping the whole item gives them, and the lines break as
    // they would in a layout with glyphs.
    thread_local std::vector<ShapedGlyph> glyphs;
    const size_t m = shapePiece(item, a, std::max(upTo, a + kMeasuringPiece), glyphs);
    fillUnits(item, glyphs.data(), glyphs.size(), a, m);
    measuredEnd_ = m;
}

void ParagraphLayout::Impl::shapingPieces(size_t start, size_t end, std::vector<std::pair<size_t, size_t>>& pieces) const {
    // The item whole, unless a grapheme cluster in it holds more than the base and kClusterMarks
    // marks: then the text up to the cluster's cut, and the rest of the cluster in bounded pieces.
    pieces.clear();
    size_t pieceStart = start;
    const auto advance = [&](size_t i, size_t codePoints, size_t limit) {
        for (size_t k = 0; k < codePoints && i < limit; ++k) U16_FWD_1(text_.data(), i, limit);
        return i;
    };
    for (size_t g = start; g < end;) {
        const size_t ge = nextBoundary(g, end, kGrapheme);
        if (ge - g > kClusterMarks + 1) {
            size_t cut = advance(g, kClusterMarks + 1, ge);
            if (cut < ge) {
                pieces.emplace_back(pieceStart, cut);
                for (size_t next; cut < ge; cut = next) {
                    next = advance(cut, kClusterMarks, ge);
                    pieces.emplace_back(cut, next);
                }
                pieceStart = ge;
            }
        }
        g = ge;
    }
    if (pieceStart < end || pieces.empty()) pieces.emplace_back(pieceStart, end);
}

void ParagraphLayout::Impl::shapeItem(Item& item, bool whole) {
    const TextAttributes& attrs = *item.attributes;
    const bool rtl = item.level & 1;
    thread_local std::vector<std::pair<size_t, size_t>> pieces;
    if (whole) {
        pieces.assign(1, {item.start, item.end});
    } else {
        shapingPieces(item.start, item.end, pieces);
    }
    item.glyphStart = glyphBase_ + glyphs_.size();
    bool filled = false;  // the units have the glyphs' advances and flags
    if (pieces.size() == 1 && !rtl && shaping_cache::active() && item.end - item.start > kMeasuringPiece) {
        shapeItemInPieces(item);
    } else if (pieces.size() == 1) {
        // The units take each glyph's advance and flags as it comes from HarfBuzz.
        Unit* const units = &unit(item.start);  // units[cluster - item.start]; plain pointers, as in shapeChunk
        const double scale = item.scale;
        const size_t from = item.start;
        const size_t to = item.end;
        filled = shapeIntoWith(glyphs_, text_.data(), text_.size(), item.start, item.end - item.start, item.font, rtl,
                               item.script, attrs, settingsOf(item), [&](const ShapedGlyph& g) {
                                   if (g.cluster < from || g.cluster >= to) return;
                                   addGlyph(units[g.cluster - from], g, scale);
                               });
    } else {
        static std::atomic<bool> warned{false};
        if (!warned.exchange(true)) {
            std::fprintf(stderr,
                         "Kerniva: a grapheme cluster holds more than %zu marks; the marks past them are drawn "
                         "one after another, not placed on their base.\n",
                         kClusterMarks);
        }
        for (size_t p = 0; p < pieces.size(); ++p) {
            // HarfBuzz's order: right to left, the last piece comes first.
            const auto& [a, b] = pieces[rtl ? pieces.size() - 1 - p : p];
            if (a == b) continue;
            shapeInto(glyphs_, text_.data(), text_.size(), a, b - a, item.font, rtl, item.script, attrs, settingsOf(item));
        }
    }
    item.glyphEnd = glyphBase_ + glyphs_.size();
    if (filled) {
        finishUnits(item, item.start, item.end);
    } else {
        fillUnits(item, glyphs_.data() + (item.glyphStart - glyphBase_), glyphs_.size() - (item.glyphStart - glyphBase_),
                  item.start, item.end);
    }
}

void ParagraphLayout::Impl::shapeItemInPieces(Item& item) {
    // The pieces a layout that only measures shapes (measureItemPiece), one after another, so that
    // the glyphs of a text measured first and then drawn are shaped once.
    thread_local std::vector<ShapedGlyph> piece;
    for (size_t a = item.start; a < item.end;) {
        const size_t m = shapePiece(item, a, a + kMeasuringPiece, piece);
        // Left to right, the glyphs come in the order of their clusters.
        for (const ShapedGlyph& g : piece) {
            if (g.cluster >= m) break;
            glyphs_.push_back(g);
        }
        a = m;
    }
}

const ShapingSettings& ParagraphLayout::Impl::settingsOf(const Item& item) {
    // The latest few, newest first: items of a paragraph come from few fonts and attribute runs.
    constexpr size_t kLooked = 8;
    for (size_t k = settings_.size(); k > 0 && k + kLooked > settings_.size(); --k) {
        const ShapingSettings& settings = *settings_[k - 1];
        if (settings.attributes == item.attributes && settings.font == item.font) return settings;
    }
    if (settings_.size() >= 4 * kLooked) settings_.erase(settings_.begin(), settings_.end() - kLooked);
    auto made = std::make_unique<ShapingSettings>(shapingSettings(*item.attributes, item.font));
    made->attributes = item.attributes;
    made->font = item.font;
    settings_.push_back(std::move(made));
    return *settings_.back();
}

void ParagraphLayout::Impl::fillUnits(const Item& item, const ShapedGlyph* glyphs, size_t count, size_t from, size_t to) {
    if (from >= to) {
        if (from == item.start) unit(item.start).flags |= kCluster;
        return;
    }
    Unit* const units = &unit(from);  // units[i - from]; plain pointers, as in shapeChunk
    const double scale = item.scale;
    for (size_t k = 0; k < count; ++k) {
        const ShapedGlyph& g = glyphs[k];
        if (g.cluster < from || g.cluster >= to) continue;
        addGlyph(units[g.cluster - from], g, scale);
    }
    finishUnits(item, from, to);
}

void ParagraphLayout::Impl::finishUnits(const Item& item, size_t from, size_t to) {
    const TextAttributes& attrs = *item.attributes;
    Unit* const units = &unit(from);
    // Terminators and other controls take no room.
    for (auto c = std::lower_bound(controls_.begin(), controls_.end(), from); c != controls_.end() && *c < to; ++c) {
        units[*c - from].advance = 0;
    }
    const bool tracking = attrs.tracking && *attrs.tracking != 0;
    const bool kern = attrs.kern && *attrs.kern != 0;
    if (tracking || kern) {
        // An item with either has made the extras (see shapeChunk).
        double* const extras = extras_.data() + (from - unitBase_);
        const double trackingValue = tracking ? *attrs.tracking : 0;
        const double kernValue = kern ? *attrs.kern : 0;
        // Tracking that keeps the ligatures on steps after each shaping cluster, so that a ligature
        // takes one step as one glyph; otherwise after each grapheme cluster.
        const uint8_t trackedStart = attrs.ligature && *attrs.ligature != 0 ? kCluster : kGrapheme;
        for (size_t i = from; i < to; ++i) {
            const uint8_t flags = units[i - from].flags;
            if (flags & kControl) continue;
            if (tracking && (flags & trackedStart)) extras[i - from] += trackingValue;
            if (kern && (flags & kCluster)) extras[i - from] += kernValue;
        }
    }
    if (from == item.start) units[0].flags |= kCluster;
}

}  // namespace kn::text::detail
