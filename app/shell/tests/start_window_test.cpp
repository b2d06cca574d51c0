// The start window and its start screen: one window, made again after close(), its frame rule and
// the delay of its animations on a fake clock, the network rule, the Glyphs 4 offer, the recent
// documents' rows, double-click and "Show in Folder", and the rules between it and the proof
// windows of the application.
#include <QAbstractButton>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/foundation/console.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/projects/ui/plugin_manager_window.hpp"
#include "app/projects/ui/symbol_notice.hpp"
#include "app/shell/application.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/start_window.hpp"
#include "app/shell/tests/shell_test_support.hpp"

namespace kn::shell {
namespace {

using std::chrono::milliseconds;

// A start screen over recorded services.
struct StartHome : DocumentsHome {
    std::vector<fs::path> recents;
    std::vector<fs::path> opened;
    std::vector<std::vector<fs::path>> revealed;
    std::set<fs::path> unreadable;
    int dismissed = 0;
    int pluginManagerShown = 0;
    int newDocuments = 0;
    std::vector<CompanionPlugin> installable;
    std::vector<CompanionPlugin> shared;
    std::vector<std::string> lines;

    StartHome() {
        console::setLineSink([this](std::string_view line) { lines.emplace_back(line); });
        StartWindow::setServicesMaker([this] { return services(); });
    }
    ~StartHome() {
        StartWindow::close();
        StartWindow::setServicesMaker({});
        console::setLineSink(nullptr);
        settle();
    }

