/*
 * Checks the text, warning and help of the font picker's button. A SmartDescription sums up the
 * fonts in use, and the number of missing fonts is passed beside it; from these two, face and
 * helpText build what the button shows, while summaryText needs the description alone. The first
 * test sets the description's fields by hand, the second derives them from real fonts.
 */
#include <gtest/gtest.h>

#include "app/fontlists/models/font_picker_face.hpp"

namespace kn {
namespace {

// Starts from an empty font list and overwrites the fields, so that a case can state its counts
// and texts directly, without fonts that would produce them.
ProofFont::SmartDescription description(std::string families, std::string styles, int64_t familyCount,
                                        int64_t styleCount, bool generic) {
    ProofFont::SmartDescription made({});
    made.families = std::move(families);
    made.styles = std::move(styles);
    made.familyCount = familyCount;
    made.styleCount = styleCount;
    made.generic = generic;
    return made;
}

TEST(FontPickerButtonFace, SummariesLinesAndHelp) {
    struct Case {
        const char* what;
        ProofFont::SmartDescription description;
        int64_t missing;
        std::string summary;
        std::string faceText;
        bool singleText;
        bool warning;
        std::string help;
    };
    // With no styles, missing fonts are named in the help but raise no warning on the face. One
    // style, or a generic description such as 2 Families, gives a single text; two styles of one
    // family split into a family line and a style line. An empty family leaves no leading space in
    // the summary.
    const Case cases[] = {
        {"no fonts", description("", "0 Styles", 0, 0, true), 0, "0 Styles", "Choose a Font\u2026", false, false,
         "Choose one or more fonts to proof\u2026"},
        {"no fonts in use, two missing", description("", "0 Styles", 0, 0, true), 2, "0 Styles", "Choose a Font\u2026",
         false, false, "Choose one or more fonts to proof\u2026\n\n\u26A0 Cannot find 2 fonts"},
        {"one font", description("DejaVu Sans", "Book", 1, 1, false), 0, "DejaVu Sans Book", "DejaVu Sans Book", true,
         false, "Font styles used in this proof:\nDejaVu Sans Book"},
        {"no family", description("", "Book", 0, 1, false), 1, "Book", "Book", true, true,
         "Font styles used in this proof:\nBook\n\n\u26A0 Cannot find 1 font"},
        {"two styles", description("DejaVu Sans", "Book &\u00A0Bold", 1, 2, false), 0, "DejaVu Sans Book &\u00A0Bold",
         "DejaVu Sans\nBook &\u00A0Bold", false, false, "Font styles used in this proof:\nDejaVu Sans Book &\u00A0Bold"},
        {"two families", description("2 Families", "Book &\u00A0Bold", 2, 2, true), 0, "2 Families, Book &\u00A0Bold",
         "2 Families, Book &\u00A0Bold", true, false, "Font styles used in this proof:\n2 Families, Book &\u00A0Bold"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font_picker_button::summaryText(c.description), c.summary) << c.what;
        const auto face = font_picker_button::face(c.description, c.missing);
        EXPECT_EQ(face.text(), c.faceText) << c.what;
        EXPECT_EQ(face.singleText, c.singleText) << c.what;
        EXPECT_EQ(face.showsWarning, c.warning) << c.what;
        EXPECT_EQ(face.showsInvitation, c.description.styleCount < 1) << c.what;
        EXPECT_EQ(font_picker_button::helpText(c.description, c.missing), c.help) << c.what;
    }
}

// Both fonts share the family Alpha, so it is named once and the styles are joined to Book & Bold
// with a no-break space after the ampersand. The warning comes from the count of 1, not from the
// paths.
TEST(FontPickerButtonFace, SmartDescriptionOfFontsFeedsTheFace) {
    auto a = ProofFont::file("/x/A.ttf");
    a.storedFamilyName = "Alpha";
    a.storedStyleName = "Book";
    auto b = a;
    b.storedStyleName = "Bold";
    const auto face = font_picker_button::face(ProofFont::SmartDescription({a, b}), 1);
    EXPECT_EQ(face.text(), "Alpha\nBook &\u00A0Bold");
    EXPECT_TRUE(face.showsWarning);
}

}  // namespace
}  // namespace kn
