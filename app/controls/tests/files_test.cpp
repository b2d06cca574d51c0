// The linked-file button with its menu, notice and drop target, the Open With menu, file icons,
// the workspace helpers, PDF page images and the drag tint, over temporary files and a desktop of
// their own (desktop entries in a temporary XDG_DATA_HOME).
#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/controls/drag_drop_overlay.hpp"
#include "app/controls/file_open_with_menu.hpp"
#include "app/controls/notice.hpp"
#include "app/controls/pdf_page_image.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/controls/quick_preview.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/desktop/tests/desktop_entries_fixture.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

namespace fs = std::filesystem;
using desktop::DesktopApplication;
using Link = State<std::optional<url::Url>>;

// The registration runs while globals are initialized, before main starts the tests. Googletest
// takes ownership of the pointer and deletes it, so nothing here may. The variable exists only to
// make the call happen, hence maybe_unused.
[[maybe_unused]] const auto* const filesDesktopEntries =
    ::testing::AddGlobalTestEnvironment(new test::DesktopEntriesEnvironment);

// Work handled in one pass can queue more work: a link stored on a later turn may in turn notify
// buttons or run a callback. Three passes let such short chains finish. It does not wait for
// timers that are not yet due.
void settleFiles() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Texts of a menu's actions, "-" for dividers.
std::vector<std::string> menuTexts(const QMenu& menu) {
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

// Matches the object name rather than the visible text, and looks only at the menu's own actions,
// not into submenus. Tests call trigger() on the result directly, so the name they ask for has to
// be in the menu.
QAction* menuAction(const QMenu& menu, const QString& name) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == name) return action;
    }
    return nullptr;
}

// Answers the picker as a user would and remembers what it was asked.
class ScriptedPicker : public FilePicker {
public:
    // Left at nullopt this plays a cancelled picker. Once set, the same answer is returned for
    // every later request until a test changes it.
    std::optional<std::vector<fs::path>> answer;
    // Holds copies in call order, so back() is the latest request and size() tells how often the
    // picker was opened.
    std::vector<OpenPanelOptions> asked;
    // Returns at once without an event loop of its own. Whatever the button does with the answer
    // afterwards is then driven by the test through settleFiles().
    std::optional<std::vector<fs::path>> choose(const OpenPanelOptions& options, QWidget*) override {
        asked.push_back(options);
        return answer;
    }
};

// All buttons of a test share one link, one window as parent and one close counter. A link stored
// through one button therefore shows in the others, and closes counts the close actions of every
// button that makeButton() built.
class FileButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current picker is global, so it is replaced before any button can ask for one and
        // reset in TearDown(). The fixture keeps its own reference so that tests can script
        // answers and read the requests.
        picker = std::make_shared<ScriptedPicker>();
        FilePicker::setCurrent(picker);
        test::writeFile(folder / "notes.txt", "Hamburgefonstiv\n");
        // The bytes are readable text under an image name. The drop tests expect this file to be
        // refused as plain text, so the name has to decide its type, not its content.
        test::writeFile(folder / "picture.png", "not really an image");
        fs::create_directories(folder / "Exports");
    }
    void TearDown() override { FilePicker::setCurrent(nullptr); }

    // The button is a child of the fixture's window, which deletes it, so tests need not. Both
    // title texts stay unset, which leaves the default "Choose…" title.
    PluvoFileButton* makeButton(std::vector<ContentType> types, bool boxStyle = true, bool missingNotice = true) {
        auto* button = new PluvoFileButton(link.binding(), std::move(types), std::nullopt, std::nullopt,
                                           QStringLiteral("Pick one"), boxStyle, missingNotice, true,
                                           [this] { ++closes; }, {}, &window);
        // The name is given after construction, yet the notice and its Find button are expected to
        // carry names built from it, such as "fileButtonMissingNotice". Those names must follow a
        // name that is set late.
        button->setObjectName(QStringLiteral("fileButton"));
        return button;
    }

    test::TemporaryFolder folder;
    QWidget window;
    Link link;
    int closes = 0;
    std::shared_ptr<ScriptedPicker> picker;
};

