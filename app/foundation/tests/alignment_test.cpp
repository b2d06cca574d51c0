/*
 * Pins the enumerations for writing direction and text alignment, their stored JSON form, and two
 * layout helpers. The enumeration tests walk the list of all cases beside a table of expected
 * values, so that order, raw text, labels and mappings are checked together. The decoding test
 * separates an unknown text from a value of the wrong JSON type. The helper tests are worked
 * examples that include the degenerate inputs.
 */
#include "app/foundation/alignment.hpp"

#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/foundation/layout_tools.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {
namespace {

TEST(WritingDirection, CasesNamesAndFacts) {
    // One row per case, in declared order, because the loop pairs rows and cases by index.
    struct Case {
        WritingDirection direction;
        const char* raw;
        const char* shortName;
        LayoutOrientation orientation;
        bool leftToRight;
    };
    const Case cases[] = {
        {WritingDirection::horizontalLTR, "horizontalLTR", "Horizontal: LTR", LayoutOrientation::horizontal, true},
        {WritingDirection::horizontalRTL, "horizontalRTL", "Horizontal: RTL", LayoutOrientation::horizontal, false},
        {WritingDirection::verticalRTL, "verticalRTL", "Vertical: RTL", LayoutOrientation::vertical, false},
        {WritingDirection::verticalLTR, "verticalLTR", "Vertical: LTR", LayoutOrientation::vertical, true},
    };
    auto all = allCases<WritingDirection>();
    // An assertion that ends the test, since the loop runs to all.size() and a further case would
    // read past the end of the table.
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(all[i], c.direction);  // pickers show the cases in this order
        EXPECT_EQ(rawValue(c.direction), c.raw);
        EXPECT_EQ(writing_direction::shortName(c.direction), c.shortName);
        EXPECT_EQ(writing_direction::layoutOrientation(c.direction), c.orientation);
        EXPECT_EQ(writing_direction::isLeftToRight(c.direction), c.leftToRight);
        // The horizontal direction is expected for vertical layouts too, where it tells to which
        // side the columns advance.
        EXPECT_EQ(writing_direction::horizontalDirection(c.direction),
                  c.leftToRight ? HorizontalDirection::leftToRight : HorizontalDirection::rightToLeft);
    }
    EXPECT_EQ(writing_direction::displayName(WritingDirection::verticalRTL), "Vertical: Top to Bottom, Right to Left");
    EXPECT_EQ(writing_direction::writingSystems(WritingDirection::horizontalLTR),
              "Latin, Cyrillic, Devanagari, Ethiopic, \u2026");
    EXPECT_EQ(horizontal_direction::opposite(HorizontalDirection::leftToRight), HorizontalDirection::rightToLeft);
}

