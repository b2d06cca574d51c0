/*
 * Records a crash in two stages that meet in a file: the crashing run writes one prepared line,
 * and a following start reads it back as an event. start() takes the options, collects the files
 * of earlier runs, installs the handlers with a fresh file and then reports the newest crash. The
 * handlers share one process-wide state, filled beforehand because they may neither allocate nor
 * lock. An flock tells the file of a running process from those of ended runs. Collected crash
 * lines wait in memory for settleCrashEvents, whereas errors and feedback go straight to the
 * spool.
 */
#include "app/preferences/crash_reporter.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/preferences/report_sender.hpp"
#include "app/preferences/reporting_configuration.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* crashRecordExtension = ".crash";

// "2026-12-17T17:09:50Z"
std::string isoTime(std::time_t seconds) {
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string nowText() { return isoTime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())); }

// --- The crash handlers' state, prepared at start so that a handler only writes.

struct PreparedCrashRecord {
    int signal = 0;
    std::string prefix;  // {"id": ..., "type": ..., "value": ..., "build": ..., "time":
};

struct CrashHandlerState {
    int fd = -1;
    std::filesystem::path file;
    std::vector<PreparedCrashRecord> records;
    PreparedCrashRecord terminateRecord;
    // Must not be resized once sigaltstack has its address: the kernel keeps that pointer, and
    // growth would move the buffer.
    std::vector<char> alternateStack;
    bool installed = false;
};

// The handlers may call this because installCrashHandlers has already made the state; the first
// call allocates, which a signal handler must not do.
CrashHandlerState& handlerState() {
    static CrashHandlerState* state = new CrashHandlerState;  // lives until the process ends
    return *state;
}

// Never set back to 0, so one process writes at most one record: the handler that exchanges first
// wins, and a fault in another thread finds 1 and writes nothing.
std::atomic<int> handlingCrash{0};
std::mutex handlerInstallMutex;

// Writes with write(2) only: async-signal-safe.
void writeCrashBytes(int fd, const char* data, size_t size) {
    // A short write goes on from where it stopped: with 5 of 12 bytes written, 7 remain. EINTR is
    // retried; other failures give up, and a line left without its newline is ignored by
    // collectEndedRuns.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            return;
        }
        data += written;
        size -= size_t(written);
    }
}

void writeCrashRecord(const PreparedCrashRecord& record) {
    const int fd = handlerState().fd;
    if (fd < 0) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char digits[24];
    size_t count = 0;
    unsigned long long seconds = now.tv_sec > 0 ? static_cast<unsigned long long>(now.tv_sec) : 0;
    // Digits fill the buffer from its end, without the formatting functions that are not
    // async-signal-safe. For 305 the loop stores 5, 0 and 3 at indexes 23, 22 and 21, count
    // becomes 3, and the text starts at 24 - 3 = 21. The do form still gives one digit for 0.
    do {
        digits[sizeof digits - 1 - count++] = char('0' + seconds % 10);
        seconds /= 10;
    } while (seconds > 0 && count < sizeof digits);
    writeCrashBytes(fd, record.prefix.data(), record.prefix.size());
    writeCrashBytes(fd, digits + sizeof digits - count, count);
    writeCrashBytes(fd, "}\n", 2);
}

