/*
 * Asks a companion plug-in for a snapshot of a project's unsaved state and waits for the files it
 * leaves in the exports folder. A gate per plug-in ID keeps requests from overwriting each other,
 * since they share one request file. The wait polls and blocks its thread, so the installed
 * requester looks the plug-in up on the main queue, moves the request to a worker and brings the
 * result back to the main queue for the completion.
 */
#include "app/projects/companion_request_queue.hpp"

#include <algorithm>

#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/companion_request.hpp"
#include "app/projects/font_project_manager.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/cancellation.hpp"

namespace kn {

namespace fs = std::filesystem;

CompanionRequestQueue& CompanionRequestQueue::shared() {
    static CompanionRequestQueue queue;
    return queue;
}

// The mutex guards only the map and is released before run waits on the gate, so a busy plug-in
// does not hold up the others. A gate is made at the first use of an ID with a count of 1, which
// admits one operation at a time, and stays in the map for later requests.
std::shared_ptr<AsyncSemaphore> CompanionRequestQueue::gateFor(const std::string& pluginID) {
    std::lock_guard lock(mutex_);
    auto& gate = gates_[pluginID];
    if (!gate) gate = std::make_shared<AsyncSemaphore>(1);
    return gate;
}

namespace {

// Text of nothing but whitespace gives "". For "  ok\n" the first kept index is 2 and the last is
// 3, so 3 - 2 + 1 = 2 characters remain.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void troubleshootingLine(const std::string& line) {
    if (UserDefaults::standard().boolValue("troubleshootFontPrep")) console::printLine(line);
}

}  // namespace

fs::path requestTemporaryUFOSnapshot(const FontProject::Style& style, const ActiveCompanionPlugin& plugin,
                                     std::stop_token stop, Clock& clock, UFOSnapshotTiming timing) {
    return CompanionRequestQueue::shared().run(plugin.id, stop, [&]() -> fs::path {
        // Built inside the gate, so its time is that of its turn and not of the call.
        CompanionRequest request({CompanionRequest::SaveTemporaryUFO{style.parentID}}, plugin, style);
        try {
            // No fallback here: the application's own message would appear at the answer's path,
            // and the loop below would take it for the companion's answer.
            sendCompanionRequest(request, false);
        } catch (const std::exception& error) {
            throw TemporaryUFOSnapshotError::couldNotSendRequest(error.what());
        }
        const fs::path answer = request.answerFile();
        const fs::path snapshot = companion_folders::pluginExportsFolder() / (request.id.uuidString() + ".ufo");
        // Counted from after the sending, so time spent waiting at the gate does not use up the
        // timeout.
        const TimePoint deadline = clock.now() + timing.timeout;
        while (true) {
            // The answer is the sign that the companion is done. The snapshot is looked at only
            // after it, because a snapshot without an answer may still be being written.
            if (url::fileExists(answer)) {
                std::string text;
                // An answer that cannot be read counts as empty; whether the snapshot exists then
                // decides the outcome.
                try {
                    text = trimmed(companion_folders::readRecord(answer));
                } catch (const std::exception&) {
                }
                if (!url::fileExists(snapshot)) throw TemporaryUFOSnapshotError::snapshotMissing(style.styleName, text);
                // Text next to an existing snapshot is a warning and not a failure: it is printed,
                // and the snapshot is still returned.
                if (!text.empty()) {
                    console::printLine("\u26A0\uFE0F RoboFont reported an issue while snapshotting \u201C" + style.styleName +
                                       "\u201D:\n" + text);
                    if (text.find("usedFallbackUFOApproach") != std::string::npos) {
                        report(TemporaryUFOSnapshotWarning(), ReportLevel::warning);
                        troubleshootingLine("\u26A0\uFE0F Snapshot fallback for " + style.styleName + ": " + text);
                    }
                }
                troubleshootingLine("\U0001F4F8 Snapshotted unsaved UFO " + style.styleName + " \u2192 " +
                                    snapshot.filename().string());
                return snapshot;
            }
            // Tested after the look at the files, so even a zero timeout gets one look. The
            // defaults allow about 30 / 0.15 = 200 looks.
            if (clock.now() >= deadline) throw TemporaryUFOSnapshotError::timedOut(style.styleName);
            sleepFor(timing.interval, stop, clock);
        }
    });
}

// The callbacks keep plain pointers to the manager and both executors, so all three must outlive
// the directory's use of them.
void installUFOSnapshotRequester(FontProjectManager& manager, Executor& mainQueue, Executor& background) {
    FontProjectManager* owner = &manager;
    Executor* main = &mainQueue;
    Executor* worker = &background;
    manager.directory().setPermanentInstanceIDRequester([owner, main](const std::vector<FontProject::Style>& styles) {
        main->post([owner, styles] { owner->requestPermanentInstanceIDs(styles); });
    });
    manager.directory().setSnapshotRequester([owner, main, worker](const FontProject::Style& style,
                                                                  FontProjectDirectory::SnapshotCompletion completion) {
        // The plug-in is looked up on the main queue; only values cross to the worker.
        main->post([owner, main, worker, style, completion = std::move(completion)] {
            auto found = owner->companionPlugin(style);
            // No plug-in means no request: the completion gets the error at once, already on the
            // main queue.
            if (auto* error = std::get_if<FontProjectManager::ExportRequestError>(&found)) {
                completion(std::make_exception_ptr(TemporaryUFOSnapshotError::pluginUnavailable(error->description())));
                return;
            }
            worker->post([main, style, plugin = std::get<ActiveCompanionPlugin>(found), completion] {
                UrlOrError result = std::exception_ptr();
                // Whatever is thrown is caught and passed on as a value, so that the completion is
                // called on failure too and nothing escapes into the worker.
                try {
                    result = requestTemporaryUFOSnapshot(style, plugin);
                } catch (...) {
                    result = std::current_exception();
                }
                main->post([completion, result] { completion(result); });
            });
        });
    });
}

}  // namespace kn
