// The application's commands over two proof windows: what each command shows and acts on as the
// window in front changes (and with no proof window), the View toggles, the pin from the menu and
// from the toolbar button, the menus' order and places, the Help links, the window state kept per
// proof file, and the proof edits that font project changes make.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWindow>

#include <nlohmann/json.hpp>

#include "app/foundation/link_constants.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/pin_window_button.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/tests/shell_test_support.hpp"
#include "platform/native/desktop/handoff.hpp"

namespace kn::shell {
namespace {

// Two proof windows, Alpha (saved) and a new untitled proof, and a window that is no proof window.
struct TwoWindows {
    // The order of the members matters. The home comes first, as the proof file is made from it
    // and the controller works in it; the documents, windows and commands below are taken from the
    // controller while the fixture is being built. Destruction runs backwards, so the controller
    // goes before the home.
    DocumentsHome home;
    DocumentController controller;
    ProofDocument* alpha = controller.openDocument(home.proofFile("Alpha"));
    ProofDocument* untitled = controller.newDocument();
    // Dereferenced without a check: a window has to exist as soon as its document is opened. The
    // references hold only while the documents stay open, so a test that closes one must not use
    // them afterwards.
    DocumentWindow& alphaWindow = *controller.windowOf(alpha);
    DocumentWindow& untitledWindow = *controller.windowOf(untitled);
    QWidget other;
    CommandSet& commands = controller.commands();

