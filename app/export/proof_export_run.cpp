/*
 * Runs one export from the check of the proof to its completion, with either of two engines. A
 * proof that passes the check, or is made ready, is registered as the current job and copied; the
 * engine draws the copy, either directly or from within the font export process. Both engines fill
 * the same end record, which goes to the completion together with the caller's environment. The
 * job is shared state and is touched through the main hop. The proof passed in can change on the
 * way: its preparation, its font information and its last exported files.
 */
#include "app/export/proof_export_run.hpp"

#include "app/export/layout_engine_export.hpp"
#include "app/export/proof_engine_route.hpp"
#include "app/foundation/console.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/core/free_memory.hpp"
#include "platform/native/pdf/pdf_file.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

ExportEngine proof_export_run::engineChoice() {
    auto& defaults = UserDefaults::standard();
    // Presence is tested first, so a missing setting selects the application's engine and only a
    // stored false selects python.
    if (!defaults.hasValue(useLayoutEngineExporterKey)) return ExportEngine::app;
    return defaults.boolValue(useLayoutEngineExporterKey) ? ExportEngine::app : ExportEngine::python;
}

Proof proof_export_run::makeExportCopy(Proof& document, ExportEngine engine) {
    Proof copy = document;
    // Only the copy loses its inactive sections; the document keeps them.
    copy.sections.items = document.sections.activeSections();
    // The styles are refreshed in a local list, so they reach the copy only through setStyles.
    auto styles = copy.fonts.styles();
    for (auto& font : styles) font.refreshInfoFromBinary();
    copy.fonts.setStyles(std::move(styles));
    // Must come before arrangeFontsForExport: the document takes over the refreshed font
    // information, but not the arrangement made for this export.
    if (document.fonts.fontInfoDiffers(copy.fonts)) document.fonts = copy.fonts;
    proof_export::printFontsInUse(copy);
    for (auto& section : copy.sections.items) section.prepareForExport(engine == ExportEngine::python);
    proof_export::arrangeFontsForExport(copy);
    return copy;
}

namespace {

// The proof's export folder, or the one that stands in for it in this run.
bool canExportAsItStands(const Proof& proof, const ExportRunOptions& options) {
    const auto& folder = proof.settings.exportedFiles.exportFolder;
    // A folder given in the options decides alone: if it does not exist, the proof's own folder is
    // not considered, even if that one does.
    const bool folderExists = options.exportFolder ? url::fileExists(*options.exportFolder)
                                                   : folder && url::fileExists(folder->url);
    return folderExists && !proof_export::fontIDsToPrepare(proof).empty();
}

// Asks for what the export lacks on a copy, which the document keeps whatever the answer; a
// folder standing in for the proof's own is not written into the document.
bool prepareProof(Proof& proof, const ExportRunOptions& options) {
    Proof copy = proof;
    if (options.exportFolder) copy.settings.exportedFiles.exportFolder = LinkedFile{*options.exportFolder};
    const bool ready = proof_export::prepareForExport(copy, options.chooseExportFolder);
    // Must run before the move below, while the proof still holds its own folder setting.
    if (options.exportFolder) copy.settings.exportedFiles.exportFolder = proof.settings.exportedFiles.exportFolder;
    proof = std::move(copy);
    return ready;
}

// The page count of each PDF; none for one that cannot be read, whose reason goes to the console.
std::vector<std::optional<int64_t>> pdfPageCounts(const std::vector<url::Url>& files) {
    // Holds one entry per file in the same order, so a count can be matched to its file by index.
    std::vector<std::optional<int64_t>> counts;
    for (const auto& file : files) {
        try {
            counts.emplace_back(PdfFile::open(file)->pageCount());
        } catch (const std::exception& error) {
            console::printLine("The pages of \u201c" + file.filename().string() + "\u201d cannot be counted: " + error.what());
            // Keeps the positions aligned: three files of which the second is unreadable give,
            // say, 4, none, 2.
            counts.emplace_back(std::nullopt);
        }
    }
    return counts;
}

}  // namespace

