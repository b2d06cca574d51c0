/*
 * Plays a script on Qt's event loop: start() queues open(), and runStep() then takes the steps by
 * index, moving on through timers so that the loop can handle events in between. awaitTarget()
 * polls until a target appears, and sequence() runs actions that may block in a nested event loop.
 * A run ends in finish(), which prints the document, or in a reported failure. Both set stopped_,
 * which makes timers still pending return without effect, and leave the loop with the exit status.
 */
#include "tools/knui/runner.hpp"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "platform/native/core/json_text.hpp"
#include "tools/knui/runner_steps.hpp"

namespace kn::knui {

namespace runner_steps {

namespace {
int eventClock = 1000;
}  // namespace

// The clock only moves by the steps asked for, so event times do not depend on the machine's
// speed: from the initial 1000, a first call with 5 returns 1005.
int nextTimestamp(int step) {
    eventClock += step;
    return eventClock;
}

// A widget has a QWindow only once its native window has been created, so a window that was never
// shown is reported as a step error instead of yielding null.
QWindow* handleOf(const Step& step, QWidget* window) {
    if (!window || !window->windowHandle()) throw ScriptError(step.number, step.kind, "the target's window is not shown");
    return window->windowHandle();
}

// The order follows Qt's input handling: an open popup takes the keys even above a modal dialog,
// and a modal dialog blocks the windows behind it.
QWidget* focusWindowWidget(const WindowOrder& windows) {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return windows.frontWindow();
}

}  // namespace runner_steps

using namespace runner_steps;

// Needs an existing QApplication: a filter on the application object sees the events of its other
// objects too.
Runner::Runner(Script script, Session& session) : script_(std::move(script)), session_(session) {
    qApp->installEventFilter(this);
}

// Opening waits for a timer because QCoreApplication::exit has no effect before the loop runs, so
// a failure here could not end the program. The second timer lets events queued by the opening be
// handled before step 0.
void Runner::start() {
    QTimer::singleShot(0, this, [this] {
        try {
            open();
        } catch (const ScriptError& error) {
            std::fprintf(stderr, "knui: %s: %s\n", error.kind.c_str(), error.what());
            stopped_ = true;
            QCoreApplication::exit(1);
            return;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "knui: open: %s cannot open: %s\n", script_.open.c_str(), error.what());
            stopped_ = true;
            QCoreApplication::exit(1);
            return;
        }
        QTimer::singleShot(0, this, [this] { runStep(0); });
    });
}

void Runner::open() {
    auto registered = findWindow(script_.open);
    if (!registered) {
        throw ScriptError(0, "open", "unknown window \"" + script_.open + "\"");
    }
    OpenRequest request{script_.open, registered->second, script_.proof, script_.files, script_.size};
    // Kept in the session because finish() still needs the opener's finish and afterOutput hooks.
    session_.opened() = registered->first.opener(request);
    QWidget* window = session_.opened().window;
    // An opener may declare that it has no window; the steps are then played all the same.
    if (!window && session_.opened().windowless) return;
    if (!window) throw ScriptError(0, "open", "\"" + script_.open + "\" did not open a window");
    if (script_.size) window->resize(*script_.size);
    if (!window->isVisible()) window->show();
    window->raise();
    window->activateWindow();
}

void Runner::runStep(size_t index) {
    if (stopped_) return;
    // Delivers events that earlier steps have posted, so this step acts on their results.
    QCoreApplication::sendPostedEvents();
    if (index >= script_.steps.size()) {
        finish();
        return;
    }
    const Step& step = script_.steps[index];
    const Action next = resumeAt(index + 1);
    try {
        const std::string& kind = step.kind;
        if (kind == "click" || kind == "doubleClick" || kind == "rightClick") {
            runClick(step);
        } else if (kind == "type") {
            runType(step);
        } else if (kind == "key") {
            runKey(step);
        } else if (kind == "select") {
            runSelect(step);
        } else if (kind == "check") {
            runCheck(step);
        } else if (kind == "drop") {
            runDrop(step);
        } else if (kind == "drag") {
            runDrag(step);
        } else if (kind == "answer") {
            runAnswer(step);
        } else if (kind == "chooseFiles") {
            runChooseFiles(step);
        } else if (kind == "menu") {
            runMenu(step);
        } else if (kind == "wait") {
            // The fraction is dropped: 250.7 waits 250 ms.
            QTimer::singleShot(int(step.body["wait"].get<double>()), this, [this, index] { runStep(index + 1); });
        } else if (kind == "screenshot") {
            sequence(step, {[this, step] { runScreenshot(step); }}, next);
        } else if (kind == "dump") {
            sequence(step, {[this, step] { runDump(step); }}, next);
        } else if (kind == "save") {
            sequence(step, {[this, step] { runSave(step); }}, next);
        }
    } catch (const ScriptError& error) {
        // Catches only what a step throws before returning here. Work resumed from a timer runs
        // outside this try, which is why awaitTarget() and sequence() report failures themselves.
        failLater(step, error.what());
    }
}

