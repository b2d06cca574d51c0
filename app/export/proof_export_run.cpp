#include "app/export/proof_export_run.hpp"

#include "app/export/layout_engine_export.hpp"
#include "app/export/proof_engine_route.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/pdf/pdf_file.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

ExportEngine proof_export_run::engineChoice() {
    auto& defaults = UserDefaults::standard();
    if (!defaults.hasValue(useLayoutEngineExporterKey)) return ExportEngine::app;
    return defaults.boolValue(useLayoutEngineExporterKey) ? ExportEngine::app : ExportEngine::python;
}

namespace {

// The page count of each PDF; 0 for one that cannot be read.
std::vector<int64_t> pdfPageCounts(const std::vector<url::Url>& files) {
    std::vector<int64_t> counts;
    for (const auto& file : files) {
        try {
            counts.push_back(PdfFile::open(file)->pageCount());
        } catch (const std::exception&) {
            counts.push_back(0);
        }
    }
    return counts;
}

}  // namespace

ExportRunOutcome runExport(Proof& proof, const ExportRunOptions& options) {
    ExportRunOutcome outcome;
    outcome.engine = options.engine.value_or(proof_export_run::engineChoice());
    Clock& clock = options.completion.clock ? *options.completion.clock : static_cast<Clock&>(systemClock());

    UserDefaults::standard().setBool(export_completion::proofGenInProgressKey, true);
    CurrentProofGenJob::shared().start(proof.id, clock.now());

    ExportEnd end;
    const auto generate = [&](const Proof& working) {
        if (outcome.engine == ExportEngine::python) {
            proof_engine_route::RouteOptions routeOptions;
            routeOptions.proofDocumentFile = options.proofDocumentFile;
            routeOptions.exportFolder = options.exportFolder;
            routeOptions.stop = options.stop;
            routeOptions.generator = options.generator;
            end = proof_engine_route::run(working, routeOptions);
            outcome.pageCounts = pdfPageCounts(end.exportedFiles);
            outcome.results = end.results;
            return;
        }
        LayoutEngineExportOptions exportOptions;
        exportOptions.proofDocumentFile = options.proofDocumentFile;
        exportOptions.exportFolder = options.exportFolder;
        exportOptions.stop = options.stop;
        const auto result = exportWithLayoutEngine(working, exportOptions);
        end.succeeded = result.allSucceeded;
        end.exportedFiles = result.exportedFiles;
        outcome.pageCounts = result.pageCounts;
    };
    if (options.fontExportRoutes && options.divideProjectStyles && proof.fonts.containsProjectStyles()) {
        auto& job = CurrentProofGenJob::shared();
        job.update([](ProofGenJob& current) { return current.beginFontExport(); });
        FontExportRoutes routes = *options.fontExportRoutes;
        routes.generate = [&](const Proof& working) {
            job.update([](ProofGenJob& current) { return current.beginPDFGeneration(); });
            generate(working);
        };
        if (!routes.clock) routes.clock = &clock;
        if (runFontExportProcess(options.divideProjectStyles(proof), proof, routes) != FontExportEnd::generation) {
            outcome.status = job.status();
            return outcome;
        }
    } else {
        generate(proof);
    }
    if (options.stop.stop_requested()) {
        CurrentProofGenJob::shared().update([](ProofGenJob& job) {
            job.status = ProofGenJob::Status::stoppedByUser;
            return true;
        });
    }

    auto environment = options.completion;
    environment.lastExportedFiles = proof.info.lastExportedFiles;
    if (!environment.setLastExportedFiles) {
        environment.setLastExportedFiles = [&proof](const std::vector<url::Url>& files) {
            proof.info.lastExportedFiles = files;
        };
    }
    outcome.completion = finishExport(end, environment);
    outcome.status = CurrentProofGenJob::shared().status();
    outcome.exportedFiles = end.exportedFiles;
    return outcome;
}

}  // namespace kn
