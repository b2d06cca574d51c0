// The version label and its update notice over an updater on a fake clock with a fake feed: the
// text, the notice coming and going with and without room kept for it, its looks, the hover, the
// branches of a click (offline, online with and without an update, disabled), the updater's alerts
// and the network status read from a status file.
#include "app/preferences/ui/app_version_and_update_label.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/preferences/tests/reporting_test_support.hpp"
#include "app/preferences/tests/updater_test_support.hpp"
#include "app/preferences/ui/network.hpp"
#include "app/preferences/ui/update_interface.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "platform/native/desktop/handoff.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::ui {
namespace {

using test::feedItem;
using test::feedOf;

// Loads the markup into a text document and reads it back, so a test can compare the wording
// without the colour tags around it.
QString plainVersionText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(VersionLabel, VersionTextNeedsTheShortVersionAndTheBuild) {
    // An alpha of 140 out of 255 is 0.549. The two colours expected below are fractions of it:
    // 0.439 is 0.8 times 0.549 for the version, 0.275 is half of it for the build.
    const QColor secondary(0, 0, 0, 140);
    const auto text = AppVersionAndUpdateLabel::versionText(test::runningApplication("2.4", "241"), secondary);
    ASSERT_TRUE(text);
    EXPECT_EQ(plainVersionText(*text), "Version 2.4 (241)");
    // The build is fainter than the version.
    EXPECT_TRUE(text->contains("rgba(0, 0, 0, 0.439)")) << text->toStdString();
    EXPECT_TRUE(text->contains("rgba(0, 0, 0, 0.275)")) << text->toStdString();
    // When either half is missing there is no text at all, not a label with one number.
    EXPECT_FALSE(AppVersionAndUpdateLabel::versionText(test::runningApplication("2.4", std::nullopt), secondary));
    EXPECT_FALSE(AppVersionAndUpdateLabel::versionText(test::runningApplication(std::nullopt, "241"), secondary));
}

// A label in a window over an updater whose feed the test controls, as the start window (the notice
// hangs below) or the About window (room kept) places it.
class LabelInWindow : public ::testing::Test {
protected:
    // Every alert is recorded and answered at once, so no test waits for a person. Handoffs are
    // only noted, and the list is emptied first so that counts start from zero.
    void SetUp() override {
        Alerts::install();
        Alerts::setHook([this](const std::shared_ptr<PendingAlert>& pending) {
            alerts_.push_back(pending->alert());
            // The button comes from pending->buttons() and not from the alert's own list, which is
            // empty in the offline test and would leave back() nothing to return.
            pending->answer(pending->buttons().back());
        });
        desktop::setHandoffsNotedOnly(true);
        desktop::clearHandoffs();
        setup_.setFeed();
    }
    void TearDown() override {
        // The hook captures this, so it has to go before the fixture does.
        Alerts::setHook(nullptr);
        desktop::clearHandoffs();
    }

    // Call this once per test: the window takes a single layout, and label_ remembers one label.
    // The stretch takes up the spare height, so the label keeps its natural height and a change in
    // it can be measured.
    AppVersionAndUpdateLabel& open(bool reserve) {
        auto* column = new QVBoxLayout(&window_);
        label_ = new AppVersionAndUpdateLabel(reserve, updater_, &window_);
        column->addWidget(label_);
        column->addStretch(1);
        window_.resize(300, 160);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        return *label_;
    }
    // The label's probe when it has just come into view, else another one; then the reading.
    void probe(const std::string& feed) {
        // The answer is set before events run, because a label that has just been shown starts its
        // own check during processEvents and must find this feed.
        setup_.reader->answer(feed);
        QApplication::processEvents();
        Updater& updater = updater_.updaterController().updater();
        // A check already running is the label's own, so no second one is started. This is why the
        // first test can expect exactly one address to have been read.
        if (!updater.isChecking()) updater.checkForUpdateInformation();
        setup_.finishReading();
        // Lets the label take in the result, so that on return its notice has already come or
        // gone.
        QApplication::processEvents();
    }
    // Until a test calls this, there is no file at the path, which the network monitor reads as
    // offline.
    void useStatusFile(const char* status) {
        test::writeFile(statusFile_, status);
    }

