// The open panel: the font files panel's list, its message and prompt, files and folders chosen
// together, cancelling, and the popover that opens it.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "app/runtime/file_chooser.hpp"
#include "app/runtime/popover.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn::ui {
namespace {

namespace fs = std::filesystem;

// A folder with a TrueType file, an OpenType file without extension, a text file and a folder.
class FontFolder {
public:
    FontFolder() : root_(fs::temp_directory_path() / ("kn-chooser-" + Uuid::random().uuidString())) {
        fs::create_directories(root_ / "Family");
        std::ofstream(root_ / "A.ttf", std::ios::binary) << std::string("\x00\x01\x00\x00", 4) << std::string(60, '\0');
        std::ofstream(root_ / "Untyped", std::ios::binary) << "OTTO" << std::string(60, '\0');
        std::ofstream(root_ / "notes.txt") << "not a font\n";
    }
    ~FontFolder() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

QAbstractItemView* fileList(QWidget* panel) {
    for (auto* view : panel->findChildren<QAbstractItemView*>()) {
        const bool named = view->objectName() == "listView" || view->objectName() == "treeView";
        if (named && view->isVisible()) return view;
    }
    return nullptr;
}

// The names the list shows, in its order, once the folder has been read.
std::vector<std::string> listedNames(QAbstractItemView* view, size_t expected) {
    std::vector<std::string> names;
    (void)QTest::qWaitFor([&] {
        names.clear();
        const auto* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            names.push_back(model->index(row, 0, view->rootIndex()).data().toString().toStdString());
        return names.size() >= expected;
    }, 5000);
    return names;
}

QPushButton* confirmingButton(QWidget* panel) {
    auto* buttons = panel->findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
}

OpenPanel* shownPanel() {
    for (auto* window : QApplication::topLevelWidgets()) {
        if (auto* panel = dynamic_cast<OpenPanel*>(window); panel && panel->isVisible()) return panel;
    }
    return nullptr;
}

// Acts on the panel once it shows (run() shows it after its caller's timers start); a panel that
// is still open 10 s later is rejected, so that a failing test cannot hang. The poll belongs to the
// application, which deletes it at the end when no later event loop of the tests did.
void whenPanelShows(std::function<void(OpenPanel*)> act) {
    auto* poll = new QTimer(qApp);
    auto acted = std::make_shared<bool>(false);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, acted, waited, act] {
        auto* panel = shownPanel();
        if (panel && !*acted) {
            *acted = true;
            act(panel);
        } else if (++*waited > 500) {
            poll->stop();
            poll->deleteLater();
            if (panel) panel->reject();
        }
        if (!panel && *acted) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

TEST(OpenPanel, FontFilesPanelListsFontsAndChoosesFilesAndFoldersTogether) {
    FontFolder folder;
    auto options = fontFilesPanelOptions();
    options.directory = folder.root();
    OpenPanel panel(options);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* message = panel.findChild<QLabel*>("openPanelMessage");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text().toStdString(), "Choose one or more fonts to proof.");
    EXPECT_TRUE(message->isVisible());
    auto* view = fileList(&panel);
    ASSERT_TRUE(view);
    const auto names = listedNames(view, 3);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"A.ttf", "Family", "Untyped"}));

    // A folder and a file selected together: the confirming button keeps its title and takes both.
    view->selectAll();
    ASSERT_TRUE(confirmingButton(&panel));
    EXPECT_EQ(confirmingButton(&panel)->text().toStdString(), "Choose");
    EXPECT_TRUE(confirmingButton(&panel)->isEnabled());
    QTest::mouseClick(confirmingButton(&panel), Qt::LeftButton);
    EXPECT_EQ(panel.result(), QDialog::Accepted);
    std::vector<fs::path> expected;
    for (const auto& name : names) expected.push_back(folder.root() / name);
    EXPECT_EQ(panel.chosenPaths(), expected);
}

TEST(OpenPanel, CancellingChoosesNothing) {
    FontFolder folder;
    auto options = fontFilesPanelOptions();
    options.directory = folder.root();
    whenPanelShows([](OpenPanel* panel) { QTest::keyClick(panel, Qt::Key_Escape); });
    EXPECT_EQ(runOpenPanel(options), std::nullopt);
}

// The popover that opens the panel (its owner deletes it when it is dismissed, as owners do) hides
// while the panel runs and shows again after it; a dismissal asked for meanwhile closes it once the
// opener's call has returned.
TEST(OpenPanel, ThePopoverThatOpensThePanelOutlivesIt) {
    QWidget window;
    auto* anchor = new QPushButton("Anchor", &window);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FontFolder folder;
    auto options = fontFilesPanelOptions();
    options.directory = folder.root();

    for (const bool dismissMeanwhile : {false, true}) {
        SCOPED_TRACE(dismissMeanwhile ? "dismissed while the panel runs" : "left open");
        auto* content = new QPushButton("Choose");
        QPointer<Popover> popover = new Popover(anchor, content);
        int dismissals = 0;
        QObject::connect(popover, &Popover::dismissed, popover, [&dismissals, popover] {
            ++dismissals;
            popover->deleteLater();
        });
        popover->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        bool hiddenMeanwhile = false;
        whenPanelShows([&](OpenPanel* panel) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            hiddenMeanwhile = popover && !popover->isVisible() && dismissals == 0;
            if (dismissMeanwhile && popover) popover->dismiss();
            panel->reject();
        });
        EXPECT_EQ(runOpenPanel(options, popover), std::nullopt);
        ASSERT_TRUE(popover) << "deleted under the call that opened the panel";
        EXPECT_TRUE(hiddenMeanwhile);
        EXPECT_EQ(dismissals, 0);
        if (dismissMeanwhile) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }, 5000));
            EXPECT_EQ(dismissals, 1);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return popover->isVisible(); }, 5000));
            EXPECT_EQ(dismissals, 0);
            EXPECT_EQ(QApplication::activePopupWidget(), popover.data());
            delete popover.data();
        }
    }
}

}  // namespace
}  // namespace kn::ui
