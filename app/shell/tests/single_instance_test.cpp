// One running copy: the messages a later start sends, what is dropped of them, and the socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/foundation/console.hpp"
#include "app/shell/instance_message.hpp"
#include "app/shell/single_instance.hpp"
#include "tests/support/test_support.hpp"

namespace kn::shell {
namespace {

namespace fs = std::filesystem;

// Collects the console lines written while it lives. The sink is shared by the process and points
// at this object, so only one should exist at a time and it must not be moved.
struct ConsoleLines {
    std::vector<std::string> lines;
    ConsoleLines() {
        // The line is only a view, so its text is copied to outlast the call.
        console::setLineSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~ConsoleLines() { console::setLineSink(nullptr); }
};

// Runs the event loop until the future is ready.
template <class T>
T await(std::future<T>& result) {
    // The server under test answers from this thread's event loop while the client blocks on
    // another thread. Waiting for the future directly would leave both stuck, so the loop polls it
    // and processes events in between. After 10 seconds it gives up polling, and get() then blocks
    // until the result is there.
    QElapsedTimer timer;
    timer.start();
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result.get();
}

// What a client reads back after sending raw bytes.
std::string sendRaw(const fs::path& socket, const std::string& bytes) {
    // The socket is made and used in the thread that calls this function. It relies on blocking
    // waits, so that thread needs no event loop.
    QLocalSocket connection;
    connection.connectToServer(QString::fromStdString(socket.string()));
    // This text differs from every reply, so a failed connection shows up clearly in the
    // comparison.
    if (!connection.waitForConnected(5000)) return "(no connection)";
    connection.write(bytes.data(), qint64(bytes.size()));
    connection.waitForBytesWritten(5000);
    QByteArray answer;
    while (connection.waitForReadyRead(5000)) answer += connection.readAll();
    // Reading ended either because the server closed the connection or because nothing came for
    // five seconds.
    return answer.toStdString();
}

TEST(InstanceMessage, RequestsRoundTripAndBadInputIsDropped) {
    test::TemporaryFolder folder;
    const fs::path file = folder / "A.ttf";
    // The file has to exist, because parsing a request also checks its paths on disk.
    test::writeFile(file, "x");
    ConsoleLines console;

    // A request is a single line of JSON closed by a line feed. Files and folders travel in the
    // same list.
    EXPECT_EQ(instance_message::openRequest({file, folder.path()}),
              "{\"open\":[\"" + file.string() + "\",\"" + folder.path().string() + "\"]}\n");
    EXPECT_EQ(instance_message::parseOpenRequest(instance_message::openRequest({file, folder.path()})),
              (std::vector<fs::path>{file, folder.path()}));
    // An empty list is a valid request and differs from no result, which stands for a message that
    // was refused.
    EXPECT_EQ(instance_message::parseOpenRequest("{\"open\": []}"), std::vector<fs::path>{});
    EXPECT_TRUE(instance_message::isOkReply(instance_message::reply(true)));
    EXPECT_FALSE(instance_message::isOkReply(instance_message::reply(false)));
    // Only the boolean true counts as yes; a number is not converted.
    EXPECT_FALSE(instance_message::isOkReply("{\"ok\": 1}"));
    EXPECT_TRUE(console.lines.empty());

    // Messages that open nothing at all.
    for (const std::string& message : {std::string("open a.ttf"), std::string("[]"), std::string("{\"open\": \"/tmp\"}"),
                                      std::string("{\"open\": [], \"run\": \"rm\"}"), std::string("{\"close\": []}"),
                                      std::string("{\"open\": [1]}"), std::string("{\"open\": [\"/tmp\"]"),
                                      "{\"open\": [\"" + std::string(instance_message::maximumSize, 'a') + "\"]}"}) {
        // Each of these messages is refused whole: text that is not JSON, an array at the top, a
        // string in place of the list, an extra key, a wrong key, a number as a path, a missing
        // closing brace, and a message above the size limit. Clearing the lines first shows that
        // each one is reported exactly once.
        console.lines.clear();
        // The last message is longer than the size limit, so only its beginning is printed on
        // failure.
        EXPECT_FALSE(instance_message::parseOpenRequest(message).has_value()) << message.substr(0, 40);
        EXPECT_EQ(console.lines.size(), 1u) << message.substr(0, 40);
    }

    // Paths that are dropped one by one; the good one stays.
    console.lines.clear();
    // Five of the six paths are refused: a relative one, a missing file, one with "..", a device,
    // and one with a NUL character inside. The third leads to the existing file and is still
    // refused for its form. The explicit length of 8 keeps the NUL and the letter after it in the
    // string.
    const nlohmann::json paths{"A.ttf", (folder / "missing.ttf").string(), (folder.path() / ".." / folder.path().filename() / "A.ttf").string(),
                               "/dev/null", std::string("/tmp/a\0b", 8), file.string()};
    std::vector<instance_message::Refusal> refused;
    const auto parsed = instance_message::parseOpenRequest(nlohmann::json{{"open", paths}}.dump(), nullptr, &refused);
    EXPECT_EQ(parsed, std::vector<fs::path>{file});
    // One line for each refused path, none for the accepted one.
    EXPECT_EQ(console.lines.size(), 5u);
    // Each with the reason the later start prints.
    const std::string notAbsolute = "it is not an absolute path without \u201c.\u201d or \u201c..\u201d";
    // The refusals keep the order of the request.
    EXPECT_EQ(refused, (std::vector<instance_message::Refusal>{
                           {"A.ttf", notAbsolute},
                           {folder / "missing.ttf", "there is no file there"},
                           {folder.path() / ".." / folder.path().filename() / "A.ttf", notAbsolute},
                           {"/dev/null", "it is neither a file nor a folder"},
                           {std::string("/tmp/a\0b", 8), notAbsolute}}));
}

TEST(InstanceMessage, RepliesCarryTheRefusedPaths) {
    using instance_message::parseReply;
    const std::vector<instance_message::Refusal> refused{{"/x/nothere.otf", "there is no file there"}};
    // A reply without refusals is the one every version reads.
    EXPECT_EQ(instance_message::reply(true), "{\"ok\":true}\n");
    const auto reply = parseReply(instance_message::reply(true, refused));
    ASSERT_TRUE(reply.has_value());
    // A refused path does not turn the answer into a no: ok stands beside the list of what was
    // dropped.
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(reply->refused, refused);
    EXPECT_TRUE(instance_message::isOkReply(instance_message::reply(true, refused)));
    for (const std::string& line : {std::string("{\"ok\": true, \"run\": 1}"), std::string("{\"ok\": true, \"refused\": 1}"),
                                    std::string("{\"ok\": true, \"refused\": [{\"path\": 1, \"reason\": \"\"}]}"),
                                    std::string("{\"refused\": []}"), std::string("ok")}) {
        // A reply is read strictly. An unknown key, a value of the wrong type or a missing ok
        // makes the whole reply unreadable, not just the part concerned.
        EXPECT_FALSE(parseReply(line).has_value()) << line;
    }
}

TEST(SingleInstance, SecondStartHandsItsFilesToTheFirst) {
    test::TemporaryFolder runtime;
    const fs::path socket = runtime / "kerniva-instance";
    const fs::path file = runtime / "A.ttf";
    test::writeFile(file, "x");

    // A socket left behind by a copy that crashed is no running copy.
    test::writeFile(socket, "");
    SingleInstance first(socket);
    EXPECT_EQ(first.start(), SingleInstance::Role::primary);
    std::vector<std::vector<fs::path>> received;
    // Connected before any client sends, so no request can be missed.
    QObject::connect(&first, &SingleInstance::openRequested, [&](const std::vector<fs::path>& files) { received.push_back(files); });

    SingleInstance second(socket);
    EXPECT_EQ(second.start(), SingleInstance::Role::secondary);
    // Forwarding blocks until the first copy replies, and that copy works in this thread's event
    // loop, so the call has to run on another thread.
    auto forwarded = std::async(std::launch::async, [&] { return second.forward({file}); });
    EXPECT_TRUE(await(forwarded));
    // A start without files still sends a request, which arrives as an empty list.
    auto raised = std::async(std::launch::async, [&] { return second.forward({}); });
    EXPECT_TRUE(await(raised));
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<std::vector<fs::path>>{{file}, {}}));

