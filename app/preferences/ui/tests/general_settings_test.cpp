/*
 * Checks the general settings tab against the user defaults it is bound to, in both directions:
 * values stored from outside must show in the controls, and using a control must write its key.
 * The fixture puts a scoped standard store in place and works with folders in a temporary
 * directory. Changes made elsewhere reach the controls through the event loop, so the tests call
 * settle() between storing and looking. File dialogs get their answer before they are opened, so
 * none waits for a person. The last test covers the window around the tab.
 */
#include "app/preferences/ui/general_settings.hpp"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/controls/menu_button.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/headers/exported_file_settings.hpp"
#include "app/preferences/ui/default_pdf_export_folder_editor.hpp"
#include "app/preferences/ui/settings_window.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/file_dialog_answer.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

namespace fs = std::filesystem;
using Kind = export_folder_editor::MenuEntry::Kind;

class GeneralSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test runs going on at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("kn-general-settings-" + std::to_string(::getpid()));
        // The dot in the name is deliberate: it lets a test see that the label cuts off what looks
        // like an extension.
        fs::create_directories(folder_ / "My.Proofs");
    }
    void TearDown() override {
        fs::remove_all(folder_);
    }
    static void settle() { QApplication::processEvents(); }
    // Reads the picker's state from its knValue property. If the property is missing the result is
    // an empty string, which matches no format.
    static QString currentFormat(const GeneralSettings& tab) {
        return tab.fontExportFormatPicker()->property("knValue").toMap().value(QStringLiteral("current")).toString();
    }

    ScopedStandardUserDefaults defaults_;
    fs::path folder_;
};

TEST_F(GeneralSettingsTest, EmptyOrUnreadableSettingsShowTheDefaultsAndWriteNothing) {
    struct Case {
        const char* title;
        std::function<void(UserDefaults&)> store;
    };
    const Case cases[] = {
        {"empty", [](UserDefaults&) {}},
        {"texts that are no raw values", [](UserDefaults& d) {
             d.setString("layoutForNewSections", "spiral");
             d.setString("afterPDFExportAction", "printIt");
             d.setString("fontExportFormat", "woff2");
             // A text is no Boolean, whatever it says, so the toggle falls back to its default,
             // which is on.
             d.setString("useLayoutEngineExporter", "yes");
             d.setString("currentAppSettingsTab", "advanced");
         }},
        {"values of other types", [](UserDefaults& d) {
             d.setInteger("layoutForNewSections", 3);
             d.setBool("fontExportFormat", true);
             // These two bytes are not complete JSON, so no folder can be read from them.
             d.setData("exportFolder", Blob{{'{', '['}});
         }},
    };
    for (const auto& c : cases) {
        // Each case gets a store of its own on top of the fixture's, so that values of one case do
        // not reach the next.
        ScopedStandardUserDefaults scoped;
        auto& defaults = UserDefaults::standard();
        c.store(defaults);
        const auto before = defaults.keys();
        std::map<std::string, std::optional<DefaultsValue>> stored;
        // The copy is taken before the view exists, because building the view is the step that
        // must not write.
        for (const auto& key : before) stored[key] = defaults.object(key);

        GlobalSettingsView view;
        settle();
        GeneralSettings& tab = *view.generalSettings();
        // The stored tab name "advanced" matches no tab, so the first one is shown.
        EXPECT_EQ(view.tabs()->currentIndex(), 0) << c.title;
        EXPECT_EQ(tab.layoutPicker()->currentText(), "Simple") << c.title;
        EXPECT_EQ(tab.afterExportPicker()->currentText(), "Open in Preview") << c.title;
        EXPECT_EQ(currentFormat(tab), "OTF") << c.title;
        EXPECT_TRUE(tab.layoutEngineToggle()->isChecked()) << c.title;
        EXPECT_EQ(tab.exportFolderEditor()->text(), "Ask for Each New Proof") << c.title;
        // Nothing written, nothing rewritten.
        EXPECT_EQ(defaults.keys(), before) << c.title;
        // Comparing the keys finds added or removed entries; this loop finds an entry whose value
        // was replaced, such as "spiral" being corrected to the default.
        for (const auto& key : before) EXPECT_EQ(defaults.object(key), stored[key]) << c.title << " " << key;
    }
}