// Raw texts are the stored format, so renaming one would make existing data unreadable. Matching
// is case-sensitive.
TEST(WritingDirection, StoredFormIsTheExactRawText) {
    EXPECT_EQ(sharedJSONDecoder().decode<WritingDirection>(R"("verticalRTL")"), WritingDirection::verticalRTL);
    EXPECT_EQ(sharedJSONEncoder().encode(WritingDirection::horizontalRTL), R"("horizontalRTL")");
    try {
        sharedJSONDecoder().decode<WritingDirection>(R"("VerticalRTL")");
        // Reached only when decoding returns normally, so accepting the wrong capital letter fails
        // the test.
        FAIL();
    } catch (const DecodingError& error) {
        // The value is a string, as expected, but names no case; that is corrupted data and not a
        // type mismatch.
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
    try {
        // The number 2 is a platform value of center, yet the stored form is text, so a number is
        // refused by its type.
        sharedJSONDecoder().decode<KNTextAlignment>("2");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    }
    EXPECT_EQ(fromRawValue<LayoutOrientation>("vertical"), LayoutOrientation::vertical);
    // The direct lookup reports an unknown text by an empty optional, where the decoder throws.
    EXPECT_EQ(fromRawValue<LayoutOrientation>("diagonal"), std::nullopt);
}

TEST(KNTextAlignment, CasesAndPlatformValues) {
    struct Case {
        KNTextAlignment alignment;
        const char* raw;
        const char* display;
        const char* symbol;
        // These numbers do not follow the declared order: right is 1 and center is 2, so the
        // position of a case cannot stand in for its platform value.
        int platform;
        text::TextAlignment text;
        // Script based, left and justified share leading, so the alignment cannot be recovered
        // from this value.
        InterfaceAlignment interface;
    };
    const Case cases[] = {
        {KNTextAlignment::scriptBased, "scriptBased", "Script Based", "custom.text.alignscript", 4,
         text::TextAlignment::natural, InterfaceAlignment::leading},
        {KNTextAlignment::left, "left", "Left", "text.alignleft", 0, text::TextAlignment::left, InterfaceAlignment::leading},
        {KNTextAlignment::center, "center", "Center", "text.aligncenter", 2, text::TextAlignment::center,
         InterfaceAlignment::center},
        {KNTextAlignment::right, "right", "Right", "text.alignright", 1, text::TextAlignment::right,
         InterfaceAlignment::trailing},
        {KNTextAlignment::justified, "justified", "Justified", "text.justify", 3, text::TextAlignment::justified,
         InterfaceAlignment::leading},
    };
    auto all = allCases<KNTextAlignment>();
    // Guards the indexing of the five rows in the loop below.
    ASSERT_EQ(all.size(), 5u);
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(all[i], c.alignment);
        EXPECT_EQ(rawValue(c.alignment), c.raw);
        EXPECT_EQ(kn_text_alignment::displayName(c.alignment), c.display);
        EXPECT_EQ(kn_text_alignment::symbolName(c.alignment), c.symbol);
        EXPECT_EQ(kn_text_alignment::platformValue(c.alignment), c.platform);
        EXPECT_EQ(kn_text_alignment::textAlignment(c.alignment), c.text);
        EXPECT_EQ(kn_text_alignment::horizontalAlignment(c.alignment), c.interface);
        EXPECT_EQ(kn_text_alignment::multilineTextAlignment(c.alignment), c.interface);
    }
}

TEST(LayoutTools, Arithmetic) {
    // Three items have two gaps: (100 - 2 * 10) / 3 is 26.67.
    EXPECT_NEAR(*layout_tools::equalItemLength(3, 10, 100), 26.6666666, 1e-6);
    // A single item has no gap and takes the whole length.
    EXPECT_EQ(layout_tools::equalItemLength(1, 10, 100), 100);
    // No items, or an unknown number of them, gives no length instead of a division by zero.
    EXPECT_EQ(layout_tools::equalItemLength(0, 10, 100), std::nullopt);
    EXPECT_EQ(layout_tools::equalItemLength(std::nullopt, 10, 100), std::nullopt);
    // Halfway, 5 of 10, between 10 and 20.
    EXPECT_EQ(layout_tools::interpolatedLength(5, 10, 10, 20), 15);
    // A zero second argument leaves no ratio to form, and the result is the starting length, 10.
    EXPECT_EQ(layout_tools::interpolatedLength(5, 0, 10, 20), 10);
    EXPECT_EQ(layout_tools::interpolatedLength(5, 10, 20, 20), 20);
    // When the end lies below the start, the start is returned; there is no interpolation
    // downwards.
    EXPECT_EQ(layout_tools::interpolatedLength(5, 10, 20, 10), 20);
}

TEST(LayoutTools, BoxedText) {
    // The longest line sets the width: four characters plus a space on each side make six
    // horizontal strokes, and the shorter line is padded with spaces.
    EXPECT_EQ(boxedText({"ab", "abcd"}),
              "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n"
              "\u2502 ab   \u2502\n"
              "\u2502 abcd \u2502\n"
              "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2518");
    // The letter takes two bytes in UTF-8 but counts as one character, so three strokes are
    // expected.
    EXPECT_EQ(boxedText({"\u00E9"}), "\u250C\u2500\u2500\u2500\u2510\n\u2502 \u00E9 \u2502\n\u2514\u2500\u2500\u2500\u2518");
    // Without lines only the borders remain, two strokes wide for the side spaces.
    EXPECT_EQ(boxedText({}), "\u250C\u2500\u2500\u2510\n\u2514\u2500\u2500\u2518");
}

}  // namespace
}  // namespace kn
