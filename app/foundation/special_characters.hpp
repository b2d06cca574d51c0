/*
 * Expands one table of characters three times, so that the text, the character and the code point
 * of an entry share a name and come from the same row. Each expansion defines a small macro that
 * picks the columns it needs, applies it to the table and undefines it again. A new row therefore
 * appears in all three namespaces at once. The table macro itself stays defined for code that
 * includes this header.
 */
#pragma once
// The named special characters that all text building uses, each in three forms:
//   kn::string::thinSpace          a one-character text (UTF-8)
//   kn::character::thinSpace       the character
//   kn::unicode_scalar::thinSpace  the code point
// plus kn::string::doubleSpace, two spaces.
#include <cstdint>
#include <string>

// name, code point, UTF-8 literal; in declared order.
#define KN_SPECIAL_CHARACTERS(X)                            \
    X(space, 0x0020, "\x20")                                \
    X(thinSpace, 0x2009, "\xE2\x80\x89")                    \
    X(noBreakSpace, 0x00A0, "\xC2\xA0")                     \
    X(zeroWidthSpace, 0x200B, "\xE2\x80\x8B")               \
    X(zeroWidthJoiner, 0x200D, "\xE2\x80\x8D")              \
    X(zeroWidthNonJoiner, 0x200C, "\xE2\x80\x8C")           \
    X(zeroWidthNoBreakSpace, 0xFEFF, "\xEF\xBB\xBF")        \
    X(narrowNoBreakSpace, 0x202F, "\xE2\x80\xAF")           \
    X(enSpace, 0x2002, "\xE2\x80\x82")                      \
    X(emSpace, 0x2003, "\xE2\x80\x83")                      \
    X(figureSpace, 0x2007, "\xE2\x80\x87")                  \
    X(tab, 0x0009, "\x09")                                  \
    X(lineFeed, 0x000A, "\x0A")                             \
    X(carriageReturn, 0x000D, "\x0D")                       \
    X(lineSeparator, 0x2028, "\xE2\x80\xA8")                \
    X(paragraphSeparator, 0x2029, "\xE2\x80\xA9")           \
    X(hyphenMinus, 0x002D, "\x2D")                          \
    X(softHyphen, 0x00AD, "\xC2\xAD")                       \
    X(enDash, 0x2013, "\xE2\x80\x93")                       \
    X(emDash, 0x2014, "\xE2\x80\x94")                       \
    X(period, 0x002E, "\x2E")                               \
    X(comma, 0x002C, "\x2C")                                \
    X(underscore, 0x005F, "\x5F")                           \
    X(colon, 0x003A, "\x3A")                                \
    X(modifierLetterColon, 0xA789, "\xEA\x9E\x89")          \
    X(minusSign, 0x2212, "\xE2\x88\x92")                    \
    X(apostrophe, 0x0027, "\x27")                           \
    X(quotationMark, 0x0022, "\x22")                        \
    X(prime, 0x2032, "\xE2\x80\xB2")                        \
    X(doublePrime, 0x2033, "\xE2\x80\xB3")

namespace kn {

namespace string {
// Takes the UTF-8 column and ignores the code point. Nothing here compares the two columns, so a
// row must be edited in both: thinSpace is 0x2009 and also E2 80 89.
#define KN_SPECIAL_STRING(name, codePoint, bytes) inline const std::string name{bytes};
KN_SPECIAL_CHARACTERS(KN_SPECIAL_STRING)
#undef KN_SPECIAL_STRING
inline const std::string doubleSpace{"  "};
}  // namespace string

namespace character {
// constexpr, so these can serve in constant expressions such as case labels, unlike the
// std::string forms.
#define KN_SPECIAL_CHARACTER(name, codePoint, bytes) inline constexpr char32_t name = codePoint;
KN_SPECIAL_CHARACTERS(KN_SPECIAL_CHARACTER)
#undef KN_SPECIAL_CHARACTER
}  // namespace character

namespace unicode_scalar {
// Same values as the characters but typed uint32_t, which suits code that keeps code points as
// plain integers; the distinct types also select different overloads.
#define KN_SPECIAL_SCALAR(name, codePoint, bytes) inline constexpr uint32_t name = codePoint;
KN_SPECIAL_CHARACTERS(KN_SPECIAL_SCALAR)
#undef KN_SPECIAL_SCALAR
}  // namespace unicode_scalar

}  // namespace kn
