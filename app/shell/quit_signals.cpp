/*
 * Turns SIGINT and SIGTERM into a Qt signal: the handler writes the signal's number into a pipe,
 * and a notifier in the event loop calls drain(), which emits quitRequested outside the handler.
 */
#include "app/shell/quit_signals.hpp"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace kn::shell {

namespace {

int signalPipe[2] = {-1, -1};

void handleSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing else is safe in a signal handler; a full pipe already holds a request.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    // The pipe is made once and reused by later objects. If it can't be made, no handler is
    // installed. Non-blocking ends let drain() stop at an empty pipe.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::drain);
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void QuitSignals::drain() {
    unsigned char byte = 0;
    // Waiting signals join into one request carrying the last number: SIGINT (2) then SIGTERM (15)
    // emits 15 once.
    int last = 0;
    while (::read(signalPipe[0], &byte, 1) == 1) last = byte;
    if (last != 0) emit quitRequested(last);
}

}  // namespace kn::shell