    // The focused values are shared by the whole process. This body runs before the members are
    // destroyed, so the active window is cleared while it still exists and does not carry over
    // into the next test.
    ~TwoWindows() { ui::FocusedValues::shared().setActiveWindow(nullptr); }
    // Names the active window directly, so these tests do not depend on the platform really
    // activating a window.
    void bringForward(QWidget& window) { ui::FocusedValues::shared().setActiveWindow(&window); }
};

// Enabled and checked are compared as a pair, so an expectation like {true, false} reads as usable
// but off, and {false, false} as out of use.
struct CommandLook {
    bool enabled;
    bool checked;
    friend bool operator==(const CommandLook&, const CommandLook&) = default;
};
CommandLook look(const QAction& command) { return {command.isEnabled(), command.isChecked()}; }

TEST(ApplicationCommands, FollowTheWindowInFrontAndAreOffWithoutProofWindow) {
    TwoWindows app;
    // Set through the window's state before any window is in front, so the checks below show that
    // the commands read the state when the window comes forward and do not merely remember being
    // triggered.
    app.alphaWindow.state().settingsPopoverIsVisible.set(true);
    app.alphaWindow.state().windowIsPinned.set(true);

    app.bringForward(app.alphaWindow);
    EXPECT_EQ(look(app.commands.proofSettings()), (CommandLook{true, true}));
    EXPECT_EQ(look(app.commands.fontPicker()), (CommandLook{true, false}));
    EXPECT_EQ(look(app.commands.pinWindow()), (CommandLook{true, true}));

    // The new proof shows its font chooser, so the Font Picker reads on.
    app.bringForward(app.untitledWindow);
    // The same command objects now show the other window's values: settings and pin were on for
    // Alpha and read off here.
    EXPECT_EQ(look(app.commands.proofSettings()), (CommandLook{true, false}));
    EXPECT_EQ(look(app.commands.fontPicker()), (CommandLook{true, true}));
    EXPECT_EQ(look(app.commands.pinWindow()), (CommandLook{true, false}));

    // A change of the window's state shows at once.
    app.untitledWindow.state().windowIsPinned.set(true);
    // The window is not brought forward again in between, so the command has to follow the state
    // itself.
    EXPECT_TRUE(app.commands.pinWindow().isChecked());

    // The untitled window was in front with its pin on, so a check mark left over from it would
    // show up here as {false, true}.
    app.bringForward(app.other);
    for (ui::Command* command : {&app.commands.proofSettings(), &app.commands.fontPicker(), &app.commands.pinWindow()}) {
        EXPECT_EQ(look(*command), (CommandLook{false, false})) << command->text().toStdString();
        command->trigger();  // acts on nothing
    }
    // These commands do not need a proof window and stay usable while the plain widget is in
    // front.
    for (ui::Command* command : {&app.commands.tutorials(), &app.commands.sendMessage(), &app.commands.about(),
                                 &app.commands.connectToFontEditor(), &app.commands.preferences(), &app.commands.startWindow()}) {
        EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
    }
    EXPECT_FALSE(app.commands.checkForUpdates().isEnabled()) << "no updater";
    // The commands triggered above would have switched these two off if they had reached Alpha's
    // window.
    EXPECT_TRUE(app.alphaWindow.state().settingsPopoverIsVisible.get());
    EXPECT_TRUE(app.alphaWindow.state().windowIsPinned.get());

    EXPECT_EQ(app.commands.about().text(), "About Kerniva");
    EXPECT_EQ(app.commands.proofSettings().shortcut(), QKeySequence("Ctrl+Shift+,"));
    EXPECT_EQ(app.commands.fontPicker().shortcut(), QKeySequence("Ctrl+Shift+F"));
    EXPECT_EQ(app.commands.pinWindow().shortcut(), QKeySequence("Ctrl+Alt+P"));
    EXPECT_EQ(app.commands.preferences().shortcut(), QKeySequence("Ctrl+,"));
}

TEST(ApplicationCommands, TogglesActOnlyOnTheWindowInFront) {
    TwoWindows app;
    auto& alpha = app.alphaWindow.state();
    auto& untitled = app.untitledWindow.state();

    app.bringForward(app.alphaWindow);
    app.commands.proofSettings().trigger();
    EXPECT_TRUE(alpha.settingsPopoverIsVisible.get());
    EXPECT_FALSE(untitled.settingsPopoverIsVisible.get());
    // Opening the font list closes the settings popover of the same window.
    app.commands.fontPicker().trigger();
    EXPECT_TRUE(alpha.fontPickerIsVisible.get());
    EXPECT_FALSE(alpha.settingsPopoverIsVisible.get());
    // The popover was closed by the font picker and not by its own command, so the check mark must
    // come from the window's state.
    EXPECT_FALSE(app.commands.proofSettings().isChecked());
    app.commands.pinWindow().trigger();
    EXPECT_TRUE(alpha.windowIsPinned.get());
    EXPECT_FALSE(untitled.windowIsPinned.get());

    // The new-proof chooser shows: the item reads on, and choosing it closes the chooser.
    app.bringForward(app.untitledWindow);
    // The steps below rely on a new proof starting with its chooser open; without that, the first
    // trigger would open the list and every later expectation would be reversed.
    ASSERT_TRUE(untitled.showNewFileFontPicker.get());
    app.commands.fontPicker().trigger();
    EXPECT_FALSE(untitled.fontPickerIsVisible.get());
    EXPECT_FALSE(untitled.showNewFileFontPicker.get());
    EXPECT_FALSE(app.commands.fontPicker().isChecked());
    // Two state values stand behind this one menu item. The first trigger closed the new-proof
    // chooser and left the ordinary list closed, so both are off; this second one opens the
    // ordinary list, and the item reads on again.
    app.commands.fontPicker().trigger();
    EXPECT_TRUE(untitled.fontPickerIsVisible.get());
    EXPECT_TRUE(app.commands.fontPicker().isChecked());
    EXPECT_TRUE(alpha.fontPickerIsVisible.get()) << "the other window keeps its own";
}

TEST(ApplicationCommands, PinningFromTheMenuAndTheButtonFloatsOnlyThatWindow) {
    TwoWindows app;
    PinWindowButton& button = *app.alphaWindow.pinButton();
    EXPECT_EQ(button.objectName(), "pinWindowButton");
    EXPECT_EQ(button.toolTip(), PinWindowButton::pinHelp);

    app.bringForward(app.alphaWindow);
    app.commands.pinWindow().trigger();
    settle();
    EXPECT_TRUE(app.alphaWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a top-level widget when its window flags change, so pinning has to show it again.
    // The next check looks at the native window, whose flags are a separate value from the
    // widget's.
    EXPECT_TRUE(app.alphaWindow.isVisible());
    EXPECT_TRUE(app.alphaWindow.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint)) << "on the platform window";
    EXPECT_FALSE(app.untitledWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.toolTip(), PinWindowButton::unpinHelp);
    EXPECT_EQ(button.accessibleName(), "Unpin Window");

    // The dip lasts 0.15 s from the first change; a second change within it does not prolong it.
    EXPECT_TRUE(button.justChanged());
    // Time on this queue moves only when the test advances it, so the dip is now 100 ms old
    // without any real waiting.
    app.home.queue.advance(std::chrono::milliseconds(100));
    // This time the change starts at the button. The menu command has to read off afterwards,
    // which shows that both work on the same window state.
    button.click();
    settle();
    EXPECT_FALSE(app.alphaWindow.state().windowIsPinned.get());
    EXPECT_FALSE(app.alphaWindow.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(app.commands.pinWindow().isChecked());
    // 100 + 60 = 160 ms after the first change, which is past the 150 ms. Had the click started
    // the time anew, the dip would last until 250 ms and still be on here.
    app.home.queue.advance(std::chrono::milliseconds(60));
    EXPECT_FALSE(button.justChanged());
    // The click must not leave a second timer waiting either.
    EXPECT_EQ(app.home.queue.pendingDelayedCount(), 0u);
}

// The menu bar's entries as "Menu/Item", separators as "Menu/-".
std::vector<std::string> menuEntries(QMenuBar* bar) {
    std::vector<std::string> entries;
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        // Emitted by hand so that items a menu fills in or updates just before opening are there,
        // without a popup appearing.
        emit menu->aboutToShow();
        for (QAction* item : menu->actions()) {
            // Hidden items and submenus are skipped, so an item that turns into a submenu
            // disappears from the result.
            if (!item->isVisible() || item->menu()) continue;
            // The mnemonic sign is removed from the menu's title only. Item texts stay raw, which
            // is why the expected list has "Tutorials && Documentation": a doubled sign is shown
            // as a single one.
            entries.push_back(QString(top->text()).remove(QLatin1Char('&')).toStdString() + "/" + (item->isSeparator() ? "-" : item->text().toStdString()));
        }
    }
    return entries;
}

TEST(ApplicationCommands, MenusHoldThePlacesAndItemsInOrder) {
    DocumentsHome home;
    DocumentController controller;
    ProofDocument* alpha = controller.openDocument(home.proofFile("Alpha"));
    ProofDocument* beta = controller.openDocument(home.proofFile("Beta"));
    ui::FocusedValues::shared().setActiveWindow(controller.windowOf(beta));

    // The whole list is compared in order, so any item that is added, moved, renamed or hidden has
    // to be changed here too. Window/Alpha and Window/Beta are there because these two proofs are
    // open.
    const std::vector<std::string> expected{
        "File/New", "File/-", "File/New Section", "File/-", "File/Open…", "File/-", "File/Close", "File/Save",
        "File/Save As…", "File/Revert to Saved", "File/-", "File/Export PDF", "File/-", "File/Quit",
        "Edit/Undo", "Edit/Redo", "Edit/-", "Edit/Cut", "Edit/Copy", "Edit/Paste", "Edit/Delete", "Edit/Select All",
        "Edit/-", "Edit/Duplicate Section", "Edit/Hide Section", "Edit/-", "Edit/Preferences…",
        "View/Proof Settings", "View/Font Picker", "View/Section Editor", "View/-", "View/Hide Section List",
        "Window/Pin Window Above Others", "Window/-", "Window/Alpha", "Window/Beta", "Window/-", "Window/Start Window",
        "Help/Tutorials && Documentation", "Help/-", "Help/Send a Message…", "Help/-", "Help/About Kerniva", "Help/-",
        "Help/Check for Updates…", "Help/-", "Help/Connect to a Font Editor…"};
    // Read from Alpha's window while Beta is the active one: the menu bar of a window behind lists
    // the same places and both proofs.
    EXPECT_EQ(menuEntries(controller.windowOf(alpha)->menuBar()), expected);

    // The window list: Beta is in front; choosing Alpha brings it forward.
    ui::FocusedValues::shared().setActiveWindow(nullptr);
    QMenu* windowMenu = controller.windowOf(beta)->findChild<QMenu*>(QStringLiteral("windowMenu"));
    ASSERT_NE(windowMenu, nullptr);
    // From here on the test uses real window activation, because its last check asks QApplication
    // for the active window. The directly named one was cleared just before.
    controller.windowOf(beta)->activateWindow();
    settle();
    // Sent after the activation has settled, so the check marks are read for Beta in front.
    emit windowMenu->aboutToShow();
    std::vector<std::pair<std::string, bool>> list;
    QAction* alphaItem = nullptr;
    for (QAction* item : windowMenu->actions()) {
        // The property tells the window entries from the fixed items of the same menu, such as the
        // pin, whatever a proof is called.
        if (!item->property("knWindowListItem").toBool()) continue;
        list.emplace_back(item->text().toStdString(), item->isChecked());
        if (item->text() == "Alpha") alphaItem = item;
    }
    EXPECT_EQ(list, (std::vector<std::pair<std::string, bool>>{{"Alpha", false}, {"Beta", true}}));
    ASSERT_NE(alphaItem, nullptr);
    alphaItem->trigger();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), controller.windowOf(alpha));
}

