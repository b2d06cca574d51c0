/*
 * Runs the plug-in manager's view and window against editors and bundles made of small files in
 * temporary folders. The sources give the view its plug-ins and callbacks that read the test's own
 * fields, so a test moves a row from state to state by changing files or fields and then calling
 * refreshPlugins or refreshRows. Hand-offs to the desktop are only noted, so Install opens no
 * editor. The window itself is reached through its static functions, which build it from a sources
 * maker that has to be set before show and cleared before the test object goes.
 */
#include "app/projects/ui/plugin_manager_window.hpp"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/projects/tests/test_home.hpp"
#include "app/projects/ui/editor_icon.hpp"
#include "platform/native/desktop/handoff.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

namespace fs = std::filesystem;

// Every value is written as a string and nothing is escaped, so keys and values must not contain
// characters such as & or <.
std::string plistOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) text += "<key>" + key + "</key><string>" + value + "</string>\n";
    return text + "</dict>\n</plist>\n";
}

// Asks isHidden and not isVisible: the views in these tests are never shown, so isVisible would be
// false for every label, while isHidden is true only for those hidden explicitly.
QStringList texts(const QWidget* root, const QString& name) {
    QStringList found;
    for (const QLabel* label : root->findChildren<QLabel*>(name)) {
        if (!label->isHidden()) found << label->text();
    }
    return found;
}

// A row without the property or without a "state" entry gives an empty string, which matches none
// of the expected states.
QString rowState(const PluginVersionRow* row) { return row->property("knValue").toMap().value(QStringLiteral("state")).toString(); }