void Runner::finish() {
    if (stopped_) return;
    auto print = [this] {
        if (stopped_) return;
        // Set before writing, so the document is printed once and a late failure cannot change the
        // outcome.
        stopped_ = true;
        const std::string text = json_text::dump(session_.output(), 2);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        // The document is already flushed, so an error here is reported but the status stays 0.
        if (session_.opened().afterOutput) {
            try {
                session_.opened().afterOutput();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "knui: after the output: %s\n", error.what());
            }
        }
        QCoreApplication::exit(0);
    };
    if (session_.opened().finish) {
        // After 4 steps this one gets number 5, but failLater() recognises the kind and prints
        // "knui: finish: ..." without a number.
        Step last{int(script_.steps.size()) + 1, "finish", {}};
        sequence(last, {[this] { session_.opened().finish(); }}, [this, print] { QTimer::singleShot(0, this, print); });
    } else {
        print();
    }
}

void Runner::fail(const Step& step, const std::string& message) { throw ScriptError(step.number, step.kind, message); }

// Reports instead of throwing, as timer callbacks have no caller to catch. Only the first failure
// is printed.
void Runner::failLater(const Step& step, const std::string& message) {
    if (stopped_) return;
    stopped_ = true;
    if (step.number > 0 && step.kind != "finish") {
        std::fprintf(stderr, "knui: step %d (%s): %s\n", step.number, step.kind.c_str(), message.c_str());
    } else {
        std::fprintf(stderr, "knui: %s: %s\n", step.kind.c_str(), message.c_str());
    }
    std::fflush(stderr);
    QCoreApplication::exit(1);
}

// The first search is made at once, and "then" runs inside the try, so its exceptions fail the
// step too. The limit counts pauses, not the time spent searching: were the poll 50 ms and the
// wait 1000 ms, attempt 20 would be the last.
void Runner::awaitTarget(const Step& step, const TargetSpec& spec, std::function<void(const Hit&)> then, int attempt) {
    if (stopped_) return;
    try {
        if (auto hit = findTarget(session_.windows(), spec)) {
            hit->reveal();
            then(*hit);
            return;
        }
        if (attempt * pollMilliseconds >= targetWaitMilliseconds) fail(step, "no target " + spec.describe());
    } catch (const ScriptError& error) {
        failLater(step, error.what());
        return;
    } catch (const std::exception& error) {
        failLater(step, error.what());
        return;
    }
    // Copies step, spec and then, since the caller's references may be gone when the timer fires.
    QTimer::singleShot(pollMilliseconds, this, [=, this] { awaitTarget(step, spec, then, attempt + 1); });
}

// With actions A and B, A normally returns, the guard is deleted unfired and B is queued. If A
// blocks in a modal dialog's loop, the guard fires there and B runs while A is still on the stack,
// so B can answer the dialog.
void Runner::sequence(const Step& step, std::vector<Action> actions, Action then) {
    if (stopped_) return;
    if (actions.empty()) {
        then();
        return;
    }
    auto rest = std::make_shared<std::vector<Action>>(actions.begin() + 1, actions.end());
    auto continued = std::make_shared<bool>(false);
    auto proceed = [this, step, rest, then, continued] {
        if (*continued) return;
        *continued = true;
        sequence(step, std::move(*rest), then);
    };
    // Fires only when the action enters a nested event loop.
    QPointer<QTimer> guard = new QTimer(this);
    guard->setSingleShot(true);
    connect(guard, &QTimer::timeout, this, proceed);
    guard->start(0);
    try {
        actions.front()();
    } catch (const ScriptError& error) {
        delete guard;
        failLater(step, error.what());
        return;
    } catch (const std::exception& error) {
        delete guard;
        failLater(step, error.what());
        return;
    }
    delete guard;
    // False when the guard never fired. If it did, the rest has already been started, and queuing
    // it again would run it twice.
    if (!*continued) {
        *continued = true;
        QTimer::singleShot(0, this, [this, step, rest, then] { sequence(step, std::move(*rest), then); });
    }
}

// Goes through a timer rather than a direct call, so a long script does not deepen the stack and
// the current step returns first.
Runner::Action Runner::resumeAt(size_t index) {
    return [this, index] { QTimer::singleShot(0, this, [this, index] { runStep(index); }); };
}

}  // namespace kn::knui
