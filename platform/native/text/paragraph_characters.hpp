#pragma once
// What itemising and breaking ask of a character, read from tables of 256 code points made the
// first time a character of theirs comes up (the same answers as the properties asked one by one),
// and the flags of a paragraph's UTF-16 units that the tables give in part.
#include <hb.h>

#include <unicode/umachine.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kn::text::detail {

// The flags of a unit of a paragraph (ParagraphLayout::Impl::Unit).
constexpr uint8_t kGrapheme = 1;  // a grapheme cluster starts here
constexpr uint8_t kCluster = 2;   // a shaping cluster starts here
constexpr uint8_t kHang = 4;      // whitespace that hangs at a line's end
constexpr uint8_t kTab = 8;
constexpr uint8_t kStretch = 16;  // a space that justification stretches
constexpr uint8_t kControl = 32;  // a terminator or other control: no advance, nothing drawn
constexpr uint8_t kUnsafe = 64;   // breaking before this cluster changes the shaping

// What itemising asks of a character.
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

// The facts of a character asked one by one, for the tables and for what they leave out.
CharacterFacts factsOf(UChar32 c);

// The bidi classes that plainBidiLevels resolves; any other character leaves the paragraph to ICU.
enum PlainBidi : uint8_t {
    kBidiOther = 0,
    kBidiLeft,         // L
    kBidiRight,        // R and AL
    kBidiNeutral,      // WS, CS, ES and ON that is no bracket: no rule but N1 and N2 concerns them
    kBidiTerminator,   // B, at the paragraph's end only
};

struct FactsBlock {
    std::array<uint8_t, 256> traits{};
    std::array<uint8_t, 256> unitFlags{};  // the unit flags the character gives: kTab, kControl, kHang, kStretch
    std::array<uint8_t, 256> bidi{};
    std::array<hb_script_t, 256> scripts{};
};

// The tables made so far, by block; a block lives as long as the program.
extern std::array<std::atomic<const FactsBlock*>, 256> factsBlocks;

const FactsBlock& makeFactsBlock(size_t block);

inline const FactsBlock& factsBlock(size_t block) {
    const FactsBlock* made = factsBlocks[block].load(std::memory_order_acquire);
    return made ? *made : makeFactsBlock(block);
}

inline CharacterFacts characterFacts(UChar32 c) {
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

}  // namespace kn::text::detail
