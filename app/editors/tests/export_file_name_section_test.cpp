// The exported file name section of the proof settings editor as an offscreen widget.
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controls/menu_button.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/export_file_name_section.hpp"
#include "app/editors/tests/held_proof_settings.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

// The locale is fixed before `SetUp()` builds the section, so the words compared below are the
// English ones. The section is declared last and so destroyed before the settings it is bound to.
class ExportFileNameSectionTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    test::HeldProofSettings settings;
    std::unique_ptr<ExportFileNameSection> section;

    void SetUp() override {
        section = std::make_unique<ExportFileNameSection>(settings.binding());
        section->show();
        QApplication::processEvents();
    }
    void type(const QString& text) { test::typeInto(section->fileNameField(), text); }
};

TEST_F(ExportFileNameSectionTest, TheFieldKeepsOnlyWhatAFileNameMayHold) {
    // A slash and a colon each become a hyphen, so "A/B: C" is stored as "A-B- C" with its inner
    // space kept. A trailing space is dropped, and 150 letters are cut to 100.
    const struct {
        QString typed;
        std::string stored;
    } cases[] = {
        {"A/B: C", "A-B- C"},
        {"/", "-"},
        {"Proof ", "Proof"},
        {"My Proof", "My Proof"},
        {QString(150, 'x'), std::string(100, 'x')},
    };
    for (const auto& c : cases) {
        type(c.typed);
        EXPECT_EQ(settings.value.exportedFiles.fileName, c.stored) << c.typed.toStdString();
        // The field must show the cleaned name as well, not the text as typed.
        EXPECT_EQ(section->fileNameField()->text().toStdString(), c.stored) << c.typed.toStdString();
    }
    // Spaces alone leave an empty name, so the field falls back to its placeholder.
    type("   ");
    EXPECT_EQ(settings.value.exportedFiles.fileName, "");
    EXPECT_EQ(section->fileNameField()->placeholderText(), "Font Proof");
}

TEST_F(ExportFileNameSectionTest, PlacementWordAndNameParts) {
    EXPECT_EQ(section->placementMenu()->text(), "end");
    auto* menu = section->placementMenu()->menu();
    ASSERT_TRUE(menu);
    // Has the menu fill itself, so that the entry looked up next exists.
    emit menu->aboutToShow();
    auto* start = menu->findChild<QAction*>("placement:start");
    ASSERT_TRUE(start);
    start->trigger();
    QApplication::processEvents();
    // The word "start" in the menu stands for the prefix placement in the settings.
    EXPECT_EQ(settings.value.exportedFiles.dynamicInfoPlacement, ExportedFileSettings::FileNameAdditionPlacement::prefix);
    EXPECT_EQ(section->placementMenu()->text(), "start");

    // Pairs each checkbox with the setting it must change, through a pointer to member, so one
    // loop covers them all.
    const struct {
        const char* name;
        bool ExportedFileSettings::*field;
        const char* helpStart;
    } boxes[] = {
        {"addFamilyNameCheckbox", &ExportedFileSettings::addFamilyName, "Choose whether to include the font family"},
        {"addStyleNameCheckbox", &ExportedFileSettings::addStyleName, "Choose whether to include the font style"},
        {"addDateCheckbox", &ExportedFileSettings::addDate, "Choose whether to include today\u2019s date"},
        {"addTimeCheckbox", &ExportedFileSettings::addTime, "Choose whether to include the current time"},
    };
    for (const auto& b : boxes) {
        auto* box = section->findChild<QCheckBox*>(b.name);
        ASSERT_TRUE(box) << b.name;
        EXPECT_TRUE(box->toolTip().startsWith(QString::fromUtf8(b.helpStart))) << b.name;
        // Compares with the value before the click, so the table need not know which boxes start
        // out checked.
        const bool before = settings.value.exportedFiles.*b.field;
        box->click();
        EXPECT_NE(settings.value.exportedFiles.*b.field, before) << b.name;
    }
}

}  // namespace
}  // namespace kn