TEST(ApplicationCommands, HelpLinksGoToTheDesktop) {
    TwoWindows app;
    // With this on, the addresses are recorded for the checks below. The list is emptied first, so
    // that the count of two covers only the commands triggered here.
    desktop::setHandoffsNotedOnly(true);
    desktop::clearHandoffs();
    app.commands.tutorials().trigger();
    app.commands.sendMessage().trigger();
    const auto handed = desktop::handoffs();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].target, links::learnURL());
    EXPECT_EQ(handed[1].target, "mailto:" + links::contactAddress());
    // The record and the setting are not tied to the fixture, so both are put back by hand before
    // the test goes on.
    desktop::clearHandoffs();
    desktop::setHandoffsNotedOnly(false);

    EXPECT_EQ(links::learnURL(), "https://learn.kerniva.example");
    EXPECT_EQ(links::faqURL(), links::websiteURL() + "/faq");
    EXPECT_EQ(links::globalPageSizesURL(), links::websiteURL() + "/global-page-sizes");
    struct Case {
        const char* website;
        const char* page;
    };
    for (const Case& c : {Case{"https://site.example/", "https://site.example/terms"},
                          Case{"http://site.example", "http://site.example/terms"}, Case{"site.example", ""},
                          Case{"https://", ""}, Case{"", ""}}) {
        EXPECT_EQ(links::websitePage(c.website, "/terms"), c.page) << c.website;
    }
}

