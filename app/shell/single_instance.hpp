#pragma once
// One running copy of the application per user: the first start listens on a local socket, a
// later start finds it there and hands over its files. The socket lies in the user's runtime
// folder ($XDG_RUNTIME_DIR/kerniva-instance, else /tmp/kerniva-<uid>/instance in a folder only the
// user may enter); a lock file beside it keeps two starts at once from both listening, and a
// socket left by a copy that crashed is removed.
//
// The socket is open to every process of the user, so the running copy keeps what it holds for it
// small: at most maximumConnections at once (a new one takes the place of the oldest unanswered
// one, so that a real start always gets through), at most maximumPendingBytes waiting in all, and a
// connection that has not sent its request within idleTimeout is dropped. The paths of a request
// are checked, and the files read as far as telling what they are, off the main thread.
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/shell/instance_message.hpp"

class QLocalServer;
class QLocalSocket;

namespace kn::shell {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this start listens: it is the running copy
        secondary,  // another copy answers on the socket
        alone,      // the socket cannot be used (an unsafe folder): this start runs without one
    };

    // The socket of the user's running copy.
    static std::filesystem::path socketPath();

    static constexpr int maximumConnections = 8;
    static constexpr size_t maximumPendingBytes = size_t(4) << 20;
    static constexpr int idleTimeoutMilliseconds = 5000;

    explicit SingleInstance(std::filesystem::path socket = socketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running copy unless another one answers. Call once.
    Role start();
    Role role() const { return role_; }
    const std::filesystem::path& socket() const { return socket_; }

    // As a later start: sends the files to the running copy and waits (up to the timeout) for its
    // answer; true when it answered ok. The paths it will not open, with its reasons, go to
    // `refused`.
    bool forward(const std::vector<std::filesystem::path>& files, int timeoutMilliseconds = 5000,
                 std::vector<instance_message::Refusal>* refused = nullptr);

    // The connections now waiting for their request, and the bytes they hold.
    int waitingConnections() const { return int(waiting_.size()); }
    size_t pendingBytes() const;

signals:
    // The running copy received files from a later start (none: bring the application forward).
    void openRequested(const std::vector<std::filesystem::path>& files);

private:
    struct Relay;
    void accept();
    void read(QLocalSocket* connection);
    void drop(QLocalSocket* connection);
    void answer(QPointer<QLocalSocket> connection, std::string request);

    std::filesystem::path socket_;
    Role role_ = Role::alone;
    QPointer<QLocalServer> server_;
    // Oldest first.
    std::vector<QPointer<QLocalSocket>> waiting_;
    std::shared_ptr<Relay> relay_;
};

}  // namespace kn::shell