    // The order of these members matters, as they are destroyed from last to first. The window
    // goes before the updater its label refers to, and the updater before the main queue and the
    // setup it was built from. The folder must come before the file path made from it.
    test::ReportingHome home_;
    test::UpdaterSetup setup_;
    ScopedMainQueue main_{setup_.main};
    AppUpdater updater_{setup_.environment()};
    QWidget window_;
    AppVersionAndUpdateLabel* label_ = nullptr;
    std::vector<kn::Alert> alerts_;
    test::TemporaryFolder folder_;
    std::filesystem::path statusFile_ = folder_ / "network";
    // The variable is set before SetUp runs, so each monitor made in a test finds the status file
    // in its environment.
    test::ScopedEnvironment status_{"KN_NETWORK_STATUS_FILE", statusFile_.string()};
};

TEST_F(LabelInWindow, TheNoticeHangsBelowTheLabelWithoutChangingItsHeight) {
    AppVersionAndUpdateLabel& label = open(false);
    EXPECT_EQ(label.versionLabel()->accessibleName().toStdString(), "Version " + *appVersion() + " (" + *buildVersion() + ")");
    // Measured before the probe, while there is no notice, as the base for the comparisons below.
    const int height = label.height();
    EXPECT_FALSE(label.notice());

    probe(feedOf({feedItem("130", "2.3")}));
    ASSERT_TRUE(label.notice());
    EXPECT_EQ(setup_.reader->addresses().size(), 1u) << "the label asked when it came into view";
    EXPECT_EQ(label.height(), height);
    const QRect notice = label.notice()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so the 1 leads to the first row below
    // it. A label with its top at 10 and a height of 20 has its bottom at 29, and the row below is
    // 30; the offset is added to that.
    EXPECT_EQ(notice.top(), label.geometry().bottom() + 1 + update_notice_metrics::offset) << "it overhangs";
    EXPECT_EQ(notice.center().x(), label.geometry().center().x());
    EXPECT_TRUE(label.notice()->isVisible());
    EXPECT_TRUE(label.notice()->isEnabled());

    // A later probe that finds nothing takes it away.
    probe(feedOf({}));
    EXPECT_FALSE(label.notice());
    // The height must be the same in all three states: before the notice, with it and after it.
    EXPECT_EQ(label.height(), height);
}

TEST_F(LabelInWindow, WithRoomKeptTheLabelGrowsByTheNotice) {
    AppVersionAndUpdateLabel& label = open(true);
    const int height = label.height();
    probe(feedOf({feedItem("130", "2.3")}));
    ASSERT_TRUE(label.notice());
    // The label grows by the notice's height alone. The offset is not part of the growth, though
    // it does shift the notice down in the next check.
    EXPECT_EQ(label.height(), height + label.notice()->height());
    EXPECT_EQ(label.notice()->y(), label.y() + height + update_notice_metrics::offset);
    probe(feedOf({}));
    EXPECT_FALSE(label.notice());
    // Growth is checked straight after the probe, but shrinking back is given up to a second of
    // running events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.height() == height; }, 1000));
    EXPECT_EQ(label.height(), height);
}

TEST_F(LabelInWindow, NoNoticeForTheRunningVersion) {
    AppVersionAndUpdateLabel& label = open(false);
    QApplication::processEvents();
    // Finishes the check the label began when it was shown, so that its result cannot arrive later
    // and replace the updates set by hand below.
    setup_.finishReading();
    // Neither 120 with 9.9 nor 121 with 2.1 counts as an update here, while the other tests get a
    // notice for 130 with 2.3.
    for (const auto& running : {test::feedItem("120", "9.9"), test::feedItem("121", "2.1")}) {
        // The update is set directly, without a probe. front() relies on the parser returning at
        // least one item for this feed.
        updater_.setAvailableUpdate(AppUpdateInfo(update_feed::parse(feedOf({running}), "12").front()));
        EXPECT_FALSE(updater_.updateIsAvailable());
        EXPECT_FALSE(label.notice()) << running;
    }
}

TEST_F(LabelInWindow, CriticalOrNotAndTheHover) {
    AppVersionAndUpdateLabel& label = open(false);
    probe(feedOf({feedItem("130", "2.3")}));
    UpdateAvailableNotice* notice = label.notice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), "Update Available!");
    EXPECT_EQ(notice->accessibleName(), "Update Available!");
    EXPECT_EQ(notice->property("knValue").toMap().value("symbol").toString(), "gift");

    EXPECT_EQ(notice->fillOpacity(), update_notice_metrics::restingOpacity);
    // The enter and leave events are sent by hand, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(notice, &enter);
    EXPECT_TRUE(notice->isHovered());
    EXPECT_EQ(notice->fillOpacity(), update_notice_metrics::hoveredOpacity);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(notice, &leave);
    EXPECT_EQ(notice->fillOpacity(), update_notice_metrics::restingOpacity);

    // The notice is fetched from the label again after this probe; the earlier pointer is not
    // relied on once the update has changed.
    probe(feedOf({feedItem("131", "2.4", R"("critical": true)")}));
    ASSERT_TRUE(label.notice());
    EXPECT_EQ(label.notice()->text(), "Critical Update Available!");
    EXPECT_EQ(label.notice()->property("knValue").toMap().value("symbol").toString(), "arrow.down.circle");
    EXPECT_TRUE(label.notice()->isCritical());
}

