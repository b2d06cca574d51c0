/*
 * Runs a program to its end or to a deadline on the calling thread alone, with one poll loop
 * serving a separate pipe for each output stream. The loop ends when both streams have closed, the
 * time is up or poll fails; the program is then killed if it timed out, and reaped in every case.
 * Failure to create the pipes or to start the program comes back as a Result with started false.
 */
#include "platform/native/process/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "platform/native/process/pipe.hpp"

extern char** environ;

namespace kn::process {

Result run(const std::vector<std::string>& arguments, const Options& options) {
    if (arguments.empty()) throw std::invalid_argument("process::run needs a program");
    Result result;
    Pipe out, err;
    if (::pipe2(out.fds, O_CLOEXEC) != 0 || ::pipe2(err.fds, O_CLOEXEC) != 0) return result;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers refer to the caller's strings, which outlive the spawn; the cast only satisfies
    // the char* signature.
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], 2);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without closing these copies the loop would never read an end of file.
    Pipe::closeEnd(out.fds[1]);
    Pipe::closeEnd(err.fds[1]);
    if (spawned != 0) return result;
    result.started = true;

    const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
    std::array<pollfd, 2> polls{pollfd{out.fds[0], POLLIN, 0}, pollfd{err.fds[0], POLLIN, 0}};
    std::array<std::string*, 2> sinks{&result.standardOutput, &result.standardError};
    std::array<char, 65536> buffer{};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Part milliseconds are cut off, so 0.6 ms left counts as 0 and ends the loop as a
        // timeout.
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        const int ready = ::poll(polls.data(), polls.size(), static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < polls.size(); ++i) {
            if (polls[i].fd < 0 || polls[i].revents == 0) continue;
            const ssize_t n = ::read(polls[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                // With a limit of 10, 8 bytes held and 5 read, room is 2 and 3 bytes are dropped.
                // The inner min keeps the unsigned subtraction from wrapping.
                const std::size_t room = options.maxOutputBytes - std::min(options.maxOutputBytes, sinks[i]->size());
                sinks[i]->append(buffer.data(), std::min(room, static_cast<std::size_t>(n)));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // poll skips negative descriptors, so the other stream keeps its index; the Pipe
                // still owns and closes the real one.
                polls[i].fd = -1;
                --open;
            }
        }
    }
    // The program has not been reaped yet, so pid still names it.
    if (result.timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace kn::process