    // Bad messages are answered no and open nothing.
    ConsoleLines console;
    auto garbage = std::async(std::launch::async, [&] { return sendRaw(socket, "{\"open\": \"x\"}\n"); });
    EXPECT_EQ(await(garbage), "{\"ok\":false}\n");
    auto relative = std::async(std::launch::async, [&] { return sendRaw(socket, "{\"open\": [\"A.ttf\"]}\n"); });
    // A path it will not open is answered with why.
    EXPECT_EQ(await(relative), instance_message::reply(true, {{"A.ttf", "it is not an absolute path without \u201c.\u201d or \u201c..\u201d"}}));
    // This message has no line feed. It is refused because it passes the size limit, without
    // waiting for the end of a line.
    auto huge = std::async(std::launch::async, [&] { return sendRaw(socket, std::string(instance_message::maximumSize + 10, ' ')); });
    EXPECT_EQ(await(huge), "{\"ok\":false}\n");
    QCoreApplication::processEvents();
    // Still the two requests from before. The relative path was answered with ok, but with nothing
    // left to open no signal was sent, unlike for the request that was empty from the start.
    EXPECT_EQ(received.size(), 2u);
    // One line for each of the three bad messages.
    EXPECT_EQ(console.lines.size(), 3u);
}

TEST(SingleInstance, IdleConnectionsAreFewBoundedAndDroppedWhileARealStartGetsThrough) {
    test::TemporaryFolder runtime;
    const fs::path socket = runtime / "kerniva-instance";
    const fs::path file = runtime / "A.ttf";
    test::writeFile(file, "x");
    SingleInstance first(socket);
    ASSERT_EQ(first.start(), SingleInstance::Role::primary);
    std::vector<std::vector<fs::path>> received;
    QObject::connect(&first, &SingleInstance::openRequested, [&](const std::vector<fs::path>& files) { received.push_back(files); });

    // Another process of the user opens 20 connections that send 1 MiB - 1 bytes and no line feed.
    constexpr int idle = 20;
    // Holds the client thread, and with it the connections, until the server has been seen to drop
    // them. Otherwise the count could fall to zero because the client hung up.
    std::promise<void> release;
    auto held = std::async(std::launch::async, [&, done = release.get_future()]() mutable {
        std::vector<std::unique_ptr<QLocalSocket>> connections;
        // One byte below the limit and without a line feed, so each message is neither too large
        // nor complete and the server has to keep waiting for more.
        const QByteArray bytes(qsizetype(instance_message::maximumSize - 1), '[');
        int opened = 0;
        for (int i = 0; i < idle; ++i) {
            auto connection = std::make_unique<QLocalSocket>();
            connection->connectToServer(QString::fromStdString(socket.string()));
            // A connection that is not accepted is skipped, so fewer than 20 may be counted as
            // opened.
            if (!connection->waitForConnected(5000)) continue;
            connection->write(bytes);
            connection->waitForBytesWritten(2000);
            connections.push_back(std::move(connection));
            ++opened;
        }
        done.wait();
        return opened;
    });
    QElapsedTimer timer;
    timer.start();
    size_t mostHeld = 0;
    int mostWaiting = 0;
    // The thread cannot finish before it is released, so this loop ends when the server holds its
    // maximum of connections or after three seconds. The peaks are recorded on the way, since a
    // look at the end alone could miss them.
    while (held.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && timer.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        mostHeld = std::max(mostHeld, first.pendingBytes());
        mostWaiting = std::max(mostWaiting, first.waitingConnections());
        if (first.waitingConnections() == SingleInstance::maximumConnections) break;
    }
    EXPECT_LE(mostWaiting, SingleInstance::maximumConnections);
    EXPECT_LE(mostHeld, SingleInstance::maximumPendingBytes);

    // A real start still gets its files through.
    SingleInstance second(socket);
    // The idle connections are still held open by their client here, so the request has to get
    // past them.
    auto forwarded = std::async(std::launch::async, [&] { return second.forward({file}); });
    EXPECT_TRUE(await(forwarded));
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<std::vector<fs::path>>{{file}}));

    // Connections that send no request are dropped after a few seconds.
    timer.restart();
    // The limit is three times the idle timeout, which leaves room for a slow machine without
    // letting the test hang.
    while (first.waitingConnections() > 0 && timer.elapsed() < 3 * SingleInstance::idleTimeoutMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        mostHeld = std::max(mostHeld, first.pendingBytes());
    }
    EXPECT_EQ(first.waitingConnections(), 0);
    // Dropping a connection must also give back the bytes it had sent.
    EXPECT_EQ(first.pendingBytes(), 0u);
    EXPECT_LE(mostHeld, SingleInstance::maximumPendingBytes);
    // Has to come before the wait below, because the thread returns only after this signal.
    release.set_value();
    // At least one connection was really made; without any, the checks above would prove nothing.
    EXPECT_GT(await(held), 0);
}

