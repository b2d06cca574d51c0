#include "platform/native/text/paragraph_layout.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "platform/native/text/hyphenator.hpp"
#include "platform/native/text/shaping_cache.hpp"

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
// Paragraphs at least this long keep their lines' runs in memory of their own (see runMemory_).
constexpr size_t kRunMemoryParagraph = 512;
// A layout that only measures shapes its items in pieces of about this many code units, as far as
// its lines reach (see ParagraphOptions::glyphs).
constexpr size_t kMeasuringPiece = 128;
// Chunks at least this long find out which characters of whole blocks their fonts map.
constexpr size_t kBlockMappedChunk = 512;
constexpr size_t kShapingContext = 8;  // code units of context before a piece shaped on its own
constexpr double kTabInterval = 28;
// Marks after a grapheme cluster's base that are shaped with it; HarfBuzz attaches each mark by
// looking back over the marks before it, so the rest of a longer cluster is shaped in pieces of
// this many code points, each on its own, and drawn as they come.
constexpr size_t kClusterMarks = 64;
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

hb_script_t harfBuzzScript(UScriptCode script);

// What itemising asks of a character, read from tables of 256 code points made the first time a
// character of theirs comes up (the same answers as the properties asked one by one).
constexpr uint8_t kIsControl = 1;
constexpr uint8_t kIsHanging = 2;
constexpr uint8_t kIsSpaceSeparator = 4;
constexpr uint8_t kNeedsGlyph = 8;
constexpr uint8_t kGraphemeOther = 16;  // no grapheme rule but the default holds beside it
// Line breaking: a letter of class AL (a line may break before it after spaces), and the other
// characters among which lines break only so: the space, infix separators and closing parentheses.
constexpr uint8_t kBreakLetter = 32;
constexpr uint8_t kBreakPlain = 64;
// A control of the grapheme rules (not CR or LF; ZWSP and U+FEFF among them): a cluster ends
// before and after it.
constexpr uint8_t kGraphemeControl = 128;

struct CharacterFacts {
    uint8_t traits = 0;
    hb_script_t script = HB_SCRIPT_INVALID;  // HB_SCRIPT_INVALID for common and inherited characters
};

CharacterFacts factsOf(UChar32 c) {
    CharacterFacts facts;
    if (isControl(c)) facts.traits |= kIsControl;
    if (isHanging(c)) facts.traits |= kIsHanging;
    if (u_charType(c) == U_SPACE_SEPARATOR) facts.traits |= kIsSpaceSeparator;
    if (needsGlyph(c)) facts.traits |= kNeedsGlyph;
    if (!U_IS_SURROGATE(c) && u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER) {
        facts.traits |= kGraphemeOther;
    }
    if (!U_IS_SURROGATE(c) && u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_CONTROL) {
        facts.traits |= kGraphemeControl;
    }
    const auto lineBreak = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
    if (lineBreak == U_LB_ALPHABETIC && (U_GET_GC_MASK(c) & U_GC_L_MASK)) facts.traits |= kBreakLetter;
    if (c == u' ' || lineBreak == U_LB_INFIX_NUMERIC || lineBreak == U_LB_CLOSE_PARENTHESIS) facts.traits |= kBreakPlain;
    UErrorCode status = U_ZERO_ERROR;
    facts.script = harfBuzzScript(uscript_getScript(c, &status));
    return facts;
}

// The bidi classes that plainBidiLevels resolves; any other character leaves the paragraph to ICU.
enum PlainBidi : uint8_t {
    kBidiOther = 0,
    kBidiLeft,         // L
    kBidiRight,        // R and AL
    kBidiNeutral,      // WS, CS, ES and ON that is no bracket: no rule but N1 and N2 concerns them
    kBidiTerminator,   // B, at the paragraph's end only
};

PlainBidi plainBidiOf(UChar32 c) {
    // A surrogate's own class (L) is not its character's.
    if (U_IS_SURROGATE(c)) return kBidiOther;
    switch (u_charDirection(c)) {
        case U_LEFT_TO_RIGHT: return kBidiLeft;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC: return kBidiRight;
        case U_WHITE_SPACE_NEUTRAL:
        case U_COMMON_NUMBER_SEPARATOR:
        case U_EUROPEAN_NUMBER_SEPARATOR: return kBidiNeutral;
        case U_OTHER_NEUTRAL:
            return u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_NONE ? kBidiNeutral : kBidiOther;
        case U_BLOCK_SEPARATOR: return kBidiTerminator;
        default: return kBidiOther;
    }
}

struct FactsBlock {
    std::array<uint8_t, 256> traits{};
    std::array<uint8_t, 256> unitFlags{};  // the unit flags the character gives: kTab, kControl, kHang, kStretch
    std::array<uint8_t, 256> bidi{};
    std::array<hb_script_t, 256> scripts{};
};

std::array<std::atomic<const FactsBlock*>, 256> factsBlocks{};

const FactsBlock& makeFactsBlock(size_t block) {
    auto& blocks = factsBlocks;
    const FactsBlock* made = nullptr;
    auto fresh = std::make_unique<FactsBlock>();
    for (size_t k = 0; k < 256; ++k) {
        const CharacterFacts facts = factsOf(static_cast<UChar32>(block * 256 + k));
        fresh->traits[k] = facts.traits;
        uint8_t flags = block * 256 + k == u'\t' ? kTab : 0;
        if (facts.traits & kIsControl) flags |= kControl;
        if (facts.traits & kIsHanging) flags |= kHang;
        if (facts.traits & kIsSpaceSeparator) flags |= kStretch;
        fresh->unitFlags[k] = flags;
        fresh->bidi[k] = plainBidiOf(static_cast<UChar32>(block * 256 + k));
        fresh->scripts[k] = facts.script;
    }
    // Another thread may have made the block meanwhile: the first one stays (blocks live as long
    // as the program).
    if (blocks[block].compare_exchange_strong(made, fresh.get(), std::memory_order_acq_rel)) return *fresh.release();
    return *made;
}

inline const FactsBlock& factsBlock(size_t block) {
    const FactsBlock* made = factsBlocks[block].load(std::memory_order_acquire);
    return made ? *made : makeFactsBlock(block);
}

CharacterFacts characterFacts(UChar32 c) {
    if (c < 0 || c > 0xFFFF) return factsOf(c);
    if (c < 0x100) {
        // Latin-1, the most asked block, without the lookup of its block.
        static const FactsBlock& latin = factsBlock(0);
        return {latin.traits[static_cast<size_t>(c)], latin.scripts[static_cast<size_t>(c)]};
    }
    const FactsBlock& block = factsBlock(static_cast<size_t>(c) >> 8);
    return {block.traits[static_cast<size_t>(c) & 0xFF], block.scripts[static_cast<size_t>(c) & 0xFF]};
}

// The facts of code unit after code unit, with the block of the last one at hand: text keeps to a
// few blocks, and the table of blocks is read only when the block changes.
class UnitFacts {
public:
    const FactsBlock& operator()(char16_t c) {
        if (static_cast<size_t>(c >> 8) != index_) {
            index_ = c >> 8;
            block_ = &factsBlock(index_);
        }
        return *block_;
    }
    uint8_t traits(char16_t c) { return (*this)(c).traits[c & 0xFF]; }
    uint8_t bidi(char16_t c) { return (*this)(c).bidi[c & 0xFF]; }

private:
    size_t index_ = 0;
    const FactsBlock* block_ = &factsBlock(0);
};

// The entry of a code point in MappedCharacters: a multiplicative hash, so that the letters
// of two scripts in one text (Latin and Arabic, say) seldom take each other's entries.
inline size_t mappedSlot(char32_t c) { return (static_cast<uint32_t>(c) * 2654435761u) >> 22; }

// Whether the font last asked on the thread maps a character, by a hash of the code point:
// itemising asks for every character, and paragraph after paragraph (and size after size, since
// the HarfBuzz font is the face's) asks the same font. Entries hold (code point << 1 | mapped) + 1;
// 0 is empty. The font is kept, so that no other font can take its HarfBuzz font's address.
struct MappedCharacters {
    std::array<uint32_t, 1024> entries{};
    FontRef font;
    const void* key = nullptr;  // the HarfBuzz font of the entries
};

MappedCharacters& threadMappedCharacters() {
    thread_local MappedCharacters cache;
    return cache;
}

// The characters of a block of 256 code points that a font maps, one bit each, found the first
// time the block comes up with the font: itemising then asks nothing of the font for them. The
// thread keeps the blocks of the few fonts it asked last (and the fonts, so that no other font can
// take their HarfBuzz fonts' addresses); a text of several fonts takes turns among them.
class MappedBlocks {
public:
    using Bits = std::array<uint64_t, 4>;
    const Bits& mapped(const FontRef& font, hb_font_t* key, size_t block) {
        Entry* entry = nullptr;
        for (Entry& e : entries_) {
            if (e.key == key) entry = &e;
        }
        if (!entry) {
            entry = &entries_[next_];
            next_ = (next_ + 1) % entries_.size();
            *entry = Entry{};
            entry->key = key;
            entry->font = font;
        }
        std::unique_ptr<Bits>& bits = entry->blocks[block];
        if (!bits) {
            bits = std::make_unique<Bits>();
            const FactsBlock& facts = factsBlock(block);
            for (size_t k = 0; k < 256; ++k) {
                const auto c = static_cast<char32_t>(block * 256 + k);
                if (U16_IS_SURROGATE(c) || !(facts.traits[k] & kNeedsGlyph)) continue;
                if (font_access::mapsCharacter(font, c)) (*bits)[k >> 6] |= uint64_t{1} << (k & 63);
            }
        }
        return *bits;
    }

private:
    struct Entry {
        hb_font_t* key = nullptr;
        FontRef font;
        std::array<std::unique_ptr<Bits>, 256> blocks;
    };
    std::array<Entry, 4> entries_;
    size_t next_ = 0;
};

MappedBlocks& threadMappedBlocks() {
    thread_local MappedBlocks blocks;
    return blocks;
}

// The memory of a finished paragraph's working arrays, kept by the thread for the next paragraph
// (a paragraph of a few hundred characters would otherwise allocate them anew), unless large.
template <class T>
std::vector<T>& spare() {
    thread_local std::vector<T> vector;
    return vector;
}

