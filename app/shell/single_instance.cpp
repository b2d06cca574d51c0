#include "app/shell/single_instance.hpp"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/foundation/console.hpp"
#include "app/shell/instance_message.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::shell {

namespace {

// The socket's folder: made for the user alone when missing; an existing one must be a folder of
// the user's (not a link) that no one else may write into.
bool preparePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (!error) ::chmod(folder.c_str(), 0700);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0022) != 0) {
        console::printLine("Cannot use the folder " + folder.string() + " for the running copy's socket.");
        return false;
    }
    return true;
}

// Held while a start finds out whether it is the first copy: a lock on a file beside the socket,
// which the system lets go of when the process ends, however it ends. Nothing is written into the
// file, so taking it waits on no disk (Qt's QLockFile writes the process's identity into its file
// and flushes it), and no lock is ever left behind to age.
class StartLock {
public:
    explicit StartLock(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {}
    ~StartLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

    bool tryLock(std::chrono::milliseconds timeout) {
        if (fd_ < 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    int fd_;
};

bool answers(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool connected = probe.waitForConnected(1000);
    probe.abort();
    return connected;
}

}  // namespace

// Hands the outcome of work done off the main thread back to the instance, unless it has gone.
struct SingleInstance::Relay {
    std::mutex mutex;
    QObject* target = nullptr;

    void deliver(std::function<void()> job) {
        std::lock_guard lock(mutex);
        // A queued call to an object deleted before it runs is dropped by Qt.
        if (target) QMetaObject::invokeMethod(target, std::move(job), Qt::QueuedConnection);
    }
    void close() {
        std::lock_guard lock(mutex);
        target = nullptr;
    }
};

std::filesystem::path SingleInstance::socketPath() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && runtime[0] == '/') {
        return std::filesystem::path(runtime) / "kerniva-instance";
    }
    return std::filesystem::path("/tmp") / ("kerniva-" + std::to_string(::getuid())) / "instance";
}

SingleInstance::SingleInstance(std::filesystem::path socket, QObject* parent)
    : QObject(parent), socket_(std::move(socket)) {}

SingleInstance::~SingleInstance() {
    if (relay_) relay_->close();
    if (server_) server_->close();
}

SingleInstance::Role SingleInstance::start() {
    if (!preparePrivateFolder(socket_.parent_path())) {
        role_ = Role::alone;
        return role_;
    }
    const QString name = QString::fromStdString(socket_.string());
    auto lockFile = socket_;
    lockFile += ".lock";
    StartLock lock(lockFile);
    if (!lock.tryLock(std::chrono::seconds(10))) {
        console::printLine("Another start holds " + socket_.string() + ".lock; running without a single-instance socket.");
        role_ = Role::alone;
        return role_;
    }
    if (answers(name)) {
        role_ = Role::secondary;
        return role_;
    }
    // A socket that nobody answers was left by a copy that ended without closing it.
    QLocalServer::removeServer(name);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        console::printLine("Cannot listen on " + socket_.string() + ": " + server->errorString().toStdString());
        delete server;
        role_ = Role::alone;
        return role_;
    }
    server_ = server;
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    role_ = Role::primary;
    return role_;
}

