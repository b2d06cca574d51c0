/*
 * Runs a table of strings past detectAlignment to pin which character decides the alignment, then
 * checks that resolveAlignment lets the text decide for scriptBased while justified and center
 * pass through.
 */
#include "app/layout/script_alignment_detector.hpp"

#include <gtest/gtest.h>

namespace kn {
namespace {

using script_alignment_detector::detectAlignment;

TEST(ScriptAlignmentDetectorTest, FirstStrongCharacterDecides) {
    // Texts without a letter fall back to left, but a right-to-left mark alone is enough for
    // right. U+10900 lies above U+FFFF, so it reaches the detector as a surrogate pair.
    const std::pair<std::u16string, CTTextAlignment> cases[] = {
        {u"12 \u05E9\u05DC\u05D5\u05DD", CTTextAlignment::right},
        {u"(Latin)", CTTextAlignment::left},
        {u"", CTTextAlignment::left},
        {u"12, 3.5 - 7%", CTTextAlignment::left},
        {u"\u0301\u05D0", CTTextAlignment::right},  // a combining mark before the first letter is skipped
        {u"\u200F", CTTextAlignment::right},
        {u"  \u0627\u0644", CTTextAlignment::right},
        {u"\u0860", CTTextAlignment::left},  // beyond the listed blocks
        {u"\U00010900", CTTextAlignment::left},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(detectAlignment(text), expected);
}

TEST(ScriptAlignmentDetectorTest, ResolvesOnlyScriptBasedAlignment) {
    EXPECT_EQ(script_alignment_detector::resolveAlignment(KNTextAlignment::scriptBased, u"\u05D0"), CTTextAlignment::right);
    // The Hebrew letter would give right if it were consulted here.
    EXPECT_EQ(script_alignment_detector::resolveAlignment(KNTextAlignment::justified, u"\u05D0"),
              CTTextAlignment::justified);
    EXPECT_EQ(script_alignment_detector::resolveAlignment(KNTextAlignment::center, u"a"), CTTextAlignment::center);
}

}  // namespace
}  // namespace kn
