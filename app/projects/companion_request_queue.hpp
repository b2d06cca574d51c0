#pragma once
// Requests that must not overlap at one editor instance (its request file holds one request) pass
// a gate per plug-in ID: one operation at a time per plug-in, in arrival order; different plug-ins
// run in parallel. The UFO snapshot of a project's unsaved state is asked for through it: the
// companion writes "<request id>.ufo" and the answer "<request id>.txt" into "Exports from Plugins".
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "app/foundation/async_semaphore.hpp"
#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/font_project.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/foundation/error_reporter.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/tasks/clock.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class FontProjectManager;

// The companion plug-in made the UFO snapshot the slower fallback way (its answer contains
// "usedFallbackUFOApproach"). No message of its own.
struct TemporaryUFOSnapshotWarning : Error, WithoutOwnMessage {
    TemporaryUFOSnapshotWarning() : Error("TemporaryUFOSnapshotWarning", 0, "usedFallbackUFOApproach") {}
};

class CompanionRequestQueue {
public:
    static CompanionRequestQueue& shared();

    // Waits (blocking, cancellable through the token) for the plug-in's gate, runs the operation and
    // opens the gate again, whether the operation returned or threw.
    template <class F>
    auto run(const std::string& pluginID, std::stop_token stop, F operation) -> decltype(operation()) {
        auto gate = gateFor(pluginID);
        gate->wait(stop);
        struct Release {
            std::shared_ptr<AsyncSemaphore> gate;
            ~Release() { gate->signal(); }
        } release{gate};
        return operation();
    }
    std::shared_ptr<AsyncSemaphore> gateFor(const std::string& pluginID);

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<AsyncSemaphore>> gates_;
};

struct UFOSnapshotTiming {
    Duration timeout = seconds(30);
    Duration interval = seconds(0.15);
};

// Asks the plug-in for a snapshot of the style's project and waits for its answer (blocking; run
// it off the main queue). The snapshot exists on return and the caller owns it and its answer.
// Throws TemporaryUFOSnapshotError or CancellationError.
std::filesystem::path requestTemporaryUFOSnapshot(const FontProject::Style& style, const ActiveCompanionPlugin& plugin,
                                                  std::stop_token stop = {}, Clock& clock = systemClock(),
                                                  UFOSnapshotTiming timing = {});

// Makes the manager's directory answer snapshot requests: the plug-in is found on the main queue,
// the request and the wait run on `background`, and the completion is called on the main queue.
// The directory's requests to make instance IDs permanent go to the manager on the main queue.
void installUFOSnapshotRequester(FontProjectManager& manager, Executor& mainQueue, Executor& background);

}  // namespace kn
