#pragma once
// Whether the computer has a usable network path now. Each owner makes its own monitor (the start
// window checks for updates again when the network comes back; the update notice tells the user
// when they are offline). isOnline is false until the first reading, which arrives from the event
// loop shortly after the monitor is made, and then follows every change; it changes only on the
// main thread.
//
// The readings: the desktop's reachability (QNetworkInformation) where a backend loads and knows,
// else, every 5 seconds, whether an interface is up with an address that is not a loopback one.
// KN_NETWORK_STATUS_FILE names a file whose text "online" or "offline" replaces the readings (read
// every 0.25 seconds; any other text or no file reads as offline), for tests and demonstrations.
#include <QObject>
#include <QString>

class QTimer;

namespace kn::ui {

class Network : public QObject {
    Q_OBJECT
public:
    static constexpr int interfaceReadingInterval = 5000;  // milliseconds
    static constexpr int statusFileReadingInterval = 250;

    explicit Network(QObject* parent = nullptr);

    bool isOnline() const { return isOnline_; }

    // Whether an interface is up and running with an address that is not a loopback one.
    static bool hasUsableInterface();

signals:
    void isOnlineChanged(bool isOnline);

private:
    void read();
    void setOnline(bool online);

    QString statusFile_;
    QTimer* timer_ = nullptr;
    bool isOnline_ = false;
};

}  // namespace kn::ui