void restoreDefaultAction(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void handleCrashSignal(int signal) {
    // A second fault while a crash is handled ends the process with that fault.
    restoreDefaultAction(signal);
    if (handlingCrash.exchange(1) == 0) {
        for (const auto& record : handlerState().records) {
            if (record.signal == signal) writeCrashRecord(record);
        }
    }
    // Delivered with the default action once the handler returns (the signal is blocked here).
    ::raise(signal);
}

void handleTerminate() {
    if (handlingCrash.exchange(1) == 0) writeCrashRecord(handlerState().terminateRecord);
    // With the default action back, the abort below does not enter handleCrashSignal, so the
    // std::terminate record stands alone.
    restoreDefaultAction(SIGABRT);
    std::abort();
}

// Does the allocation and JSON escaping ahead of a crash, leaving an open object that
// writeCrashRecord completes with the seconds and a brace.
PreparedCrashRecord prepareRecord(int signal, const std::string& id, const std::string& type, const std::string& value,
                                  const std::string& build) {
    OrderedJson start{{"id", id}, {"type", type}, {"value", value}, {"build", build}};
    std::string text = json_text::dump(start);
    text.pop_back();  // the closing brace: the time follows
    return {signal, text + ",\"time\":"};
}

std::string buildText() {
    std::string text = appVersion().value_or("");
    // Version 2.5 with build 242 gives "2.5 (242)"; without a version the parentheses fall away
    // and the text is "242".
    if (const auto& build = buildVersion()) text += (text.empty() ? "" : " (") + *build + (text.empty() ? "" : ")");
    return text.empty() ? "unknown" : text;
}

// Installs the handlers, recording into a new file of the folder that this process holds locked
// (a later start leaves the file of a running process alone).
void installCrashHandlers(const std::filesystem::path& folder) {
    std::lock_guard lock(handlerInstallMutex);
    auto& state = handlerState();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // One identifier names the file and goes into each prepared record; since at most one record
    // is written per run, it can serve as the event's identifier.
    const std::string id = Uuid::random().uuidString();
    const auto file = folder / (id + crashRecordExtension);
    // O_CLOEXEC matters for the lock as well: an flock lasts while any descriptor of the open file
    // remains, so a program started by this process could otherwise keep the file looking held
    // after this run ends.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        console::printLine("Crash reporting could not prepare its record in " + folder.string() + ": " + std::strerror(errno));
        return;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    const std::string build = buildText();
    std::vector<PreparedCrashRecord> records;
    for (const auto& handled : CrashReporter::handledSignals()) {
        records.push_back(prepareRecord(handled.number, id, handled.name, handled.description, build));
    }
    const auto terminateRecord = prepareRecord(SIGABRT, id, "std::terminate", "Uncaught exception", build);

    // Handlers stay away from the state while it is replaced.
    for (const auto& handled : CrashReporter::handledSignals()) restoreDefaultAction(handled.number);
    const int previousFd = state.fd;
    const auto previousFile = state.file;
    state.fd = fd;
    state.file = file;
    state.records = std::move(records);
    state.terminateRecord = terminateRecord;
    // After an earlier start in this process its file is still open. If empty it is removed here;
    // if it has content, closing it releases the lock and a later start can collect it.
    if (previousFd >= 0) {
        struct stat status {};
        if (::fstat(previousFd, &status) == 0 && status.st_size == 0) std::filesystem::remove(previousFile, error);
        ::close(previousFd);
    }
    if (state.alternateStack.empty()) {
        // Handlers run on a stack of their own, so that a stack overflow is recorded too.
        state.alternateStack.resize(std::max<size_t>(SIGSTKSZ, 64 * 1024));
        stack_t stack{};
        stack.ss_sp = state.alternateStack.data();
        stack.ss_size = state.alternateStack.size();
        ::sigaltstack(&stack, nullptr);
    }
    for (const auto& handled : CrashReporter::handledSignals()) {
        struct sigaction action {};
        action.sa_handler = handleCrashSignal;
        sigemptyset(&action.sa_mask);
        // SA_NODEFER is left out, so the signal stays blocked during its handler and raise() there
        // takes effect only after the return.
        action.sa_flags = SA_ONSTACK;
        ::sigaction(handled.number, &action, nullptr);
    }
    std::set_terminate(handleTerminate);
    state.installed = true;
}

std::shared_ptr<CrashReporter>& sharedCrashReporter() {
    static std::shared_ptr<CrashReporter> reporter;
    return reporter;
}
std::mutex sharedCrashReporterMutex;

}  // namespace

// Drives both the prepared records and the installed handlers, so a signal added here gets both.
// Each number may appear only once, since handleCrashSignal writes every record that matches.
const std::vector<CrashReporter::HandledSignal>& CrashReporter::handledSignals() {
    static const std::vector<HandledSignal> signals{{SIGSEGV, "SIGSEGV", "Segmentation fault"},
                                                    {SIGBUS, "SIGBUS", "Bus error"},
                                                    {SIGILL, "SIGILL", "Illegal instruction"},
                                                    {SIGFPE, "SIGFPE", "Floating point exception"},
                                                    {SIGABRT, "SIGABRT", "Aborted"}};
    return signals;
}

CrashReporter::CrashReporter(std::filesystem::path folder, std::optional<std::string> endpoint)
    : folder_(std::move(folder)), events_(folder_ / "events.jsonl") {
    if (endpoint && !endpoint->empty()) {
        sender_ = std::make_unique<ReportSender>(events_, *endpoint);
        events_.setAppendObserver([sender = sender_.get()] { sender->wake(); });
    }
}

// Defined here because ReportSender is an incomplete type in the header, and the unique_ptr needs
// the full type to delete it.
CrashReporter::~CrashReporter() = default;

// The caller gets no share of ownership: once setShared has put another reporter in place, this
// reference is valid only while someone else still owns the old one.
CrashReporter& CrashReporter::shared() {
    std::lock_guard lock(sharedCrashReporterMutex);
    auto& reporter = sharedCrashReporter();
    if (!reporter) {
        const auto configuration = reporting::Configuration::current();
        reporter = std::make_shared<CrashReporter>(configuration.crashesFolder, configuration.crashEndpoint);
    }
    return *reporter;
}

void CrashReporter::setShared(std::shared_ptr<CrashReporter> reporter) {
    std::lock_guard lock(sharedCrashReporterMutex);
    sharedCrashReporter() = std::move(reporter);
}