TEST(ApplicationCommands, DocumentFileURLFollowsTheSavedFile) {
    TwoWindows app;
    // Asks one given window and not the one in front. Three answers are told apart: a proof
    // without a file gives noURL(), a saved one gives its path, and a window that is no proof
    // window gives no value at all.
    auto fileOf = [](QWidget& window) { return ui::FocusedValues::shared().valueIn(&window, focused::documentFileURL); };
    EXPECT_EQ(fileOf(app.untitledWindow), PossibleDocumentFileURL::noURL());
    const fs::path saved = app.home.home / "Saved.knproof";
    ASSERT_TRUE(app.controller.saveTo(app.untitled, saved));
    // The same window, never brought forward, reports the new path, so the value has to follow the
    // document and not be fixed when the window is made.
    EXPECT_EQ(fileOf(app.untitledWindow), PossibleDocumentFileURL::url(saved));
    EXPECT_EQ(fileOf(app.other), std::nullopt);

    // The proof and its sections are edited through the bindings as undoable steps.
    app.bringForward(app.alphaWindow);
    // value() looks at the window in front, so Alpha has to be brought forward first.
    auto sections = ui::FocusedValues::shared().value(focused::focusedSectionList);
    ASSERT_TRUE(sections);
    // This is a copy: changing it does nothing to the proof until the whole list is set back, and
    // that one write makes the single undo step counted below.
    auto list = sections->get();
    list.items.front().name = "Renamed";
    sections->set(list);
    EXPECT_EQ(app.alpha->proofData().sections.items.front().name, "Renamed");
    EXPECT_EQ(app.alpha->undoStack()->count(), 1);
}

