#pragma once
// The font compiler actor: every compile of a project style's source goes through it. A request
// for a source whose compile of the same file is running joins that compile and marks one rerun
// (however many such requests come); a request of another file waits for the running compile and
// then compiles its own. At most `slots` compiler processes run at once; a request that cannot be
// compiled (no compiler, a font-file source, a missing source) fails before it takes a slot.
// Callers block on their own thread (a pool job) while their compile runs.
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <stop_token>
#include <unordered_map>

#include "app/fontc/fontc_job.hpp"
#include "app/foundation/async_semaphore.hpp"

namespace kn {

class FontcCompilerActor {
public:
    // Runs one job with the executable (runProcess, or a fake in tests).
    using Runner = std::function<void(const FontcJob&, const std::filesystem::path&, std::stop_token)>;

    // The larger of 2 and a quarter of the processors.
    static int defaultSlotCount();

    FontcCompilerActor(std::optional<std::filesystem::path> executable, int slotCount, Runner runner = runProcess);

    // The live binary of the request's source once a compile of it has succeeded; throws the
    // compile's error (FontcError, CancellationError, file-system errors).
    url::Url compile(const FontcCompileRequest& request, std::stop_token stop = {});
    std::optional<FontcCompileRequest> lastCompiledRequest(const FontSourceIdentity& source) const;
    // Callers blocked right now: joined to a running compile, waiting for another file's compile of
    // their source, or waiting for a slot.
    int blockedCallerCount() const { return blocked_.load(); }

private:
    struct Blocked;
    struct Flight {
        std::shared_future<url::Url> result;
        FontcCompileRequest request;
    };
    url::Url startCompile(const FontSourceIdentity& source, std::unique_lock<std::mutex>& lock, std::stop_token stop);
    url::Url performCompile(const FontcCompileRequest& request, std::stop_token stop);

    const std::optional<std::filesystem::path> executable_;
    const Runner runner_;
    AsyncSemaphore slots_;
    std::atomic<int> blocked_{0};
    mutable std::mutex mutex_;
    std::unordered_map<FontSourceIdentity, Flight> inFlight_;
    std::unordered_set<FontSourceIdentity> rerunRequested_;
    std::unordered_map<FontSourceIdentity, FontcCompileRequest> latestRequest_;
    std::unordered_map<FontSourceIdentity, FontcCompileRequest> lastCompiledRequest_;
};

// The compiler the proof fonts use, over the actor: install it at start-up with
// FontcCompiler::setShared(std::make_shared<ActorFontCompiler>(...)). Each compile is a job of its
// own on `target` (a concurrent executor), so the proof fonts' compiles share the actor's slots,
// joins and reruns with the export's compiles instead of queueing behind one another.
class ActorFontCompiler final : public FontcCompiler {
public:
    ActorFontCompiler(Executor& target, std::shared_ptr<FontcCompilerActor> actor)
        : FontcCompiler(target), target_(target), actor_(std::move(actor)) {}
    ~ActorFontCompiler() override { stop_.request_stop(); }
    const std::shared_ptr<FontcCompilerActor>& actor() const { return actor_; }

    void compile(FontcCompileRequest request, Completion completion) override;
    std::optional<FontcCompileRequest> lastCompiledRequest(const FontSourceIdentity& source) const override {
        return actor_->lastCompiledRequest(source);
    }

protected:
    url::Url build(const FontcCompileRequest& request, std::stop_token stop) override {
        return actor_->compile(request, stop);
    }

private:
    Executor& target_;
    std::stop_source stop_;
    std::shared_ptr<FontcCompilerActor> actor_;
};

// Installs the compiler of fontc (found with fontcExecutable()) as the shared one.
void installFontcCompiler(Executor& target);

}  // namespace kn
