#pragma once
// Qt's animation clock under the test's hand: while one is alive, Qt's animations (and so every
// EasedValue) turn animations on and move only when the test advances the clock. An animation
// starts on a later turn of the event loop and takes its first step there, so advance() lets the
// loop run before it moves the time.
#include <QAbstractAnimation>
#include <QCoreApplication>

#include <chrono>

#include "app/runtime/animations.hpp"

namespace kn::test {

class ManualAnimationClock : public QAnimationDriver {
public:
    ManualAnimationClock() {
        wasEnabled_ = ui::Animations::enabled();
        ui::Animations::setEnabled(true);
        install();
    }
    ~ManualAnimationClock() override {
        uninstall();
        ui::Animations::setEnabled(wasEnabled_);
    }

    // Runs the event loop, then moves the time by the duration in steps of a frame.
    void advance(std::chrono::milliseconds duration) {
        for (int turn = 0; turn < 2; ++turn) QCoreApplication::processEvents();
        for (qint64 left = duration.count(); left > 0; left -= frame) {
            now_ += std::min<qint64>(frame, left);
            QAnimationDriver::advance();
            QCoreApplication::processEvents();
        }
    }
    qint64 elapsed() const override { return now_ - started_; }

protected:
    void start() override {
        started_ = now_;
        QAnimationDriver::start();
    }

private:
    static constexpr qint64 frame = 16;
    qint64 now_ = 0;
    qint64 started_ = 0;
    bool wasEnabled_ = false;
};

}  // namespace kn::test
