#pragma once
// Asks the companion plug-in for the font binaries of project styles, one request at a time: the
// request file is written, the answer file "<request id>.txt" in "Exports from Plugins" is looked
// for on every tick, then the binary "<request id>.otf|ttf" beside it is taken, and the next
// request goes out. Only files pass between the application and the plug-in.
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "app/export/export_result.hpp"
#include "app/projects/font_project_manager.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn {

class FontExporter {
public:
    class ExportProcessError : public Error {
    public:
        enum class Case { firstExportRequest, nextExportRequest };
        static ExportProcessError firstExportRequest(const std::string& message);
        static ExportProcessError nextExportRequest(const std::string& message);
        Case kind() const { return kind_; }
        const std::string& message() const { return message_; }

    private:
        ExportProcessError(Case kind, const std::string& description, std::string message);
        Case kind_;
        std::string message_;
    };

    using RequestError = FontProjectManager::ExportFailure;
    struct Outcome {
        std::vector<ExportResult> results;  // in request order
        std::vector<RequestError> requestErrors;
        bool allRequestsAnswered = false;
        // Why the wait for an answer ended without one (the editor quit, it did not answer in
        // time, the shared folder cannot take its answer); empty when every sent request was
        // answered or the export was stopped.
        std::string unanswered;
    };
    // Whether the plug-in with this ID is still known; asked from the exporter's thread on each tick.
    using PluginCheck = std::function<bool(const std::string& pluginID)>;

    // The answer file is looked for once per interval; a request unanswered after the limit ends
    // the wait.
    explicit FontExporter(Clock& clock = systemClock(), Duration interval = seconds(0.15),
                          Duration answerLimit = defaultAnswerLimit)
        : clock_(clock), interval_(interval), answerLimit_(answerLimit) {}
    // How long one request may go unanswered: an editor exports a large family well within it.
    static constexpr Duration defaultAnswerLimit = std::chrono::seconds(120);

    // Builds the requests through the manager (on its queue) and sends them. Blocking.
    Outcome exportStyles(const FontProjectManager& manager, const std::vector<FontProject::Style>& styles,
                         std::stop_token stop = {}, const PluginCheck& pluginIsActive = nullptr) const;
    // Sends requests already built, strictly one after another, and waits for each answer until the
    // stop is requested, the pending request's plug-in is no longer known or the answer limit has
    // passed. Nothing is sent when the plug-ins could not write their answers into the exports
    // folder. Blocking; run it off the main queue.
    Outcome send(const std::vector<CompanionRequest>& requests, std::vector<RequestError> requestErrors,
                 std::stop_token stop = {}, const PluginCheck& pluginIsActive = nullptr) const;

    // "Glyphs 3", "Glyphs 4" or "RoboFont".
    static std::string editorName(FontEditor editor);

private:
    Clock& clock_;
    Duration interval_;
    Duration answerLimit_;
};

// The plug-ins a manager knows, followed on the manager's queue and readable from any thread; a
// plug-in it forgets (its editor quit) stops an export waiting for it.
class CompanionPluginWatch {
public:
    explicit CompanionPluginWatch(FontProjectManager& manager);
    ~CompanionPluginWatch();
    CompanionPluginWatch(const CompanionPluginWatch&) = delete;
    CompanionPluginWatch& operator=(const CompanionPluginWatch&) = delete;

    bool isActive(const std::string& pluginID) const;
    FontExporter::PluginCheck check() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::set<std::string> active;
    };
    void refresh();
    FontProjectManager& manager_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    int observer_ = 0;
};

}  // namespace kn
