#include "app/export/proof_engine_route.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/export/grid_section_prerender.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof_export.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/proof_engine_json.hpp"
#include "app/rendering/proof_generator.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::proof_engine_route {

Proof singleFontProof(const Proof& proof, const ProofFont& font) {
    Proof single = proof;
    single.settings.exportedFiles.multiplePDFs = false;
    single.fonts.defaultID = font.id;
    return single;
}

std::vector<Proof> proofsToRender(const Proof& exportCopy, Date date) {
    const bool multiple = exportCopy.settings.exportedFiles.multiplePDFs;
    std::vector<Proof> proofs;
    if (multiple) {
        // Inactive styles make no PDF, nor do styles whose file gives no font (the export names them).
        for (const auto& font : ProofFontCollection::activeAvailableFonts(exportCopy.fonts.styles())) {
            proofs.push_back(singleFontProof(exportCopy, font));
        }
    }
    // Without a style to draw, the proof alone, whose export then says why it makes no PDF.
    const bool numbered = proofs.size() >= 2;
    if (proofs.empty()) proofs.push_back(exportCopy);
    return proof_export::proofsWithFinalFileNames(proofs, numbered, date);
}

void moveImageIntoDesign(ProofSection& section) {
    if (section.layout() != LayoutType::image) return;
    const auto image = section.content.image;
    section.design.setImageFile(image.file ? std::optional<url::Url>(image.file->url) : std::nullopt);
    section.design.set(DesignAttributeValue::make<DesignAttributeType::pageToUse>(image.pages));
    section.content = content::ContentContainer{};
}

std::vector<std::filesystem::path> exportedFileURLs(const ProofGenResult& result) {
    console::printLine(result.debugDescription());
    std::vector<std::filesystem::path> files;
    if (!result.type.isSuccess()) {
        ErrorReporter::shared().report(ProofGenResult::Failed::failedAndComplete(result), ReportLevel::error);
        return files;
    }
    for (const auto& path : result.exportedFilePaths) {
        auto file = url::fromUserPath(path, false);
        std::error_code error;
        if (std::filesystem::exists(file, error)) files.push_back(std::move(file));
    }
    return files;
}

namespace {

// The export copy with the folder its PDFs go to.
Proof exportedProof(const Proof& exportCopy, const RouteOptions& options) {
    Proof proof = exportCopy;
    auto& exportFolder = proof.settings.exportedFiles.exportFolder;
    if (options.exportFolder) {
        exportFolder = LinkedFile{*options.exportFolder};
    } else if (!exportFolder) {
        exportFolder = ExportedFileSettings::defaultExportFolder();
    }
    return proof;
}

// The proof engine's failure in words: its step and what it said about the sections.
std::string engineFailure(const ProofGenResult& result) {
    // The step's name stays on the console (the result's description); the window says what it means.
    std::string text = "The proof engine failed";
    if (result.problematicFontBinary) text += " with the font \u201c" + *result.problematicFontBinary + "\u201d";
    if (const auto& error = result.type.error()) text += ": " + proof_gen_error::whatFailed(*error);
    text += ".";
    for (const auto& line : result.sectionGenerationErrors) text += "\n" + line;
    return text;
}

}  // namespace

ExportEnd run(const Proof& exportCopy, const RouteOptions& options) {
    // The engine is imported on its own thread while the grid sections are drawn.
    ProofGenerator& generator = options.generator ? *options.generator : ProofGenerator::shared();
    std::jthread importing([&generator] { generator.prepare(); });

    runOnMain(options.onMain, [] { CurrentProofGenJob::shared().update([](ProofGenJob& job) { return job.beginPDFGeneration(); }); });
    const Proof proof = exportedProof(exportCopy, options);

    std::optional<std::string> documentName;
    if (options.proofDocumentFile) documentName = options.proofDocumentFile->stem().string();
    const auto headerData = proof_header_data::headerAndLabelContentsInSectionOrder(
        proof, documentName, section_label_contents::labelContentsBySection(proof));

    const auto startDate = options.startDate.value_or(Date::now());
    Executor& executor = options.executor ? *options.executor : ThreadPool::shared();
    const auto temporaryFolder = options.temporaryFolder.value_or(std::filesystem::temp_directory_path());
    auto prerendered = grid_section_prerender::prerenderGlyphGridSections(
        proofsToRender(proof, startDate), headerData.headerLayout == ProofHeader::Layout::multiLine, executor,
        temporaryFolder, options.stop);
    // Lets the grid work's last messages reach the console before the engine's.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

    ExportEnd end;
    end.succeeded = true;
    end.temporaryPDFs.assign(prerendered.files.begin(), prerendered.files.end());
    for (size_t index = 0; index < prerendered.proofs.size(); ++index) {
        if (options.stop.stop_requested()) break;
        Proof& rendered = prerendered.proofs[index];
        for (auto& section : rendered.sections.items) moveImageIntoDesign(section);
        auto outcome = proof_engine_json::generatePDFsWithEngine(rendered, headerData.headerLayout,
                                                                 headerData.allSectionHeadersAndLabels,
                                                                 static_cast<int64_t>(index), generator);
        if (const auto* error = std::get_if<ProofGenerator::ResultError>(&outcome)) {
            console::printLine("Failed to generate:");
            ErrorReporter::shared().report(ProofGenResult::Failed::failedAndIncomplete(*error), ReportLevel::error);
            end.failures.push_back(std::string("The proof engine did not make the PDF: ") + error->errorDescription());
            end.succeeded = false;
            continue;
        }
        auto& result = std::get<ProofGenResult>(outcome);
        const auto files = exportedFileURLs(result);
        if (!result.type.isSuccess()) {
            end.failures.push_back(engineFailure(result));
        } else if (files.empty()) {
            end.failures.push_back("The proof engine reported a PDF that is not there.");
        }
        end.results.push_back(std::move(result));
        if (files.empty()) {
            end.succeeded = false;
        } else {
            end.exportedFiles.insert(end.exportedFiles.end(), files.begin(), files.end());
        }
    }
    return end;
}

}  // namespace kn::proof_engine_route
