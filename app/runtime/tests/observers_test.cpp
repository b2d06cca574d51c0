// Window and size observation, measured sizes and alerts through the hook.
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/runtime/alerts.hpp"
#include "app/runtime/size_observer.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/window_observer.hpp"

namespace kn::ui {
namespace {

TEST(WindowObserver, ReportsWindowsWeaklyAndKeepsTheLastOne) {
    auto* view = new QWidget;
    std::vector<QWidget*> reported;
    auto* observer = new WindowObserver(view, [&](QWidget* window) { reported.push_back(window); });
    // A view without a parent is a top-level widget to Qt, yet the observer reports no window for
    // it.
    EXPECT_EQ(observer->window(), nullptr);
    EXPECT_TRUE(reported.empty());

    auto* first = new QWidget;
    view->setParent(first);
    EXPECT_EQ(observer->window(), first);
    auto* second = new QWidget;
    auto* holder = new QWidget(second);
    // The window is the topmost ancestor, second, not the direct parent holder.
    view->setParent(holder);
    EXPECT_EQ(observer->window(), second);

    view->setParent(nullptr);  // taken out: the last window stays
    EXPECT_EQ(observer->window(), second);
    // Taking the view out reported nothing, so three moves leave two entries.
    EXPECT_EQ(reported, (std::vector<QWidget*>{first, second}));

    // An ancestor moving to another window moves the view too.
    view->setParent(holder);
    holder->setParent(first);
    EXPECT_EQ(observer->window(), first);

    delete first;  // deletes the view and observer with it
    // holder has moved to first and went with it, so second is deleted on its own.
    delete second;
}

TEST(WindowObserver, AClosedAndDeletedWindowReadsAsNone) {
    auto* window = new QWidget;
    auto* view = new QWidget(window);
    QWidget other;
    WindowObserver* observer = nullptr;
    auto* outside = new QWidget(&other);
    observer = new WindowObserver(outside);
    outside->setParent(view);
    EXPECT_EQ(observer->window(), window);
    QSignalSpy spy(observer, &WindowObserver::windowChanged);
    // outside has to leave before the delete, which would otherwise take it and its observer along
    // as children of window. The one signal counted is this move; the deletion adds none.
    outside->setParent(&other);
    delete window;
    EXPECT_EQ(observer->window(), &other);
    EXPECT_EQ(spy.count(), 1);
}

TEST(SizeObserver, OncePerNewSize) {
    QWidget view;
    std::vector<QSize> sizes;
    onSizeChange(&view, [&](QSize size) { sizes.push_back(size); });
    view.resize(100, 40);
    view.show();
    QApplication::processEvents();
    // The same size again and a mere repaint add no entry; only 120 by 40 does.
    view.resize(100, 40);
    view.update();
    QApplication::processEvents();
    view.resize(120, 40);
    QApplication::processEvents();
    EXPECT_EQ(sizes, (std::vector<QSize>{QSize(100, 40), QSize(120, 40)}));
}

TEST(MeasureSize, WritesOnlyWhatDiffersAndEachViewItsOwn) {
    QWidget container;
    auto* a = new QWidget(&container);
    auto* b = new QWidget(&container);
    // sizeA already holds the size that a will get, so measuring it writes nothing and spyA stays
    // at 0. sizeB starts as an invalid QSize and takes 30 by 10.
    State<QSize> sizeA(QSize(50, 20));
    State<QSize> sizeB;
    QSignalSpy spyA(&sizeA, &Observable::changed);
    measureSize(a, sizeA.binding());
    measureSize(b, sizeB.binding());
    a->resize(50, 20);
    b->resize(30, 10);
    container.show();
    QApplication::processEvents();
    EXPECT_EQ(spyA.count(), 0);
    EXPECT_EQ(sizeB.get(), QSize(30, 10));
    // A visible widget gets its resize event inside resize(), so no event pass is needed before
    // the check.
    a->resize(60, 20);
    EXPECT_EQ(sizeA.get(), QSize(60, 20));
    EXPECT_EQ(sizeB.get(), QSize(30, 10));
}

class AlertsTest : public testing::Test {
protected:
    // A hook may hold references to a test's locals, so it must not stay installed after the test.
    ~AlertsTest() override { Alerts::setHook(nullptr); }
};

TEST_F(AlertsTest, TheHookRecordsAndAnswers) {
    std::vector<std::shared_ptr<PendingAlert>> recorded;
    Alerts::setHook([&](const std::shared_ptr<PendingAlert>& alert) {
        recorded.push_back(alert);
        // answer() tells whether the answer was taken: "Keep" is no button of this alert, "Delete"
        // is one, and "Cancel" is one too but comes after the answer.
        EXPECT_FALSE(alert->answer("Keep"));
        EXPECT_TRUE(alert->answer("Delete"));
        EXPECT_FALSE(alert->answer("Cancel"));
    });
    const kn::Alert alert{"Delete the Sample?", "", AlertStyle::warning, {"Cancel", "Delete"}};
    EXPECT_EQ(Alerts::run(nullptr, alert), "Delete");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]->alert().message, "Delete the Sample?");
    EXPECT_TRUE(recorded[0]->isAnswered());
}

TEST_F(AlertsTest, OpenReturnsAtOnceAndAnswersLater) {
    std::shared_ptr<PendingAlert> pending;
    // The hook only stores the alert, so it is still unanswered when open() returns.
    Alerts::setHook([&](const std::shared_ptr<PendingAlert>& alert) { pending = alert; });
    std::optional<std::string> answer;
    Alerts::open(nullptr, kn::Alert{"Saved", "", AlertStyle::informational, {}},
                 [&](const std::string& button) { answer = button; });
    ASSERT_TRUE(pending);
    // An empty button list becomes a single "OK".
    EXPECT_EQ(pending->buttons(), std::vector<std::string>{"OK"});
    EXPECT_FALSE(answer);
    pending->answer("OK");
    EXPECT_EQ(answer, "OK");
}

TEST_F(AlertsTest, RunWaitsForALaterAnswer) {
    Alerts::setHook([](const std::shared_ptr<PendingAlert>& alert) {
        // The queued call runs only when events are processed, so run() has to process them while
        // it waits.
        QMetaObject::invokeMethod(qApp, [alert] { alert->answer("Cancel"); }, Qt::QueuedConnection);
    });
    EXPECT_EQ(Alerts::run(nullptr, kn::Alert{"Quit?", "", AlertStyle::warning, {"Quit", "Cancel"}}), "Cancel");
}

TEST_F(AlertsTest, ShowAlertReachesTheHookThroughThePresenter) {
    std::vector<std::string> messages;
    Alerts::setHook([&](const std::shared_ptr<PendingAlert>& alert) {
        messages.push_back(alert->alert().message);
        alert->answer("OK");
    });
    Alerts::install();
    kn::showAlert("Font missing", "", AlertStyle::warning);
    QApplication::processEvents();
    // The fixture clears only the hook, so the presenter is taken out here.
    kn::setAlertPresenter(nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"Font missing"});
}

}  // namespace
}  // namespace kn::ui