TEST_F(LabelInWindow, AClickWhileOfflineOnlyExplains) {
    // The file says online on purpose: the offline alert below can then only come from a monitor
    // that has not read it yet.
    useStatusFile("online");
    AppVersionAndUpdateLabel& label = open(false);
    probe(feedOf({feedItem("130", "2.3")}));
    ASSERT_TRUE(label.notice());
    // Before its first reading the notice's monitor says offline, whatever the network does.
    UpdateAvailableNotice fresh(updater_);
    EXPECT_FALSE(fresh.network().isOnline());
    // No events run between construction and this click, so the first reading cannot have come in.
    // The label's own notice would not do here, as events have run since it was made.
    fresh.click();
    // The main queue is run first and then the Qt events, so that whatever the click has put off
    // is done before the alerts are counted.
    setup_.main.runUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0].message, "Currently Offline");
    EXPECT_EQ(alerts_[0].informativeText,
              "To update to the new version of Kerniva, check your internet connection then click the Update button again.");
    EXPECT_EQ(alerts_[0].buttons, std::vector<std::string>{});
    EXPECT_TRUE(updater_.canCheckForUpdates()) << "no check started";
    EXPECT_TRUE(home_.signalLines().empty()) << "no signal sent";
    // The one address is from the probe above, so the click has read no feed.
    EXPECT_EQ(setup_.reader->addresses().size(), 1u);
}