TEST(DocumentWindowStates, ASavedFileKeepsItsWindowStateAndUntitledOnesNothing) {
    DocumentsHome home;
    const fs::path file = home.proofFile("Alpha");
    {
        // The first controller lives only inside this block. The second one below therefore cannot
        // take the state from a window that still exists and has to find it in the stored
        // defaults.
        DocumentController controller;
        ProofDocument* alpha = controller.openDocument(file);
        auto& state = controller.windowOf(alpha)->state();
        state.compactUI.set(true);
        state.windowIsPinned.set(true);
        state.sectionEditorPopoverIsOpen.set(true);
        // Set away from its usual value, so that finding the list visible after reopening proves
        // it was not stored.
        state.sectionListIsVisible.set(false);  // not remembered
        controller.newDocument();
        ASSERT_TRUE(controller.closeAll());
        settle();
    }
    const auto stored = UserDefaults::standard().json(document_window_states::key);
    ASSERT_TRUE(stored);
    // Two windows were closed, so a second entry could only come from the untitled one.
    EXPECT_EQ(stored->size(), 1u) << "untitled windows keep nothing";

    DocumentController controller;
    // The extra "." spells the same file differently. The state is still found, because entries
    // are kept under the canonical path and not under the text of the path.
    ProofDocument* alpha = controller.openDocument(home.home / "." / "Alpha.knproof");
    DocumentWindow& window = *controller.windowOf(alpha);
    EXPECT_EQ(window.state().sceneStorage(), (DocumentSceneStorage{.fontPickerIsVisible = false,
                                                                   .sectionEditorPopoverIsOpen = true,
                                                                   .showNewFileFontPicker = false,
                                                                   .windowIsPinned = true,
                                                                   .compactUI = true}));
    EXPECT_TRUE(window.state().sectionListIsVisible.get());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "pinned again as it opens";
    EXPECT_TRUE(window.pinButton()->isChecked());
}

TEST(DocumentWindowStates, KeepAtMostFiftyDroppingTheOldest) {
    DocumentsHome home;
    // 52 files against a limit of 50: P0 and P1, the first ones saved, are dropped, and P2 to P51
    // stay. Even numbers store compactUI as true, which the checks on P2 and P4 build on.
    for (int i = 0; i < 52; ++i) {
        document_window_states::save(home.home / ("P" + std::to_string(i) + ".knproof"), DocumentSceneStorage{.compactUI = i % 2 == 0});
    }
    EXPECT_EQ(UserDefaults::standard().json(document_window_states::key)->size(), 50u);
    EXPECT_FALSE(document_window_states::restored(home.home / "P0.knproof"));
    EXPECT_FALSE(document_window_states::restored(home.home / "P1.knproof"));
    // Saving again makes an entry the newest.
    document_window_states::save(home.home / "P2.knproof", DocumentSceneStorage{.compactUI = false});
    // P2 was the oldest entry until it was saved again, which left P3 as the oldest. P60 makes 51
    // entries, so P3 goes and P2 stays. P2 also reads false now, where the loop had stored true.
    document_window_states::save(home.home / "P60.knproof", DocumentSceneStorage{});
    EXPECT_EQ(document_window_states::restored(home.home / "P2.knproof")->compactUI, false);
    EXPECT_FALSE(document_window_states::restored(home.home / "P3.knproof"));
    // A damaged entry reads with the defaults for what it lacks.
    auto stored = *UserDefaults::standard().json(document_window_states::key);
    // Written past save(), so the key has to be the canonical path that the lookup uses. The text
    // under compactUI is no boolean and falls back to false, the pin is kept, and the fields that
    // are absent take their defaults.
    stored[url::canonicalPath(home.home / "P4.knproof")] = {{"compactUI", "yes"}, {"windowIsPinned", true}};
    UserDefaults::standard().set(document_window_states::key, stored);
    EXPECT_EQ(document_window_states::restored(home.home / "P4.knproof"), (DocumentSceneStorage{.windowIsPinned = true}));
}