TEST_F(GeneralSettingsTest, ControlsFollowChangesMadeElsewhereAndWriteTheirOwn) {
    // Built before anything is stored, so the values below can only reach the controls as
    // announced changes.
    GeneralSettings tab;
    auto& defaults = UserDefaults::standard();
    defaults.setString("layoutForNewSections", "styleComparison");
    defaults.setString("fontExportFormat", "ttf");
    defaults.setBool("useLayoutEngineExporter", false);
    defaults.setString("afterPDFExportAction", "doNothing");
    ExportedFileSettings::setDefaultExportFolder(LinkedFile{folder_ / "My.Proofs"});
    settle();
    EXPECT_EQ(tab.layoutPicker()->currentText(), "Style Comparison");
    EXPECT_EQ(currentFormat(tab), "TTF");
    EXPECT_FALSE(tab.layoutEngineToggle()->isChecked());
    EXPECT_EQ(tab.afterExportPicker()->currentText(), "Do Nothing");
    // "My.Proofs" is shown as "My".
    EXPECT_EQ(tab.exportFolderEditor()->text(), "My") << "the name without what looks like an extension";

    // The picker lists style comparison before image and glyph grid.
    QStringList names;
    for (int i = 0; i < tab.layoutPicker()->count(); ++i) names << tab.layoutPicker()->itemText(i);
    EXPECT_EQ(names, (QStringList{"Simple", "Waterfall", "Columns", "Style Comparison", "Image/PDF", "Glyph Grid"}));

    // Emits the signal a user's choice would send. Index 5 is the sixth entry, "Glyph Grid", and
    // is stored as "glyphGrid", the raw value and not the visible name.
    tab.layoutPicker()->activated(5);
    // The toggle was switched off through the store above, so this click turns it on and must
    // store true.
    tab.layoutEngineToggle()->click();
    EXPECT_EQ(defaults.string("layoutForNewSections"), "glyphGrid");
    // Comparing the stored object also checks its type: a number 1 would not be equal to a
    // Boolean.
    EXPECT_EQ(defaults.object("useLayoutEngineExporter"), std::optional<DefaultsValue>(true));
    EXPECT_TRUE(general_settings::tooltip_fontExportFormat().endsWith("Default: OTF"));
}

TEST_F(GeneralSettingsTest, TheFolderIsStoredAsLinkedFileDataAndAskingRemovesIt) {
    GeneralSettings tab;
    auto& defaults = UserDefaults::standard();
    // The answer has to be ready before chooseFolder() opens the dialog.
    test::answerNextFileDialog(folder_ / "My.Proofs");
    tab.exportFolderEditor()->chooseFolder();
    const auto data = defaults.data("exportFolder");
    ASSERT_TRUE(data.has_value());
    const std::string json(data->bytes.begin(), data->bytes.end());
    // The stored data is a JSON string, the path in double quotes: /tmp/a/My.Proofs is kept as
    // "/tmp/a/My.Proofs" with the quotes as part of the bytes.
    EXPECT_EQ(json, "\"" + (folder_ / "My.Proofs").string() + "\"");
    EXPECT_EQ(tab.exportFolder(), std::optional<url::Url>(folder_ / "My.Proofs"));
    EXPECT_EQ(tab.exportFolderEditor()->toolTip(),
              QString::fromUtf8(general_settings::openDialogMessage) + "\n\n" + QString::fromStdString((folder_ / "My.Proofs").string()));

    // A cancelled panel changes nothing.
    test::answerNextFileDialog(std::nullopt);
    tab.exportFolderEditor()->chooseFolder();
    // The data from the first choice must still be there.
    EXPECT_TRUE(defaults.data("exportFolder").has_value());

    // The legacy text form is read as a path.
    defaults.setString("exportFolder", (folder_ / "My.Proofs").string());
    settle();
    EXPECT_EQ(tab.exportFolder(), std::optional<url::Url>(folder_ / "My.Proofs"));

    // Having no folder is stored as the absence of the key, not as an empty value.
    ExportedFileSettings::setDefaultExportFolder(std::nullopt);
    settle();
    EXPECT_FALSE(defaults.hasValue("exportFolder"));
    EXPECT_EQ(tab.exportFolderEditor()->text(), "Ask for Each New Proof");
}

