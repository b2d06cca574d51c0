/*
 * Picks a paragraph's alignment from its text. resolveAlignment maps the explicit choices straight
 * across and reads the text only for scriptBased, where detectAlignment walks the UTF-16 units
 * scalar by scalar and asks strongDirection about them until one is not neutral. Nothing is kept
 * between calls.
 */
#include "app/layout/script_alignment_detector.hpp"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace kn::script_alignment_detector {

StrongDirection strongDirection(char32_t c) {
    // The blocks are tested before the categories, so everything inside them is right-to-left,
    // digits included: U+0661 gives rightToLeft, while an ASCII 1 is neutral below.
    const bool rightToLeftBlock = (c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF) ||
                                  (c >= 0x0700 && c <= 0x074F) || (c >= 0x0750 && c <= 0x077F) ||
                                  (c >= 0x0780 && c <= 0x085F) || (c >= 0x08A0 && c <= 0x08FF) ||
                                  (c >= 0xFB1D && c <= 0xFB4F) || (c >= 0xFB50 && c <= 0xFDFF) ||
                                  (c >= 0xFE70 && c <= 0xFEFF);
    // These four are format characters, which the switch would otherwise call neutral.
    if (rightToLeftBlock || c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067) return StrongDirection::rightToLeft;
    const auto scalar = static_cast<UChar32>(c);
    if (u_isUWhiteSpace(scalar)) return StrongDirection::neutral;
    switch (u_charType(scalar)) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
        case U_CONNECTOR_PUNCTUATION:
        case U_DASH_PUNCTUATION:
        case U_START_PUNCTUATION:
        case U_END_PUNCTUATION:
        case U_INITIAL_PUNCTUATION:
        case U_FINAL_PUNCTUATION:
        case U_OTHER_PUNCTUATION:
        case U_MATH_SYMBOL:
        case U_CURRENCY_SYMBOL:
        case U_MODIFIER_SYMBOL:
        case U_OTHER_SYMBOL:
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
            return StrongDirection::neutral;
        default:
            return StrongDirection::leftToRight;
    }
}

CTTextAlignment detectAlignment(std::u16string_view text) {
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Moves i past one scalar, two units for a surrogate pair, so the loop has no step of its
        // own. A lone surrogate comes out as itself and counts as neutral.
        U16_NEXT(text.data(), i, length, c);
        const auto type = u_charType(c);
        // Without this, a leading accent such as U+0301 would reach the default case of
        // strongDirection and align the text left.
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK) continue;
        switch (strongDirection(static_cast<char32_t>(c))) {
            case StrongDirection::rightToLeft: return CTTextAlignment::right;
            case StrongDirection::leftToRight: return CTTextAlignment::left;
            case StrongDirection::neutral: break;
        }
    }
    // Empty text, or text of digits and spaces alone such as "12 34", ends here.
    return CTTextAlignment::left;
}

CTTextAlignment resolveAlignment(KNTextAlignment alignment, std::u16string_view text) {
    switch (alignment) {
        case KNTextAlignment::scriptBased: return detectAlignment(text);
        case KNTextAlignment::left: return CTTextAlignment::left;
        case KNTextAlignment::center: return CTTextAlignment::center;
        case KNTextAlignment::right: return CTTextAlignment::right;
        case KNTextAlignment::justified: return CTTextAlignment::justified;
    }
    return CTTextAlignment::left;
}

}  // namespace kn::script_alignment_detector