TEST_F(LabelInWindow, AClickWhileOnlineChecksAndSendsTheSignal) {
    useStatusFile("online");
    // With this driver the updater's result is shown as an alert, which the second half of the
    // test answers.
    updater_.updaterController().setUserDriver(std::make_shared<StandardUserDriver>());
    AppVersionAndUpdateLabel& label = open(false);
    probe(feedOf({feedItem("130", "2.3", R"("title": "Kerniva 2.3", "downloadURL": "https://example.org/get")")}));
    UpdateAvailableNotice* notice = label.notice();
    ASSERT_TRUE(notice);
    // A click before the first reading would take the offline branch, so the test waits for the
    // monitor to say online.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->network().isOnline(); }));

    QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_FALSE(updater_.canCheckForUpdates());
    EXPECT_FALSE(notice->isEnabled()) << "no second check while one runs";
    // The notice is disabled while the check runs, so this click must have no effect. The single
    // signal line expected below proves it.
    QTest::mouseClick(notice, Qt::LeftButton);
    QApplication::processEvents();
    const auto sent = home_.signalLines();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["name"], "Clicked App Update Notice");
    // The signal carries build numbers on both sides: 130 is the build of the item, not its
    // version 2.3.
    EXPECT_EQ(sent[0]["parameters"]["currentVersion"], *buildVersion());
    EXPECT_EQ(sent[0]["parameters"]["updateVersion"], "130");

    // The check's own alert follows, and its download button hands the page to the browser.
    Alerts::setHook([this](const std::shared_ptr<PendingAlert>& pending) {
        alerts_.push_back(pending->alert());
        pending->answer(update_alerts::downloadButton);
    });
    // The check has been waiting for its feed since the click. Finishing it now brings up the
    // alert, which is why the hook had to be replaced first: the fixture's hook would have pressed
    // the last button, "Remind Me Later".
    setup_.finishReading();
    QApplication::processEvents();
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0].message, "A new version of Kerniva is available!");
    // The first line is the version with the build in brackets, the second the item's title.
    EXPECT_EQ(alerts_[0].informativeText, "2.3 (130)\nKerniva 2.3");
    EXPECT_EQ(alerts_[0].buttons, (std::vector<std::string>{"Download…", "Remind Me Later"}));
    ASSERT_EQ(desktop::handoffs().size(), 1u);
    EXPECT_EQ(desktop::handoffs()[0].target, "https://example.org/get");
    EXPECT_TRUE(notice->isEnabled());

    // Without an update known the check starts all the same and the signal says "?".
    updater_.setAvailableUpdate(std::nullopt);
    // Made by hand, because the label shows no notice when no update is known.
    UpdateAvailableNotice bare(updater_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bare.network().isOnline(); }));
    bare.click();
    QApplication::processEvents();
    EXPECT_FALSE(updater_.canCheckForUpdates());
    const auto more = home_.signalLines();
    // The signal file keeps growing during a test, so the new signal is the second line.
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[1]["parameters"]["updateVersion"], "?");
    // Ends the check that is still running, so that none is left open when the fixture is taken
    // down.
    setup_.finishReading();
}

TEST(UpdateAlerts, TextsAndButtons) {
    UpdateItem item;
    item.buildVersion = "242";
    item.version = "2.5";
    Alert found = update_alerts::updateFound(item);
    EXPECT_EQ(found.informativeText, "2.5 (242)");
    // The item has neither a download address nor notes, so the download button is left out.
    EXPECT_EQ(found.buttons, std::vector<std::string>{"Remind Me Later"}) << "nothing to download from";
    item.notesURL = "https://example.org/notes";
    EXPECT_EQ(update_alerts::updateFound(item).buttons, (std::vector<std::string>{"Download…", "Remind Me Later"}));
    // The address of the notes is enough to bring the button back, and it serves as the page to
    // open.
    EXPECT_EQ(update_alerts::downloadPage(item), "https://example.org/notes");

    EXPECT_EQ(update_alerts::upToDate().message, "You\u2019re up to date!");
    EXPECT_EQ(update_alerts::upToDate().informativeText, "Kerniva " + *appVersion() + " is currently the newest version available.");
    EXPECT_EQ(update_alerts::updateError().message, "Update Error!");
    EXPECT_EQ(update_alerts::updateError().informativeText,
              "An error occurred in retrieving update information. Please try again later.");
}