TEST_F(GeneralSettingsTest, FolderEditorLabelAndMenuForNoneExistingAndMissingFolders) {
    const auto entries = [](std::optional<url::Url> folder) {
        // The test for a folder comes first, so that an empty optional is never dereferenced.
        return export_folder_editor::menuEntries(folder, folder && url::fileExists(*folder));
    };
    // No folder.
    EXPECT_EQ(export_folder_editor::labelText(std::nullopt), "Ask for Each New Proof");
    auto none = entries(std::nullopt);
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[0].text, "Choose a Folder…");
    EXPECT_EQ(none[1].kind, Kind::divider);
    EXPECT_EQ(none[2].text, "Ask for Each New Proof\nChoose a folder when exporting a proof for the first time");
    EXPECT_TRUE(none[2].checked);

    // A folder that exists.
    auto existing = entries(folder_ / "My.Proofs");
    ASSERT_EQ(existing.size(), 4u);
    EXPECT_EQ(existing[0].text, "Show in Folder");
    EXPECT_EQ(existing[1].text, "Choose a Different Folder…");
    // The last entry is the one for asking each time, and it is checked only when no folder is
    // set.
    EXPECT_FALSE(existing[3].checked);

    // A folder that no longer exists: its "~" path and the note, no Show in Folder.
    const test::ScopedEnvironment home("HOME", folder_.string());
    // HOME is the test's own folder here, so the path of "Gone" inside it is shortened to
    // "~/Gone".
    auto missing = entries(folder_ / "Gone");
    ASSERT_EQ(missing.size(), 4u);
    EXPECT_EQ(missing[0].kind, Kind::missingFolder);
    EXPECT_EQ(missing[0].text, "~/Gone\nCannot find folder. Choose a replacement.");
    EXPECT_FALSE(missing[0].enabled);
    EXPECT_EQ(missing[1].text, "Choose a Different Folder…");

    State<std::optional<url::Url>> folder(folder_ / "Gone");
    DefaultPDFExportFolderEditor editor(folder.binding(), "Choose.");
    EXPECT_EQ(editor.text(), "Gone");
    EXPECT_TRUE(editor.showsMissingFolder());
    // The editor follows the state at once; unlike the changes in the defaults, this one needs no
    // settle().
    folder.set(folder_ / "My.Proofs");
    EXPECT_FALSE(editor.showsMissingFolder());
}

TEST_F(GeneralSettingsTest, TheSettingsWindowIs520WideAndRemembersItsTab) {
    SettingsWindow::showWindow();
    settle();
    SettingsWindow& window = SettingsWindow::shared();
    EXPECT_EQ(window.width(), settings_window::contentWidth);
    EXPECT_EQ(window.windowTitle(), "Preferences");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QTabWidget* tabs = window.content()->tabs();
    EXPECT_EQ(tabs->tabText(0), "General");
    const QRect inner = tabs->geometry();
    EXPECT_EQ(inner.left(), settings_window::horizontalInset);
    // QRect::right() is the last column inside, hence the 1. In a content 520 wide, tabs from 20
    // to a right() of 499 leave 520 - 499 - 1 = 20 on the right.
    EXPECT_EQ(window.content()->width() - inner.right() - 1, settings_window::horizontalInset);
    EXPECT_EQ(inner.top(), settings_window::verticalInset);
    SettingsWindow::showWindow();
    EXPECT_EQ(&SettingsWindow::shared(), &window) << "shown again, the same window";
    // The shared window outlives the test, so it is closed here to keep it from staying on screen.
    window.close();
}

}  // namespace
}  // namespace kn::ui
