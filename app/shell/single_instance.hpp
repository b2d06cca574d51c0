#pragma once
// One running copy of the application per user: the first start listens on a local socket, a
// later start finds it there and hands over its files. The socket lies in the user's runtime
// folder ($XDG_RUNTIME_DIR/kerniva-instance, else /tmp/kerniva-<uid>/instance in a folder only the
// user may enter); a lock file beside it keeps two starts at once from both listening, and a
// socket left by a copy that crashed is removed.
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <vector>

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

    explicit SingleInstance(std::filesystem::path socket = socketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running copy unless another one answers. Call once.
    Role start();
    Role role() const { return role_; }
    const std::filesystem::path& socket() const { return socket_; }

    // As a later start: sends the files to the running copy and waits (up to the timeout) for its
    // answer; true when it answered ok.
    bool forward(const std::vector<std::filesystem::path>& files, int timeoutMilliseconds = 5000);

signals:
    // The running copy received files from a later start (none: bring the application forward).
    void openRequested(const std::vector<std::filesystem::path>& files);

private:
    void accept();
    void read(QLocalSocket* connection);

    std::filesystem::path socket_;
    Role role_ = Role::alone;
    QPointer<QLocalServer> server_;
};

}  // namespace kn::shell
