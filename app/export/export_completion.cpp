/*
 * Closes an export in a fixed order: it reads the current job, writes its final state, records the
 * files and runs the chosen action on success, deletes temporary PDFs and sends a summary. The
 * outcome read from the job at the start steers the later steps, so a stop by the user overrides a
 * success reported by the route. Access to the shared job goes through the onMain function, which
 * must finish its work before it returns. The helpers in export_completion turn the engine's
 * results into the summary's text values.
 */
#include "app/export/export_completion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <utility>

#include "app/export/proof_gen_job.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

namespace export_completion {

// Negative values fall under the first bound, and positive infinity passes every bound and ends in
// ">240".
std::string durationBucketLabel(double seconds) {
    // Not-a-number compares false with every bound and would otherwise be labelled ">240".
    if (std::isnan(seconds)) {
        return "nan";
    }
    static constexpr std::array<std::pair<double, const char*>, 18> bounds{{{0.25, "≤0.25"},
                                                                           {0.5, "≤0.5"},
                                                                           {1, "≤1"},
                                                                           {1.5, "≤1.5"},
                                                                           {2, "≤2"},
                                                                           {3, "≤3"},
                                                                           {4, "≤4"},
                                                                           {5, "≤5"},
                                                                           {7, "≤7"},
                                                                           {10, "≤10"},
                                                                           {15, "≤15"},
                                                                           {20, "≤20"},
                                                                           {30, "≤30"},
                                                                           {60, "≤60"},
                                                                           {90, "≤90"},
                                                                           {120, "≤120"},
                                                                           {180, "≤180"},
                                                                           {240, "≤240"}}};
    // Rounded half away from zero to tenths: 0.25 becomes 0.3, 240.04 becomes 240.
    const double tenths = std::round(seconds * 10);
    // The bounds must stay in ascending order, as the first match wins: 7.04 rounds to 7 and gives
    // "≤7", while 7.06 rounds to 7.1 and gives "≤10".
    for (const auto& [bound, label] : bounds) {
        if (tenths / 10 <= bound) return label;
    }
    return ">240";
}

RemovedGlyphs merged(const std::vector<RemovedGlyphs>& records) {
    RemovedGlyphs result;
    for (const auto& record : records) {
        for (const auto& name : record.missingGlyphs) RemovedGlyphs::insert(result.missingGlyphs, name);
        for (const auto code : record.missingCharacters) RemovedGlyphs::insert(result.missingCharacters, code);
        for (const auto& name : record.invalidlyEmptyGlyphs) RemovedGlyphs::insert(result.invalidlyEmptyGlyphs, name);
        for (const auto code : record.invalidlyEmptyCharacters) {
            RemovedGlyphs::insert(result.invalidlyEmptyCharacters, code);
        }
    }
    return result;
}

namespace {
// The separator goes before every part but the first, so an empty list gives an empty text and a
// single part stays unchanged.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}
}  // namespace

// With errors a and b in one result and c in the next, a and b stand on adjacent lines and a blank
// line separates them from c.
std::string sectionGenerationErrorsText(const std::vector<ProofGenResult>& results) {
    std::vector<std::string> texts;
    for (const auto& result : results) texts.push_back(joined(result.sectionGenerationErrors, "\n"));
    return joined(texts, "\n\n");
}

std::map<std::string, std::string> summary(const std::vector<ProofGenResult>& results, std::optional<double> elapsed,
                                           std::optional<double> fontExportDuration, size_t pdfCount) {
    std::map<std::string, std::string> values;
    // The type and the encoding mark come from the last result alone, whereas errors and removed
    // glyphs are gathered from every result.
    const ProofGenResult* last = results.empty() ? nullptr : &results.back();
    values["result type"] = last ? last->type.description() : "failure - no error provided";
    values["total duration"] = elapsed ? durationBucketLabel(*elapsed) : "?";
    // "0" covers both an export without a job and a job that recorded no font export, unlike the
    // total duration, which shows "?" without a job.
    values["fontExport duration"] = elapsed && fontExportDuration ? durationBucketLabel(*fontExportDuration) : "0";
    values["didEncodeResult"] = last && last->didEncodeResult ? "true" : "false";
    values["PDF Count"] = std::to_string(pdfCount);
    const auto errors = sectionGenerationErrorsText(results);
    values["sectionGenerationErrors"] = errors.empty() ? "none" : errors;
    std::vector<RemovedGlyphs> removed;
    for (const auto& result : results) {
        if (result.removedGlyphs) removed.insert(removed.end(), result.removedGlyphs->begin(), result.removedGlyphs->end());
    }
    // Records of all results are merged before sorting, so a character removed in several results
    // is listed once, and the order does not depend on which result came first.
    auto characters = merged(removed).invalidlyEmptyCharacters;
    std::sort(characters.begin(), characters.end());
    std::vector<std::string> hex;
    for (const auto code : characters) hex.push_back(integer::hexByteString(code));
    values["removedEmptyCharacters"] = joined(hex, " ");
    return values;
}

}  // namespace export_completion