TEST_F(FileButtonTest, NothingLinkedShowsTheCallToActionAndOpensThePicker) {
    auto* button = makeButton({ContentType::plainText()});
    EXPECT_EQ(button->shownName(), QStringLiteral("Choose\u2026"));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Choose\u2026"));
    EXPECT_FALSE(button->shownIcon());
    EXPECT_FALSE(button->isFileMissing());
    // The window is not shown in this test, so isVisible() would be false whatever the notice did.
    // isVisibleTo() asks whether it would appear if the window were shown.
    EXPECT_FALSE(button->missingNotice()->isVisibleTo(&window));

    // Cancelled: the link stays, onCloseOfFilePicker runs once.
    Environment::set(&window, keys::filePickerStartFolder, std::optional<fs::path>(folder / "Exports"));
    // The start folder was set on the window after the button was made, so the button has to look
    // it up through its parent when it is pressed, not when it is constructed.
    button->face()->click();
    ASSERT_EQ(picker->asked.size(), 1u);
    EXPECT_EQ(picker->asked[0].directory, folder / "Exports");
    EXPECT_EQ(picker->asked[0].prompt, "Choose");
    EXPECT_EQ(picker->asked[0].message, "Pick one");
    EXPECT_FALSE(picker->asked[0].allowsMultipleSelection);
    settleFiles();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(link.get(), std::nullopt);

    // Chosen: the link changes first, then onCloseOfFilePicker runs.
    picker->answer = std::vector<fs::path>{folder / "notes.txt"};
    // Starts empty and is filled only by the close callback. If the callback ran before the link
    // was stored, or not at all, it would still be empty and the comparison with notes.txt would
    // fail.
    std::optional<url::Url> seenAtClose;
    auto* watched = new PluvoFileButton(link.binding(), {ContentType::plainText()}, std::nullopt, std::nullopt,
                                        std::nullopt, false, false, false, [&] { seenAtClose = link.get(); }, {}, &window);
    watched->chooseFile();
    EXPECT_EQ(link.get(), std::nullopt);  // stored on a later turn
    settleFiles();
    EXPECT_EQ(seenAtClose, folder / "notes.txt");
    // This is the first button, not the one that ran the picker. It picks up the new name because
    // both are bound to the same link.
    EXPECT_EQ(button->shownName(), QStringLiteral("notes.txt"));
    EXPECT_TRUE(button->shownIcon());

    // With an item linked the picker starts in its folder, whatever the start folder says.
    watched->chooseFile();
    // The start folder is still Exports here, but the linked notes.txt lies directly in the
    // temporary folder, so its parent wins.
    EXPECT_EQ(picker->asked.back().directory, folder.path());
}

TEST_F(FileButtonTest, KeyboardFocusShowsARingAndReturnPresses) {
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    before->move(0, 0);
    auto* button = makeButton({ContentType::folder()});
    button->move(0, 40);
    button->resize(200, button->sizeHint().height());
    window.resize(240, 120);
    window.show();
    // hasFocus() is true only in the active window, so the window has to be on screen before the
    // focus checks and key presses below mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    before->setFocus();
    // Taken while the other button has the focus, so that the later picture of the same face
    // differs by the focus ring.
    const QImage plain = button->face()->grab().toImage();
    // Tab, as a keyboard user moves the focus: the face draws its focus ring.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(button->face()->hasFocus());
    EXPECT_NE(button->face()->grab().toImage(), plain);
    // Return presses the focused face as Space does: the picker opens.
    QTest::keyClick(button->face(), Qt::Key_Return);
    // Polls for up to a second, since the press may open the picker on a later turn. The count is
    // cumulative: Return brings it to 1, and Space must bring it to 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker->asked.size() == 1; }, 1000));
    QTest::keyClick(button->face(), Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picker->asked.size() == 2; }, 1000));
    // Lets whatever the two presses queued run while the button and the link still exist.
    settleFiles();
}

TEST_F(FileButtonTest, PickerChoosesFilesFoldersOrBothByTheAllowedTypes) {
    struct Case {
        std::vector<ContentType> types;
        bool files;
        bool folders;
    };
    // Files can be chosen when a type other than folder is allowed, folders when the folder type
    // is. Plain text with folder gives both. An empty list allows neither; it does not mean
    // "anything".
    for (const Case& each : std::vector<Case>{{{ContentType::folder()}, false, true},
                                              {{ContentType::plainText()}, true, false},
                                              {{ContentType::plainText(), ContentType::folder()}, true, true},
                                              {{}, false, false}}) {
        makeButton(each.types)->chooseFile();
        EXPECT_EQ(picker->asked.back().canChooseFiles, each.files);
        EXPECT_EQ(picker->asked.back().canChooseDirectories, each.folders);
        EXPECT_TRUE(picker->asked.back().canCreateDirectories);
    }
}