TEST(FontProjectChanges, OnlyChangesThatConcernTheProofEditItAsOneStep) {
    DocumentsHome home;
    // The directory is one object for the whole process. What is published here would still be
    // there for windows opened by later tests, so the test ends by publishing empty lists.
    auto& directory = FontProjectDirectory::shared();
    const Uuid projectID = Uuid::random();
    const FontProject::Style regular{"r", projectID, "Regular", FontProject::StyleType::generic, true, {}};
    Proof proof;
    // The proof holds its own copy of the project style, so a rename in the project reaches it
    // only when the window writes the new style into the proof.
    proof.fonts.setStyles({ProofFont::projectStyle(regular)});
    DocumentController controller;
    ProofDocument* document = controller.newDocument(std::move(proof));

    // Another project's style changed, and other projects got new identifiers: nothing happens.
    FontProject::Style elsewhere = regular;
    // The style keeps the identifier "r" and only its project differs, so a match on the style's
    // identifier alone would wrongly rename the proof's font.
    elsewhere.parentID = Uuid::random();
    elsewhere.styleName = "Other";
    directory.publishRecentlyChangedStyles({elsewhere});
    directory.publishChangedProjectIDs({{Uuid::random(), Uuid::random()}});
    // Runs whatever was put off, so that a count of 0 means no edit was made and not merely that
    // it has yet to come.
    home.queue.runUntilIdle();
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_FALSE(document->isModified());

    // The proof's own style changed: taken over on the next turn, one step.
    FontProject::Style renamed = regular;
    renamed.styleName = "Book";
    directory.publishRecentlyChangedStyles({renamed});
    EXPECT_EQ(document->undoStack()->count(), 0) << "not before the next turn";
    home.queue.runUntilIdle();
    ASSERT_EQ(document->undoStack()->count(), 1);
    // Asserted before the next line dereferences it: the style must still be linked to a project
    // after the change.
    ASSERT_TRUE(document->proofData().fonts.styles().front().associatedFontProjectStyle);
    EXPECT_EQ(document->proofData().fonts.styles().front().associatedFontProjectStyle->styleName, "Book");
    EXPECT_TRUE(document->isModified());
    directory.publishRecentlyChangedStyles({});
    directory.publishChangedProjectIDs({});
}

// A proof read at launch, before the editors' open projects were, found its project by the file
// under a stand-in ID; the reading since mapped it to the open project, and the window relinks it.
TEST(FontProjectChanges, AProofOpenedAfterTheProjectGotItsIDIsRelinked) {
    DocumentsHome home;
    auto& directory = FontProjectDirectory::shared();
    const Uuid standIn = Uuid::random();
    const Uuid open = Uuid::random();
    const FontProject::Style regular{"r", standIn, "Regular", FontProject::StyleType::source, true, {}};
    FontProject project;
    project.id = open;
    project.familyName = "Kompa Sans";
    project.styles = {regular};
    // The project's style now names the open project as its parent, while the copy in regular,
    // which goes into the proof below, keeps the first ID.
    project.styles[0].parentID = open;
    directory.setOpenProjects({project});
    // Published before the proof has a window, so no change signal will reach that window later.
    // It has to look at the mapping that already stands when it opens.
    directory.publishChangedProjectIDs({{standIn, open}});
    Proof proof;
    proof.fonts.setStyles({ProofFont::projectStyle(regular)});
    DocumentController controller;
    ProofDocument* document = controller.newDocument(std::move(proof));
    home.queue.runUntilIdle();
    ASSERT_TRUE(document->proofData().fonts.styles().front().associatedFontProjectStyle);
    // The link now carries the open project's ID in place of the first one, and the relinking
    // counts as one undoable step.
    EXPECT_EQ(document->proofData().fonts.styles().front().associatedFontProjectStyle->parentID, open);
    EXPECT_EQ(document->undoStack()->count(), 1);
    // Both are shared with later tests, so the mapping and the open project are taken back here.
    directory.publishChangedProjectIDs({});
    directory.setOpenProjects({});
}

}  // namespace
}  // namespace kn::shell
