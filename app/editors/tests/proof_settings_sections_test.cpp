// The units section and the section divider of the proof settings editor as offscreen widgets.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

#include "app/controls/section_editor_heading.hpp"
#include "app/editors/proof_settings_units_section.hpp"
#include "app/editors/settings_section_divider.hpp"
#include "app/editors/tests/held_proof_settings.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

// Checks that the units section shows and stores the chosen units and reports real changes to its
// host, and that the section divider draws its line and optional heading. The unit callbacks
// append a UnitCall to a shared list, tagged 'L' for layout and 'T' for typography, so one
// comparison covers which callback ran, with which unit and in what order. The divider tests need
// no settings and measure geometry inside a plain host widget.
struct UnitCall {
    char which;
    GraphicLengthUnit unit;
    bool operator==(const UnitCall&) const = default;
};

class ProofSettingsUnitsSectionTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    test::HeldProofSettings settings;
    std::vector<UnitCall> calls;
    std::unique_ptr<ProofSettingsUnitsSection> section;

    // Both units start as points, so index 0 is the current choice in either picker. The callbacks
    // capture the fixture, whose list and settings are declared before the section and so outlive
    // it.
    void SetUp() override {
        settings.value.units = {GraphicLengthUnit::points, GraphicLengthUnit::points};
        section = std::make_unique<ProofSettingsUnitsSection>(
            settings.binding(),
            [this](GraphicLengthUnit unit) {
                // Checked inside the callback, because this is the moment that matters: the host
                // must already find the new unit in the settings when it is told.
                EXPECT_EQ(settings.value.units.layout, unit);
                calls.push_back({'L', unit});
            },
            [this](GraphicLengthUnit unit) {
                EXPECT_EQ(settings.value.units.typography, unit);
                calls.push_back({'T', unit});
            });
        section->show();
        QApplication::processEvents();
    }
    static QStringList items(const QComboBox* box) {
        QStringList texts;
        for (int index = 0; index < box->count(); ++index) texts << box->itemText(index);
        return texts;
    }
};

TEST_F(ProofSettingsUnitsSectionTest, PickersOfferTheirUnitsWithHelp) {
    EXPECT_EQ(items(section->layoutPicker()), (QStringList{"Points", "Inches", "Millimeters"}));
    // Typography offers one unit more than layout, at index 3; the first three entries agree.
    EXPECT_EQ(items(section->typographyPicker()),
              (QStringList{"Points", "Inches", "Millimeters", QString::fromUtf8("Q / Ha \u2002(0.25mm)")}));
    EXPECT_EQ(section->layoutPicker()->toolTip(), "The unit of measurement for layout values (ex: page size).");
    EXPECT_EQ(section->typographyPicker()->toolTip(),
              "The unit of measurement for typographic values (ex: font size).");
    EXPECT_EQ(section->layoutPicker()->currentText(), "Points");
}

TEST_F(ProofSettingsUnitsSectionTest, OnlyRealChangesReachTheHostAfterTheyAreStored) {
    // Choosing the index that is already current must not count as a change, so the call list
    // stays empty.
    section->layoutPicker()->setCurrentIndex(0);  // the current unit again
    EXPECT_TRUE(calls.empty());
    section->layoutPicker()->setCurrentIndex(2);
    EXPECT_EQ(settings.value.units.layout, GraphicLengthUnit::millimeters);
    section->typographyPicker()->setCurrentIndex(3);
    EXPECT_EQ(calls, (std::vector<UnitCall>{{'L', GraphicLengthUnit::millimeters},
                                            {'T', GraphicLengthUnit::quarterMillimeters}}));

    // A change from elsewhere is reported too, and the picker follows it.
    calls.clear();
    // The edit works on a copy of the whole value and changes a unit and a file name together, yet
    // just the unit may be reported.
    auto changed = settings.value;
    changed.units.layout = GraphicLengthUnit::inches;
    changed.exportedFiles.fileName = "Other";
    settings.set(changed);
    QApplication::processEvents();
    EXPECT_EQ(calls, (std::vector<UnitCall>{{'L', GraphicLengthUnit::inches}}));
    EXPECT_EQ(section->layoutPicker()->currentText(), "Inches");
    // Other changes of the settings report nothing.
    changed.exportedFiles.fileName = "Third";
    settings.set(changed);
    QApplication::processEvents();
    // Still the one call for inches: the new file name came with an unchanged layout unit.
    EXPECT_EQ(calls.size(), 1u);
}

TEST(SettingsSectionDividerTest, TheHeadingIsOptional) {
    SettingsSectionDivider plain;
    EXPECT_TRUE(plain.line());
    EXPECT_FALSE(plain.heading());
    // Without a heading there must be no label child at all, not even a hidden one.
    EXPECT_TRUE(plain.findChildren<QLabel*>().isEmpty());
    SettingsSectionDivider headed(QString("Page Size"));
    ASSERT_TRUE(headed.heading());
    EXPECT_EQ(headed.heading()->content(), "Page Size");
}

// The line reaches 50 points past the divider on each side, as far as the parent goes.
TEST(SettingsSectionDividerTest, TheLineReachesPastTheDividerWithinItsParent) {
    // One margin is smaller than the overhang and one larger. In the 400 wide host, margin 20 is
    // clipped to 0 and 399, while margin 80 leaves room for the full reach, from 80 - 50 = 30 to
    // 400 - 80 + 50 - 1 = 369.
    for (const int margin : {20, 80}) {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(margin, 10, margin, 10);
        auto* divider = new SettingsSectionDivider(QString("Page Size"), &host);
        layout->addWidget(divider);
        host.resize(400, 120);
        host.show();
        QApplication::processEvents();
        const QRect line = divider->line()->geometry();
        // Qt clips a child to its parent's area, so a line that extends beyond the divider has to
        // be a child of the host.
        EXPECT_EQ(divider->line()->parentWidget(), &host);
        EXPECT_TRUE(divider->line()->isVisible());
        EXPECT_EQ(line.left(), std::max(0, margin - SettingsSectionDivider::lineOverhang)) << margin;
        // QRect::right() is the last column inside the rectangle, hence the - 1 in both bounds.
        EXPECT_EQ(line.right(), std::min(host.width() - 1, host.width() - margin + SettingsSectionDivider::lineOverhang - 1)) << margin;
        EXPECT_GT(line.top(), divider->y());
        // The line and the heading have different parents, so the heading's position is mapped to
        // the host before comparing.
        EXPECT_LT(line.bottom(), divider->heading()->mapTo(&host, QPoint(0, 0)).y());
        divider->hide();
        // Hiding the divider does not hide a sibling by itself; the divider has to pass its
        // visibility on to the line.
        EXPECT_FALSE(divider->line()->isVisible());
    }
}

}  // namespace
}  // namespace kn