template <class T>
std::vector<T> takeSpare() {
    std::vector<T> taken = std::move(spare<T>());
    taken.clear();
    return taken;
}

template <class T>
void keepSpare(std::vector<T>&& vector) {
    constexpr size_t kLargest = size_t{1} << 16;
    std::vector<T> kept = std::move(vector);
    vector = {};
    if (kept.capacity() > spare<T>().capacity() && kept.capacity() * sizeof(T) <= kLargest * sizeof(uint64_t)) {
        spare<T>() = std::move(kept);
    }
}

// Line and grapheme break iterators are costly to make: one prototype per locale, cloned, and the
// iterators of finished paragraphs kept by the thread for the next paragraphs.
struct BreakIteratorPool {
    std::vector<std::pair<std::pair<bool, std::string>, std::unique_ptr<icu::BreakIterator>>> idle;
};

BreakIteratorPool& breakIteratorPool() {
    thread_local BreakIteratorPool pool;
    return pool;
}

constexpr size_t kIdleBreakIterators = 8;

void recycleBreakIterator(bool line, const std::string& locale, std::unique_ptr<icu::BreakIterator> iterator) {
    if (!iterator) return;
    auto& idle = breakIteratorPool().idle;
    if (idle.size() >= kIdleBreakIterators) return;
    idle.emplace_back(std::pair{line, locale}, std::move(iterator));
}

std::unique_ptr<icu::BreakIterator> makeBreakIterator(bool line, const std::string& locale) {
    auto& idle = breakIteratorPool().idle;
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
        if (it->first.first == line && it->first.second == locale) {
            auto iterator = std::move(it->second);
            idle.erase(std::next(it).base());
            return iterator;
        }
    }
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

}  // namespace

namespace {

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

}  // namespace

// What shaping a run takes besides its text: the features and the language. Made once per font and
// attribute run of a paragraph (a paragraph of mixed scripts shapes many short items with the same
// ones).
struct ShapingSettings {
    std::vector<hb_feature_t> features;
    hb_language_t language = HB_LANGUAGE_INVALID;
    const TextAttributes* attributes = nullptr;  // what they were made for
    FontRef font;
};

namespace {

ShapingSettings shapingSettings(const TextAttributes& attributes, const FontRef& font) {
    ShapingSettings settings;
    settings.features = shapingFeatures(attributes, font);
    if (attributes.language) {
        const std::string tag = bcp47(*attributes.language);
        settings.language = hb_language_from_string(tag.c_str(), static_cast<int>(tag.size()));
    }
    return settings;
}

// Shapes text[offset, offset + length) with the rest of text as context; clusters are indices
// into text.
// Appends the glyphs to `glyphs`.
void shapeInto(std::vector<ShapedGlyph>& glyphs, const char16_t* text, size_t textLength, size_t offset, size_t length,
               const FontRef& font, bool rightToLeft, hb_script_t script, const TextAttributes& attributes,
               const ShapingSettings& settings) {
    hb_font_t* hbFont = font ? font_access::harfBuzzFont(font) : nullptr;
    if (!hbFont || length == 0) return;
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
        return;
    }
    shaping_cache::Request request;
    shaping_cache::Key key;
    const bool cached = shaping_cache::active();
    if (cached) {
        request = {text, textLength, offset, length, font, hbFont, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR,
                   script, settings.language, &settings.features};
        if (shaping_cache::find(request, key, glyphs)) return;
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
    }
    if (cached) shaping_cache::keep(request, std::move(key), glyphs, first);
}

