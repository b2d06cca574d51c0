// knprobe commands over a whole PDF export: exporting a proof document the way the Export PDF
// command does, and the duration labels of the export summary.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/export/cannot_generate_reason.hpp"
#include "app/export/export_completion.hpp"
#include "app/export/export_report.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/proof/proof.hpp"
#include "app/rendering/proof_generator.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tools/knprobe/font_export_probe.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Unlike pageCountsJson this has no null entries, and an empty list prints as [].
Json paths(const std::vector<url::Url>& files) {
    Json list = Json::array();
    for (const auto& file : files) list.push_back(file.string());
    return list;
}

// A PDF whose pages could not be counted is null, never 0.
Json pageCountsJson(const std::vector<std::optional<int64_t>>& counts) {
    Json list = Json::array();
    for (const auto& count : counts) list.push_back(count ? Json(*count) : Json());
    return list;
}

int exportCommand(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--engine", "--after-action", "--engine-folder"});
    const auto& positional = args.positional(2, 2);
    // Called before the proof is read and before the export runs, so that anything written in
    // between does not land among the JSON.
    reserveStandardOutputForJson();
    ErrorReporter::shared().setConsole(stderr);

    // Left empty without --engine and passed on that way, so the run makes the choice. That is why
    // the answer reports outcome.engine and not this variable.
    std::optional<ExportEngine> engine;
    if (const auto name = args.value("--engine")) {
        if (*name == "app") {
            engine = ExportEngine::app;
        } else if (*name == "python") {
            engine = ExportEngine::python;
        } else {
            throw ProbeError("unknown engine: " + *name);
        }
    }
    // Unless asked for, nothing is done with the exported files. Both option names are checked
    // before the proof is read, so a typing mistake costs no work and creates no folder.
    auto action = PDFActionOption::doNothing;
    if (const auto name = args.value("--after-action")) {
        const auto parsed = fromRawValue<PDFActionOption>(*name);
        if (!parsed) throw ProbeError("unknown after-export action: " + *name);
        action = *parsed;
    }

    const std::filesystem::path proofPath = url::fromUserPath(positional[0]);
    // The lambda lets the proof be initialised directly from inside a try. It is not const because
    // it goes to runExport, and its lastExportedFiles is read again afterwards for the answer.
    Proof proof = [&] {
        try {
            return proof_document::read(proofPath);
        } catch (const std::exception& error) {
            throw ProbeError(std::string("the proof cannot be exported: ") + error.what());
        }
    }();
    ProbeFontExport fontExport(proof);  // the open font projects, before the check
    // Stands before the folder is made, so a proof that is refused leaves no new folder behind.
    if (const auto reason = cannotGenerateReason(proof)) {
        throw ProbeError("the proof cannot be exported: " + std::string(rawValue(*reason)));
    }
    const std::filesystem::path folder = url::fromUserPath(positional[1], true);
    std::error_code error;
    // This overload reports through error instead of throwing. An existing folder is not an error,
    // so the test that decides is is_directory below; error only adds its reason to the message
    // when there is one.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) {
        throw ProbeError("the export folder cannot be made: " + folder.string() +
                         (error ? ": " + error.message() : std::string()));
    }

    ExportRunOptions options;
    options.engine = engine;
    options.proofDocumentFile = proofPath;
    options.exportFolder = folder;
    options.completion.afterExportAction = action;
    // Another engine folder (a stand-in) for this run.
    std::optional<ProofGenerator> ownEngine;
    // The options hold just a pointer to this generator, so ownEngine is declared at function
    // level and must outlive runExport. Without the option the generator in options keeps its
    // default.
    if (const auto engineFolder = args.value("--engine-folder")) {
        ownEngine.emplace(url::fromUserPath(*engineFolder, true));
        options.generator = &*ownEngine;
    }

    // A proof with project-style fonts gets their binaries through the application's routes first.
    fontExport.install(options);
    // Taken from the steady clock, so a change of the system time cannot distort the duration. The
    // time that install itself takes is not counted.
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = runExport(proof, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An empty status means the run did not start and is printed as "none"; the same case gets its
    // own error at the end.
    const std::string status = outcome.status ? std::string(rawValue(*outcome.status)) : "none";
    // Seconds are rounded to two places by way of hundredths: 1.23456 becomes 123.456, then 123,
    // then 1.23. The last exported files and the in-progress setting are read after the run and
    // show what it left behind.
    Json answer{{"engine", outcome.engine == ExportEngine::app ? "app" : "python"},
                {"status", status},
                {"exportedFiles", paths(outcome.exportedFiles)},
                {"pageCounts", pageCountsJson(outcome.pageCounts)},
                {"lastExportedFiles", proof.info.lastExportedFiles ? paths(*proof.info.lastExportedFiles) : Json()},
                {"proofGenInProgress", UserDefaults::standard().boolValue(export_completion::proofGenInProgressKey)},
                {"afterExportAction", std::string(rawValue(action))},
                {"seconds", std::round(seconds * 100) / 100}};
    // Each engine has its own extra key: leftOut for the app and results for the other. A reader
    // should look at "engine" before expecting either.
    if (outcome.engine == ExportEngine::app) {
        Json leftOut = Json::array();
        for (const auto& note : outcome.leftOut) leftOut.push_back(note);
        answer["leftOut"] = std::move(leftOut);
    } else {
        Json results = Json::array();
        for (const auto& result : outcome.results) results.push_back(sharedJSONEncoder().encodeToJson(result));
        answer["results"] = std::move(results);
    }
    Json failures = Json::array();
    for (const auto& line : outcome.failures) failures.push_back(line);
    answer["failures"] = std::move(failures);
    // Written only when there is something to list, unlike failures, which is present even when
    // empty.
    if (!outcome.keptElsewhere.empty()) answer["keptElsewhere"] = paths(outcome.keptElsewhere);
    // The notice the document window shows under its export button (none for a clean export).
    if (const auto report = ExportReport::of(outcome)) {
        Json details = Json::array();
        for (const auto& line : report->details) details.push_back(line);
        answer["notice"] = Json{{"summary", report->summary}, {"details", std::move(details)}};
    }
    if (auto step = fontExport.json()) answer["fontExport"] = std::move(*step);
    // Printed before the checks below throw, so a failed export still delivers its full answer
    // along with the error.
    printJson(answer);
    // Has to come before the comparison that follows: an empty optional also differs from
    // completedSuccessfully, and the run would then be reported as having ended with "none".
    if (!outcome.status) {
        throw ProbeError("the export did not start: the proof has no export folder or no font that can be exported");
    }
    if (outcome.status != ProofGenJob::Status::completedSuccessfully) {
        throw ProbeError("export ended with " + status);
    }
    return 0;
}

int durationBucket(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    Json labels = Json::array();
    // Gives one label per argument in the order typed. The first number that cannot be parsed
    // stops the command before anything is printed, as the labels are printed together at the end.
    for (const auto& text : args.positional(1)) {
        labels.push_back(export_completion::durationBucketLabel(parseNumber(text)));
    }
    printJson(labels);
    return 0;
}

// The engine names in this text are the two that exportCommand compares by hand, so another engine
// needs a branch there, a word here and a name in the answer.
const Registrar exportCommandRegistrar{{
    "export",
    "export PROOF.knproof OUTDIR [--engine app|python] [--engine-folder DIR] [--after-action ACTION]",
    "exports the proof as the Export PDF command does, into OUTDIR, and prints how the export ended",
    exportCommand,
}};

const Registrar durationBucketCommand{{
    "duration-bucket",
    "duration-bucket SECONDS...",
    "the summary labels of export durations",
    durationBucket,
}};

}  // namespace

}  // namespace kn::probe