TEST_F(FileButtonTest, ChooseTitlePrefersReplaceThenCustomText) {
    // Each button lives on the stack without a parent and is gone when the title is returned.
    // Nothing is linked in this test, so the replace text wins even when there is nothing to
    // replace yet.
    const auto titled = [this](std::optional<QString> custom, std::optional<QString> replace) {
        PluvoFileButton button(link.binding(), {ContentType::folder()}, custom, replace, std::nullopt, false, false, false);
        return button.chooseTitle();
    };
    EXPECT_EQ(titled(QStringLiteral("Choose Export Folder"), QStringLiteral("Change Folder\u2026")),
              QStringLiteral("Change Folder\u2026"));
    EXPECT_EQ(titled(QStringLiteral("Choose Export Folder"), std::nullopt), QStringLiteral("Choose Export Folder"));
    EXPECT_EQ(titled(std::nullopt, std::nullopt), QStringLiteral("Choose\u2026"));
}

TEST_F(FileButtonTest, MenuOfALinkedFileFolderAndMissingItem) {
    auto* button = new PluvoFileButton(link.binding(), {ContentType::plainText()}, std::nullopt, std::nullopt, std::nullopt,
                                       true, true, true, {}, [](QMenu* menu) { menu->addAction(QStringLiteral("Reload Text")); },
                                       &window);
    // The menu is built right after the link changes, without settling. makeMenu() must therefore
    // read the link and the disk itself and not rely on a refresh that is still pending.
    link.set(folder / "notes.txt");
    // The caller owns the menu that makeMenu() returns. Each reset() below deletes the previous
    // one and takes a newly built one, since a menu keeps the state it was built with.
    std::unique_ptr<QMenu> menu(button->makeMenu());
    // The caller's own items come first, then the group for an existing item, then a divider and
    // the choosing actions. "Open With" needs the temporary desktop to offer an application for
    // plain text.
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Reload Text", "Show in Folder", "Open With", "Preview", "-",
                                                          "Choose\u2026", "Clear Selection"}));

    // A folder has no preview.
    auto* folderButton = new PluvoFileButton(link.binding(), {ContentType::folder()}, std::nullopt, std::nullopt,
                                             std::nullopt, false, true, true, {}, {}, &window);
    link.set(folder / "Exports");
    menu.reset(folderButton->makeMenu());
    // Besides "Preview", a folder also loses "Open With". No custom items appear because this
    // button was given no callback for them.
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Show in Folder", "-", "Choose\u2026", "Clear Selection"}));

    // A missing file: the red line first, none of the group.
    link.set(folder / "gone.txt");
    menu.reset(button->makeMenu());
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Cannot find file. Choose a replacement.", "Reload Text", "-",
                                                          "Choose\u2026", "Clear Selection"}));

    // Clear Selection empties the link on a later turn and runs no onCloseOfFilePicker.
    menuAction(*menu, QStringLiteral("clearSelection"))->trigger();
    // Still linked directly after the trigger: the change is queued, and only settling carries it
    // out.
    EXPECT_TRUE(link.get());
    settleFiles();
    EXPECT_EQ(link.get(), std::nullopt);
    EXPECT_EQ(button->shownName(), QStringLiteral("Choose\u2026"));
    EXPECT_EQ(closes, 0);
}

TEST_F(FileButtonTest, MissingItemsAreNamedByKindInTheNoticeAndItsHelp) {
    struct Case {
        std::string path;
        std::vector<ContentType> types;
        QString kind;
        double opacity;
    };
    // The word follows the allowed types, not the path: "Old Exports" is a folder in the second
    // row and a file in the third, though neither exists. Only the folder icon is dimmed, to 0.6.
    for (const Case& each : std::vector<Case>{
             {"gone.txt", {ContentType::plainText()}, QStringLiteral("file"), 1.0},
             {"Old Exports", {ContentType::folder()}, QStringLiteral("folder"), 0.6},
             {"Old Exports", {ContentType::plainText()}, QStringLiteral("file"), 1.0},
         }) {
        auto* button = makeButton(each.types);
        link.set(folder / each.path);
        // Re-reads the link at once, so the checks below need no event loop.
        button->refresh();
        EXPECT_TRUE(button->isFileMissing());
        EXPECT_EQ(button->kindWord(), each.kind) << each.path;
        EXPECT_EQ(button->iconOpacity(), each.opacity) << each.path;
        EXPECT_TRUE(button->missingNotice()->isVisibleTo(&window));
        EXPECT_EQ(button->missingNotice()->label()->text(), QStringLiteral("Cannot find ") + each.kind);
        EXPECT_EQ(button->missingNotice()->objectName(), QStringLiteral("fileButtonMissingNotice"));
        EXPECT_EQ(button->missingNotice()->trailingButton()->objectName(), QStringLiteral("fileButtonFind"));
        // Outside the home folder the path is shown in full.
        EXPECT_EQ(button->missingNotice()->toolTip(),
                  QStringLiteral("Cannot find the ") + each.kind + QLatin1Char(' ') + QString::fromStdString(each.path) +
                      QStringLiteral(". It may have been moved, renamed, or deleted. Click \u201CFind\u201D to re-link "
                                     "this ") +
                      each.kind + QStringLiteral(" or choose a replacement.\n\nExpected to find it here:\n") +
                      QString::fromStdString((folder / each.path).string()));
        // Removes the button before the next row changes the shared link, so that each row has a
        // single button under that object name.
        delete button;
    }

    // Inside the home folder the help abbreviates it; a caller that asks for no notice gets none.
    test::ScopedEnvironment home("HOME", folder.path().string());
    auto* quiet = makeButton({ContentType::plainText()}, true, false);
    link.set(folder / "gone.txt");
    quiet->refresh();
    EXPECT_TRUE(quiet->missingFileHelp().endsWith(QStringLiteral("here:\n~/gone.txt")));
    EXPECT_FALSE(quiet->missingNotice()->isVisibleTo(&window));

    // The Find button runs the picker; relinking an existing file hides the notice.
    auto* button = makeButton({ContentType::plainText()});
    picker->answer = std::vector<fs::path>{folder / "notes.txt"};
    button->missingNotice()->trailingButton()->click();
    settleFiles();
    EXPECT_EQ(link.get(), folder / "notes.txt");
    EXPECT_FALSE(button->missingNotice()->isVisibleTo(&window));
}