    StartScreenServices services() {
        StartScreenServices made;
        made.recentDocuments = [this] { return recents; };
        made.newDocument = [this] { ++newDocuments; };
        made.openRecentDocument = [this](const fs::path& file) -> std::optional<std::string> {
            opened.push_back(file);
            if (unreadable.contains(file)) return "The file \u201C" + file.filename().string() + "\u201D couldn\u2019t be opened.";
            return std::nullopt;
        };
        made.dismiss = [this] { ++dismissed; };
        made.reveal = [this](const std::vector<fs::path>& files) { revealed.push_back(files); };
        made.showPluginManager = [this] { ++pluginManagerShown; };
        made.installablePlugins = [this] { return installable; };
        made.sharedPlugins = [this] { return shared; };
        return made;
    }
};

CompanionPlugin pluginOf(FontEditor editor, bool installed) {
    CompanionPlugin plugin = companion_plugin::make(editor, "/resources");
    plugin.isInstalled = installed;
    return plugin;
}

TEST(StartWindow, OneWindowReusedAfterTheUsersCloseAndMadeAgainAfterClose) {
    StartHome home;
    StartWindow::open();
    StartWindow* first = StartWindow::current();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->objectName(), "startWindow");
    EXPECT_EQ(first->windowTitle(), "Start Window");
    EXPECT_EQ(first->size(), QSize(720, 484));
    EXPECT_EQ(first->minimumSize(), first->maximumSize());
    EXPECT_FALSE(first->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(first->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // A second open brings the same window forward, centred again.
    first->move(0, 0);
    StartWindow::open();
    EXPECT_EQ(StartWindow::current(), first);
    EXPECT_NE(first->pos(), QPoint(0, 0));

    // The user's close hides it; the next open shows the same window.
    first->QWidget::close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(StartWindow::current(), first);
    StartWindow::open();
    EXPECT_EQ(StartWindow::current(), first);
    EXPECT_TRUE(first->isVisible());

    // close() ends it; the next open makes a new one whose first content size is applied.
    StartWindow::close();
    EXPECT_EQ(StartWindow::current(), nullptr);
    settle();
    StartWindow::close();  // nothing to close
    StartWindow::open();
    ASSERT_NE(StartWindow::current(), nullptr);
    EXPECT_EQ(StartWindow::current()->lastContentSize(), QSize(720, 484));
}

TEST(StartWindow, ContentSizeKeepsTheTopEdgeAndTheCentre) {
    EXPECT_EQ(start_window::frameForContentSize(QRect(100, 50, 720, 484), QSize(700, 484)), QRect(110, 50, 700, 484));
    EXPECT_EQ(start_window::frameForContentSize(QRect(100, 50, 720, 484), QSize(760, 300)), QRect(80, 50, 760, 300));

    StartHome home;
    StartWindow::open();
    StartWindow* window = StartWindow::current();
    const QRect before = window->geometry();
    window->setContentSize(QSize(700, 484));
    EXPECT_EQ(window->geometry(), QRect(before.x() + 10, before.y(), 700, 484));
    // The same size again changes nothing, even after the window moved.
    window->move(5, 5);
    window->setContentSize(QSize(700, 484));
    EXPECT_EQ(window->pos(), QPoint(5, 5));
}

TEST(StartWindow, SizeChangesAnimateOnlyFromAFractionOfASecondAfterAnOpen) {
    StartHome home;
    EXPECT_FALSE(StartWindow::animatesContentSize());
    StartWindow::open();
    home.queue.advance(milliseconds(599));
    EXPECT_FALSE(StartWindow::animatesContentSize());
    home.queue.advance(milliseconds(1));
    EXPECT_TRUE(StartWindow::animatesContentSize());
    StartWindow::close();
    EXPECT_FALSE(StartWindow::animatesContentSize());

    // The timer of an earlier open is not cancelled: it turns the animation on for a later window.
    StartWindow::open();
    home.queue.advance(milliseconds(300));
    StartWindow::close();
    StartWindow::open();
    home.queue.advance(milliseconds(300));
    EXPECT_TRUE(StartWindow::animatesContentSize());
    // A timer that fires without a window does nothing.
    StartWindow::close();
    StartWindow::open();
    StartWindow::close();
    home.queue.advance(milliseconds(600));
    EXPECT_FALSE(StartWindow::animatesContentSize());
}

TEST(StartWindow, OnlyAReturnOfTheNetworkAsksForUpdateInformation) {
    NetworkUpdateRule online;
    EXPECT_FALSE(online.changed(true)) << "the first reading is the state at appearance";
    EXPECT_FALSE(online.changed(false));
    EXPECT_TRUE(online.changed(true));
    EXPECT_FALSE(online.changed(false));
    EXPECT_TRUE(online.changed(true));

    NetworkUpdateRule offlineAtFirst;
    offlineAtFirst.firstReadingTaken();  // read offline: no change was announced
    EXPECT_TRUE(offlineAtFirst.changed(true));
}

TEST(StartScreen, Glyphs4OfferRules) {
    const auto g3 = pluginOf(FontEditor::glyphs3, false), g3on = pluginOf(FontEditor::glyphs3, true);
    const auto g4 = pluginOf(FontEditor::glyphs4, false), g4on = pluginOf(FontEditor::glyphs4, true);
    const auto r4 = pluginOf(FontEditor::robofont4, false), r4on = pluginOf(FontEditor::robofont4, true);
    const struct {
        const char* what;
        bool appeared;
        std::vector<CompanionPlugin> installable, shared;
        bool shows;
    } cases[] = {
        {"Glyphs 4 installable, Glyphs 3 plug-in installed", true, {g4}, {g3on, g4, r4}, true},
        {"the same before 0.5 seconds", false, {g4}, {g3on, g4, r4}, false},
        {"only the RoboFont plug-in installed", true, {g4}, {g3, g4, r4on}, false},
        {"Glyphs 4 plug-in already installed", true, {}, {g3on, g4on, r4}, false},
        {"nothing installed", true, {g4}, {g3, g4, r4}, false},
        {"Glyphs 3 installable only", true, {g3}, {g3, g4on, r4}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(start_screen::showsGlyphs4Notice(c.appeared, c.installable, c.shared), c.shows) << c.what;

    // The screen lets it show half a second after it appears; a click opens the plug-in manager.
    StartHome home;
    home.installable = {g4};
    home.shared = {g3on, g4, r4};
    StartWindow::open();
    StartScreen* screen = StartWindow::current()->startScreen();
    EXPECT_TRUE(screen->glyphs4Notice()->isHidden());
    EXPECT_EQ(screen->actionButtonsOffset(), 0);
    home.queue.advance(milliseconds(499));
    EXPECT_TRUE(screen->glyphs4Notice()->isHidden());
    home.queue.advance(milliseconds(1));
    EXPECT_FALSE(screen->glyphs4Notice()->isHidden());
    EXPECT_EQ(screen->glyphs4Notice()->text(), "Install the Glyphs 4 plugin");
    EXPECT_EQ(screen->actionButtonsOffset(), 15);
    screen->glyphs4Notice()->click();
    EXPECT_EQ(home.pluginManagerShown, 1);
}

TEST(StartScreen, RecentDocumentRowsInTheStoredOrder) {
    StartHome home;
    const auto inDocuments = start_screen::recentDocumentTexts(home.home / "Documents" / "Specimen.knproof");
    EXPECT_EQ(inDocuments.name, "Specimen");
    EXPECT_EQ(inDocuments.path, "~/Documents/Specimen.knproof");
    EXPECT_EQ(inDocuments.toolTip, "Specimen.knproof\n\n~/Documents/Specimen.knproof");
    const auto outside = start_screen::recentDocumentTexts("/srv/proofs/Specimen.v2.knproof");
    EXPECT_EQ(outside.name, "Specimen.v2");
    EXPECT_EQ(outside.path, "/srv/proofs/Specimen.v2.knproof");

    // None: the placeholder.
    StartWindow::open();
    StartScreen* screen = StartWindow::current()->startScreen();
    EXPECT_EQ(screen->recentList()->count(), 0);
    EXPECT_FALSE(screen->findChild<QWidget*>("recentDocumentsPlaceholder")->isHidden());
    EXPECT_EQ(home.lines, std::vector<std::string>{"Updating recent documents..."});

    // Read again at each appearance; a missing file keeps its place.
    home.recents = {home.proofFile("Beta"), home.home / "Gone.knproof", home.proofFile("Alpha")};
    StartWindow::current()->QWidget::close();
    StartWindow::open();
    ASSERT_EQ(screen->recentList()->count(), 3);
    EXPECT_TRUE(screen->findChild<QWidget*>("recentDocumentsPlaceholder")->isHidden());
    QStringList names;
    for (int row = 0; row < 3; ++row) {
        QWidget* widget = screen->recentList()->itemWidget(screen->recentList()->item(row));
        EXPECT_EQ(widget->objectName(), "recentDocumentRow");
        names << widget->property("text").toString();
    }
    EXPECT_EQ(names, (QStringList{"Beta", "Gone", "Alpha"}));
    EXPECT_EQ(screen->recentList()->item(0)->toolTip(), "Beta.knproof\n\n~/Beta.knproof");
}

TEST(StartScreen, DoubleClickOpensTheSelectionAndShowInFolderFollowsIt) {
    const std::vector<fs::path> recents{"/p/a.knproof", "/p/b.knproof", "/p/c.knproof"};
    EXPECT_EQ(start_screen::documentsToOpen(recents, {2, 0}), (std::vector<fs::path>{"/p/a.knproof", "/p/c.knproof"}));
    EXPECT_EQ(start_screen::documentsToReveal(recents, {0, 2}, 2), (std::vector<fs::path>{"/p/a.knproof", "/p/c.knproof"}))
        << "a selected row: the whole selection";
    EXPECT_EQ(start_screen::documentsToReveal(recents, {0, 2}, 1), std::vector<fs::path>{"/p/b.knproof"})
        << "an unselected row: that row alone";

    StartHome home;
    home.recents = {home.proofFile("A"), home.home / "Missing.knproof", home.proofFile("C")};
    home.unreadable = {home.recents[1]};
    StartWindow::open();
    StartScreen* screen = StartWindow::current()->startScreen();
    QListWidget* list = screen->recentList();
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    // A right click on a selected row leaves the selection and shows the row's menu for all of it.
    const QPoint onFirst = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, onFirst);
    EXPECT_EQ(screen->selection(), (std::set<size_t>{0, 1, 2}));
    QMenu* menu = screen->makeRowMenu(0);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Show in Folder");
    menu->actions()[0]->trigger();
    menu->close();
    ASSERT_EQ(home.revealed.size(), 1u);
    EXPECT_EQ(home.revealed[0], home.recents);

    // A double-click opens the selection, not the clicked row alone: each selected document in
    // list order; the one that fails does not stop the others and leaves one console line and
    // one alert.
    home.lines.clear();
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    emit list->doubleClicked(list->model()->index(2, 0));
    EXPECT_EQ(home.opened, home.recents);
    ASSERT_EQ(home.alerts.size(), 1u);
    EXPECT_EQ(home.alerts[0].message, "The file \u201CMissing.knproof\u201D couldn\u2019t be opened.");
    EXPECT_EQ(home.alerts[0].style, AlertStyle::critical);
    EXPECT_EQ(home.lines, std::vector<std::string>{"Failed to open recent document. The file \u201CMissing.knproof\u201D couldn\u2019t be opened."});
    EXPECT_EQ(home.dismissed, 1);

    // Only failures: the window stays.
    list->clearSelection();
    list->item(1)->setSelected(true);
    screen->openSelection();
    EXPECT_EQ(home.dismissed, 1);
}

// The application's rules: a launch without files shows the start window, a proof window closes
// it, closing the last proof window shows it again, and closing it alone quits.
TEST(StartWindow, FollowsTheProofWindowsOfTheApplication) {
    DocumentsHome home;
    TestApplicationParts parts;
    Application application(parts.options(home));
    ASSERT_EQ(application.launch({}), Application::Start::running);
    EXPECT_TRUE(application.documents().documents().empty()) << "no interim untitled proof";
    ASSERT_NE(StartWindow::current(), nullptr);
    EXPECT_TRUE(StartWindow::current()->isVisible());

    StartWindow::current()->findChild<QAbstractButton*>("createProofButton")->click();
    ASSERT_EQ(application.documents().documents().size(), 1u);
    EXPECT_EQ(StartWindow::current(), nullptr) << "the proof window closed it";
    settle();

    // The Start Window command brings it back over the proof window; an edit of the proof leaves it.
    application.documents().commands().startWindow().trigger();
    ASSERT_NE(StartWindow::current(), nullptr);
    EXPECT_EQ(application.documents().commands().startWindow().shortcut(), QKeySequence("Ctrl+Shift+0"));
    // Help ▸ Connect to a Font Editor… shows the plug-in manager.
    application.documents().commands().connectToFontEditor().trigger();
    ASSERT_NE(ui::PluginManagerWindow::current(), nullptr);
    EXPECT_TRUE(ui::PluginManagerWindow::current()->isVisible());
    ui::PluginManagerWindow::close();

    ASSERT_TRUE(application.documents().close(application.documents().documents()[0]));
    home.queue.runUntilIdle();
    ASSERT_NE(StartWindow::current(), nullptr);
    EXPECT_TRUE(StartWindow::current()->isVisible());
    EXPECT_EQ(parts.exits, 0);

    // Closed by the user with no other window open: the application quits.
    StartWindow::current()->QWidget::close();
    home.queue.runUntilIdle();
    EXPECT_EQ(parts.exits, 1);
    EXPECT_TRUE(application.hasQuit());
    StartWindow::close();
    settle();
}

}  // namespace
}  // namespace kn::shell
