#include "platform/native/text/paragraph_bidi.hpp"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "platform/native/text/paragraph_characters.hpp"

namespace kn::text::detail {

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

}  // namespace kn::text::detail