// Editors in an applications folder of their own, the bundles in a resources folder, the plug-in
// folders below the test program's home, and the window over copies of the three plug-ins.
class PluginManagerWindowTest : public ::testing::Test {
protected:
    // Has to run before the first SetUp, which deletes the plug-in folders: by then they must lie
    // below the test home.
    static void SetUpTestSuite() { test::projectsTestHome(); }
    void SetUp() override {
        // The plug-in folders are shared by all tests of the suite, unlike the temporary folders,
        // so copies left by an earlier test would make a plug-in look installed.
        for (FontEditor editor : font_editor::all) fs::remove_all(font_editor::pluginsFolder(editor));
        for (const char* bundle : {"KernivaCompanion.glyphsPlugin", "KernivaCompanion.roboFontExt"}) {
            fs::create_directories(resources / bundle / "Contents");
            test::writeFile(resources / bundle / "Contents" / "Info.plist", plistOf({{"CFBundleVersion", "412"}}));
        }
        desktop::setHandoffsNotedOnly(true);
        // The notes are kept outside the test object; clearing them lets a test count only its
        // own.
        desktop::clearHandoffs();
    }
    // The sources maker captures the test object, so the window is closed and the maker dropped
    // while the object still exists. Deferred deletes are then delivered, so that no closed window
    // is left for the next test.
    void TearDown() override {
        PluginManagerWindow::close();
        PluginManagerWindow::setSourcesMaker({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        desktop::setHandoffsNotedOnly(false);
    }

    // The name only sets the app's folder, while the identifier in the property list comes from
    // the editor. Two apps with different names, such as "Glyphs 3" and "Glyphs 3 New", are
    // therefore two copies of the same editor.
    void makeEditor(FontEditor editor, const std::string& name, const std::string& version, const std::string& build) {
        const fs::path app = applications / (name + ".app");
        fs::create_directories(app / "Contents" / "MacOS");
        test::writeFile(app / "Contents" / "Info.plist",
                        plistOf({{"CFBundleIdentifier", std::string(font_editor::bundleIdentifier(editor))},
                                 {"CFBundleShortVersionString", version},
                                 {"CFBundleVersion", build},
                                 {"CFBundleExecutable", "editor"}}));
        test::writeFile(app / "Contents" / "MacOS" / "editor", "#!/bin/sh\n");
        // Makes the script executable for its owner, like the program inside a real app.
        fs::permissions(app / "Contents" / "MacOS" / "editor", fs::perms::owner_all);
    }
    // The copy is an empty bundle without a property list: its being in the editor's plug-in
    // folder is enough for it to count as installed.
    void installCopy(FontEditor editor) {
        const fs::path copy = font_editor::pluginsFolder(editor) / ("KernivaCompanion." + std::string(companion_plugin::bundleExtension(editor)));
        fs::create_directories(copy / "Contents");
    }
    // The callbacks read the fields each time they are called, so a later change to sharedGlyphs3
    // or active reaches a view that already exists. The three plug-ins are values fixed at this
    // call.
    PluginManagerSources sources() {
        PluginManagerSources made{plugin(FontEditor::glyphs3), plugin(FontEditor::glyphs4), plugin(FontEditor::robofont4), {}, {}, {}};
        made.sharedGlyphs3 = [this] { return sharedGlyphs3; };
        made.activePlugins = [this] { return active; };
        return made;
    }
    CompanionPlugin plugin(FontEditor editor) {
        CompanionPlugin made = companion_plugin::make(editor, resources.path());
        // Taken from the disk at this moment: a copy made before sources() is installed from the
        // start, one made later has to be found by refreshPlugins.
        made.isInstalled = !made.installedCopies().empty();
        return made;
    }

    test::TemporaryFolder resources;
    test::TemporaryFolder applications;
    // Members are initialised in the order of their declaration, so this one must stay below
    // applications, whose path it reads; sharedGlyphs3 depends on resources in the same way.
    test::ScopedEnvironment applicationFolders{"KN_APPLICATION_FOLDERS", applications.path().string()};
    CompanionPlugin sharedGlyphs3 = companion_plugin::make(FontEditor::glyphs3, resources.path());
    std::vector<ActiveCompanionPlugin> active;
};

TEST_F(PluginManagerWindowTest, ColumnsShowTheInstalledEditors) {
    {
        // Both Glyphs versions, no RoboFont.
        makeEditor(FontEditor::glyphs3, "Glyphs 3", "3.2", "3260");
        makeEditor(FontEditor::glyphs4, "Glyphs 4", "4.0", "3900");
        PluginManagerView view(sources());
        const auto rows = view.rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(texts(&view, "pluginVersionLabel"), (QStringList{"Glyphs 3:", "Glyphs 4:"}));
        // With both versions present the column shows the icon of the newer one.
        EXPECT_EQ(view.findChild<QLabel*>("glyphsColumnIcon")->property("knValue").toString(), "G4");
        EXPECT_EQ(view.findChild<QWidget*>("roboFontColumn")->property("text").toString(), "RoboFont Extension");
        EXPECT_EQ(texts(view.findChild<QWidget*>("roboFontColumn"), "editorNotInstalledText"),
                  QStringList{QString::fromUtf8("RoboFont 4 isn\u2019t installed")});
        EXPECT_EQ(texts(view.findChild<QWidget*>("roboFontColumn"), "requiredVersionLabel"), QStringList{"Requires RoboFont 4.0 or later"});
        // The editors are there but no copy of the plug-in is, so both rows offer to install it.
        for (const auto* row : rows) EXPECT_EQ(rowState(row), "notInstalled");
    }
    fs::remove_all(applications / "Glyphs 4.app");
    {
        // Only Glyphs 3: one row without label, Glyphs 3's icon.
        PluginManagerView view(sources());
        EXPECT_EQ(view.rows().size(), 1u);
        // The helper leaves out hidden labels, so this holds whether the label is absent or just
        // hidden.
        EXPECT_TRUE(texts(&view, "pluginVersionLabel").isEmpty());
        EXPECT_EQ(view.findChild<QLabel*>("glyphsColumnIcon")->property("knValue").toString(), "G3");
    }
    fs::remove_all(applications / "Glyphs 3.app");
    {
        // Neither: the placeholder, the title and the not-installed texts.
        PluginManagerView view(sources());
        EXPECT_TRUE(view.rows().empty());
        const auto* glyphs = view.findChild<QWidget*>("glyphsColumn");
        EXPECT_EQ(glyphs->property("text").toString(), "Glyphs Plugin");
        EXPECT_EQ(texts(glyphs, "editorNotInstalledText"), QStringList{QString::fromUtf8("Glyphs isn\u2019t installed")});
        EXPECT_EQ(texts(glyphs, "requiredVersionLabel"), QStringList{"Requires Glyphs 3.1.1 or later"});
        EXPECT_TRUE(showsEditorPlaceholder(FontEditor::glyphs3, 80));
    }
}

TEST_F(PluginManagerWindowTest, AnEditorTooOldShowsTheRequiredVersionInsteadOfInstall) {
    // 3.0.5 is below the required 3.1.1, while 3.2 further down is above it.
    makeEditor(FontEditor::glyphs3, "Glyphs 3", "3.0.5", "3100");
    {
        PluginManagerView view(sources());
        ASSERT_EQ(view.rows().size(), 1u);
        EXPECT_EQ(rowState(view.rows()[0]), "editorTooOld");
        EXPECT_EQ(texts(view.rows()[0], "requiredVersionLabel"), QStringList{"Requires Glyphs 3.1.1 or later"});
        // The lookup finds hidden children too, so the button must not exist at all.
        EXPECT_EQ(view.rows()[0]->findChild<QPushButton*>("installButton"), nullptr);
    }
    // With a recent copy beside the old one the editor is not too old.
    makeEditor(FontEditor::glyphs3, "Glyphs 3 New", "3.2", "3260");
    PluginManagerView view(sources());
    ASSERT_EQ(view.rows().size(), 1u);
    EXPECT_EQ(rowState(view.rows()[0]), "notInstalled");
    EXPECT_NE(view.rows()[0]->findChild<QPushButton*>("installButton"), nullptr);
}

TEST_F(PluginManagerWindowTest, InstallWaitsForTheCopyThenAsksForARestartUntilTheCompanionRuns) {
    makeEditor(FontEditor::glyphs3, "Glyphs 3", "3.2", "3260");
    makeEditor(FontEditor::robofont4, "RoboFont", "4.5", "2400");
    PluginManagerView view(sources());
    ASSERT_EQ(view.rows().size(), 2u);
    // Finds the rows by their editor, so the test does not depend on their order.
    PluginVersionRow* glyphs = view.rows()[0]->editor() == FontEditor::glyphs3 ? view.rows()[0] : view.rows()[1];
    PluginVersionRow* robofont = glyphs == view.rows()[0] ? view.rows()[1] : view.rows()[0];

    glyphs->findChild<QPushButton*>("installButton")->click();
    // The bundle goes to the editor's preferred copy; the editor installs it itself.
    const auto handoffs = desktop::handoffs();
    ASSERT_EQ(handoffs.size(), 1u);
    EXPECT_EQ(handoffs[0].kind, desktop::Handoff::Kind::openWith);
    EXPECT_EQ(fs::path(handoffs[0].target).filename(), "Glyphs 3.app");
    // What is handed over is the bundle in the resources folder itself, not a copy of it.
    EXPECT_EQ(handoffs[0].files, std::vector<fs::path>{resources / "KernivaCompanion.glyphsPlugin"});
    EXPECT_EQ(glyphs->state(), PluginRowState::notInstalled) << "the copy is not there yet";

    // A tick finds the copy: the value equals the shared one, so Glyphs must restart.
    installCopy(FontEditor::glyphs3);
    // The plug-in in the view turns installed when the refresh finds the copy, so the shared value
    // is set to match it first.
    sharedGlyphs3.isInstalled = true;
    view.refreshPlugins();
    EXPECT_EQ(glyphs->state(), PluginRowState::restartNeeded);
    EXPECT_EQ(texts(glyphs, "restartText"), QStringList{"Restart Glyphs for the plugin to take effect."});
    EXPECT_EQ(glyphs->findChild<QPushButton*>("installButton"), nullptr);

    // The companion reports itself running.
    active = {ActiveCompanionPlugin("G")};
    // Only the running companions changed and no files, so refreshing the rows is enough.
    view.refreshRows();
    EXPECT_EQ(glyphs->state(), PluginRowState::installed);
    EXPECT_NE(glyphs->findChild<QWidget*>("installedNotice"), nullptr);

    // RoboFont never asks for a restart.
    robofont->findChild<QPushButton*>("installButton")->click();
    installCopy(FontEditor::robofont4);
    view.refreshPlugins();
    // Installed at once, although active holds only the Glyphs companion.
    EXPECT_EQ(robofont->state(), PluginRowState::installed);

    // Uninstall moves the copy to the Trash; a copy removed in the file manager shows Install on the next tick.
    glyphs->findChild<QPushButton*>("uninstallButton")->click();
    // Checked without a refresh: the click itself must update the row.
    EXPECT_EQ(glyphs->state(), PluginRowState::notInstalled);
    EXPECT_TRUE(view.glyphs3().installedCopies().empty());
    // Removes the whole plug-in folder, so the refresh also has to cope with a folder that does
    // not exist.
    fs::remove_all(font_editor::pluginsFolder(FontEditor::robofont4));
    view.refreshPlugins();
    EXPECT_EQ(robofont->state(), PluginRowState::notInstalled);
}

TEST_F(PluginManagerWindowTest, APluginInstalledBeforeShowsInstalledWhetherTheEditorRunsOrNot) {
    makeEditor(FontEditor::robofont4, "RoboFont", "4.5", "2400");
    // The copy is there before the view is built. In the test above it appeared while the view was
    // open, which is what led Glyphs to ask for a restart.
    installCopy(FontEditor::robofont4);
    for (const bool running : {false, true}) {
        active = running ? std::vector<ActiveCompanionPlugin>{ActiveCompanionPlugin("R")} : std::vector<ActiveCompanionPlugin>{};
        PluginManagerView view(sources());
        ASSERT_EQ(view.rows().size(), 1u);
        EXPECT_EQ(view.rows()[0]->state(), PluginRowState::installed) << running;
        EXPECT_NE(view.rows()[0]->findChild<QPushButton*>("uninstallButton"), nullptr);
    }
}

TEST_F(PluginManagerWindowTest, OneWindowUntilDoneOrReturnThenAFreshOne) {
    PluginManagerWindow::setSourcesMaker([this] { return sources(); });
    PluginManagerWindow::show();
    PluginManagerWindow* first = PluginManagerWindow::current();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Manage Companion Plugins");
    EXPECT_FALSE(first->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(first->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QSize size = first->size();
    // Moved into the corner so that the second show has a visible effect to check.
    first->move(0, 0);
    PluginManagerWindow::show();
    EXPECT_EQ(PluginManagerWindow::current(), first);
    EXPECT_NE(first->pos(), QPoint(0, 0)) << "centred again";
    EXPECT_EQ(first->minimumSize(), first->maximumSize()) << "not resizable";
    EXPECT_EQ(first->size(), size);

    first->findChild<QPushButton*>("doneButton")->click();
    // The window stops being the current one as soon as Done is clicked; the object itself may
    // live on until the deferred deletes are delivered on the next line.
    EXPECT_EQ(PluginManagerWindow::current(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    PluginManagerWindow::show();
    PluginManagerWindow* second = PluginManagerWindow::current();
    ASSERT_NE(second, nullptr);
    second->activateWindow();
    second->findChild<QPushButton*>("doneButton")->setFocus();
    // The key goes to the window and not to the button, so the window has to pass Return on to
    // Done.
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(PluginManagerWindow::current(), nullptr) << "Return presses Done";
}

}  // namespace
}  // namespace kn::ui
