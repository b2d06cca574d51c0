#include "app/runtime/qt_main_queue.hpp"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <deque>

#include "platform/native/tasks/main_queue.hpp"

namespace kn::ui {

QtMainQueue::QtMainQueue(Clock& clock) : clock_(clock) {
    // Jobs are delivered to a receiver on the main thread; they are dropped with it.
    auto* receiver = new QObject;
    if (auto* application = QCoreApplication::instance()) receiver->moveToThread(application->thread());
    receiver_ = receiver;
}

QtMainQueue::~QtMainQueue() {
    QObject* receiver = receiver_.data();
    if (!receiver) return;
    if (receiver->thread() == QThread::currentThread()) {
        delete receiver;
    } else {
        receiver->deleteLater();
    }
}

bool QtMainQueue::isFake() const { return dynamic_cast<FakeClock*>(&clock_) != nullptr; }

void QtMainQueue::post(Job job) {
    QObject* receiver = receiver_.data();
    if (!receiver) return;
    // Once the application ends, no job runs any more. The jobs still queued are let go of while Qt
    // holds the lock of its queue, and letting go of one may post another (a monitor stopped by
    // its last owner): posting it then would wait on that lock for ever.
    if (QCoreApplication::closingDown()) return;
    QMetaObject::invokeMethod(receiver, std::move(job), Qt::QueuedConnection);
}

void QtMainQueue::postAfter(Duration delay, Job job) {
    if (isFake()) {
        {
            std::lock_guard lock(mutex_);
            delayed_.add(clock_.now(), delay, std::move(job));
        }
        // Jobs whose time has come already (no delay) are posted at once.
        postDue();
        return;
    }
    if (delay <= Duration::zero()) {
        post(std::move(job));
        return;
    }
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
    // Timers start on the main thread.
    post([this, milliseconds, job = std::move(job)]() mutable {
        QTimer::singleShot(std::chrono::milliseconds(milliseconds), Qt::PreciseTimer, receiver_.data(), std::move(job));
    });
}

void QtMainQueue::postDue() {
    std::deque<Job> due;
    {
        std::lock_guard lock(mutex_);
        delayed_.moveDue(clock_.now(), due);
    }
    for (auto& job : due) post(std::move(job));
}

void QtMainQueue::runUntilIdle() {
    if (!receiver_) return;
    // Jobs posted by the jobs run too.
    QCoreApplication::sendPostedEvents(receiver_.data(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(receiver_.data(), QEvent::MetaCall);
}

void QtMainQueue::advance(Duration duration) {
    auto* fake = dynamic_cast<FakeClock*>(&clock_);
    if (!fake) {
        runUntilIdle();
        return;
    }
    const TimePoint end = fake->now() + duration;
    runUntilIdle();
    while (true) {
        TimePoint next;
        {
            std::lock_guard lock(mutex_);
            if (delayed_.empty() || delayed_.nextDue() > end) break;
            next = delayed_.nextDue();
        }
        if (next > fake->now()) fake->advance(next - fake->now());
        postDue();
        runUntilIdle();
    }
    if (end > fake->now()) fake->advance(end - fake->now());
    postDue();
    runUntilIdle();
}

size_t QtMainQueue::pendingDelayedCount() const {
    std::lock_guard lock(mutex_);
    return delayed_.size();
}

QtMainQueue& QtMainQueue::shared() {
    static QtMainQueue* queue = new QtMainQueue(systemClock());
    return *queue;
}

void QtMainQueue::install() { setMainQueue(&shared()); }

}  // namespace kn::ui
