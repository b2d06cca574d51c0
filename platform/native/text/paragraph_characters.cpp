/*
 * Asks ICU for the properties of characters and packs the answers into blocks of 256 code points,
 * which the inline lookups of the header read. A block is filled on first use from the
 * per-character functions and published in a global table without a lock. Code points above U+FFFF
 * have no block and go through `factsOf` each time.
 */
#include "platform/native/text/paragraph_characters.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <memory>

#include "platform/native/text/paragraph_layout.hpp"

namespace kn::text::detail {

namespace {

// Tab is a control by its category but is left out, as it has its own flag, `kTab`.
bool isControl(UChar32 c) {
    if (c == u'\t') return false;
    const auto type = u_charType(c);
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// The no-break spaces are whitespace to Unicode yet do not hang. With tab and controls left out as
// well, a unit carries at most one of `kTab`, `kControl` and `kHang`.
bool isHanging(UChar32 c) {
    if (c == 0xA0 || c == 0x2007 || c == 0x202F || c == u'\t' || isControl(c)) return false;
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

bool needsGlyph(UChar32 c) {
    return !isControl(c) && c != u'\t' && !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

hb_script_t harfBuzzScript(UScriptCode script) {
    if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_INVALID_CODE) {
        return HB_SCRIPT_INVALID;
    }
    const char* name = uscript_getShortName(script);
    // The short name is a four-letter code such as "Latn", which HarfBuzz reads; -1 says it ends
    // at its NUL.
    return name ? hb_script_from_string(name, -1) : HB_SCRIPT_INVALID;
}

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
            // Paired brackets such as "(" have a resolution rule of their own (N0), so they count
            // as other.
            return u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_NONE ? kBidiNeutral : kBidiOther;
        case U_BLOCK_SEPARATOR: return kBidiTerminator;
        // Digits, tab, combining marks and bidi controls end here, and one of them is enough for
        // `plainBidiLevels` to return false.
        default: return kBidiOther;
    }
}

}  // namespace

CharacterFacts factsOf(UChar32 c) {
    CharacterFacts facts;
    if (isControl(c)) facts.traits |= kIsControl;
    if (isHanging(c)) facts.traits |= kIsHanging;
    if (u_charType(c) == U_SPACE_SEPARATOR) facts.traits |= kIsSpaceSeparator;
    if (needsGlyph(c)) facts.traits |= kNeedsGlyph;
    // A lone surrogate gets neither grapheme trait, since it does not tell which character it is
    // half of.
    if (!U_IS_SURROGATE(c) && u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER) {
        facts.traits |= kGraphemeOther;
    }
    if (!U_IS_SURROGATE(c) && u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_CONTROL) {
        facts.traits |= kGraphemeControl;
    }
    const auto lineBreak = u_getIntPropertyValue(c, UCHAR_LINE_BREAK);
    // Class AL also holds symbols such as "#", hence the test for a letter.
    if (lineBreak == U_LB_ALPHABETIC && (U_GET_GC_MASK(c) & U_GC_L_MASK)) facts.traits |= kBreakLetter;
    if (c == u' ' || lineBreak == U_LB_INFIX_NUMERIC || lineBreak == U_LB_CLOSE_PARENTHESIS) facts.traits |= kBreakPlain;
    UErrorCode status = U_ZERO_ERROR;
    facts.script = harfBuzzScript(uscript_getScript(c, &status));
    return facts;
}

// Indexed by code point divided by 256; null marks a block not made yet.
std::array<std::atomic<const FactsBlock*>, 256> factsBlocks{};

const FactsBlock& makeFactsBlock(size_t block) {
    auto& blocks = factsBlocks;
    // Must start null: the exchange succeeds only while the slot is still null, and otherwise
    // stores the winner's pointer here, while `fresh` frees the losing copy.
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

// False for tab and the no-break spaces, which `isHanging` and `isControl` both turn down.
bool takesNoContentWidth(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return isHanging(u) || isControl(u);
}

}  // namespace kn::text::detail