bool SingleInstance::forward(const std::vector<std::filesystem::path>& files, int timeoutMilliseconds,
                             std::vector<instance_message::Refusal>* refused) {
    if (refused) refused->clear();
    QLocalSocket connection;
    connection.connectToServer(QString::fromStdString(socket_.string()));
    if (!connection.waitForConnected(timeoutMilliseconds)) return false;
    const std::string request = instance_message::openRequest(files);
    connection.write(request.data(), qint64(request.size()));
    if (!connection.waitForBytesWritten(timeoutMilliseconds)) return false;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < 1024) {
        if (!connection.waitForReadyRead(timeoutMilliseconds)) break;
        answer += connection.readAll();
    }
    connection.disconnectFromServer();
    const auto reply = instance_message::parseReply(answer.left(answer.indexOf('\n') + 1).toStdString());
    if (!reply || !reply->ok) return false;
    if (refused) *refused = reply->refused;
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* connection = server_ ? server_->nextPendingConnection() : nullptr) {
        std::erase_if(waiting_, [](const QPointer<QLocalSocket>& each) { return each.isNull(); });
        // The oldest waiting connection makes room: a start that sends its request at once always
        // gets through, however many connections stand idle.
        while (int(waiting_.size()) >= maximumConnections) drop(waiting_.front());
        waiting_.emplace_back(connection);
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { read(connection); });
        QTimer::singleShot(idleTimeoutMilliseconds, connection, [this, connection] {
            if (!connection->property("knDone").toBool()) drop(connection);
        });
        if (connection->bytesAvailable() > 0) read(connection);
    }
}

void SingleInstance::drop(QLocalSocket* connection) {
    std::erase_if(waiting_, [connection](const QPointer<QLocalSocket>& each) { return each.isNull() || each == connection; });
    connection->setProperty("knDone", true);
    connection->setProperty("knBuffer", QByteArray());
    connection->abort();
    connection->deleteLater();
}

size_t SingleInstance::pendingBytes() const {
    size_t total = 0;
    for (const auto& each : waiting_) {
        if (each) total += size_t(each->property("knBuffer").toByteArray().size());
    }
    return total;
}

void SingleInstance::read(QLocalSocket* connection) {
    // One request a connection; what follows it is not read.
    if (connection->property("knDone").toBool()) {
        connection->readAll();
        return;
    }
    auto buffer = connection->property("knBuffer").toByteArray();
    buffer += connection->readAll();
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (size_t(buffer.size()) > instance_message::maximumSize) {
            instance_message::parseOpenRequest(std::string_view(buffer.constData(), size_t(buffer.size())));
            std::erase_if(waiting_, [connection](const QPointer<QLocalSocket>& each) { return each.isNull() || each == connection; });
            connection->setProperty("knDone", true);
            connection->setProperty("knBuffer", QByteArray());
            connection->write(QByteArray::fromStdString(instance_message::reply(false)));
            connection->disconnectFromServer();
            return;
        }
        connection->setProperty("knBuffer", buffer);
        // What all waiting connections hold stays bounded: the oldest go first.
        while (pendingBytes() > maximumPendingBytes && !waiting_.empty()) drop(waiting_.front());
        return;
    }
    std::erase_if(waiting_, [connection](const QPointer<QLocalSocket>& each) { return each.isNull() || each == connection; });
    connection->setProperty("knBuffer", QByteArray());
    connection->setProperty("knDone", true);
    answer(connection, std::string(buffer.constData(), size_t(end + 1)));
}

void SingleInstance::answer(QPointer<QLocalSocket> connection, std::string request) {
    if (!relay_) {
        relay_ = std::make_shared<Relay>();
        relay_->target = this;
    }
    struct Outcome {
        std::optional<std::vector<std::filesystem::path>> files;
        size_t dropped = 0;
        std::vector<instance_message::Refusal> refused;
    };
    // The paths are checked and the files looked into off the main thread: a path may name a file
    // that makes its reader wait.
    ThreadPool::shared().post([relay = relay_, connection, request = std::move(request), this] {
        auto outcome = std::make_shared<Outcome>();
        outcome->files = instance_message::parseOpenRequest(request, &outcome->dropped, &outcome->refused);
        relay->deliver([this, connection, outcome] {
            if (connection) {
                connection->write(QByteArray::fromStdString(instance_message::reply(outcome->files.has_value(), outcome->refused)));
                connection->flush();
                connection->disconnectFromServer();
            }
            // A request whose every path was dropped opens nothing (and brings nothing forward).
            const auto& files = outcome->files;
            if (files && (!files->empty() || outcome->dropped == 0)) emit openRequested(*files);
        });
    });
}

}  // namespace kn::shell
