#pragma once
// What a child process used: a benchmark that runs a whole program measures it through this.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace kn::bench {

struct ChildUsage {
    bool succeeded = false;
    double milliseconds = 0;  // processor time, user and system
    double peakMegabytes = 0;
};

// Runs the command with its output thrown away and returns what the child used.
inline ChildUsage runMeasured(const std::vector<std::string>& arguments) {
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ChildUsage usage;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return usage;
    int status = 0;
    rusage resources{};
    if (wait4(pid, &status, 0, &resources) != pid) return usage;
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    usage.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usage.milliseconds = ms(resources.ru_utime) + ms(resources.ru_stime);
    usage.peakMegabytes = static_cast<double>(resources.ru_maxrss) / 1024;
    return usage;
}

}  // namespace kn::bench