namespace {

std::string formattedSeconds(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

// A replacement for onMain has to run its work to the end before returning: the job steps below
// capture locals by reference, and the code after them uses what they filled in.
ExportCompletion finishExport(const ExportEnd& end, const ExportCompletionEnvironment& environment) {
    Clock& clock = environment.clock ? *environment.clock : static_cast<Clock&>(systemClock());
    const auto onMain = environment.onMain ? environment.onMain : [](std::function<void()> work) { work(); };
    ExportCompletion completion;

    console::printLine("Wrapping up...");
    // Cleared before the job is looked at, so the mark goes away even when there is no job.
    UserDefaults::standard().setBool(export_completion::proofGenInProgressKey, false);

    std::optional<double> fontExportDuration;
    onMain([&] {
        const auto& job = CurrentProofGenJob::shared().job();
        // Leaving early keeps elapsed empty, which the later steps and the summary take as the
        // sign that there was no job.
        if (!job) return;
        // The status has to be read before the update below, where finish may change it.
        completion.stopped = job->status == ProofGenJob::Status::stoppedByUser;
        fontExportDuration = job->fontExportDuration;
        // The absolute value keeps the duration from turning negative if the clock was set back
        // during the export.
        completion.elapsed = std::abs(std::chrono::duration<double>(clock.now() - job->startTime).count());
    });
    const double elapsed = completion.elapsed.value_or(0);
    const bool stopped = completion.stopped;
    const bool succeeded = end.succeeded && !stopped;
    onMain([&, elapsed, succeeded, stopped] {
        CurrentProofGenJob::shared().update([&](ProofGenJob& job) {
            // A stopped job gets its duration but is never passed to finish, so its stopped status
            // remains.
            if (stopped) {
                job.totalDuration = elapsed;
                return true;
            }
            // If finish declines, the job's total duration is left as it was.
            if (!job.finish(succeeded, clock.now())) return false;
            job.totalDuration = elapsed;
            return true;
        });
    });
    if (completion.elapsed) {
        console::printLine("⏱ finished proof export process. Duration: " + formattedSeconds(elapsed) + " seconds");
    }

    if (succeeded) {
        // An environment without earlier files differs from every list, even an empty one, so the
        // first success is recorded. An unchanged list is not written again, and recordedFiles
        // then stays false.
        if (environment.lastExportedFiles != end.exportedFiles && environment.setLastExportedFiles) {
            const auto files = end.exportedFiles;
            onMain([&environment, files] { environment.setLastExportedFiles(files); });
            completion.recordedFiles = true;
        }
        const auto action = environment.afterExportAction.value_or(pdf_action::afterPDFExportAction());
        if (action != PDFActionOption::doNothing) {
            if (environment.desktop) {
                environment.desktop(action, end.exportedFiles);
            } else {
                pdf_action::perform(action, end.exportedFiles);
            }
            completion.ranAfterExportAction = true;
        }
    }

    // Runs after failed and stopped exports as well, so temporary PDFs do not pile up. It comes
    // after the action, which is handed only the exported files.
    for (const auto& file : end.temporaryPDFs) {
        std::error_code error;
        // For a file that is already gone, remove returns false without setting an error, hence
        // the two tests and the substitute message. Either case is only printed, and the loop goes
        // on with the next file.
        if (!std::filesystem::remove(file, error) || error) {
            console::printLine("Issue deleting a temp PDF.\n\t" +
                           (error ? error.message() : std::string("No such file or directory")));
        }
    }

    // Depends on results, not on success, so a failed or stopped export that has results still
    // sends its summary.
    if (!end.results.empty()) {
        auto values = export_completion::summary(end.results, completion.elapsed, fontExportDuration,
                                                 end.exportedFiles.size());
        completion.summary = values;
        auto send = environment.sendSignal;
        if (!send) send = [](Analytics::EventType kind, Analytics::Parameters parameters) { Analytics::send(kind, std::move(parameters)); };
        // The sender and the values are captured by copy, so this work does not rely on locals of
        // this call, unlike the job steps above.
        onMain([send, values] { send(Analytics::EventType::completedProofGeneration, values); });
    }
    return completion;
}

}  // namespace kn
