#pragma once
// The registry of running applications, shared with every process that plays one (the editor
// host among them): "$XDG_STATE_HOME/Kerniva/running-apps/<pid>.json" holds {"bundleIdentifier",
// "bundlePath", "pid", "startTime"}, the start time being field 22 of /proc/<pid>/stat. An entry is
// live while that field still reads the same; readers skip and delete the others, so a dead
// process or a reused pid never counts as running.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/native/tasks/executor.hpp"

namespace kn::desktop {

struct RunningApplication {
    std::string bundleIdentifier;
    std::filesystem::path bundlePath;
    pid_t pid = 0;
    std::string startTime;
    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// $XDG_STATE_HOME (absolute, else ~/.local/state) + "/Kerniva/running-apps".
std::filesystem::path runningAppsFolder();

// Field 22 of /proc/<pid>/stat; none when the process does not exist.
std::optional<std::string> processStartTime(pid_t pid);

// The live entries, by pid; stale and unreadable entries are deleted on the way.
std::vector<RunningApplication> runningApplications();

// Records this process as the running application with the bundle; false when the entry cannot be
// written. unregisterRunningApplication() removes this process's entry.
bool registerRunningApplication(const std::string& bundleIdentifier, const std::filesystem::path& bundlePath);
void unregisterRunningApplication();

// Tells its owner, on the owner's queue, that a running application ended: its process is gone (or
// its pid now names another process) or its entry vanished. It looks at the registry when it
// starts and then every `interval` on the queue's clock.
class ApplicationTerminationObserver : public std::enable_shared_from_this<ApplicationTerminationObserver> {
public:
    using Handler = std::function<void(const RunningApplication&)>;

    // Records the applications running now and starts looking.
    static std::shared_ptr<ApplicationTerminationObserver> start(Executor& queue, Handler handler,
                                                                Duration interval = std::chrono::milliseconds(250));
    // No handler call after this returns (on the queue).
    void stop();
    // One look now, on the calling thread (the queue's).
    void poll();

private:
    ApplicationTerminationObserver(Executor& queue, Handler handler, Duration interval);
    void scheduleNext();

    Executor& queue_;
    Handler handler_;
    Duration interval_;
    std::map<pid_t, RunningApplication> known_;
    bool stopped_ = false;
};

}  // namespace kn::desktop