TEST_F(FileButtonTest, DropsLinkAllowedItemsOrTheirFolder) {
    struct Case {
        std::vector<ContentType> types;
        fs::path dropped;
        std::optional<fs::path> linked;
    };
    const fs::path text = folder / "notes.txt";
    const fs::path image = folder / "picture.png";
    // An allowed item is linked itself. If it is not allowed but folders are, its parent is
    // linked: with plain text and folder allowed, picture.png fails as text and gives the
    // temporary folder. That parent has to exist, so "nowhere/gone.txt" gives nothing.
    for (const Case& each : std::vector<Case>{
             {{ContentType::plainText()}, text, text},
             {{ContentType::plainText()}, image, std::nullopt},
             {{ContentType::folder()}, folder / "Exports", folder / "Exports"},
             {{ContentType::folder()}, text, folder.path()},
             {{ContentType::plainText(), ContentType::folder()}, image, folder.path()},
             {{ContentType::folder()}, folder / "nowhere" / "gone.txt", std::nullopt},
         }) {
        EXPECT_EQ(PluvoFileButton::acceptedDrop(each.dropped, each.types), each.linked) << each.dropped;
    }
}

TEST_F(FileButtonTest, ARefusedDropIsNotReportedAsAccepted) {
    auto* button = makeButton({ContentType::plainText()});
    // Sends the enter and the drop in the order Qt does, and returns whether the drop was
    // accepted, which is what the source of the drag learns. The mime data outlives both events
    // because they only point to it.
    const auto drop = [button](QList<QUrl> urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_TRUE(enter.isAccepted());  // any file lights the highlight
        EXPECT_TRUE(button->isDraggedOver());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &event);
        // The drop ends the highlight whether or not it is accepted; no leave event follows a drop
        // to do it.
        EXPECT_FALSE(button->isDraggedOver());
        return event.isAccepted();
    };
    // Two different refusals: a web address is no local file, and the picture is a local file of a
    // type that is not allowed. Both still lit the highlight on entering.
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.com/notes.txt"))}));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QString::fromStdString((folder / "picture.png").string()))}));
    EXPECT_EQ(link.get(), std::nullopt);
    // Several items: the first one counts.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString((folder / "notes.txt").string())),
                      QUrl::fromLocalFile(QString::fromStdString((folder / "picture.png").string()))}));
    // Read without settling: a drop stores the link before its event returns, unlike a choice in
    // the picker. It also does not run the close action.
    EXPECT_EQ(link.get(), folder / "notes.txt");
    EXPECT_EQ(closes, 0);
}

