/*
 * Keeps a folder with one JSON entry per running application, named after its process ID, and
 * reports when such applications end. Since the system reuses process IDs, an entry counts as live
 * only if its recorded start time matches the one in /proc. Listing the applications also deletes
 * stale entries, so reading changes the folder. The observer builds on that listing: it polls on
 * the executor and compares each result with the one before.
 */
#include "platform/native/desktop/running_applications.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/files/paths.hpp"

namespace kn::desktop {

namespace fs = std::filesystem;

fs::path runningAppsFolder() {
    fs::path stateHome;
    // A relative or empty XDG_STATE_HOME is ignored, so the folder never depends on the current
    // directory.
    if (const char* value = std::getenv("XDG_STATE_HOME"); value && value[0] == '/') stateHome = value;
    else stateHome = paths::homeFolder() / ".local" / "state";
    return stateHome / "Kerniva" / "running-apps";
}

// The start time stays text, because it is only ever compared for equality. None means that the
// process is gone or its record cannot be read.
std::optional<std::string> processStartTime(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    const std::string stat = text.str();
    // The command name (field 2) is in parentheses and may hold blanks and parentheses itself.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Searching from the end copes with names such as "a) b": in "42 (a) b) S 1" the last
    // parenthesis leaves "S 1", so S is field 3 and 1 is field 4. Counting therefore starts at 3,
    // and field 22 is the start time.
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; fields >> field; ++number) {
        if (number == 22) return field;
    }
    return std::nullopt;
}

namespace {

std::optional<pid_t> pidOfEntryName(const std::string& name) {
    // "1234.json" has 9 characters, which leaves the 4 digits "1234"; a bare ".json" is refused.
    if (name.size() <= 5 || name.substr(name.size() - 5) != ".json") return std::nullopt;
    const std::string digits = name.substr(0, name.size() - 5);
    // Nine digits reach at most 999,999,999, which fits a 32-bit number, so the conversion below
    // cannot overflow.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<pid_t>(std::stol(digits));
}

std::optional<RunningApplication> readEntry(const fs::path& path) {
    try {
        const auto entry = json_text::parse(files::readRegularFile(path, uint64_t(1) << 20));
        if (!entry.is_object()) return std::nullopt;
        // A missing key gives a null value, which then fails the type check below just like a
        // value of the wrong type.
        const auto& pid = entry.value("pid", nlohmann::json());
        const auto& startTime = entry.value("startTime", nlohmann::json());
        const auto& identifier = entry.value("bundleIdentifier", nlohmann::json());
        const auto& bundlePath = entry.value("bundlePath", nlohmann::json());
        if (!pid.is_number_integer() || !startTime.is_string() || !identifier.is_string() || !bundlePath.is_string())
            return std::nullopt;
        return RunningApplication{identifier.get<std::string>(), bundlePath.get<std::string>(), pid.get<pid_t>(),
                                  startTime.get<std::string>()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Removes the entry and the editor host's inbox of the same pid, never following a link.
void removeStale(const fs::path& folder, pid_t pid) {
    // Errors are ignored, as the files may be absent already, for instance when another process
    // cleaned up first.
    std::error_code ignored;
    fs::remove(folder / (std::to_string(pid) + ".json"), ignored);
    fs::remove_all(folder / (std::to_string(pid) + ".inbox"), ignored);
}

}  // namespace

std::vector<RunningApplication> runningApplications() {
    const fs::path folder = runningAppsFolder();
    std::vector<RunningApplication> live;
    std::error_code error;
    // A missing folder sets error at once and gives an empty list. An error midway ends the loop
    // but keeps the entries found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto pid = pidOfEntryName(it->path().filename().string());
        if (!pid) continue;
        auto entry = readEntry(it->path());
        // Stale means unreadable, naming a different process ID than its file name, or not
        // matching the start time in /proc. A process that has ended has no start time, and none
        // is unequal to any text. Files whose names are no process ID are left alone.
        if (!entry || entry->pid != *pid || processStartTime(*pid) != entry->startTime) {
            removeStale(folder, *pid);
            continue;
        }
        live.push_back(std::move(*entry));
    }
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return live;
}

// Fails if the process cannot read its own start time, because runningApplications would discard
// an entry without one. The bundle path is made absolute, since readers may have another current
// directory, and normalised: /opt/a/../b is stored as /opt/b.
bool registerRunningApplication(const std::string& bundleIdentifier, const fs::path& bundlePath) {
    const pid_t pid = getpid();
    const auto startTime = processStartTime(pid);
    if (!startTime) return false;
    const nlohmann::json entry{{"bundleIdentifier", bundleIdentifier},
                               {"bundlePath", fs::absolute(bundlePath).lexically_normal().string()},
                               {"pid", pid},
                               {"startTime", *startTime}};
    try {
        fs::create_directories(runningAppsFolder());
        // A half-written entry must not become visible, because a reader in another process would
        // fail to parse it and delete it as stale.
        files::writeFileAtomically(runningAppsFolder() / (std::to_string(pid) + ".json"), json_text::dump(entry));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void unregisterRunningApplication() {
    std::error_code ignored;
    fs::remove(runningAppsFolder() / (std::to_string(getpid()) + ".json"), ignored);
}

ApplicationTerminationObserver::ApplicationTerminationObserver(Executor& queue, Handler handler, Duration interval)
    : queue_(queue), handler_(std::move(handler)), interval_(interval) {}

std::shared_ptr<ApplicationTerminationObserver> ApplicationTerminationObserver::start(Executor& queue, Handler handler,
                                                                                    Duration interval) {
    std::shared_ptr<ApplicationTerminationObserver> observer(
        new ApplicationTerminationObserver(queue, std::move(handler), interval));
    // The applications running now form the baseline. They are not announced, but their end will
    // be.
    for (auto& application : runningApplications()) observer->known_[application.pid] = std::move(application);
    // Done here and not in the constructor, because weak_from_this works only once a shared_ptr
    // owns the object.
    observer->scheduleNext();
    return observer;
}

// A task already posted still runs once, sees the flag and returns without posting another.
void ApplicationTerminationObserver::stop() { stopped_ = true; }

void ApplicationTerminationObserver::scheduleNext() {
    // The task holds only a weak reference, so letting go of the last shared_ptr ends the polling
    // too. The next task is posted after the poll has finished, so the pause between polls is the
    // interval plus the time a poll takes.
    std::weak_ptr<ApplicationTerminationObserver> weak = weak_from_this();
    queue_.postAfter(interval_, [weak] {
        auto self = weak.lock();
        if (!self || self->stopped_) return;
        self->poll();
        self->scheduleNext();
    });
}

// An application that starts and ends between two polls is never seen and so never reported.
void ApplicationTerminationObserver::poll() {
    if (stopped_) return;
    std::map<pid_t, RunningApplication> now;
    for (auto& application : runningApplications()) now[application.pid] = std::move(application);
    std::vector<RunningApplication> ended;
    for (const auto& [pid, application] : known_) {
        auto still = now.find(pid);
        // A reused process ID counts as an end: if 100 was known with start time 5000 and now has
        // 9000, the old application is reported and the new one becomes known.
        if (still == now.end() || still->second.startTime != application.startTime) ended.push_back(application);
    }
    // The new state is stored before the handlers run, so an end is not reported again by a later
    // poll.
    known_ = std::move(now);
    for (const auto& application : ended) {
        // Checked before each call, because a handler may itself call stop, after which the
        // remaining ends go unreported.
        if (stopped_) return;
        handler_(application);
    }
}

}  // namespace kn::desktop
