// Itemising a paragraph chunk by chunk: grapheme clusters, character classes, scripts, the font of
// each character (the attribute's font or a fallback for characters it lacks) and the items, runs
// of one bidi level, script, font and attribute run, which are then shaped.
#include "platform/native/text/paragraph_layout_impl.hpp"

#include <unicode/brkiter.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace kn::text::detail {

namespace {

// Chunks at least this long find out which characters of whole blocks their fonts map.
constexpr size_t kBlockMappedChunk = 512;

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

// The thread's caches and scratch arrays are reached through calls of their own (here and below):
// inlined, each use of a thread-local in a shared library would look its address up again.
[[gnu::noinline]] MappedCharacters& threadMappedCharacters() {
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

// A block of 256 code points as shapeChunk's first loop reads it: its index, its facts and which of
// its characters the run's font maps (null: not known).
struct ReadBlock {
    size_t index = 0;
    const FactsBlock* facts = nullptr;
    const uint64_t* mapped = nullptr;
};

// The units from k on (up to stop, of a chunk [s, e)) that shapeChunk passes in its first loop
// without asking anything else: units of the block at hand (`at`, never a block of surrogates) or
// of the one read before it (`other`, which then becomes the one at hand: text of two scripts goes
// back and forth between two blocks) that end their grapheme clusters, that the run's font is known
// to map or that need no glyph, other than tabs and controls. Each gets its flags, script (the last
// real one, `script`) and whether it inherits it, as shapeChunk would give them; the index of the
// first unit that takes the long way. A call of its own, so that its few values stay in registers.
template <class ChunkUnit>
[[gnu::noinline]] size_t plainUnits(ReadBlock& at, ReadBlock& other, bool checkGlyphs, const char16_t* text,
                                    ChunkUnit* chunkUnits, size_t s, size_t k, size_t stop, size_t e,
                                    hb_script_t& script, hb_script_t* scriptsOut, uint8_t* inheritsOut) {
    hb_script_t last = script;
    ReadBlock here = at;
    ReadBlock before = other;
    for (; k < stop; ++k) {
        // A unit before the chunk's last ends its grapheme cluster when the next one starts one.
        if (k + 1 < e && !(chunkUnits[k + 1 - s].flags & kGrapheme)) break;
        const char16_t c = text[k];
        if (static_cast<size_t>(c >> 8) != here.index) {
            if (!before.mapped || static_cast<size_t>(c >> 8) != before.index) break;
            std::swap(here, before);
        }
        const FactsBlock& block = *here.facts;
        const size_t low = c & 0xFF;
        const bool known = (here.mapped[low >> 6] >> (c & 63)) & 1;
        if (checkGlyphs && !known && (block.traits[low] & kNeedsGlyph)) break;
        const uint8_t own = block.unitFlags[low];
        if (own & (kTab | kControl)) break;
        chunkUnits[k - s].flags |= own;
        const hb_script_t ownScript = block.scripts[low];
        if (ownScript != HB_SCRIPT_INVALID) last = ownScript;
        scriptsOut[k - s] = last;
        inheritsOut[k - s] = ownScript == HB_SCRIPT_INVALID;
    }
    script = last;
    at = here;
    other = before;
    return k;
}

[[gnu::noinline]] MappedBlocks& threadMappedBlocks() {
    thread_local MappedBlocks blocks;
    return blocks;
}

// Where the font (an index into the chunk's fonts) or the attribute run changes from the unit
// before: the units from a segment's start to the next one's have its font and attributes.
struct ChunkSegment {
    size_t start;
    uint32_t font;
    const TextAttributes* attributes;
};

// The scratch arrays of a chunk: each unit's script, whether it takes its script from its
// neighbours, and the segments.
struct ChunkScratch {
    std::vector<hb_script_t> scripts;
    std::vector<uint8_t> inherits;
    std::vector<ChunkSegment> segments;
};

[[gnu::noinline]] ChunkScratch& threadChunkScratch() {
    thread_local ChunkScratch scratch;
    return scratch;
}

}  // namespace

FontRef ParagraphLayout::Impl::fontFallingBack(const FontRef& font, char32_t c) {
    auto entry = std::find_if(fallbacks_.begin(), fallbacks_.end(), [&](const auto& e) { return e.first == font; });
    if (entry == fallbacks_.end()) {
        fallbacks_.emplace_back(font, std::unordered_map<char32_t, FontRef>{});
        entry = std::prev(fallbacks_.end());
    }
    auto [found, added] = entry->second.try_emplace(c);
    if (added) found->second = font_access::fallbackFont(font, c);
    return found->second;
}

bool ParagraphLayout::Impl::fontMapsCharacter(const FontRef& font, char32_t c) {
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

void ParagraphLayout::Impl::markGraphemes(size_t end) {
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

void ParagraphLayout::Impl::shapeChunk() {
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
    ChunkScratch& scratch = threadChunkScratch();
    std::vector<hb_script_t>& scripts = scratch.scripts;
    std::vector<uint8_t>& inherits = scratch.inherits;
    scripts.resize(length);
    inherits.resize(length);
    std::vector<ChunkSegment>& segments = scratch.segments;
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
            MappedBlocks* const blocks = longChunk && checkGlyphs && runKey ? &threadMappedBlocks() : nullptr;
            const auto blockMapped = [&](size_t index) -> const uint64_t* {
                return blocks ? blocks->mapped(runFont, runKey, index).data() : nullptr;
            };
            // The block at hand and the one read before it.
            ReadBlock blockAt{0, &factsBlock(0), blockMapped(0)};
            ReadBlock blockBefore;
            hb_script_t script = current;
            bool tabs = false;
            size_t k = g;
            for (; k < stop; ++k) {
                if (blockAt.mapped) {
                    k = plainUnits(blockAt, blockBefore, checkGlyphs, text, chunkUnits, s, k, stop, e, script, scriptsOut,
                                   inheritsOut);
                    if (k >= stop) break;
                }
                if (k + 1 < e && !(chunkUnits[k + 1 - s].flags & kGrapheme)) break;
                const char16_t c = text[k];
                if (U16_IS_SURROGATE(c)) break;
                if (static_cast<size_t>(c >> 8) != blockAt.index) {
                    blockBefore = blockAt;
                    blockAt.index = c >> 8;
                    blockAt.facts = &factsBlock(blockAt.index);
                    blockAt.mapped = blockMapped(blockAt.index);
                }
                const FactsBlock* const block = blockAt.facts;
                const uint64_t* const mappedBits = blockAt.mapped;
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
        const ChunkSegment& here = segments[segmentIndex];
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

}  // namespace kn::text::detail