TEST(NetworkStatus, AStatusFileReplacesTheReadings) {
    test::TemporaryFolder folder;
    const auto file = folder / "status";
    test::ScopedEnvironment status("KN_NETWORK_STATUS_FILE", file.string());
    // The line break after the word must not keep it from being read as online.
    test::writeFile(file, "online\n");
    Network network;
    EXPECT_FALSE(network.isOnline()) << "false until the first reading";
    ASSERT_TRUE(QTest::qWaitFor([&] { return network.isOnline(); }));
    // The monitor is online when the loop starts, so each text flips the state and each wait has
    // to see a real change. With "maybe" the expected value is false: any text other than "online"
    // counts as offline.
    for (const char* text : {"offline", "online", "maybe", "online"}) {
        test::writeFile(file, text);
        const bool expected = std::string(text) == "online";
        EXPECT_TRUE(QTest::qWaitFor([&] { return network.isOnline() == expected; })) << text;
    }
    std::filesystem::remove(file);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !network.isOnline(); })) << "no file reads as offline";
}

// Pictures of the label as the start window and the About window show it, with a notice and a
// critical one, light and dark. Written only when KN_SCREENSHOT_DIR names a folder (run under Xvfb
// with QT_QPA_PLATFORM=xcb for real fonts).
TEST_F(LabelInWindow, Screenshots) {
    const char* folder = std::getenv("KN_SCREENSHOT_DIR");
    // Skipping keeps ordinary runs from writing pictures.
    if (!folder) GTEST_SKIP() << "KN_SCREENSHOT_DIR is not set";
    for (const auto& [variant, palette] : {std::pair{"light", QApplication::style()->standardPalette()},
                                           std::pair{"dark", driverDarkPalette()}}) {
        // Declared before the sheet, so that it outlives the label on the sheet that refers to it.
        AppUpdater critical(setup_.environment());
        QWidget sheet;
        sheet.setPalette(palette);
        sheet.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&sheet);
        const struct {
            AppUpdater* updater;
            bool reserve;
            const char* caption;
        } variants[] = {{&updater_, false, "start window: the notice hangs below"},
                        {&updater_, true, "About window: room kept"},
                        {&critical, false, "critical, start window"}};
        for (const auto& variant : variants) {
            auto* frame = new QWidget(&sheet);
            // The fixed height leaves room below the label, where a notice without kept room hangs
            // over what follows.
            frame->setFixedSize(250, 110);
            auto* column = new QVBoxLayout(frame);
            column->setContentsMargins(12, 16, 12, 8);
            column->setSpacing(0);
            column->addWidget(new AppVersionAndUpdateLabel(variant.reserve, *variant.updater, frame));
            // A rule right below the label shows where the label ends.
            auto* rule = new QFrame(frame);
            rule->setFrameShape(QFrame::HLine);
            rule->setFrameShadow(QFrame::Plain);
            rule->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 0.5)"));
            column->addWidget(rule);
            column->addStretch(1);
            auto* caption = new QLabel(QString::fromLatin1(variant.caption), frame);
            caption->setAlignment(Qt::AlignHCenter);
            QFont small = caption->font();
            small.setPixelSize(10);
            caption->setFont(small);
            column->addWidget(caption);
            row->addWidget(frame);
        }
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QApplication::processEvents();
        setup_.reader->answer(feedOf({feedItem("130", "2.3")}));
        setup_.finishReading();
        // Set by hand after the reading is finished, so that the ordinary item from the feed does
        // not take the critical one's place.
        critical.setAvailableUpdate(
            AppUpdateInfo(update_feed::parse(feedOf({feedItem("131", "2.4", R"("critical": true)")}), "12").front()));
        QTest::qWait(900);
        // Here variant is again the outer "light" or "dark", since the inner loop's variable of
        // that name has ended; the first picture is version-label-light.png. Saving fails, and the
        // test with it, when the folder does not exist.
        ASSERT_TRUE(sheet.grab().save(QString::fromStdString(std::string(folder) + "/version-label-" + variant + ".png")));
    }
}

}  // namespace
}  // namespace kn::ui
