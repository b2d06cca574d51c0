// The header and label section of the proof settings editor as an offscreen widget.
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/controls/stepper_text_field.hpp"
#include "app/editors/header_label_section.hpp"
#include "app/editors/tests/held_proof_settings.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

// The members are destroyed in reverse order, so the section goes first, while the settings behind
// its binding, the locale and the user defaults still exist. Keep the section last when adding
// members.
class HeaderLabelSectionTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    test::HeldProofSettings settings;
    std::unique_ptr<HeaderLabelSection> section;

    // Builds a new section each time, replacing the one before. The tests change settings.value
    // directly without a notification, so they call this afterwards to have the new values read.
    void open() {
        section = std::make_unique<HeaderLabelSection>(settings.binding());
        section->show();
        QApplication::processEvents();
    }
    void typeSize(const QString& text) { test::typeInto(section->sizeField(), text); }
};

TEST_F(HeaderLabelSectionTest, TheFontButtonNamesTheFontAndItsPostScriptName) {
    // A font that is not installed (the tests see DejaVu alone): the stored name, and the font the
    // labels are really set in.
    settings.value.labels.fontName = {"Inter-Bold", "Inter Bold"};
    open();
    // The button names both the missing font and the font in use, but showing the substitute must
    // not write it: the stored name is checked again below.
    EXPECT_EQ(section->fontButton()->text(), "Inter Bold \u2014 not installed, using DejaVu Sans");
    EXPECT_EQ(section->fontButton()->toolTip(), "Inter Bold\n\nPostScript Name:\nInter-Bold");
    EXPECT_EQ(settings.value.labels.fontName.displayName, "Inter Bold");
    settings.value.labels.fontName = {"DejaVuSerif-Bold", "DejaVu Serif Bold"};
    open();
    EXPECT_EQ(section->fontButton()->text(), "DejaVu Serif Bold");
    EXPECT_TRUE(section->fontButton()->isEnabled());
    EXPECT_TRUE(section->findChild<QWidget*>("headerContentSummary"));
    EXPECT_TRUE(section->findChild<QWidget*>("labelContentSummary"));

    // With the current font the button is off; the size still edits.
    section->currentFontCheckbox()->click();
    QApplication::processEvents();
    EXPECT_TRUE(settings.value.labels.currentFont);
    EXPECT_FALSE(section->fontButton()->isEnabled());
    EXPECT_TRUE(section->sizeField()->isEnabled());
}

// Each case starts from a size in another unit. The field has to show and store numbers in that
// unit without converting them.
TEST_F(HeaderLabelSectionTest, TheSizeFieldWorksInTheLabelSizesUnit) {
    const struct {
        Measurement start;
        const char* placeholder;
        const char* accessory;
    } cases[] = {
        {Measurement::millimeters(3.5), "3.5", "mm"},
        {Measurement::points(10), "10", "pt"},
        {Measurement::quarterMillimeters(14), "14", "Q"},
    };
    for (const auto& c : cases) {
        settings.value.labels.fontSize = c.start;
        open();
        EXPECT_EQ(section->sizeField()->placeholderText(), c.placeholder);
        auto* accessory = section->findChild<QWidget*>("labelFontSizeUnit");
        ASSERT_TRUE(accessory) << c.accessory;
        EXPECT_EQ(accessory->accessibleName(), c.accessory);
        // None of the steps on the way to 0.05 reaches the smallest size of 0.1, so the starting
        // size stays. The limit is the number 0.1 in whichever unit is set, and it is itself
        // accepted.
        typeSize("0.05");
        EXPECT_EQ(settings.value.labels.fontSize, c.start) << c.accessory;
        typeSize("0.1");
        EXPECT_EQ(settings.value.labels.fontSize, Measurement(0.1, c.start.unit)) << c.accessory;
        EXPECT_EQ(settings.value.labels.fontSize.unit, c.start.unit);
    }
}

}  // namespace
}  // namespace kn
