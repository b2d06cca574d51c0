/*
 * Keeps one online flag up to date from timers and, where there is one, the desktop's reachability
 * signal. Each trigger leads to read(), which picks the source of the reading and hands the result
 * to setOnline(), where the flag changes and the signal is sent. Whether a status file replaces
 * the system's readings is settled once, at construction.
 */
#include "app/preferences/ui/network.hpp"

#include <QFile>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QTimer>

namespace kn::ui {

namespace {

// The desktop's reachability monitor, loaded once for the process; null when no backend loads.
QNetworkInformation* reachabilityMonitor() {
    // The static is set on the first call, so a backend that failed to load stays null and is not
    // tried again.
    static QNetworkInformation* monitor = [] {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return (QNetworkInformation*)nullptr;
        return QNetworkInformation::instance();
    }();
    return monitor;
}

bool statusFileSaysOnline(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Trimming lets "online" with a line feed count; the comparison is case-sensitive, so "Online"
    // reads as offline.
    const QByteArray text = file.read(64).trimmed();
    return text == "online";
}

}  // namespace

Network::Network(QObject* parent) : QObject(parent), statusFile_(qEnvironmentVariable("KN_NETWORK_STATUS_FILE")) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &Network::read);
    if (!statusFile_.isEmpty()) {
        timer_->start(statusFileReadingInterval);
    } else {
        if (QNetworkInformation* monitor = reachabilityMonitor()) {
            connect(monitor, &QNetworkInformation::reachabilityChanged, this, &Network::read);
        }
        // Runs even beside a monitor, because its reachability may be Unknown and read() then has
        // to look at the interfaces.
        timer_->start(interfaceReadingInterval);
    }
    // The first reading comes from the event loop, never during construction.
    QTimer::singleShot(0, this, &Network::read);
}

bool Network::hasUsableInterface() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            // A link-local address is enough, so true does not prove that the internet can be
            // reached.
            if (!entry.ip().isLoopback() && !entry.ip().isNull()) return true;
        }
    }
    return false;
}

void Network::read() {
    if (!statusFile_.isEmpty()) {
        setOnline(statusFileSaysOnline(statusFile_));
        return;
    }
    if (QNetworkInformation* monitor = reachabilityMonitor()) {
        const auto reachability = monitor->reachability();
        if (reachability != QNetworkInformation::Reachability::Unknown) {
            // Reachability limited to the local machine or site counts as offline.
            setOnline(reachability == QNetworkInformation::Reachability::Online);
            return;
        }
    }
    setOnline(hasUsableInterface());
}

void Network::setOnline(bool online) {
    // Repeated readings stay silent. As the flag starts false, a first reading of offline emits
    // nothing either.
    if (isOnline_ == online) return;
    isOnline_ = online;
    emit isOnlineChanged(online);
}

}  // namespace kn::ui