TEST(FileButtonMetrics, ExtraLargeUsesTheLargeColumn) {
    // Extra large borrows the icon size of large but keeps its own trailing padding, 19 or 28
    // depending on the second argument. The fractional values below, 0.5 and 5.5, are exact in
    // binary, so they can be compared for equality.
    const auto large = FileButtonMetrics::make(ControlSize::large, true);
    const auto extraLarge = FileButtonMetrics::make(ControlSize::extraLarge, true);
    EXPECT_EQ(extraLarge.iconSize, large.iconSize);
    EXPECT_EQ(extraLarge.labelTrailingPadding, 19);
    EXPECT_EQ(FileButtonMetrics::make(ControlSize::extraLarge, false).labelTrailingPadding, 28);
    const auto mini = FileButtonMetrics::make(ControlSize::mini, false);
    EXPECT_EQ(mini.iconSize, 9);
    EXPECT_EQ(mini.iconOffset, 0.5);
    EXPECT_EQ(mini.chevronOffset, 0);
    EXPECT_EQ(FileButtonMetrics::make(ControlSize::small, true).chevronSize, 5.5);
}

TEST_F(FileButtonTest, PreviewClosingRunsTheCloseAction) {
    auto* button = makeButton({ContentType::plainText()});
    link.set(folder / "notes.txt");
    std::unique_ptr<QMenu> menu(button->makeMenu());
    menuAction(*menu, QStringLiteral("preview"))->trigger();
    settleFiles();
    // Triggering the action opens the preview only after the events settle. The check stops the
    // test here because the following lines use the pointer.
    ASSERT_TRUE(button->preview());
    EXPECT_EQ(button->preview()->objectName(), QStringLiteral("quickPreview"));
    EXPECT_EQ(button->preview()->kind(), QuickPreview::Kind::text);
    QTest::keyClick(button->preview(), Qt::Key_Escape);
    settleFiles();
    EXPECT_FALSE(button->preview());
    // The picker was never opened, so this one call comes from the preview: both share the same
    // close action.
    EXPECT_EQ(closes, 1);
}

TEST(FileOpenWithMenu, SortsByNameIgnoringCaseAndAccentsWithNumbersByValue) {
    struct Case {
        std::string a;
        std::string b;
    };
    // "Viewer 2" comes before "viewer 10" because 2 is less than 10, although the character 1
    // sorts before 2. "010" counts as 10, so "Font 9" stays ahead of it. When one name is the
    // start of the other, the shorter comes first.
    for (const Case& each : std::vector<Case>{{"Viewer 2", "viewer 10"},
                                              {"apple", "Banana"},
                                              {"\u00C9cole", "Ecoles"},
                                              {"Font 9", "font 010 Pro"},
                                              {"Editor", "editor 1"}}) {
        EXPECT_TRUE(FileOpenWithMenu::namesInOrder(each.a, each.b)) << each.a << " < " << each.b;
        // The reverse must be false as well. A comparison that said true both ways would be no
        // strict ordering, which std::sort requires.
        EXPECT_FALSE(FileOpenWithMenu::namesInOrder(each.b, each.a)) << each.b << " > " << each.a;
    }
    // Names that differ only in case and accents are equal: neither comes before the other.
    EXPECT_FALSE(FileOpenWithMenu::namesInOrder("\u00C9cole", "ecole"));
    EXPECT_FALSE(FileOpenWithMenu::namesInOrder("ecole", "\u00C9cole"));
}

TEST(FileOpenWithMenu, DefaultOnceOnTopAndTwinsWithTheirIDs) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "notes.txt", "a");
    const DesktopApplication editor{"kn-editor.desktop", "Editor", ""};
    const DesktopApplication twin{"org.example.twin.desktop", "Twin", ""};
    const DesktopApplication twinBeta{"org.example.twin-beta.desktop", "Twin", ""};
    const DesktopApplication viewer10{"viewer10.desktop", "Viewer 10", ""};
    const DesktopApplication viewer2{"viewer2.desktop", "viewer 2", ""};
    // The list is unsorted, repeats twin and contains the default. Each application must still
    // show only once, and "Twin" is reported once as a shared name.
    FileOpenWithMenu value(folder / "notes.txt", editor, {viewer10, twin, editor, viewer2, twinBeta, twin});
    EXPECT_EQ(value.duplicateNamesOfAppsThatCanOpenThisFileType(), std::vector<std::string>{"Twin"});
    QMenu owner;
    QMenu* menu = value.addTo(&owner);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Open With"));
    // The default leaves the list and goes on top, and the rest is sorted by name. Only the shared
    // name gets an ID, written without ".desktop"; "viewer 2" precedes "Viewer 10" by number.
    EXPECT_EQ(menuTexts(*menu), (std::vector<std::string>{"Editor (default)", "-", "Twin (org.example.twin)",
                                                          "Twin (org.example.twin-beta)", "viewer 2", "Viewer 10"}));

    // A twin as the default carries its suffix at the top too.
    QMenu second;
    FileOpenWithMenu twins(folder / "notes.txt", twin, {twin, twinBeta});
    EXPECT_EQ(menuTexts(*twins.addTo(&second)),
              (std::vector<std::string>{"Twin (default) (org.example.twin)", "-", "Twin (org.example.twin-beta)"}));

    // The default alone: its item and a divider.
    QMenu alone;
    EXPECT_EQ(menuTexts(*FileOpenWithMenu(folder / "notes.txt", editor, {editor}).addTo(&alone)),
              (std::vector<std::string>{"Editor (default)", "-"}));

    // Nothing to show: no file, a folder, no default, no applications.
    QMenu none;
    // addTo() returns null in each of these cases. The check after them makes sure that it also
    // left no empty submenu behind in the parent.
    EXPECT_FALSE(FileOpenWithMenu(std::nullopt, editor, {editor}).addTo(&none));
    EXPECT_FALSE(FileOpenWithMenu(folder.path(), editor, {editor}, true).addTo(&none));
    EXPECT_FALSE(FileOpenWithMenu(folder / "notes.txt", std::nullopt, {editor}).addTo(&none));
    EXPECT_FALSE(FileOpenWithMenu(folder / "notes.txt", editor, {}).addTo(&none));
    EXPECT_TRUE(none.actions().isEmpty());
}