// The first index in [0, count) whose element no longer satisfies `before` (which holds for a
// prefix of the elements), found from `hint` outwards: the distance to the answer costs its
// logarithm, so a search that starts where the last one ended stays short.
template <class Before>
size_t gallop(size_t count, size_t hint, const Before& before) {
    size_t low = 0;
    size_t high = count;
    hint = std::min(hint, count);
    if (hint < count && before(hint)) {
        size_t step = 1;
        low = hint + 1;
        while (low + step <= count && before(low + step - 1)) {
            low += step;
            step *= 2;
        }
        high = std::min(count, low + step);
    } else if (hint > 0 && !before(hint - 1)) {
        size_t step = 1;
        high = hint - 1;
        while (high >= step && !before(high - step)) {
            high -= step;
            step *= 2;
        }
        low = high >= step ? high - step + 1 : 0;
    } else {
        return hint;
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (before(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The glyphs of the clusters [a, b) among glyphs in HarfBuzz's order, whose clusters rise (left to
// right) or fall (right to left) monotonically; the search starts from `hint`, an index near the
// answer.
std::pair<size_t, size_t> glyphRange(const ShapedGlyph* glyphs, size_t count, bool rightToLeft, size_t a, size_t b,
                                     size_t hint) {
    const auto index = [&](size_t position, size_t from) {
        return rightToLeft ? gallop(count, from, [&](size_t k) { return glyphs[k].cluster >= position; })
                           : gallop(count, from, [&](size_t k) { return glyphs[k].cluster < position; });
    };
    if (rightToLeft) {
        const size_t to = index(a, hint);
        return {index(b, to), to};
    }
    const size_t from = index(a, hint);
    return {from, index(b, from)};
}

}  // namespace

// The memory of a paragraph's lines: chunks that grow to a bound, handed out in order and let go
// all at once with the paragraph. Lines are made one after another and kept as long as their
// paragraph, so nothing is given back before then.
//
// The chunk at the highest address outlives its paragraph as the thread's spare, and the next
// paragraph starts with it: freed, it would let the C library give the heap above the last block
// in use back to the system, and the next layout would fault every page of it in again.
class LineMemory final : public std::pmr::memory_resource {
public:
    LineMemory() = default;
    // The size of the next chunk, from an estimate of what the rest of the paragraph needs.
    void planChunk(size_t bytes) { next_ = std::clamp(bytes, kSmallestChunk, kLargestChunk); }
    ~LineMemory() override {
        Chunk* highest = nullptr;
        for (Chunk& chunk : chunks_) {
            if (!highest || std::less<void*>()(highest->memory, chunk.memory)) highest = &chunk;
        }
        Chunk& spare = spareChunk();
        if (highest && highest->size >= spare.size) {
            if (spare.memory) ::operator delete(spare.memory);
            spare = *highest;
            highest->memory = nullptr;
        }
        for (const Chunk& chunk : chunks_) {
            if (chunk.memory) ::operator delete(chunk.memory);
        }
    }
    LineMemory(const LineMemory&) = delete;
    LineMemory& operator=(const LineMemory&) = delete;

private:
    struct Chunk {
        void* memory = nullptr;
        size_t size = 0;
    };
    // Below the size that the C library maps from the system page by page (and unmaps when freed).
    static constexpr size_t kLargestChunk = size_t{1} << 16;
    static constexpr size_t kSmallestChunk = 512;
    // How far ahead of the arrays handed out their memory is prefetched for writing.
    static constexpr size_t kWriteAhead = 2048;

    static Chunk& spareChunk() {
        struct Spare {
            Chunk chunk;
            ~Spare() {
                if (chunk.memory) ::operator delete(chunk.memory);
            }
        };
        thread_local Spare spare;
        return spare.chunk;
    }

    void* do_allocate(size_t bytes, size_t alignment) override {
        if (alignment > alignof(std::max_align_t)) return ::operator new(bytes, std::align_val_t(alignment));
        size_t at = (used_ + alignment - 1) & ~(alignment - 1);
        if (at + bytes > size_) {
            if (bytes > next_ / 2) {
                // A large array takes a chunk of its own; the current chunk goes on serving.
                chunks_.push_back({::operator new(bytes), bytes});
                return chunks_.back().memory;
            }
            Chunk& spare = spareChunk();
            if (spare.memory && spare.size >= next_ && spare.size <= 2 * next_) {
                chunks_.push_back(spare);
                spare = {};
            } else {
                chunks_.push_back({::operator new(next_), next_});
            }
            current_ = static_cast<std::byte*>(chunks_.back().memory);
            size_ = chunks_.back().size;
            at = 0;
        }
        // The lines after this one are written into the memory that follows, which is cold (a
        // paragraph's lines take more than the cache holds): it is asked for as far ahead of what is
        // handed out as this array is long, so that the stores into it find it at hand.
        for (size_t line = (at + bytes + kWriteAhead) & ~size_t{63}; line < std::min(size_, at + 2 * bytes + kWriteAhead);
             line += 64) {
            __builtin_prefetch(current_ + line, 1);
        }
        used_ = at + bytes;
        return current_ + at;
    }
    void do_deallocate(void* p, size_t, size_t alignment) override {
        if (alignment > alignof(std::max_align_t)) ::operator delete(p, std::align_val_t(alignment));
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::vector<Chunk> chunks_;
    std::byte* current_ = nullptr;
    size_t size_ = 0;
    size_t used_ = 0;
    size_t next_ = kSmallestChunk;
};

struct ParagraphLayout::Item {
    size_t start = 0;
    size_t end = 0;
    uint8_t level = 0;
    hb_script_t script = HB_SCRIPT_INVALID;
    FontRef font;
    double scale = 0;  // points per HarfBuzz unit of the font
    FontLineMetrics metrics;
    const TextAttributes* attributes = nullptr;
    bool extras = false;  // tracking or kerning adds to its clusters' advances
    // The item's glyphs in glyphs_, [glyphStart, glyphEnd) counted from the paragraph's first glyph,
    // in HarfBuzz's order (visual within the item).
    size_t glyphStart = 0;
    size_t glyphEnd = 0;
};

bool takesNoContentWidth(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return isHanging(u) || isControl(u);
}

bool breaksAtSpacesOnly(std::u16string_view paragraph) {
    size_t n = paragraph.size();
    // The terminator (line break classes BK, CR, LF and NL): a line ends after it, never before it.
    const auto terminates = [](char16_t c) {
        return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
    };
    if (n > 0 && terminates(paragraph[n - 1])) {
        --n;
        if (n > 0 && paragraph[n] == u'\n' && paragraph[n - 1] == u'\r') --n;
    }
    constexpr uint8_t kBreaking = kBreakLetter | kBreakPlain;
    UnitFacts facts;
    const FactsBlock& latin = factsBlock(0);
    // Blocks of Latin-1 units are tested without a branch for each; others unit by unit.
    constexpr size_t kBlock = 16;
    size_t i = 0;
    while (i < n) {
        if (n - i >= kBlock) {
            char16_t high = 0;
            uint8_t missing = 0;
            for (size_t k = 0; k < kBlock; ++k) {
                const char16_t c = paragraph[i + k];
                high |= c;
                missing |= static_cast<uint8_t>((latin.traits[c & 0xFF] & kBreaking) == 0);
            }
            if (high < 0x100) {
                if (missing) return false;
                i += kBlock;
                continue;
            }
        }
        const size_t stop = std::min(n, i + kBlock);
        for (; i < stop; ++i) {
            if (!(facts.traits(paragraph[i]) & kBreaking)) return false;
        }
    }
    return true;
}

bool plainBidiLevels(std::u16string_view paragraph, uint8_t baseLevel, std::vector<uint8_t>& levels) {
    const size_t n = paragraph.size();
    levels.resize(n);
    // Strong characters take their level (I1, I2); a run of neutrals between two strong characters
    // of one direction takes it, else the paragraph's (N1, N2; the paragraph's ends count as its
    // own direction). The terminator, last, is a neutral at the end: it takes the paragraph's level
    // as L1 has it, and so does whitespace before it.
    const uint8_t left = baseLevel == 0 ? 0 : 2;
    const uint8_t right = 1;
    const uint8_t base = baseLevel;
    bool edgeIsRight = baseLevel == 1;  // the direction before the neutral run
    size_t neutralStart = 0;
    UnitFacts facts;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t kind = facts.bidi(paragraph[i]);
        if (kind == kBidiNeutral || (kind == kBidiTerminator && i + 1 == n)) continue;
        if (kind != kBidiLeft && kind != kBidiRight) return false;
        const bool isRight = kind == kBidiRight;
        const uint8_t neutralLevel = edgeIsRight == isRight ? (isRight ? right : left) : base;
        // Mostly none or a single space between two letters: no call for so few.
        if (i - neutralStart == 1) {
            levels[neutralStart] = neutralLevel;
        } else if (i > neutralStart) {
            std::fill(levels.begin() + static_cast<std::ptrdiff_t>(neutralStart),
                      levels.begin() + static_cast<std::ptrdiff_t>(i), neutralLevel);
        }
        const uint8_t level = isRight ? right : left;
        levels[i] = level;
        // The letters after it in its direction (the rest of a word) take its level.
        while (i + 1 < n && facts.bidi(paragraph[i + 1]) == kind) levels[++i] = level;
        edgeIsRight = isRight;
        neutralStart = i + 1;
    }
    const bool endIsRight = baseLevel == 1;
    const uint8_t tailLevel = edgeIsRight == endIsRight ? (endIsRight ? right : left) : base;
    std::fill(levels.begin() + static_cast<std::ptrdiff_t>(neutralStart), levels.end(), tailLevel);
    return true;
}

namespace {

// nextSpaceBreak with the facts of the units at hand, for a caller that looks for break after break.
size_t spaceBreakAfter(std::u16string_view paragraph, size_t from, UnitFacts& facts) {
    const size_t n = paragraph.size();
    for (size_t p = from + 1; p < n; ++p) {
        if (paragraph[p - 1] == u' ' && (facts.traits(paragraph[p]) & kBreakLetter)) return p;
    }
    return n;
}

}  // namespace

size_t nextSpaceBreak(std::u16string_view paragraph, size_t from) {
    UnitFacts facts;
    return spaceBreakAfter(paragraph, from, facts);
}

bool leftToRightOnly(std::u16string_view paragraph) {
    // Blocks of units that all lie below U+0590 (most text) are passed at once, by their bits
    // together, without a test of each unit.
    constexpr size_t kBlock = 32;
    size_t from = 0;
    while (paragraph.size() - from >= kBlock) {
        char16_t bits = 0;
        for (size_t k = 0; k < kBlock; ++k) bits |= paragraph[from + k];
        if (bits >= 0x0590) break;
        from += kBlock;
    }
    return std::all_of(paragraph.begin() + static_cast<std::ptrdiff_t>(from), paragraph.end(), [](char16_t c) {
        if (c < 0x0590) return true;
        if (U16_IS_SURROGATE(c)) return false;
        switch (u_charDirection(c)) {
            case U_RIGHT_TO_LEFT:
            case U_RIGHT_TO_LEFT_ARABIC:
            case U_ARABIC_NUMBER:
            case U_LEFT_TO_RIGHT_EMBEDDING:
            case U_LEFT_TO_RIGHT_OVERRIDE:
            case U_RIGHT_TO_LEFT_EMBEDDING:
            case U_RIGHT_TO_LEFT_OVERRIDE:
            case U_POP_DIRECTIONAL_FORMAT:
            case U_FIRST_STRONG_ISOLATE:
            case U_LEFT_TO_RIGHT_ISOLATE:
            case U_RIGHT_TO_LEFT_ISOLATE:
            case U_POP_DIRECTIONAL_ISOLATE: return false;
            default: return true;
        }
    });
}

ParagraphLayout::ParagraphLayout(std::shared_ptr<const AttributedString> text, size_t start, size_t end,
                                 ParagraphOptions options)
    : string_(std::move(text)), start_(start), options_(options) {
    text_ = std::u16string_view(string_->string()).substr(start, end - start);
    const TextAttributes& first = attributesAt(0);
    style_ = first.paragraphStyle.value_or(ParagraphStyle{});
    breakLocale_ = first.language.value_or("");
    const auto n = static_cast<int32_t>(text_.size());
    baseLevel_ = ubidi_getBaseDirection(text_.data(), n) == UBIDI_RTL ? 1 : 0;
    // Bidi levels once for the whole paragraph (a run that crosses a shaping chunk keeps its order);
    // text without right-to-left characters or bidi controls keeps the base level throughout.
    if (baseLevel_ != 0 || !leftToRightOnly(text_)) {
        // Letters of both directions with spaces and punctuation between them resolve without ICU.
        if (plainBidiLevels(text_, baseLevel_, levels_)) {
            if (baseLevel_ == 0 && std::all_of(levels_.begin(), levels_.end(), [](uint8_t l) { return l == 0; })) {
                levels_.clear();
            }
        } else {
            levels_.clear();
            // The thread's bidi object serves paragraph after paragraph; its arrays grow as needed.
            thread_local const std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_open(), ubidi_close);
            UErrorCode status = U_ZERO_ERROR;
            ubidi_setPara(bidi.get(), text_.data(), n, baseLevel_, nullptr, &status);
            if (U_SUCCESS(status) && (ubidi_getDirection(bidi.get()) != UBIDI_LTR || baseLevel_ != 0)) {
                const UBiDiLevel* got = ubidi_getLevels(bidi.get(), &status);
                if (U_SUCCESS(status) && got) levels_.assign(got, got + n);
            }
        }
    }
    units_ = takeSpare<Unit>();
    units_.reserve(std::min(text_.size(), 4 * kChunkLength));
    breaks_ = takeSpare<Break>();
    glyphs_ = takeSpare<ShapedGlyph>();
    // Text of letters, spaces and a few punctuation marks breaks after its spaces: it needs no
    // line break iterator.
    // One line of one chunk with glyphs ends only at the paragraph's end: the break opportunities
    // inside it would change nothing.
    endBreakOnly_ = !options_.wrap && !options_.forcedBreaks && options_.glyphs && text_.size() <= kChunkLength;
    spaceBreaks_ = !endBreakOnly_ && breaksAtSpacesOnly(text_);
    if (!spaceBreaks_ && !endBreakOnly_) {
        lineBreaks_ = makeBreakIterator(true, breakLocale_);
        if (lineBreaks_) setIteratorText(*lineBreaks_);
    }
    // The grapheme iterator is made when a character first needs it (most text needs none).
}

void ParagraphLayout::setIteratorText(icu::BreakIterator& iterator) const {
    // The iterator keeps a shallow clone of the UText: only the paragraph's text must outlive it.
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUTextPointer paragraphText(
        utext_openUChars(nullptr, text_.data(), static_cast<int64_t>(text_.size()), &status));
    status = U_ZERO_ERROR;
    iterator.setText(paragraphText.getAlias(), status);
}

ParagraphLayout::~ParagraphLayout() {
    keepSpare(std::move(units_));
    keepSpare(std::move(breaks_));
    keepSpare(std::move(glyphs_));
    recycleBreakIterator(true, breakLocale_, std::move(lineBreaks_));
    recycleBreakIterator(false, breakLocale_, std::move(graphemes_));
    // The lines go front to back, each asking ahead for what their destructors read: far ahead for
    // the line's arrays (its runs and boxes, which lie beyond the line's first cache line), nearer
    // for its runs (each over several cache lines), which lie far apart in the paragraph's memory
    // and would otherwise be waited for line by line.
    while (!lines_.empty()) {
        if (lines_.size() > kLineAhead) prefetchLine(kLineAhead);
        if (lines_.size() > kRunsAhead) prefetchRuns(kRunsAhead);
        lines_.pop_front();
    }
}

void ParagraphLayout::prefetchLine(size_t index) const {
    __builtin_prefetch(&lines_[index].runs);
    __builtin_prefetch(&lines_[index].clusterBoxes);
}

void ParagraphLayout::prefetchRuns(size_t index) const {
    constexpr size_t kRunsPrefetched = 8;
    // A run's destructor reads its arrays and its font, which come first.
    constexpr size_t kRead =
        sizeof(TextRun::glyphs) + sizeof(TextRun::positions) + sizeof(TextRun::clusters) + sizeof(TextRun::font);
    const LineLayout& line = lines_[index];
    const size_t runs = std::min(line.runs.size(), kRunsPrefetched);
    for (size_t r = 0; r < runs; ++r) {
        const char* run = reinterpret_cast<const char*>(line.runs.data() + r);
        for (size_t offset = 0; offset < kRead; offset += 64) __builtin_prefetch(run + offset);
        __builtin_prefetch(run + kRead - 1);
    }
}

const TextAttributes& ParagraphLayout::attributesAt(size_t index) const {
    return string_->attributes(start_ + std::min(index, text_.empty() ? 0 : text_.size() - 1));
}

ParagraphLayout::Item& ParagraphLayout::item(size_t index) { return items_[index - firstItem_]; }

const ParagraphLayout::Item& ParagraphLayout::itemAtUnit(size_t u) { return item(unit(u).item); }

FontRef ParagraphLayout::fontFallingBack(const FontRef& font, char32_t c) {
    auto entry = std::find_if(fallbacks_.begin(), fallbacks_.end(), [&](const auto& e) { return e.first == font; });
    if (entry == fallbacks_.end()) {
        fallbacks_.emplace_back(font, std::unordered_map<char32_t, FontRef>{});
        entry = std::prev(fallbacks_.end());
    }
    auto [found, added] = entry->second.try_emplace(c);
    if (added) found->second = font_access::fallbackFont(font, c);
    return found->second;
}

bool ParagraphLayout::fontMapsCharacter(const FontRef& font, char32_t c) {
    hb_font_t* key = font_access::harfBuzzFont(font);
    if (!key) return false;
    MappedCharacters& mapped = threadMappedCharacters();
    if (key != mapped.key) {
        mapped.entries.fill(0);
        mapped.font = font;
        mapped.key = key;
    }
    uint32_t& entry = mapped.entries[mappedSlot(c)];
    if (entry != 0 && ((entry - 1) >> 1) == c) return ((entry - 1) & 1) != 0;
    const bool maps = font_access::mapsCharacter(font, c);
    entry = ((static_cast<uint32_t>(c) << 1) | (maps ? 1 : 0)) + 1;
    return maps;
}

void ParagraphLayout::ensureShaped(size_t upTo) {
    while (shapedEnd_ < text_.size() && shapedEnd_ < upTo) shapeChunk();
    if (!options_.glyphs) measureTo(std::min(upTo, shapedEnd_));
}

void ParagraphLayout::measureTo(size_t upTo) {
    while (measuredEnd_ < upTo) measureItemPiece(item(unit(measuredEnd_).item), measuredEnd_, upTo);
}

std::vector<ParagraphLayout::Break>::const_iterator ParagraphLayout::firstBreakFrom(size_t at) const {
    return std::lower_bound(breaks_.begin(), breaks_.end(), at,
                            [](const Break& b, size_t p) { return b.position < p; });
}

size_t ParagraphLayout::nextBreak(const Item& item, size_t at) const {
    const auto it = firstBreakFrom(at);
    return it != breaks_.end() && it->position < item.end ? static_cast<size_t>(it->position) : item.end;
}

size_t ParagraphLayout::anchoredBreak(const Item& item, size_t from) const {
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

size_t ParagraphLayout::shapePiece(const Item& item, size_t a, size_t from, std::vector<ShapedGlyph>& glyphs) {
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

void ParagraphLayout::measureItemPiece(Item& item, size_t a, size_t upTo) {
    // The units of the piece get what shaping the whole item gives them, and the lines break as
    // they would in a layout with glyphs.
    thread_local std::vector<ShapedGlyph> glyphs;
    const size_t m = shapePiece(item, a, std::max(upTo, a + kMeasuringPiece), glyphs);
    fillUnits(item, glyphs.data(), glyphs.size(), a, m);
    measuredEnd_ = m;
}

namespace {

// Whether the character before a break forces it (a line feed, a carriage return, a next-line or
// a mandatory break character). ICU gives the breaks it finds in a run of dictionary words (Thai,
// Lao, Khmer, Burmese) the status of the break that ends the run: before a paragraph's line feed,
// every word of the run would read as a forced break and be set on a line of its own.
bool followsMandatoryBreak(std::u16string_view text, size_t at) {
    if (at == 0 || at > text.size()) return false;
    UChar32 c;
    size_t i = at;
    U16_BACK_1(text.data(), 0, i);
    U16_GET(text.data(), 0, i, text.size(), c);
    const auto kind = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
    return kind == U_LB_MANDATORY_BREAK || kind == U_LB_CARRIAGE_RETURN || kind == U_LB_LINE_FEED ||
           kind == U_LB_NEXT_LINE;
}

}  // namespace

size_t ParagraphLayout::nextLineBreaks(size_t through) {
    const size_t n = text_.size();
    if (spaceBreaks_) {
        // Break after break in one loop (most lie a word apart).
        UnitFacts facts;
        while (lineBreakAt_ <= through && lineBreakAt_ < n) {
            lineBreakAt_ = spaceBreakAfter(text_, lineBreakAt_, facts);
            breaks_.push_back({static_cast<uint32_t>(lineBreakAt_), lineBreakAt_ >= n});
        }
        return lineBreakAt_;
    }
    size_t e = lineBreakAt_;
    while (e <= through && e < n) e = nextLineBreak();
    return e;
}

size_t ParagraphLayout::nextLineBreak() {
    const size_t n = text_.size();
    if (lineBreakAt_ >= n) return n;
    if (endBreakOnly_) {
        lineBreakAt_ = n;
        breaks_.push_back({static_cast<uint32_t>(n), true});
        return n;
    }
    const int32_t b = lineBreaks_ ? lineBreaks_->next() : icu::BreakIterator::DONE;
    if (b == icu::BreakIterator::DONE || static_cast<size_t>(b) >= n) {
        lineBreakAt_ = n;
        breaks_.push_back({static_cast<uint32_t>(n), true});
        return n;
    }
    const int32_t status = lineBreaks_->getRuleStatus();
    lineBreakAt_ = static_cast<size_t>(b);
    breaks_.push_back({static_cast<uint32_t>(b), status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT &&
                                                     followsMandatoryBreak(text_, lineBreakAt_)});
    return lineBreakAt_;
}

void ParagraphLayout::markGraphemes(size_t end) {
    const size_t n = text_.size();
    UnitFacts facts;
    const char16_t* const text = text_.data();
    // Between two characters that no grapheme rule but the default concerns, and before and after
    // a control, a cluster always ends.
    // a and b: the traits of two neighbouring units.
    const auto endsBetween = [](uint8_t a, uint8_t b) {
        return ((a | b) & kGraphemeControl) != 0 || (a & b & kGraphemeOther) != 0;
    };
    while (graphemeAt_ < end) {
        size_t g = graphemeAt_;
        unit(g).flags |= kGrapheme;
        // Most text needs no iterator: it takes over where the text is not so plain.
        uint8_t before = g + 1 < n ? facts.traits(text[g]) : 0;
        uint8_t after = g + 1 < n ? facts.traits(text[g + 1]) : 0;
        if (g + 1 < n && endsBetween(before, after)) {
            // A run of such characters, each asked once (through plain pointers, as in shapeChunk).
            Unit* const from = &unit(g);
            const size_t limit = std::min(end, n);
            size_t k = g;
            size_t blockFrom = g;  // where eight units at once are tried next
            do {
                // The next eight units at once where they and the one after them lie in one block
                // and no rule but the default concerns them (a cluster ends after each): Latin
                // words, say, without a branch for each unit. Where they do not, the next eight
                // go unit by unit (the text changes script there).
                while (k >= blockFrom && k + 9 < limit) {
                    const char16_t first = text[k + 1];
                    const FactsBlock& block = facts(first);
                    char16_t differs = 0;
                    uint8_t all = 0xFF;
                    for (size_t j = 1; j <= 9; ++j) {
                        const char16_t c = text[k + j];
                        differs |= static_cast<char16_t>(c ^ first);
                        all &= block.traits[c & 0xFF];
                    }
                    if ((differs >> 8) != 0 || !(all & kGraphemeOther)) {
                        blockFrom = k + 8;
                        break;
                    }
                    for (size_t j = 1; j <= 8; ++j) from[k + j - g].flags |= kGrapheme;
                    k += 8;
                    after = block.traits[text[k + 1] & 0xFF];
                }
                if (++k >= end) break;
                from[k - g].flags |= kGrapheme;
                if (k + 1 >= n) break;
                before = after;
                after = facts.traits(text[k + 1]);
            } while (endsBetween(before, after));
            g = k;
            graphemeAt_ = g;
            graphemesFollow_ = false;
            if (g >= end) break;
        }
        // The paragraph's last unit ends its cluster.
        if (g + 1 == n) {
            graphemeAt_ = n;
            graphemesFollow_ = false;
            break;
        }
        // A cluster ends before a line feed that ends the paragraph, unless a carriage return
        // comes before it: most paragraphs end so, and need no iterator for it.
        if (g + 2 == n && text[g + 1] == u'\n' && text[g] != u'\r') {
            graphemeAt_ = g + 1;
            graphemesFollow_ = false;
            continue;
        }
        if (!graphemesMade_) {
            // A new iterator stands at the paragraph's start: graphemesFollow_ is still true only
            // when nothing went before without an iterator, that is, at the start.
            graphemesMade_ = true;
            graphemes_ = makeBreakIterator(false, breakLocale_);
            if (graphemes_) setIteratorText(*graphemes_);
        }
        int32_t b = static_cast<int32_t>(g + 1);
        if (graphemes_) b = graphemesFollow_ ? graphemes_->next() : graphemes_->following(static_cast<int32_t>(g));
        graphemesFollow_ = true;
        graphemeAt_ = b == icu::BreakIterator::DONE ? n : static_cast<size_t>(b);
    }
}

void ParagraphLayout::shapeChunk() {
    const size_t n = text_.size();
    const size_t s = shapedEnd_;
    // Chunks end at the first break opportunity past their length. The break iterator only moves
    // forward: sent back, ICU would scan again from far back, at a cost that grows with the position.
    const size_t e = nextLineBreaks(n - s > kChunkLength ? s + kChunkLength : n);
    const size_t length = e - s;
    units_.resize(e - unitBase_);
    if (!extras_.empty()) extras_.resize(units_.size());

    unit(s).flags |= kGrapheme;
    markGraphemes(e);

    // Scratch arrays of the chunk, kept by the thread so that their memory serves chunk after chunk;
    // every unit of the chunk is written below.
    thread_local std::vector<hb_script_t> scripts;
    thread_local std::vector<uint8_t> inherits;  // the unit takes its script from its neighbours
    scripts.resize(length);
    inherits.resize(length);
    // Where the font (an index into `fonts`) or the attribute run changes from the unit before: the
    // units from a segment's start to the next one's have its font and attributes.
    struct Segment {
        size_t start;
        uint32_t font;
        const TextAttributes* attributes;
    };
    thread_local std::vector<Segment> segments;
    segments.clear();
    const auto segment = [&](size_t at, uint32_t font, const TextAttributes* attributes) {
        if (segments.empty() || segments.back().font != font || segments.back().attributes != attributes) {
            segments.push_back({at, font, attributes});
        }
    };

    // In one pass, grapheme by grapheme: character classes and scripts; attributes run by run; and
    // fonts, the attribute's font or a fallback for characters it lacks. Neighbouring units with
    // equal fonts share an index into `fonts`.
    std::vector<FontRef> fonts;
    const TextAttributes* runAttributes = nullptr;
    size_t runEnd = s;
    FontRef runFont;
    hb_font_t* runKey = nullptr;  // runFont's HarfBuzz font
    bool lastIsRunFont = false;   // fonts.back() == runFont
    const auto attributesOf = [&](size_t k) {
        if (k >= runEnd || !runAttributes) {
            TextRange range;
            runAttributes = &string_->attributes(start_ + k, &range);
            runEnd = std::max(k + 1, range.end() > start_ ? range.end() - start_ : 0);
            runFont = runAttributes->font ? runAttributes->font : font_access::defaultFont();
            runKey = font_access::harfBuzzFont(runFont);
            lastIsRunFont = !fonts.empty() && fonts.back() == runFont;
        }
        return runAttributes;
    };
    // Whether the run's font maps a character: the entry fontMapsCharacter keeps, read in place.
    const MappedCharacters& mapped = threadMappedCharacters();
    const auto runFontMaps = [&](char32_t c) {
        if (runKey && runKey == mapped.key) {
            const uint32_t entry = mapped.entries[mappedSlot(c)];
            if (entry != 0 && ((entry - 1) >> 1) == c) return ((entry - 1) & 1) != 0;
        }
        return fontMapsCharacter(runFont, c);
    };
    hb_script_t current = HB_SCRIPT_INVALID;
    size_t longestGrapheme = 0;
    // The chunk's units and scratch arrays through plain pointers: the flags are bytes, and a store
    // through a byte may alias anything, which would have every member and thread-local reloaded
    // after each one.
    Unit* const chunkUnits = &unit(s);
    const char16_t* const text = text_.data();
    hb_script_t* const scriptsOut = scripts.data();
    uint8_t* const inheritsOut = inherits.data();
    for (size_t g = s; g < e;) {
        // Most graphemes are one code unit of the attribute run before, which its font maps: they
        // take this loop, whose values stay in registers, until one does not.
        if (g < runEnd && lastIsRunFont) {
            const size_t stop = std::min(runEnd, e);
            const bool checkGlyphs = runFont && !runAttributes->glyph;
            const auto fontIndex = static_cast<uint32_t>(fonts.size() - 1);
            const TextAttributes* const run = runAttributes;
            bool cached = runKey && mapped.key == runKey;  // the thread's entries are the run font's
            // The characters of a block that the run's font maps; asked in a long chunk only, which
            // pays for the look-ups of the whole block (else none, and each character is looked up).
            const bool longChunk = e - s >= kBlockMappedChunk;
            const auto blockMapped = [&](size_t index) -> const uint64_t* {
                return longChunk && checkGlyphs && runKey ? threadMappedBlocks().mapped(runFont, runKey, index).data()
                                                          : nullptr;
            };
            size_t blockIndex = 0;
            const FactsBlock* block = &factsBlock(0);
            const uint64_t* mappedBits = blockMapped(0);
            hb_script_t script = current;
            bool tabs = false;
            size_t k = g;
            for (; k < stop; ++k) {
                if (k + 1 < e && !(chunkUnits[k + 1 - s].flags & kGrapheme)) break;
                const char16_t c = text[k];
                if (U16_IS_SURROGATE(c)) break;
                if (static_cast<size_t>(c >> 8) != blockIndex) {
                    blockIndex = c >> 8;
                    block = &factsBlock(blockIndex);
                    mappedBits = blockMapped(blockIndex);
                }
                const uint8_t traits = block->traits[c & 0xFF];
                const bool known = mappedBits && ((mappedBits[(c & 0xFF) >> 6] >> (c & 63)) & 1);
                if (checkGlyphs && !known && (traits & kNeedsGlyph)) {
                    const uint32_t entry = cached ? mapped.entries[mappedSlot(c)] : 0;
                    if (entry == 0 || ((entry - 1) >> 1) != c) {
                        const bool maps = fontMapsCharacter(runFont, c);
                        cached = runKey && mapped.key == runKey;
                        if (!maps) break;
                    } else if (!((entry - 1) & 1)) {
                        break;
                    }
                }
                const uint8_t own = block->unitFlags[c & 0xFF];
                chunkUnits[k - s].flags |= own;
                if (own & (kTab | kControl)) {
                    if (own & kTab) tabs = true;
                    if (own & kControl) controls_.push_back(k);
                }
                const hb_script_t ownScript = block->scripts[c & 0xFF];
                if (ownScript != HB_SCRIPT_INVALID) script = ownScript;
                scriptsOut[k - s] = script;
                inheritsOut[k - s] = ownScript == HB_SCRIPT_INVALID;
            }
            if (k > g) segment(g, fontIndex, run);
            current = script;
            if (tabs) tabs_ = true;
            if (k > g) longestGrapheme = std::max<size_t>(longestGrapheme, 1);
            g = k;
            if (g >= e) break;
        }
        size_t ge = g + 1;
        while (ge < e && !(chunkUnits[ge - s].flags & kGrapheme)) ++ge;
        longestGrapheme = std::max(longestGrapheme, ge - g);
        attributesOf(g);
        // The grapheme's characters are asked of the font until one is missing.
        bool checkFont = runFont && !runAttributes->glyph;
        std::optional<FontRef> fallback;
        for (size_t i = g; i < ge;) {
            const size_t at = i;
            UChar32 c;
            U16_NEXT(text, i, ge, c);
            const CharacterFacts facts = characterFacts(c);
            uint8_t flags = chunkUnits[at - s].flags;
            if (c == u'\t') {
                flags |= kTab;
                tabs_ = true;
            }
            if (facts.traits & kIsControl) {
                flags |= kControl;
                controls_.push_back(at);
            }
            if (facts.traits & kIsHanging) flags |= kHang;
            if (facts.traits & kIsSpaceSeparator) flags |= kStretch;
            chunkUnits[at - s].flags = flags;
            const hb_script_t script = facts.script;
            if (script != HB_SCRIPT_INVALID) current = script;
            const uint8_t inheritsScript = script == HB_SCRIPT_INVALID;
            for (size_t k = at; k < i; ++k) {
                scriptsOut[k - s] = current;
                inheritsOut[k - s] = inheritsScript;
            }
            if (checkFont && (facts.traits & kNeedsGlyph) && !runFontMaps(static_cast<char32_t>(c))) {
                if (auto other = fontFallingBack(runFont, static_cast<char32_t>(c))) fallback = std::move(other);
                checkFont = false;
            }
        }
        // Neighbours with the run's font, the common case, need no comparison of fonts.
        if (fallback || !lastIsRunFont) {
            const FontRef& font = fallback ? *fallback : runFont;
            if (fonts.empty() || !(fonts.back() == font)) fonts.push_back(font);
            lastIsRunFont = fonts.back() == runFont;
        }
        const auto index = static_cast<uint32_t>(fonts.size() - 1);
        if (ge <= runEnd) {
            // The grapheme lies in one attribute run (nearly always).
            segment(g, index, runAttributes);
        } else {
            for (size_t k = g; k < ge; ++k) segment(k, index, attributesOf(k));
        }
        g = ge;
    }
    // Leading common characters take the first real script.
    hb_script_t firstScript = HB_SCRIPT_INVALID;
    for (size_t k = 0; k < length; ++k) {
        if (scripts[k] != HB_SCRIPT_INVALID) {
            firstScript = scripts[k];
            break;
        }
    }
    for (size_t k = 0; k < length && scripts[k] == HB_SCRIPT_INVALID; ++k) scripts[k] = firstScript;
    // In a left-to-right paragraph, spaces and punctuation that the bidi levels part from the
    // right-to-left script before them (the space after an Arabic phrase) go with the left-to-right
    // text after them, instead of making an item of their own. (Right-to-left paragraphs keep
    // their items: there the same move shifts some glyphs a little.) Text all at the base level has
    // nothing to move.
    if (baseLevel_ == 0 && !levels_.empty()) {
        // Such a unit starts a run of level 0 after a higher level, which is rare: the units are
        // tested without a branch each, through plain pointers.
        const uint8_t* const chunkLevels = levels_.data() + s;
        const uint8_t* const inheriting = inherits.data();
        for (size_t k = 1; k < length;) {
            while (k < length) {
                // Such a unit's level differs from the one before: eight units whose levels equal
                // those before them are passed at once.
                if (length - k >= 8) {
                    uint64_t here;
                    uint64_t before;
                    std::memcpy(&here, chunkLevels + k, sizeof(here));
                    std::memcpy(&before, chunkLevels + k - 1, sizeof(before));
                    if (here == before) {
                        k += 8;
                        continue;
                    }
                }
                if ((chunkLevels[k] == 0) & (chunkLevels[k - 1] != 0) & (inheriting[k] != 0)) break;
                ++k;
            }
            if (k >= length) break;
            size_t j = k;
            while (j < length && inheriting[j] && chunkLevels[j] == 0) ++j;
            if (j < length && chunkLevels[j] == 0) {
                for (size_t m = k; m < j; ++m) scriptsOut[m] = scriptsOut[j];
            }
            k = j;
        }
    }

    // Items: runs of one level, script, font and attribute run.
    const size_t firstNew = items_.size();
    Item* last = nullptr;  // the item of the unit before, in this chunk
    uint32_t lastIndex = 0;
    const uint8_t* const levels = levels_.empty() ? nullptr : levels_.data();
    size_t segmentIndex = 0;
    size_t segmentEnd = segments.size() > 1 ? segments[1].start : e;
    for (size_t i = s; i < e;) {
        const size_t k = i - s;
        const uint8_t level = levels ? levels[i] : baseLevel_;
        if (i == segmentEnd) {
            ++segmentIndex;
            segmentEnd = segmentIndex + 1 < segments.size() ? segments[segmentIndex + 1].start : e;
        }
        const Segment& here = segments[segmentIndex];
        if (!last || last->level != level || last->script != scriptsOut[k] || i == here.start) {
            Item item;
            item.start = i;
            item.level = level;
            item.script = scriptsOut[k];
            item.font = fonts[here.font];
            if (!items_.empty() && items_.back().font == item.font) {
                item.scale = items_.back().scale;
                item.metrics = items_.back().metrics;
            } else {
                item.scale = font_access::pointsPerUnit(item.font);
                item.metrics = font_access::lineMetrics(item.font);
            }
            item.attributes = here.attributes;
            item.extras = (item.attributes->tracking && *item.attributes->tracking != 0) ||
                          (item.attributes->kern && *item.attributes->kern != 0);
            if (item.extras && extras_.empty()) extras_.resize(units_.size());
            items_.push_back(std::move(item));
            last = &items_.back();
            lastIndex = static_cast<uint32_t>(firstItem_ + items_.size() - 1);
        }
        // The item goes on to the segment's end, while the level and the script stay.
        size_t j = i + 1;
        const hb_script_t script = last->script;
        if (levels) {
            while (j < segmentEnd && scriptsOut[j - s] == script && levels[j] == level) ++j;
        } else {
            while (j < segmentEnd && scriptsOut[j - s] == script) ++j;
        }
        last->end = j;
        for (; i < j; ++i) chunkUnits[i - s].item = lastIndex;
    }
    // Items are cut into pieces only where a grapheme cluster holds too many marks.
    const bool whole = longestGrapheme <= kClusterMarks + 1;
    if (options_.glyphs) {
        for (size_t index = firstNew; index < items_.size(); ++index) shapeItem(items_[index], whole);
    } else if (!whole) {
        // Measured in one go, after the items before them.
        measureTo(s);
        for (size_t index = firstNew; index < items_.size(); ++index) shapeItem(items_[index], whole);
        measuredEnd_ = e;
    } else {
        // Measured in pieces as far as the lines reach (measureTo).
        for (size_t index = firstNew; index < items_.size(); ++index) {
            items_[index].glyphStart = items_[index].glyphEnd = glyphBase_ + glyphs_.size();
        }
    }
    shapedEnd_ = e;
}

void ParagraphLayout::shapingPieces(size_t start, size_t end, std::vector<std::pair<size_t, size_t>>& pieces) const {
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

void ParagraphLayout::shapeItem(Item& item, bool whole) {
    const TextAttributes& attrs = *item.attributes;
    const bool rtl = item.level & 1;
    thread_local std::vector<std::pair<size_t, size_t>> pieces;
    if (whole) {
        pieces.assign(1, {item.start, item.end});
    } else {
        shapingPieces(item.start, item.end, pieces);
    }
    item.glyphStart = glyphBase_ + glyphs_.size();
    if (pieces.size() == 1 && !rtl && shaping_cache::active() && item.end - item.start > kMeasuringPiece) {
        shapeItemInPieces(item);
    } else if (pieces.size() == 1) {
        shapeInto(glyphs_, text_.data(), text_.size(), item.start, item.end - item.start, item.font, rtl, item.script,
                  attrs, settingsOf(item));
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
    fillUnits(item, glyphs_.data() + (item.glyphStart - glyphBase_), glyphs_.size() - (item.glyphStart - glyphBase_),
              item.start, item.end);
}

void ParagraphLayout::shapeItemInPieces(Item& item) {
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

const ShapingSettings& ParagraphLayout::settingsOf(const Item& item) {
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

void ParagraphLayout::fillUnits(const Item& item, const ShapedGlyph* glyphs, size_t count, size_t from, size_t to) {
    const TextAttributes& attrs = *item.attributes;
    if (from >= to) {
        if (from == item.start) unit(item.start).flags |= kCluster;
        return;
    }
    Unit* const units = &unit(from);  // units[i - from]; plain pointers, as in shapeChunk
    const double scale = item.scale;
    for (size_t k = 0; k < count; ++k) {
        const ShapedGlyph& g = glyphs[k];
        if (g.cluster < from || g.cluster >= to) continue;
        Unit& u = units[g.cluster - from];
        u.advance += g.advance * scale;
        u.flags |= g.unsafe ? kCluster | kUnsafe : kCluster;
    }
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

double ParagraphLayout::tabAdvance(double x) const {
    // The stops rise: the first past x by binary search, so a line of many tabs stays linear.
    const auto& stops = style_.tabStops;
    const auto stop = std::upper_bound(stops.begin(), stops.end(), x + 1e-9);
    if (stop != stops.end()) return *stop - x;
    const double next = (std::floor(x / kTabInterval + 1e-9) + 1) * kTabInterval;
    return next - x;
}

inline void ParagraphLayout::extend(Measure& m, size_t u) const {
    const Unit& unit = this->unit(u);
    const double advance = (unit.flags & kTab) ? tabAdvance(m.x) : unit.advance;
    m.x += extras_.empty() ? advance : advance + extras_[u - unitBase_];
    if (!(unit.flags & (kHang | kControl))) m.content = m.x;
}

void ParagraphLayout::measureUpTo(Measure& m, size_t& u, size_t to, double width) const {
    if (!extras_.empty()) {
        for (; u < to; ++u) {
            extend(m, u);
            if (m.content > width) return;
        }
        return;
    }
    // Without extras, through a plain pointer with the sums in registers.
    const Unit* next = units_.data() + (u - unitBase_);
    double x = m.x;
    double content = m.content;
    for (; u < to; ++u) {
        const Unit& unit = *next++;
        x += (unit.flags & kTab) ? tabAdvance(x) : unit.advance;
        if (!(unit.flags & (kHang | kControl))) content = x;
        if (content > width) break;
    }
    m = {x, content};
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
        release();
        return false;
    }
    const double width = options_.width;
    ensureShaped(s + 1);
    ensureBreakAfter(breakCursor_, s);

    Measure measured;
    Measure bestMeasured;  // the line's widths up to `best`
    size_t i = s;
    std::optional<size_t> best;
    bool bestHard = false;
    std::optional<size_t> overflow;
    while (breakCursor_ < breaks_.size()) {
        const Break br = breaks_[breakCursor_];
        if (br.position > shapedEnd_ || !options_.glyphs) ensureShaped(br.position);
        // Past the width the line ends before this break: the rest of a long word is not measured.
        measureUpTo(measured, i, br.position, options_.wrap ? width : std::numeric_limits<double>::infinity());
        const bool hard = (br.hard && options_.forcedBreaks) || br.position == n;
        if (!options_.wrap || measured.content <= width) {
            best = br.position;
            bestMeasured = measured;
            if (hard) {
                bestHard = true;
                break;
            }
            ++breakCursor_;
            if (breakCursor_ >= breaks_.size() || breaks_[breakCursor_].position <= br.position) {
                ensureBreakAfter(breakCursor_, br.position);
            }
            continue;
        }
        overflow = br.position;
        break;
    }

    if (options_.glyphs) {
        if (!lineMemory_) lineMemory_ = std::make_unique<LineMemory>();
        // A short paragraph (a label) keeps its few runs among its arrays, in its one chunk.
        if (!runMemory_ && n >= kRunMemoryParagraph) runMemory_ = std::make_unique<LineMemory>();
        // About what the lines of the rest of the paragraph take, so that a short paragraph takes
        // one chunk that it about fills.
        lineMemory_->planChunk((n - s) * 72);
        if (runMemory_) runMemory_->planChunk((n - s) * 16);
    }
    // Built in place.
    LineLayout& line = options_.glyphs ? lines_.emplace_back(runMemory_ ? runMemory_.get() : lineMemory_.get(),
                                                             lineMemory_.get())
                                       : lines_.emplace_back();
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
    // The breaks up to the line's end lie at or after the cursor, most within a line's length.
    const auto after = [&](size_t position) {
        return gallop(breaks_.size(), breakCursor_, [&](size_t k) { return breaks_[k].position <= position; });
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
    // A line without tabs that ends at the last break that fits has its widths measured already.
    buildLine(line, !tabs_ && !line.hyphenated && best && line.end == *best ? &bestMeasured : nullptr);
    if (nextLineStart_ >= n) complete_ = true;
    release();
    return true;
}

void ParagraphLayout::release() {
    if (complete_) {
        // A finished paragraph keeps its lines and nothing else.
        keepSpare(std::move(units_));
        extras_ = {};
        controls_ = {};
        items_ = {};
        keepSpare(std::move(breaks_));
        keepSpare(std::move(glyphs_));
        levels_ = {};
        fallbacks_ = {};
        settings_.clear();
        recycleBreakIterator(true, breakLocale_, std::move(lineBreaks_));
        recycleBreakIterator(false, breakLocale_, std::move(graphemes_));
        return;
    }
    // What lies before the next line's start is done with.
    while (!items_.empty() && items_.front().end <= nextLineStart_) {
        items_.pop_front();
        ++firstItem_;
    }
    const size_t done = nextLineStart_ - unitBase_;
    if (done >= kChunkLength && done * 2 >= units_.size()) {
        units_.erase(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(done));
        if (!extras_.empty()) extras_.erase(extras_.begin(), extras_.begin() + static_cast<std::ptrdiff_t>(done));
        controls_.erase(controls_.begin(), std::lower_bound(controls_.begin(), controls_.end(), nextLineStart_));
        unitBase_ = nextLineStart_;
    }
    const size_t glyphsDone = (items_.empty() ? glyphBase_ + glyphs_.size() : items_.front().glyphStart) - glyphBase_;
    if (glyphsDone >= kChunkLength && glyphsDone * 2 >= glyphs_.size()) {
        glyphs_.erase(glyphs_.begin(), glyphs_.begin() + static_cast<std::ptrdiff_t>(glyphsDone));
        glyphBase_ += glyphsDone;
    }
}

size_t ParagraphLayout::nextBoundary(size_t from, size_t limit, uint8_t flag) const {
    size_t next = from + 1;
    while (next < limit && !(flags(next) & flag)) ++next;
    return next;
}

size_t ParagraphLayout::graphemeFallback(size_t s, size_t limit) {
    size_t end = s;
    Measure m;
    size_t u = s;
    for (size_t g = s; g < limit;) {
        const size_t ge = nextBoundary(g, limit, kGrapheme);
        for (; u < ge; ++u) extend(m, u);
        if (m.content > options_.width) break;
        end = ge;
        g = ge;
    }
    if (end == s) {
        // Every line takes at least one grapheme cluster, and what follows it without advance.
        end = nextBoundary(s, limit, kGrapheme);
        m = measure(s, end);
        const double content = m.content;
        for (u = end; end < limit;) {
            const size_t ge = nextBoundary(end, limit, kGrapheme);
            for (; u < ge; ++u) extend(m, u);
            if (m.content > content) break;
            end = ge;
        }
    }
    return end;
}

char16_t ParagraphLayout::hyphenCharacter(const FontRef& font) const {
    return font && font_access::mapsCharacter(font, 0x2010) ? char16_t(0x2010) : char16_t(u'-');
}

double ParagraphLayout::hyphenWidth(size_t position) {
    const Item& item = itemAtUnit(position > 0 ? position - 1 : 0);
    const char16_t hyphen = hyphenCharacter(item.font);
    double width = 0;
    thread_local std::vector<ShapedGlyph> glyphs;
    glyphs.clear();
    shapeInto(glyphs, &hyphen, 1, 0, 1, item.font, item.level & 1, item.script, *item.attributes, settingsOf(item));
    for (const auto& g : glyphs) {
        width += g.advance * item.scale;
    }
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
    // A word that runs over several lines is found and hyphenated once, when its first line breaks.
    HyphenatedWord& word = hyphenatedWord_;
    const bool known = word.limit == wordEnd && word.start <= a && a < word.end;
    size_t b = known ? word.end : a;
    while (!known && b < wordEnd && isWordCharacter(codePointAt(b))) b += U16_LENGTH(codePointAt(b));
    if (b - a < 2) return std::nullopt;
    const auto& attrs = attributesAt(a);
    const auto hyphenator = Hyphenator::forLanguage(attrs.language.value_or(kDefaultHyphenationLanguage));
    // A language without a dictionary keeps its word too (with no points), so that the lines after
    // the first do not look for the word's end again.
    if (!known || word.hyphenator != hyphenator.get()) {
        word = {a, b, wordEnd, hyphenator.get(), {}};
        if (hyphenator) {
            for (const size_t point : hyphenator->hyphenationPoints(text_.substr(a, b - a))) word.points.push_back(a + point);
        }
    }
    if (!hyphenator) return std::nullopt;
    // The candidates after the line's start, measured in one pass from it: the last that fits with
    // its hyphen. Past the width, later candidates only add to it.
    Measure measured;
    size_t u = s;
    std::optional<size_t> fitting;
    for (auto it = std::upper_bound(word.points.begin(), word.points.end(), s); it != word.points.end(); ++it) {
        const size_t q = *it;
        for (; u < q; ++u) extend(measured, u);
        if (measured.content > options_.width) break;
        if ((flags(q) & kGrapheme) && measured.content + hyphenWidth(q) <= options_.width) fitting = q;
    }
    return fitting;
}

namespace {

// What building a line sums over its units: every advance, the advances up to the hanging
// whitespace and whether any unit carries tracking or kerning.
struct LineSums {
    double x = 0;
    double content = 0;
    bool extras = false;
};

// Adds the units from `from` up to the first tab (or `to`) to the sums; the index it stopped at.
// Units are line-relative; those before `trail` count towards the content width. The sums stay in
// registers for the loop.
template <class LineUnit>
[[gnu::noinline]] size_t sumToTab(const LineUnit* units, const double* unitExtras, size_t from, size_t to, size_t trail,
                                  LineSums& sums) {
    double x = sums.x;
    double content = sums.content;
    bool extras = sums.extras;
    size_t u = from;
    if (!unitExtras) {
        for (; u < to && !(units[u].flags & kTab); ++u) {
            x += units[u].advance;
            if (u < trail) content = x;
        }
    }
    for (; u < to && !(units[u].flags & kTab); ++u) {
        const LineUnit& unit = units[u];
        x += unit.advance + unitExtras[u];
        if (u < trail) content = x;
        extras = extras || unitExtras[u] != 0;
    }
    sums = {x, content, extras};
    return u;
}

// The arrays a line's run is built in before it is copied into the line's memory.
struct RunScratch {
    std::vector<GlyphID> glyphs;
    std::vector<Point> positions;
    std::vector<uint32_t> clusters;
    std::vector<ClusterBox> boxes;

    // Room for a run of `count` glyphs after `boxCount` boxes of the line's runs before it (a box per
    // cluster: at most one per glyph).
    void ensure(size_t count, size_t boxCount) {
        if (glyphs.size() < count) {
            glyphs.resize(count);
            positions.resize(count);
            clusters.resize(count);
        }
        if (boxes.size() < boxCount + count) boxes.resize(boxCount + count);
    }
};

// A piece of an item on a line: the units [a, b) of the item at `item`.
struct LinePiece {
    size_t a, b;
    size_t item;
};

// What building a line works in, kept by the thread from line to line.
struct LineScratch {
    std::vector<LinePiece> pieces;
    std::vector<UBiDiLevel> levels;
    std::vector<int32_t> order;
    RunScratch run;
    std::vector<ShapedGlyph> reshaped;  // glyphs shaped again for a piece
    std::vector<std::pair<size_t, double>> tabWidths;  // the advance of each tab, by position (ascending)
};

// Writes the glyphs of a run of a line (HarfBuzz's glyphs of a piece ending at pieceEnd, and the
// hyphen's past it) into `out`, and a box per cluster after the `boxes` boxes there, from the pen
// position on; the pen position after them. Units are read from lineUnits[u - lineStart]; stretch goes to the spaces before
// trail. Tabs draw nothing and advance to their stop, controls draw nothing.
template <bool kBoxes, class LineUnit, class TabWidth>
[[gnu::noinline]] double fillRun(const ShapedGlyph* glyphs, size_t count, const LineUnit* lineUnits,
                                 const double* lineExtras, size_t lineStart,
                                 size_t pieceEnd, size_t trail, double scale, bool extrasOrStretch, double stretch,
                                 const TabWidth& tabWidth, double pen, RunScratch& out, size_t& written, size_t& boxes) {
    GlyphID* const glyphsOut = out.glyphs.data();
    Point* const positionsOut = out.positions.data();
    uint32_t* const clustersOut = out.clusters.data();
    ClusterBox* const boxesOut = out.boxes.data();
    size_t w = 0;
    size_t b = boxes;
    size_t k = 0;
    if (!kBoxes && !extrasOrStretch) {
        // Neither boxes nor anything after a cluster: glyph by glyph, without finding where each
        // cluster ends (the pen moves as below).
        for (; k < count; ++k) {
            const ShapedGlyph& g = glyphs[k];
            const size_t cluster = g.cluster;
            const uint8_t clusterFlags = cluster >= pieceEnd ? 0 : lineUnits[cluster - lineStart].flags;
            if (clusterFlags & (kTab | kControl)) {
                if (clusterFlags & kTab) pen += tabWidth(cluster);
                continue;
            }
            glyphsOut[w] = g.id;
            positionsOut[w] = {pen + g.dx * scale, g.dy * scale};
            clustersOut[w] = static_cast<uint32_t>(cluster);
            pen += g.advance * scale;
            ++w;
        }
    }
    while (k < count) {
        const size_t cluster = glyphs[k].cluster;
        size_t kEnd = k + 1;
        while (kEnd < count && glyphs[kEnd].cluster == cluster) ++kEnd;
        const bool isHyphen = cluster >= pieceEnd;
        const uint8_t clusterFlags = isHyphen ? 0 : lineUnits[cluster - lineStart].flags;
        if (clusterFlags & kTab) {
            const double advance = tabWidth(cluster);
            for (size_t g = k; g < kEnd; ++g) pen += advance;
        } else if (!(clusterFlags & kControl)) {
            for (size_t g = k; g < kEnd; ++g, ++w) {
                glyphsOut[w] = glyphs[g].id;
                positionsOut[w] = {pen + glyphs[g].dx * scale, glyphs[g].dy * scale};
                clustersOut[w] = static_cast<uint32_t>(cluster);
                pen += glyphs[g].advance * scale;
            }
        }
        if (isHyphen) {
            if constexpr (kBoxes) {
                boxesOut[b++] = {pen, static_cast<uint32_t>(pieceEnd), static_cast<uint32_t>(pieceEnd)};
            }
        } else if (kBoxes || extrasOrStretch) {
            size_t end = cluster + 1;
            while (end < pieceEnd && !(lineUnits[end - lineStart].flags & kCluster)) ++end;
            // Without tracking, kerning or stretch on the line these add nothing.
            if (extrasOrStretch) {
                for (size_t u = cluster; u < end; ++u) {
                    if (lineExtras) pen += lineExtras[u - lineStart];
                    if (u < trail && (lineUnits[u - lineStart].flags & kStretch)) pen += stretch;
                }
            }
            if constexpr (kBoxes) boxesOut[b++] = {pen, static_cast<uint32_t>(cluster), static_cast<uint32_t>(end)};
        }
        k = kEnd;
    }
    written = w;
    boxes = b;
    return pen;
}

}  // namespace

void ParagraphLayout::buildLine(LineLayout& line, const Measure* measured) {
    const size_t s = line.start;
    const size_t e = line.end;
    size_t t = e;
    while (t > s && (flags(t - 1) & kControl)) --t;
    line.lastClusterEnd = t;
    size_t trail = t;
    while (trail > s && (flags(trail - 1) & kHang)) --trail;

    // Scratch arrays of the thread, kept from line to line.
    thread_local LineScratch lineScratch;
    // Widths as measured for breaking; tabs advance to the next stop from the line's start.
    std::vector<std::pair<size_t, double>>& tabWidths = lineScratch.tabWidths;
    tabWidths.clear();
    LineSums sums;
    const Unit* const lineUnits = units_.data() + (s - unitBase_);
    const double* const lineExtras = extrasAt(s);
    if (measured) {
        sums.x = measured->x;
        sums.content = measured->content;
    }
    for (size_t u = s; u < e && !measured;) {
        // The units up to the next tab, whose stop takes a call.
        u = s + sumToTab(lineUnits, lineExtras, u - s, e - s, trail - s, sums);
        if (u == e) break;
        const double w = tabAdvance(sums.x);
        tabWidths.emplace_back(u, w);
        const double tabExtra = lineExtras ? lineExtras[u - s] : 0;
        sums.x += w + tabExtra;
        if (u < trail) sums.content = sums.x;
        sums.extras = sums.extras || tabExtra != 0;
        ++u;
    }
    const double x = sums.x;
    double content = sums.content;
    bool extras = sums.extras;  // tracking or kerning after some cluster (or, measured, on some item)
    double hyphenAdvance = line.hyphenated ? hyphenWidth(e) : 0;
    content += hyphenAdvance;

    const size_t firstIndex = unit(s).item;
    const size_t itemEnd = firstItem_ + items_.size();

    // Heights from every font on the line.
    FontLineMetrics metrics;
    bool any = false;
    for (size_t index = firstIndex; index < itemEnd && item(index).start < std::max(e, s + 1); ++index) {
        const Item& it = item(index);
        const FontLineMetrics& m = it.metrics;
        if (measured) extras = extras || it.extras;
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
        for (size_t u = s; u < trail; ++u) spaces += (flags(u) & kStretch) ? 1 : 0;
        if (spaces > 0) stretch = (width - content) / static_cast<double>(spaces);
    }
    if (finite) {
        if (alignment == TextAlignment::right) line.x = width - content;
        if (alignment == TextAlignment::center) line.x = (width - content) / 2;
    }

    // The widths are the sums the line was broken by (not the pen, whose sums run in visual order),
    // so that a width measured here breaks the same way again.
    line.contentWidth = content + stretch * static_cast<double>(spaces);
    line.trailingWhitespaceWidth = std::max(0.0, x - (content - hyphenAdvance));
    line.width = line.contentWidth + line.trailingWhitespaceWidth;
    // In a right-to-left paragraph the hanging whitespace lies at the line's visual left end.
    if (rightToLeft()) line.x -= line.trailingWhitespaceWidth;
    line.clusterBoxesMade = !options_.glyphs || options_.clusterBoxes;
    if (!options_.glyphs) return;

    // Pieces of items on the line, in visual order; trailing whitespace takes the paragraph's level.
    std::vector<LinePiece>& pieces = lineScratch.pieces;
    std::vector<UBiDiLevel>& levels = lineScratch.levels;
    std::vector<int32_t>& order = lineScratch.order;
    pieces.clear();
    levels.clear();
    for (size_t index = firstIndex; index < itemEnd && item(index).start < e; ++index) {
        const Item& it = item(index);
        const size_t a = std::max(it.start, s);
        const size_t b = std::min(it.end, e);
        if (a < trail && b > trail) {
            pieces.push_back({a, trail, index});
            levels.push_back(it.level);
            pieces.push_back({trail, b, index});
            levels.push_back(baseLevel_);
        } else {
            pieces.push_back({a, b, index});
            levels.push_back(a >= trail ? baseLevel_ : it.level);
        }
    }
    order.resize(pieces.size());
    // Pieces all of one level (most lines: the text and its trailing whitespace) keep their order,
    // or reverse it, as the reordering would have them.
    const bool oneLevel = std::all_of(levels.begin(), levels.end(), [&](UBiDiLevel l) { return l == levels[0]; });
    if (oneLevel) {
        for (size_t k = 0; k < order.size(); ++k) {
            order[k] = static_cast<int32_t>((levels[0] & 1) ? order.size() - 1 - k : k);
        }
    } else {
        ubidi_reorderVisual(levels.data(), static_cast<int32_t>(pieces.size()), order.data());
    }

    const auto isSafe = [&](size_t position) { return (flags(position) & kCluster) && !(flags(position) & kUnsafe); };
    // Whether every unit of [a, b) starts a cluster that is safe to shape apart from the one before.
    const auto clustersApart = [&](size_t a, size_t b) {
        for (size_t u = a; u < b; ++u) {
            if (!isSafe(u)) return false;
        }
        return true;
    };

    line.runs.reserve(order.size());
    double pen = 0;
    // The glyphs of each run and the cluster boxes of the line are written into the thread's scratch
    // arrays (whose memory serves line after line) and copied into the line's memory at their final
    // length.
    RunScratch& scratch = lineScratch.run;
    size_t boxes = 0;
    std::vector<ShapedGlyph>& reshaped = lineScratch.reshaped;
    for (size_t v = 0; v < order.size(); ++v) {
        const LinePiece& piece = pieces[static_cast<size_t>(order[v])];
        const Item& it = item(piece.item);
        const bool rtl = levels[static_cast<size_t>(order[v])] & 1;
        const bool withHyphen = line.hyphenated && piece.b == e;
        const bool safe = (piece.a == it.start || isSafe(piece.a)) && (piece.b == it.end || isSafe(piece.b));
        const ShapedGlyph* glyphs = nullptr;
        size_t count = 0;
        char16_t hyphen = u'-';
        const bool itemRtl = it.level & 1;
        const ShapedGlyph* itemGlyphs = glyphs_.data() + (it.glyphStart - glyphBase_);
        const size_t itemCount = it.glyphEnd - it.glyphStart;
        const size_t hint = glyphHint_ > it.glyphStart ? glyphHint_ - it.glyphStart : 0;
        bool taken = false;  // the glyphs come from the item's
        if (safe && !withHyphen && itemRtl == rtl) {
            const auto [from, to] = glyphRange(itemGlyphs, itemCount, rtl, piece.a, piece.b, hint);
            glyphs = itemGlyphs + from;
            count = to - from;
            glyphHint_ = it.glyphStart + (rtl ? from : to);
            taken = true;
        } else if (safe && !withHyphen && piece.a >= trail && clustersApart(piece.a, piece.b)) {
            // Hanging whitespace at the paragraph's level after text of the other direction: when
            // each of its characters is a cluster of one glyph that shapes as on its own, they are
            // the item's glyphs in the other order.
            const auto [from, to] = glyphRange(itemGlyphs, itemCount, itemRtl, piece.a, piece.b, hint);
            if (to - from == piece.b - piece.a) {
                reshaped.assign(itemGlyphs + from, itemGlyphs + to);
                std::reverse(reshaped.begin(), reshaped.end());
                glyphs = reshaped.data();
                count = reshaped.size();
                taken = true;
            }
        }
        if (!taken) {
            if (withHyphen) {
                hyphen = hyphenCharacter(it.font);
                // The piece and the hyphen, with a little of the text before it as shaping context
                // (not the whole item, which may hold a long paragraph).
                const size_t from = piece.a - std::min<size_t>(piece.a - it.start, kShapingContext);
                std::u16string buffer(text_.substr(from, piece.b - from));
                buffer.push_back(hyphen);
                reshaped.clear();
                shapeInto(reshaped, buffer.data(), buffer.size(), piece.a - from, piece.b - piece.a + 1, it.font, rtl,
                          it.script, *it.attributes, settingsOf(it));
                for (auto& g : reshaped) g.cluster += static_cast<uint32_t>(from);
            } else {
                reshaped.clear();
                shapeInto(reshaped, text_.data(), piece.b, piece.a, piece.b - piece.a, it.font, rtl, it.script,
                          *it.attributes, settingsOf(it));
            }
            glyphs = reshaped.data();
            count = reshaped.size();
        }

        // Made in place: a run moved into the line would leave one more to destroy.
        TextRun& run = line.runs.emplace_back(lineMemory_.get());
        run.font = it.font;
        run.color = it.attributes->effectiveForegroundColor();
        run.rightToLeft = rtl;
        run.textRange = {piece.a, piece.b - piece.a};
        run.endsWithHyphen = withHyphen;
        run.hyphen = hyphen;
        scratch.ensure(count, boxes);
        size_t written = 0;
        const auto tabWidth = [&](size_t cluster) {
            const auto found = std::lower_bound(tabWidths.begin(), tabWidths.end(), cluster,
                                                [](const auto& tab, size_t at) { return tab.first < at; });
            return found != tabWidths.end() && found->first == cluster ? found->second : 0.0;
        };
        const auto fill = [&](auto withBoxes) {
            return fillRun<decltype(withBoxes)::value>(glyphs, count, lineUnits, lineExtras, s, piece.b, trail, it.scale,
                                                       extras || stretch != 0, stretch, tabWidth, pen, scratch, written,
                                                       boxes);
        };
        pen = options_.clusterBoxes ? fill(std::true_type{}) : fill(std::false_type{});
        run.glyphs.assign(scratch.glyphs.data(), scratch.glyphs.data() + written);
        run.positions.assign(scratch.positions.data(), scratch.positions.data() + written);
        run.clusters.assign(scratch.clusters.data(), scratch.clusters.data() + written);
    }
    if (options_.clusterBoxes) line.clusterBoxes.assign(scratch.boxes.data(), scratch.boxes.data() + boxes);
}

const std::pmr::vector<ClusterBox>& ParagraphLayout::clusterBoxes(size_t index) {
    LineLayout& wanted = lines_[index];
    if (wanted.clusterBoxesMade) return wanted.clusterBoxes;
    // The same text laid out again gives the same lines, now with their boxes; they are taken line
    // by line, in order, as far as the one asked for.
    if (!boxLayout_) {
        ParagraphOptions options = options_;
        options.clusterBoxes = true;
        boxLayout_ = std::make_unique<ParagraphLayout>(string_, start_, start_ + text_.size(), options);
    }
    while (!wanted.clusterBoxesMade) {
        LineLayout& next = lines_[boxLines_];
        const LineLayout* made = boxLayout_->line(boxLines_);
        if (made) next.clusterBoxes.assign(made->clusterBoxes.begin(), made->clusterBoxes.end());
        next.clusterBoxesMade = true;
        ++boxLines_;
    }
    if (complete_ && boxLines_ >= lines_.size()) boxLayout_.reset();
    return wanted.clusterBoxes;
}

}  // namespace kn::text::detail