TEST(SingleInstance, SocketLiesInTheRuntimeFolderElseInAPrivateOne) {
    {
        // The variable is set for this block only, so the next case starts without it.
        test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", "/run/user/1234"};
        EXPECT_EQ(SingleInstance::socketPath(), fs::path("/run/user/1234/kerniva-instance"));
    }
    // Without a value the variable is removed, which leads to the fallback: a folder whose name
    // carries the user's ID, so users do not share one.
    test::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", std::nullopt};
    EXPECT_EQ(SingleInstance::socketPath(), fs::path("/tmp/kerniva-" + std::to_string(::getuid()) + "/instance"));

    // A folder that others may write into is not used.
    test::TemporaryFolder folder;
    fs::create_directories(folder / "open");
    fs::permissions(folder / "open", fs::perms::all);
    SingleInstance shared(folder / "open" / "instance");
    // The copy still runs, but as neither first nor second: it does not share a socket in such a
    // folder.
    EXPECT_EQ(shared.start(), SingleInstance::Role::alone);
    // A missing folder is made for the user alone.
    SingleInstance fresh(folder / "private" / "instance");
    EXPECT_EQ(fresh.start(), SingleInstance::Role::primary);
    // The mask keeps just the read, write and execute bits. They must equal the owner's exactly,
    // so group and others have no access.
    EXPECT_EQ(fs::status(folder / "private").permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace kn::shell