TEST(FileOpenWithMenu, ReadsTheDesktopOnceAndOpensThroughIt) {
    test::TemporaryFolder folder;
    // Spaces, a dollar sign and brackets mean something to a shell. The name has to reach the
    // application unchanged, which the final comparison checks.
    test::writeFile(folder / "a b $(x).txt", "a");
    // Given only a file, the menu looks up the default and the other applications on the desktop
    // itself, here from the temporary entries.
    FileOpenWithMenu value(folder / "a b $(x).txt");
    ASSERT_TRUE(value.defaultAppToOpenThisFileType());
    EXPECT_EQ(value.defaultAppToOpenThisFileType()->id, "kn-text-editor.desktop");
    EXPECT_EQ(value.appsThatCanOpenThisFileType().size(), 3u);
    EXPECT_FALSE(FileOpenWithMenu(folder.path()).isShown());
    EXPECT_FALSE(FileOpenWithMenu(folder / "gone.txt").isShown());

    // While driven, hand-offs can be read back through handedToDesktop(). The switch is global, so
    // it is turned off again once the action has run.
    knui::setDriven(true);
    QMenu owner;
    QMenu* menu = value.addTo(&owner);
    ASSERT_TRUE(menu);
    // The last action is the last name in sorted order, which with these entries is the twin with
    // the beta ID.
    menu->actions().last()->trigger();
    knui::setDriven(false);
    const auto handed = handedToDesktop();
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back(), (nlohmann::ordered_json{{"openWith", "org.example.twin-beta.desktop"},
                                                     {"files", {(folder / "a b $(x).txt").string()}}}));
}

TEST(Workspace, OpeningAndRevealingKeepExistingFilesAndReportFailures) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "a.txt", "a");
    knui::setDriven(true);
    // The list of hand-offs is not emptied between tests, so the check compares sizes and does not
    // expect zero.
    const size_t before = handedToDesktop().size();
    // None of these three calls may hand anything over: the first names no application, and the
    // other two have only a missing file.
    openFiles({folder / "a.txt"}, std::nullopt);
    openFiles({folder / "gone.txt"}, desktop::application("kn-text-editor.desktop"));
    revealInFileManager({folder / "gone.txt"});
    EXPECT_EQ(handedToDesktop().size(), before);
    // A missing file drops out of a mixed list without stopping the rest, so only a.txt is
    // revealed.
    revealInFileManager({folder / "gone.txt", folder / "a.txt"});
    EXPECT_EQ(handedToDesktop().back(), (nlohmann::ordered_json{{"reveal", {(folder / "a.txt").string()}}}));
    knui::setDriven(false);

    // The reporter is shared by the whole program. Clearing it first makes the count of exactly
    // one report meaningful, and clearing it again at the end leaves nothing for later tests.
    ErrorReporter::shared().clear();
    // An application removed since the menu was made.
    openFiles({folder / "a.txt"}, DesktopApplication{"kn-removed.desktop", "Removed", ""});
    const auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 1u);
    // Compares the part after the last dot. Without a dot, rfind() gives npos, and adding 1 wraps
    // to 0, so the whole domain would be compared.
    EXPECT_EQ(reports[0].domain.substr(reports[0].domain.rfind('.') + 1), "DesktopHandoffError");
    EXPECT_EQ(reports[0].additionalInfo.at("application"), "kn-removed.desktop");
    ErrorReporter::shared().clear();
}

