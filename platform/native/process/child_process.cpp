/*
 * Starts a program with posix_spawn, gathers its output on a reader thread and turns its end into
 * an exit status or a signal number. The calling thread waits for the end in two steps, first
 * seeing the exit without reaping, then reaping, so that signals can still be sent in between. A
 * stop request runs a callback that sends SIGTERM and starts a timer thread for SIGKILL; the mutex
 * and the exited flag keep these in step with the waiting thread.
 */
#include "platform/native/process/child_process.hpp"

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/native/process/pipe.hpp"

extern char** environ;

namespace kn::process {

ChildResult runChild(const std::vector<std::string>& arguments, std::stop_token stop) {
    if (arguments.empty()) throw std::invalid_argument("runChild: no program");
    std::vector<std::string> storage = arguments;
    std::vector<char*> argv;
    for (auto& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);

    Pipe output;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    output.readEnd() = ends[0];
    output.writeEnd() = ends[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Both pipe ends are close-on-exec, but the copies made by dup2 are not, so the program keeps
    // the pipe only as descriptors 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, output.writeEnd(), 1);
    posix_spawn_file_actions_adddup2(&actions, output.writeEnd(), 2);
    pid_t pid = 0;
    const bool searched = arguments[0].find('/') == std::string::npos;
    const int spawned = searched ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                                 : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::system_error(spawned, std::generic_category(), arguments[0]);
    // While this copy stays open, read cannot report the pipe's end. The -1 keeps the destructor
    // of Pipe from closing the same number twice.
    close(output.writeEnd());
    output.writeEnd() = -1;

    ChildResult result;
    // Reads until the pipe's end, or, once the child has been reaped, until nothing more is waiting
    // in it: a grandchild that keeps the pipe open does not hold the caller.
    std::atomic<bool> reaped = false;
    std::thread reader([&result, &reaped, fd = output.readEnd()] {
        char buffer[65536];
        while (true) {
            pollfd ready{fd, POLLIN, 0};
            // Loaded before the poll: when it is already true, an empty poll proves that all the
            // child wrote has been read. Loaded afterwards, output written between the two steps
            // could be lost.
            const bool done = reaped.load();
            const int polled = poll(&ready, 1, done ? 0 : 100);
            if (polled < 0 && errno == EINTR) continue;
            if (polled == 0) {
                if (done) break;
                continue;
            }
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            result.output.append(buffer, static_cast<size_t>(got));
        }
    });

    // The child is signalled only while it has not been reaped, so its pid never names another
    // process by then.
    std::mutex mutex;
    std::condition_variable ended;
    bool exited = false;
    std::thread killer;
    {
        std::stop_callback onStop(stop, [&] {
            std::lock_guard lock(mutex);
            if (exited || killer.joinable()) return;
            kill(pid, SIGTERM);
            killer = std::thread([&] {
                std::unique_lock lock(mutex);
                // The wait releases the mutex, so the main thread can set exited and end the wait
                // early.
                if (!ended.wait_for(lock, std::chrono::seconds(2), [&] { return exited; })) kill(pid, SIGKILL);
            });
        });
        siginfo_t info{};
        // WNOWAIT leaves the ended child as a zombie, which keeps its pid reserved until waitpid
        // below.
        while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        {
            std::lock_guard lock(mutex);
            exited = true;
        }
        ended.notify_all();
    }
    // Leaving the block above destroyed the stop callback, which waits for a callback running on
    // another thread, so killer no longer changes here.
    if (killer.joinable()) killer.join();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
    reader.join();
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace kn::process
