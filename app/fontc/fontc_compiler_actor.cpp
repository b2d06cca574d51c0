/*
 * Runs font compiles so that a source has at most one in flight. compile() takes the mutex, then
 * joins, waits, or passes the held lock to startCompile(), which publishes a shared future,
 * compiles unlocked and loops while a rerun is marked. performCompile() makes the checks, takes a
 * slot and calls the runner. The maps and the rerun set are touched only under the mutex, which is
 * released before each blocking wait. ActorFontCompiler posts these blocking calls to an executor
 * and reports through a completion.
 */
#include "app/fontc/fontc_compiler_actor.hpp"

#include <algorithm>
#include <thread>

namespace kn {

// Counts a caller as blocked while it lives.
struct FontcCompilerActor::Blocked {
    explicit Blocked(std::atomic<int>& count) : count_(count) { ++count_; }
    ~Blocked() { --count_; }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;
    std::atomic<int>& count_;
};

int FontcCompilerActor::defaultSlotCount() {
    // 16 processors give 4; 6 give 6 / 4 = 1, raised to 2, as is the 0 reported when the count is
    // unknown.
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()) / 4);
}

FontcCompilerActor::FontcCompilerActor(std::optional<std::filesystem::path> executable, int slotCount, Runner runner)
    : executable_(std::move(executable)), runner_(std::move(runner)), slots_(std::max(0, slotCount)) {}

url::Url FontcCompilerActor::compile(const FontcCompileRequest& request, std::stop_token stop) {
    const FontSourceIdentity& source = request.source;
    std::unique_lock lock(mutex_);
    latestRequest_.insert_or_assign(source, request);
    while (true) {
        auto flight = inFlight_.find(source);
        if (flight == inFlight_.end()) break;
        // Copied because the entry may be replaced or erased once the lock is dropped; the
        // shared_future keeps the result reachable.
        const Flight running = flight->second;
        if (running.request.sourceURL == request.sourceURL) {
            // Joins the running compile; one more compile follows it for the newest request.
            rerunRequested_.insert(source);
            const Blocked blocked(blocked_);
            lock.unlock();
            return running.result.get();
        }
        {
            const Blocked blocked(blocked_);
            lock.unlock();
            // Uses wait(), not get(), so the other file's failure isn't thrown to this caller.
            running.result.wait();
        }
        lock.lock();
        // Stored again because another caller may have overwritten it meanwhile; the loop then
        // checks for a newly started compile.
        latestRequest_.insert_or_assign(source, request);
    }
    return startCompile(source, lock, stop);
}

url::Url FontcCompilerActor::startCompile(const FontSourceIdentity& source, std::unique_lock<std::mutex>& lock,
                                          std::stop_token stop) {
    url::Url held;
    while (true) {
        auto latest = latestRequest_.find(source);
        if (latest == latestRequest_.end()) throw FontcError::unsupportedSource(source);
        // Read anew each round, so a rerun takes the newest stored request.
        const FontcCompileRequest request = latest->second;
        std::promise<url::Url> promise;
        inFlight_.insert_or_assign(source, Flight{promise.get_future().share(), request});
        lock.unlock();
        try {
            held = performCompile(request, stop);
        } catch (...) {
            promise.set_exception(std::current_exception());
            lock.lock();
            inFlight_.erase(source);
            throw;
        }
        promise.set_value(held);
        lock.lock();
        lastCompiledRequest_.insert_or_assign(source, request);
        // Three joiners in round one leave one mark, so one more round runs. They return with
        // round one's result, while the caller running this loop stays until a round ends
        // unmarked.
        if (rerunRequested_.erase(source) == 0) break;
    }
    inFlight_.erase(source);
    return held;
}

url::Url FontcCompilerActor::performCompile(const FontcCompileRequest& request, std::stop_token stop) {
    if (!executable_) throw FontcError::executableNotFound();
    const auto job = FontcJob::make(request);
    if (!job) throw FontcError::unsupportedSource(request.source);
    if (!url::fileExists(request.sourceURL)) throw FontcError::sourceMissing(request.sourceURL);
    {
        const Blocked blocked(blocked_);
        // Stands outside the try below: if the wait throws, no slot was taken and none may be
        // signalled.
        slots_.wait(stop);
    }
    try {
        runner_(*job, *executable_, stop);
    } catch (...) {
        slots_.signal();
        throw;
    }
    slots_.signal();
    return job->liveBinaryURL;
}

std::optional<FontcCompileRequest> FontcCompilerActor::lastCompiledRequest(const FontSourceIdentity& source) const {
    std::lock_guard lock(mutex_);
    auto found = lastCompiledRequest_.find(source);
    if (found == lastCompiledRequest_.end()) return std::nullopt;
    return found->second;
}

void ActorFontCompiler::compile(FontcCompileRequest request, Completion completion) {
    // Captures the actor and a stop token instead of `this`, so a queued job can outlive this
    // object, whose destructor requests the stop.
    target_.post([actor = actor_, stop = stop_.get_token(), request = std::move(request),
                  completion = std::move(completion)] {
        try {
            completion(actor->compile(request, stop));
        } catch (...) {
            completion(std::current_exception());
        }
    });
}

void installFontcCompiler(Executor& target) {
    // A missing executable still installs a compiler; its compiles then throw executableNotFound.
    // `target` is kept by reference and must outlive it.
    auto actor = std::make_shared<FontcCompilerActor>(fontcExecutable(), FontcCompilerActor::defaultSlotCount());
    FontcCompiler::setShared(std::make_shared<ActorFontCompiler>(target, std::move(actor)));
}

}  // namespace kn