TEST(FileIcon, CachedPerExistingFileAndSize) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "a.txt", "a");
    EXPECT_FALSE(FileIcon::icon(std::nullopt));
    const auto first = FileIcon::icon(folder / "a.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->deviceIndependentSize(), QSizeF(16, 16));
    // Other tests may have filled the cache already, so every later count is relative to this one.
    const size_t cached = FileIcon::cachedCount();
    // An equal cache key means the same image data was returned, not an equal picture drawn again.
    EXPECT_EQ(FileIcon::icon(folder / "a.txt")->cacheKey(), first->cacheKey());
    EXPECT_EQ(FileIcon::cachedCount(), cached);
    const auto larger = FileIcon::icon(folder / "a.txt", QSizeF(32, 32));
    EXPECT_EQ(larger->deviceIndependentSize(), QSizeF(32, 32));
    // The size is part of what identifies a cached icon, so the same file at 32 by 32 adds an
    // entry.
    EXPECT_EQ(FileIcon::cachedCount(), cached + 1);
    // A missing file gets an icon that is not kept.
    EXPECT_TRUE(FileIcon::icon(folder / "gone.txt"));
    EXPECT_EQ(FileIcon::cachedCount(), cached + 1);
    // A folder location with and without its final "/" is one cached icon.
    std::filesystem::create_directory(folder / "sub");
    // The += appends the raw character, giving "sub/". This form, "sub" and "sub//" must all find
    // the one entry added here, which brings the count to two more than at the start.
    const auto sub = FileIcon::icon(url::Url(folder / "sub") += "/");
    ASSERT_TRUE(sub);
    EXPECT_EQ(FileIcon::cachedCount(), cached + 2);
    EXPECT_EQ(FileIcon::icon(folder / "sub")->cacheKey(), sub->cacheKey());
    EXPECT_EQ(FileIcon::icon(url::Url(folder / "sub") += "//")->cacheKey(), sub->cacheKey());
    EXPECT_EQ(FileIcon::cachedCount(), cached + 2);
}

TEST(Workspace, DroppedDataGivesLocalFilesOfTheAllowedTypesInDropOrder) {
    test::TemporaryFolder folder;
    // A catalog and an empty page tree make a document without pages. The same bytes also go into
    // notes.txt, so leaving that file out below shows that the type comes from the name.
    const std::string pdf = test::pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    for (const char* name : {"c.pdf", "a.pdf", "b.pdf", "Proofs/inside.pdf", "Proofs/notes.txt"}) {
        fs::create_directories((folder / name).parent_path());
        test::writeFile(folder / name, pdf);
    }
    const auto local = [&](const char* name) { return QUrl::fromLocalFile(QString::fromStdString((folder / name).string())); };
    QMimeData data;
    data.setUrls({local("c.pdf"), QUrl(QStringLiteral("https://example.com/x.pdf")), local("a.pdf"), local("Proofs/notes.txt"),
                  local("gone.pdf"), local("b.pdf"), local("a.pdf")});
    // From seven items three remain. The web address, the text file, the missing file and the
    // second a.pdf drop out, and c, a, b keep the order of the drop instead of being sorted.
    EXPECT_EQ(loadFileURLs(data, {ContentType::pdf()}),
              (std::vector<url::Url>{folder / "c.pdf", folder / "a.pdf", folder / "b.pdf"}));
    data.setUrls({local("Proofs")});
    // A dropped folder stands for the matching files in it: inside.pdf is taken and notes.txt
    // beside it is not.
    EXPECT_EQ(loadFileURLs(data, {ContentType::pdf()}), std::vector<url::Url>{folder / "Proofs/inside.pdf"});
    QMimeData words;
    words.setText(QStringLiteral("just text"));
    EXPECT_TRUE(loadFileURLs(words, {ContentType::pdf()}).empty());
}

TEST(Workspace, RotatedImageTakesItsBoundingBox) {
    QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    EXPECT_EQ(rotated(image, 90).size(), QSize(50, 100));
    // At 45 degrees both sides of the bounding box are (100 + 50) × 0.7071 = 106.07, which gives
    // 106.
    EXPECT_EQ(rotated(image, 45).size(), QSize(106, 106));
    const QImage same = rotated(image, 0);
    EXPECT_EQ(same.size(), image.size());
    EXPECT_EQ(same.pixelColor(10, 10), QColor(Qt::red));
    // Turned counter-clockwise: the left half of a half-blue image ends at the bottom.
    QImage halves(100, 50, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::red);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) halves.setPixelColor(x, y, Qt::blue);
    const QImage turned = rotated(halves, 90);
    // A quarter turn counter-clockwise takes column x to row 99 - x. Row 80 comes from column 19,
    // in the blue half, and row 20 from column 79, in the red half.
    EXPECT_EQ(turned.pixelColor(25, 80), QColor(Qt::blue));
    EXPECT_EQ(turned.pixelColor(25, 20), QColor(Qt::red));
}

