#pragma once
// Shaped text kept while a caller lays the same text out more than once: the PDF export lays a
// page's text out to paginate it and again to draw it. While a scope is open, every shaping of
// the text layer (on any thread) looks its result up first, under everything that decides it: the
// HarfBuzz font, the direction, script, language and features, the text shaped and the text
// around it that HarfBuzz reads as context. A hit is what shaping would give, bit for bit.
//
// The cache holds at most a few megabytes (it starts over when full) and is emptied when the last
// scope closes. With no scope open nothing is kept and shaping goes on as before.
#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/native/text/attributed_string.hpp"

namespace kn::text {

class ShapingCacheScope {
public:
    ShapingCacheScope();
    ~ShapingCacheScope();
    ShapingCacheScope(const ShapingCacheScope&) = delete;
    ShapingCacheScope& operator=(const ShapingCacheScope&) = delete;
};

// While a pause is open on a thread, that thread's shaping neither looks its glyphs up nor keeps
// them, scope or not: for a text shaped once, such as a page header's page number.
class ShapingCachePause {
public:
    ShapingCachePause();
    ~ShapingCachePause();
    ShapingCachePause(const ShapingCachePause&) = delete;
    ShapingCachePause& operator=(const ShapingCachePause&) = delete;
};

namespace detail {

// A glyph as HarfBuzz set it, in its units (the item's scale turns them into points).
struct ShapedGlyph {
    GlyphID id = 0;
    bool unsafe = false;
    uint32_t cluster = 0;
    int32_t advance = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

namespace shaping_cache {

// Whether a scope is open (a thread with a pause open then still neither finds nor keeps).
bool active();

// What a shaping depends on besides the font's own state, which the font reference keeps alive.
struct Request {
    const char16_t* text = nullptr;  // the whole text (the context)
    size_t textLength = 0;
    size_t offset = 0;  // the part shaped
    size_t length = 0;
    FontRef font;
    hb_font_t* harfBuzzFont = nullptr;
    hb_direction_t direction = HB_DIRECTION_LTR;
    hb_script_t script = HB_SCRIPT_INVALID;
    hb_language_t language = HB_LANGUAGE_INVALID;
    const std::vector<hb_feature_t>* features = nullptr;
};

// What a request is kept under: its text with the context HarfBuzz reads around it, and what
// else decides its shaping.
struct Key {
    std::u16string text;  // the context before, the part shaped, the context after
    uint32_t before = 0;  // code units of context before the part
    uint32_t length = 0;
    hb_font_t* font = nullptr;
    hb_direction_t direction = HB_DIRECTION_INVALID;
    hb_script_t script = HB_SCRIPT_INVALID;
    hb_language_t language = HB_LANGUAGE_INVALID;
    std::vector<uint32_t> features;  // tag, value, start and end of each
    friend bool operator==(const Key&, const Key&) = default;
};

// Appends the glyphs kept for the request (clusters as indices into the whole text) and answers
// true; false when none are kept. `key` is set to the request's key, for keep.
bool find(const Request& request, Key& key, std::vector<ShapedGlyph>& glyphs);
// Keeps the glyphs `glyphs[first...]` that shaping the request gave, under the key find set.
void keep(const Request& request, Key&& key, const std::vector<ShapedGlyph>& glyphs, size_t first);

// How many look-ups found their glyphs, and how many did not, since the process started.
struct Counts {
    uint64_t hits = 0;
    uint64_t misses = 0;
};
Counts counts();

}  // namespace shaping_cache
}  // namespace detail
}  // namespace kn::text
