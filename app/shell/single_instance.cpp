#include "app/shell/single_instance.hpp"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <cstdlib>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "app/foundation/console.hpp"
#include "app/shell/instance_message.hpp"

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

bool answers(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool connected = probe.waitForConnected(1000);
    probe.abort();
    return connected;
}

}  // namespace

std::filesystem::path SingleInstance::socketPath() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && runtime[0] == '/') {
        return std::filesystem::path(runtime) / "kerniva-instance";
    }
    return std::filesystem::path("/tmp") / ("kerniva-" + std::to_string(::getuid())) / "instance";
}

SingleInstance::SingleInstance(std::filesystem::path socket, QObject* parent)
    : QObject(parent), socket_(std::move(socket)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

SingleInstance::Role SingleInstance::start() {
    if (!preparePrivateFolder(socket_.parent_path())) {
        role_ = Role::alone;
        return role_;
    }
    const QString name = QString::fromStdString(socket_.string());
    QLockFile lock(name + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000)) {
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

bool SingleInstance::forward(const std::vector<std::filesystem::path>& files, int timeoutMilliseconds) {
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
    return instance_message::isOkReply(answer.left(answer.indexOf('\n') + 1).toStdString());
}

void SingleInstance::accept() {
    while (QLocalSocket* connection = server_ ? server_->nextPendingConnection() : nullptr) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { read(connection); });
        if (connection->bytesAvailable() > 0) read(connection);
    }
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
            connection->setProperty("knDone", true);
            connection->setProperty("knBuffer", QByteArray());
            connection->write(QByteArray::fromStdString(instance_message::reply(false)));
            connection->disconnectFromServer();
            return;
        }
        connection->setProperty("knBuffer", buffer);
        return;
    }
    connection->setProperty("knBuffer", QByteArray());
    connection->setProperty("knDone", true);
    size_t dropped = 0;
    const auto files = instance_message::parseOpenRequest(std::string_view(buffer.constData(), size_t(end + 1)), &dropped);
    connection->write(QByteArray::fromStdString(instance_message::reply(files.has_value())));
    connection->flush();
    connection->disconnectFromServer();
    // A request whose every path was dropped opens nothing (and brings nothing forward).
    if (files && (!files->empty() || dropped == 0)) emit openRequested(*files);
}

}  // namespace kn::shell
