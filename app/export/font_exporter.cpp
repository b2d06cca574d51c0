/*
 * Sends export requests to the font editors' plug-ins one at a time and polls for the answer file
 * of each, taking the font that lies beside it. An answer with a font triggers the next request; a
 * missing font, a quit editor, a timeout, a failed send or a stop ends the run with the results so
 * far. CompanionPluginWatch mirrors the manager's active plug-in ids behind a mutex, so the
 * polling thread can ask whether an editor is still there without touching the manager.
 */
#include "app/export/font_exporter.hpp"

#include <glib.h>

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <map>

#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/files/file_io.hpp"

namespace kn {

namespace fs = std::filesystem;

// The case's number becomes the error code, so reordering the cases changes the reported codes.
// The description carries the full text with its heading, while message_ keeps the bare cause.
FontExporter::ExportProcessError::ExportProcessError(Case kind, const std::string& description, std::string message)
    : Error("FontExporter.ExportProcessError", static_cast<int64_t>(kind), description),
      kind_(kind),
      message_(std::move(message)) {}

FontExporter::ExportProcessError FontExporter::ExportProcessError::firstExportRequest(const std::string& message) {
    return ExportProcessError(Case::firstExportRequest, "Error sending first export request.\n" + message, message);
}

FontExporter::ExportProcessError FontExporter::ExportProcessError::nextExportRequest(const std::string& message) {
    return ExportProcessError(Case::nextExportRequest,
                              "Sending the next export request failed to even create a fallback result file.\n" + message,
                              message);
}

std::string FontExporter::editorName(FontEditor editor) {
    switch (editor) {
        case FontEditor::glyphs3: return "Glyphs 3";
        case FontEditor::glyphs4: return "Glyphs 4";
        case FontEditor::robofont4: return "RoboFont";
    }
    // Reached just for a value outside the enum. The switch has no default, which lets the
    // compiler warn when a new editor is not handled.
    return "";
}

namespace {

// The time of day in the locale's time style.
std::string timeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // strftime returns 0 when the text doesn't fit and leaves the buffer unspecified, so an empty
    // string is returned then.
    return std::strftime(text, sizeof text, "%X", &local) ? std::string(text) : std::string();
}

void printSent(const CompanionRequest& request) {
    console::printLine("\t" + timeOfDay() + "\t \u2197 Sent request " + request.id.uuidString() + " to " +
                       FontExporter::editorName(request.plugin.type));
}

// The answer as UTF-8 text; none when it cannot be read or is not UTF-8.
std::optional<std::string> readAnswer(const fs::path& file) {
    try {
        std::string text = companion_folders::readRecord(file);
        // With an explicit length, a zero byte inside the text also fails the check. An empty
        // answer passes and comes back as an empty string, not as none.
        if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Why the plug-ins cannot put their answers and fonts into the folder; none when they can.
std::optional<std::string> unwritableExportsFolder(const fs::path& folder, FontEditor editor) {
    std::error_code error;
    // The error code overload doesn't throw; a lookup that fails, or a plain file at this path, is
    // reported as a missing folder.
    const bool exists = fs::is_directory(folder, error);
    // Creating files in a folder takes both write and search permission.
    if (exists && ::access(folder.c_str(), W_OK | X_OK) == 0) return std::nullopt;
    const std::string why = exists ? " can\u2019t be written to" : " is missing";
    return "The folder \u201c" + url::tildeAbbreviatedPath(folder) + "\u201d" + why + ", so " +
           FontExporter::editorName(editor) + " has nowhere to put the fonts it exports.";
}

std::string wholeSeconds(Duration duration) {
    // Rounds to the nearest second: 9.6 becomes "10" and 0.4 becomes "0".
    return std::to_string(static_cast<long long>(std::llround(std::chrono::duration<double>(duration).count())));
}

}  // namespace

// Reads the manager and then waits for the answers on the same thread, so the caller is blocked
// for the whole export.
FontExporter::Outcome FontExporter::exportStyles(const FontProjectManager& manager, const std::vector<FontProject::Style>& styles,
                                                 std::stop_token stop, const PluginCheck& pluginIsActive) const {
    auto [requests, failures] = manager.exportRequests(styles);
    return send(requests, std::move(failures), stop, pluginIsActive);
}

// Results are in request order and cover a leading part of the requests. With three requests whose
// second answer has no font, there are two results, the third request is never sent and
// allRequestsAnswered is false.
FontExporter::Outcome FontExporter::send(const std::vector<CompanionRequest>& requests, std::vector<RequestError> requestErrors,
                                         std::stop_token stop, const PluginCheck& pluginIsActive) const {
    console::printLine(std::to_string(requests.size()) + " requests...");
    std::vector<fs::path> answers;
    answers.reserve(requests.size());
    for (const auto& request : requests) answers.push_back(request.answerFile());
    const std::string extension = currentFontExportFormat() == FontExportFormat::ttf ? ".ttf" : ".otf";

    Outcome outcome;
    // Stored before the first return, so the early ends report these errors too.
    outcome.requestErrors = std::move(requestErrors);
    // Must come before the uses of front() below, which is undefined on an empty vector.
    if (requests.empty()) return outcome;
    if (auto why = unwritableExportsFolder(companion_folders::pluginExportsFolder(), requests.front().plugin.type)) {
        console::printLine(*why);
        outcome.unanswered = *why;
        return outcome;
    }

    try {
        sendCompanionRequest(requests.front(), false);
    } catch (const std::exception& error) {
        console::printLine(std::string("Error sending first export request. ") + error.what());
        // A first request that can't be sent still gets a result, without a font but with the
        // fallback message as its report, so the caller has something to show for it.
        outcome.results.emplace_back(std::nullopt, companionRequestFallbackMessage(), requests.front());
        report(ExportProcessError::firstExportRequest(error.what()), ReportLevel::error);
        return outcome;
    }
    printSent(requests.front());
    std::string awaiting = "Awaiting:\n\t";
    for (size_t i = 0; i < answers.size(); ++i) awaiting += (i ? "\n\t" : "") + answers[i].filename().string();
    console::printLine(awaiting + "\n");

    // Requests are answered in order, so the pending one is the first without a result.
    size_t pending = 0;
    // The limit counts from the latest send, not from the start: with a limit of 30 seconds, three
    // requests may take about 90 in all.
    TimePoint sent = clock_.now();
    const auto styleName = [](const CompanionRequest& request) {
        return request.fontStyle ? "\u201c" + request.fontStyle->styleName + "\u201d" : std::string("the font");
    };
    // Here pending equals the number of results, and the request at that index has been sent.
    while (pending < requests.size() && !stop.stop_requested()) {
        const CompanionRequest& request = requests[pending];
        // The file is looked for before the editor and the clock are checked, so an answer written
        // just before the editor quit or the limit passed still counts.
        if (!url::fileExists(answers[pending])) {
            // An editor that quit never answers: stop waiting for it.
            if (pluginIsActive && !pluginIsActive(request.plugin.id)) {
                console::printLine("The plug-in of " + editorName(request.plugin.type) +
                                   " is gone; no answer will come for request " + request.id.uuidString() + ".");
                outcome.unanswered = editorName(request.plugin.type) + " quit before it exported " + styleName(request) + ".";
                break;
            }
            if (clock_.now() - sent >= answerLimit_) {
                outcome.unanswered = editorName(request.plugin.type) + " didn\u2019t answer the request to export " +
                                     styleName(request) + " within " + wholeSeconds(answerLimit_) +
                                     " seconds.";
                console::printLine(outcome.unanswered + " Request " + request.id.uuidString() + ".");
                break;
            }
            // A stop ends the wait with the results so far.
            if (!clock_.sleepUntil(clock_.now() + interval_, stop)) break;
            continue;
        }
        console::printLine("\t" + timeOfDay() + "\t \u2198 Received result from " + answers[pending].filename().string());
        fs::path binary = answers[pending];
        // The font shares the answer's name apart from the extension, as "A1.txt" and "A1.ttf"
        // would. It is looked for once, so the plug-in has to finish the font before its answer
        // appears.
        binary.replace_extension(extension);
        const std::optional<std::string> text = readAnswer(answers[pending]);
        outcome.results.emplace_back(url::fileExists(binary) ? std::optional<url::Url>(binary) : std::nullopt, text, request);
        ++pending;
        // An answer without a font ends the run. Its result, with any report text, is already
        // stored, and the later requests are not sent.
        if (!outcome.results.back().fontBinaryFile) break;
        if (pending == requests.size()) {
            console::printLine("Completed all requests.");
            break;
        }
        try {
            sendCompanionRequest(requests[pending], true);
            sent = clock_.now();
            printSent(requests[pending]);
        } catch (const std::exception& error) {
            // Unlike a failed first send, this adds no result; the failure goes to the error
            // reporter and shows in the outcome as fewer results than requests.
            report(ExportProcessError::nextExportRequest(error.what()), ReportLevel::error);
            break;
        }
    }
    // Counts answers, not fonts: it is also true when the last request was answered without a
    // font.
    outcome.allRequestsAnswered = outcome.results.size() == requests.size();
    return outcome;
}

// Fills the set before observing, so the check is right from the start. The observer captures this
// object's address, so the watch must stay in place until its destructor removes the observer.
CompanionPluginWatch::CompanionPluginWatch(FontProjectManager& manager) : manager_(manager) {
    refresh();
    observer_ = manager_.observe([this](FontProjectManager::Published property) {
        if (property == FontProjectManager::Published::companionPlugins) refresh();
    });
}

CompanionPluginWatch::~CompanionPluginWatch() { manager_.removeObserver(observer_); }

void CompanionPluginWatch::refresh() {
    std::set<std::string> active;
    for (const auto& [id, plugin] : manager_.companionPlugins()) active.insert(id);
    // The new set is built before locking, so the polling thread is held up just for the swap.
    std::lock_guard lock(state_->mutex);
    state_->active = std::move(active);
}

bool CompanionPluginWatch::isActive(const std::string& pluginID) const {
    std::lock_guard lock(state_->mutex);
    return state_->active.count(pluginID) > 0;
}

// The function shares the state and not the watch itself, so it may outlive the watch; it then
// keeps answering from the last set of ids.
FontExporter::PluginCheck CompanionPluginWatch::check() const {
    return [state = state_](const std::string& pluginID) {
        std::lock_guard lock(state->mutex);
        return state->active.count(pluginID) > 0;
    };
}

}  // namespace kn