void CrashReporter::start(const std::function<void(CrashReporterOptions&)>& configure) {
    CrashReporterOptions options;
    if (configure) configure(options);
    options_ = std::move(options);
    auto crashes = collectEndedRuns();
    installCrashHandlers(folder_);
    // Runs last, when the handlers are in place, so a crash inside the callback is recorded too.
    if (!crashes.empty() && options_.onCrashedLastRun) options_.onCrashedLastRun(crashes.back());
}

std::vector<CrashEvent> CrashReporter::collectEndedRuns() {
    struct Found {
        std::filesystem::file_time_type time;
        CrashEvent event;
    };
    std::vector<Found> found;
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty range instead of an
    // exception, as on a first start.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const auto& file = entry.path();
        if (file.extension() != crashRecordExtension || !entry.is_regular_file(error)) continue;
        // O_NOFOLLOW refuses a symbolic link, which is_regular_file would have followed. An flock
        // belongs to the open file and not to the process, so on a second start in one process
        // this fresh descriptor also fails to lock the current handlers' file.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A record that another process holds belongs to a run that has not ended.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        std::string content;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() < 65536) content.append(buffer, size_t(got));
        ::close(fd);
        // The time is read while the file still exists. Removal comes before parsing, so a damaged
        // record is dropped once rather than met again at each start.
        const auto time = entry.last_write_time(error);
        std::filesystem::remove(file, error);
        // The first complete line: a later one can only come from a fault while handling.
        const auto end = content.find('\n');
        if (end == std::string::npos) continue;  // a run that ended normally
        try {
            const auto record = json_text::parse(content.substr(0, end));
            CrashEvent event;
            event.id = record.at("id").get<std::string>();
            event.exceptions = std::vector<CrashEvent::Exception>{
                {record.at("type").get<std::string>(), record.at("value").get<std::string>()}};
            OrderedJson line{{"kind", "crash"},
                             {"id", event.id},
                             {"time", isoTime(std::time_t(record.at("time").get<int64_t>()))},
                             {"build", record.at("build").get<std::string>()},
                             {"exceptions", OrderedJson::array({{{"type", event.exceptions->front().type},
                                                                 {"value", event.exceptions->front().value}}})}};
            {
                // Nothing of a crash leaves before the user has answered the question about it.
                std::lock_guard lock(heldMutex_);
                heldCrashLines_.push_back(json_text::dump(line));
            }
            found.push_back({time, std::move(event)});
        } catch (const std::exception& failure) {
            console::printLine("An unreadable crash record was dropped: " + std::string(failure.what()));
        }
    }
    // Directory order is arbitrary; start() takes back() as the newest, which this ascending order
    // by write time provides.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
    std::vector<CrashEvent> events;
    for (auto& each : found) events.push_back(std::move(each.event));
    return events;
}

void CrashReporter::settleCrashEvents(bool send) noexcept {
    std::vector<std::string> lines;
    {
        // The lines are taken out under the lock and appended after its release, so heldMutex_ is
        // not held during the spool's work. A later call swaps out an empty list.
        std::lock_guard lock(heldMutex_);
        lines.swap(heldCrashLines_);
    }
    if (!send) return;
    for (const auto& line : lines) events_.append(line);
}

size_t CrashReporter::heldCrashEventCount() const {
    std::lock_guard lock(heldMutex_);
    return heldCrashLines_.size();
}

std::string CrashReporter::captureError(const ErrorReport& report) noexcept {
    try {
        const std::string id = Uuid::random().uuidString();
        // An explicit object, so that an empty context is written as {} and not as null.
        OrderedJson errorInfo(OrderedJson::value_t::object);
        for (const auto& [key, value] : report.context) errorInfo[key] = value;
        OrderedJson contexts{{"errorInfo", errorInfo}};
        if (!report.additionalInfo.empty()) {
            OrderedJson additional(OrderedJson::value_t::object);
            for (const auto& [key, value] : report.additionalInfo) additional[key] = value;
            contexts["additionalInfo"] = additional;
        }
        OrderedJson line{{"kind", "error"},
                         {"id", id},
                         {"time", nowText()},
                         {"level", std::string(reportLevelName(report.level))},
                         {"domain", report.domain},
                         {"code", report.code},
                         {"message", report.description},
                         {"contexts", contexts}};
        events_.append(json_text::dumpReplacingInvalid(line));
        return id;
    } catch (...) {
        // An empty identifier tells the caller that building or appending the event threw; leaving
        // a noexcept method by exception would end the process.
        return {};
    }
}

void CrashReporter::captureFeedback(const UserFeedback& feedback) noexcept {
    try {
        // A missing name is written as null, so the key is present in each feedback line.
        OrderedJson line{{"kind", "feedback"},
                         {"eventID", feedback.associatedEventID},
                         {"message", feedback.message},
                         {"name", feedback.name ? OrderedJson(*feedback.name) : OrderedJson(nullptr)},
                         {"email", feedback.email}};
        events_.append(json_text::dumpReplacingInvalid(line));
    } catch (...) {
    }
}

}  // namespace kn