ExportRunOutcome runExport(Proof& proof, const ExportRunOptions& options) {
    ExportRunOutcome outcome;
    outcome.engine = options.engine.value_or(proof_export_run::engineChoice());
    Clock& clock = options.completion.clock ? *options.completion.clock : static_cast<Clock&>(systemClock());
    // Preparation runs only if the proof cannot be exported as it stands. If it is not ready
    // afterwards, the outcome carries just the engine, and no job has been started.
    if (!canExportAsItStands(proof, options) && !prepareProof(proof, options)) return outcome;

    console::printLine("🐎 starting to export PDF...");
    const auto& hop = options.onMain;
    // The work handed to the hop captures locals by reference, here and below, so it has to be
    // finished before runOnMain returns.
    runOnMain(hop, [&] {
        auto& jobs = CurrentProofGenJob::shared();
        jobs.start(proof.id, clock.now());
        if (options.task) jobs.update([&](ProofGenJob& job) {
            job.task = options.task;
            return true;
        });
    });
    UserDefaults::standard().setBool(export_completion::proofGenInProgressKey, true);
    // Made after the preparation, so that it includes what was filled in there.
    const Proof exportCopy = proof_export_run::makeExportCopy(proof, outcome.engine);

    ExportEnd end;
    // Takes the proof to draw as a parameter because the font export process passes its own
    // working proof instead of the export copy. The results go into end and outcome, which are
    // captured by reference.
    const auto generate = [&](const Proof& working) {
        console::printLine("Sent to generate.");
        if (outcome.engine == ExportEngine::python) {
            // The start date, executor and temporary folder stay unset, so the route uses the
            // current time, the shared thread pool and the system's folder.
            proof_engine_route::RouteOptions routeOptions;
            routeOptions.proofDocumentFile = options.proofDocumentFile;
            routeOptions.exportFolder = options.exportFolder;
            routeOptions.stop = options.stop;
            routeOptions.generator = options.generator;
            routeOptions.onMain = hop;
            end = proof_engine_route::run(working, routeOptions);
            // The route has let go of its glyph grids and the engine of its drawing; counting reads
            // each PDF whole, which would come on top of that memory where it is not given back.
            if (!end.exportedFiles.empty()) free_memory::giveBack();
            outcome.pageCounts = pdfPageCounts(end.exportedFiles);
            outcome.results = end.results;
            outcome.keptElsewhere = end.keptElsewhere;
            outcome.keptElsewhereNotes = end.keptElsewhereNotes;
            return;
        }
        LayoutEngineExportOptions exportOptions;
        exportOptions.proofDocumentFile = options.proofDocumentFile;
        exportOptions.exportFolder = options.exportFolder;
        exportOptions.stop = options.stop;
        // Declared outside the try: after an exception it is still the empty default, whose
        // allSucceeded starts as true, so the handler has to mark the failure.
        LayoutEngineExportResult result;
        try {
            result = exportWithLayoutEngine(working, exportOptions);
        } catch (const std::exception& error) {
            // Whatever stops the export ends it as a failure, never midway without a status.
            result.fail(std::string("The export failed: ") + error.what());
        }
        end.succeeded = result.allSucceeded;
        end.exportedFiles = result.exportedFiles;
        outcome.pageCounts.assign(result.pageCounts.begin(), result.pageCounts.end());
        outcome.leftOut = result.leftOut;
        outcome.leftOutFacts = result.leftOutFacts;
        outcome.keptElsewhere = result.keptElsewhere;
        outcome.keptElsewhereNotes = result.keptElsewhereNotes;
        end.failures = result.failures;
    };
    // The font export needs its routes, a way to divide the styles and at least one project style;
    // otherwise the copy is drawn directly.
    if (options.fontExportRoutes && options.divideProjectStyles && exportCopy.fonts.containsProjectStyles()) {
        runOnMain(hop, [] { CurrentProofGenJob::shared().update([](ProofGenJob& current) { return current.beginFontExport(); }); });
        // A copy, so the caller's routes stay unchanged. The generate step is always replaced,
        // while the clock and the main hop are filled in only where the caller left them empty.
        FontExportRoutes routes = *options.fontExportRoutes;
        routes.generate = [&](const Proof& working) {
            runOnMain(hop, [] {
                CurrentProofGenJob::shared().update([](ProofGenJob& current) { return current.beginPDFGeneration(); });
            });
            generate(working);
        };
        if (!routes.clock) routes.clock = &clock;
        if (!routes.onMain) routes.onMain = hop;
        std::vector<std::string> reasons;
        // Any end other than generation skips the completion: the outcome then gets the job's
        // status and the reasons, but no exported files.
        if (runFontExportProcess(options.divideProjectStyles(exportCopy), exportCopy, routes, &reasons) !=
            FontExportEnd::generation) {
            runOnMain(hop, [&] { outcome.status = CurrentProofGenJob::shared().status(); });
            outcome.failures = std::move(reasons);
            return outcome;
        }
    } else {
        generate(exportCopy);
    }
    // Marked before the completion runs. PDFs finished before the stop are still in the end record
    // and are handed over with it.
    if (options.stop.stop_requested()) {
        runOnMain(hop, [] {
            CurrentProofGenJob::shared().update([](ProofGenJob& job) {
                job.status = ProofGenJob::Status::stoppedByUser;
                return true;
            });
        });
    }

    auto environment = options.completion;
    if (!environment.onMain) environment.onMain = hop;
    environment.lastExportedFiles = proof.info.lastExportedFiles;
    if (!environment.setLastExportedFiles) {
        // Holds the proof by reference, so this callback must not be used after the proof is gone.
        environment.setLastExportedFiles = [&proof](const std::vector<url::Url>& files) {
            proof.info.lastExportedFiles = files;
        };
    }
    outcome.completion = finishExport(end, environment);
    // Read after finishExport, so the outcome reports the status as the completion left it.
    runOnMain(hop, [&] { outcome.status = CurrentProofGenJob::shared().status(); });
    outcome.exportedFiles = end.exportedFiles;
    outcome.failures = end.failures;
    return outcome;
}

}  // namespace kn