// The references "2 0 R" and "3 0 R" count the objects by their position in the list, so the order
// must stay catalog, page tree, page. The page has no content stream and so draws nothing.
std::string pageOf(const std::string& box, int rotation) {
    return test::pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Rotate " +
                                   std::to_string(rotation) + " >>"});
}

TEST(PDFPageImage, ThumbnailsFitTheUnturnedMediaBoxAndSizesTurn) {
    test::TemporaryFolder folder;
    struct Case {
        std::string box;
        int rotation;
        std::optional<QSizeF> thumbnail;
        std::optional<QSizeF> size;
    };
    // The thumbnail fits in 31 by 24 by the smaller scale: 612 by 792 is limited by height and
    // becomes about 18.5 by 24, while 842 by 595 is limited by width. Small pages grow, so 10 by 8
    // becomes 30 by 24. Rotation swaps only the page size. A page of zero width has a size but no
    // thumbnail.
    for (const Case& each : std::vector<Case>{
             {"0 0 612 792", 0, QSizeF(612 * 24.0 / 792, 24), QSizeF(612, 792)},
             {"0 0 612 792", 90, QSizeF(612 * 24.0 / 792, 24), QSizeF(792, 612)},
             {"0 0 612 792", 180, QSizeF(612 * 24.0 / 792, 24), QSizeF(612, 792)},
             {"0 0 612 792", 270, QSizeF(612 * 24.0 / 792, 24), QSizeF(792, 612)},
             {"0 0 842 595", 0, QSizeF(31, 595 * 31.0 / 842), QSizeF(842, 595)},
             {"0 0 10 8", 0, QSizeF(30, 24), QSizeF(10, 8)},
             {"0 0 0 792", 0, std::nullopt, QSizeF(0, 792)},
         }) {
        // Named by rotation alone, so the four unrotated rows overwrite one file. A result
        // remembered by path only would give a later row the size of an earlier page.
        const fs::path path = folder / ("page" + std::to_string(each.rotation) + ".pdf");
        test::writeFile(path, pageOf(each.box, each.rotation));
        const auto thumbnail = pageThumbnail(path, 0, QSizeF(31, 24));
        ASSERT_EQ(thumbnail.has_value(), each.thumbnail.has_value()) << each.box;
        if (thumbnail) {
            EXPECT_NEAR(thumbnail->size.width(), each.thumbnail->width(), 1e-9) << each.box << " " << each.rotation;
            EXPECT_NEAR(thumbnail->size.height(), each.thumbnail->height(), 1e-9) << each.box;
            // Nothing drawn: opaque white.
            EXPECT_EQ(thumbnail->image.pixelColor(2, 2), QColor(Qt::white));
        }
        EXPECT_EQ(pageSize(path, 0), each.size) << each.box << " " << each.rotation;
        // Pages count from 0, so index 1 is already past the end of this one-page document.
        EXPECT_EQ(pageThumbnail(path, 1, QSizeF(31, 24)).has_value(), false);
        EXPECT_EQ(pageSize(path, 1), std::nullopt);
    }
    EXPECT_EQ(pageSize(folder / "gone.pdf", 0), std::nullopt);
}

TEST(DragDropOverlay, TintsOnlyWhileDraggedOverAndKeepsItsParentsSize) {
    QWidget area;
    area.resize(120, 40);
    // Qt holds back resize events for a hidden widget until it is shown. With the area visible,
    // the later resize reaches the overlay at once.
    area.show();
    State<bool> dragged(false);
    auto* overlay = new DragDropOverlay(dragged.binding(), &area);
    EXPECT_EQ(overlay->size(), QSize(120, 40));
    EXPECT_EQ(overlay->currentOpacity(), 0);
    // The overlay covers its parent, so without this attribute it would take the mouse events
    // meant for the controls beneath it.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    dragged.set(true);
    settleFiles();
    // The change of state reaches the overlay on a later turn, hence the settling before each
    // check of the opacity.
    EXPECT_EQ(overlay->currentOpacity(), DragDropOverlay::tintOpacity);
    area.resize(200, 60);
    EXPECT_EQ(overlay->size(), QSize(200, 60));
    dragged.set(false);
    settleFiles();
    EXPECT_EQ(overlay->currentOpacity(), 0);
}

}  // namespace
}  // namespace kn::ui
