#include "app/export/proof_engine_route.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/export/export_destination.hpp"
#include "app/export/grid_section_prerender.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/layout/font_cache.hpp"
#include "app/proof/proof_export.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/proof_engine_json.hpp"
#include "app/rendering/proof_generator.hpp"
#include "platform/native/files/paths.hpp"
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

// A private folder for the engine's PDFs (mode 0700), removed with what is left in it.
struct StagingFolder {
    std::filesystem::path path;
    explicit StagingFolder(const std::filesystem::path& temporary) {
        // Its name carries the process, so that the folder of a killed export can be told from one in use.
        std::string name = (temporary / ("kn-engine-pdfs-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (::mkdtemp(name.data())) path = name;
    }
    ~StagingFolder() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
};

// Moves a PDF the engine finished into the export folder as the application's route does: into it,
// else (the folder missing, not writable, full, or a folder or link in the PDF's place) beside the
// proof or in the home folder with why, and only then a failure. The PDF's place, if it has one.
std::optional<std::filesystem::path> placeEnginePdf(const std::filesystem::path& finished, const std::filesystem::path& folder,
                                                    const RouteOptions& options, ExportEnd& end) {
    std::vector<std::filesystem::path> elsewhere;
    if (options.proofDocumentFile) elsewhere.push_back(options.proofDocumentFile->parent_path());
    elsewhere.push_back(paths::homeFolder());
    auto placement = export_destination::placeInExportFolder(finished, folder, finished.stem().string(), elsewhere);
    if (!placement.file) {
        console::printLine(placement.problem);
        end.failures.push_back(std::move(placement.problem));
    } else if (placement.keptElsewhere) {
        end.keptElsewhere.push_back(*placement.file);
        end.keptElsewhereNotes.push_back(std::move(placement.problem));
    }
    return placement.file;
}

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
    // The grids' lexicons hold the fonts they draw with; the font cache's fonts of big files would
    // otherwise stay beside the fonts the engine writes (as the application's export lets go of them
    // before it writes its PDF).
    FontCache::shared().removeFontsOfLargeFiles(FontCache::largeFileBytes);
    // Lets the grid work's last messages reach the console before the engine's.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

    ExportEnd end;
    end.succeeded = true;
    end.temporaryPDFs.assign(prerendered.files.begin(), prerendered.files.end());
    // The engine writes its PDFs into a folder of the export's own, from which the route places them,
    // so that an export folder that refuses a PDF is met as on the application's route.
    const auto& folderSetting = proof.settings.exportedFiles.exportFolder;
    const std::filesystem::path exportFolder = folderSetting ? std::filesystem::path(folderSetting->url) : std::filesystem::path();
    const StagingFolder staging(temporaryFolder);
    for (size_t index = 0; index < prerendered.proofs.size(); ++index) {
        if (options.stop.stop_requested()) break;
        Proof& rendered = prerendered.proofs[index];
        if (!staging.path.empty() && !exportFolder.empty())
            rendered.settings.exportedFiles.exportFolder = LinkedFile{url::Url(staging.path)};
        // The glyph grids of this proof, drawn into files for the engine to place.
        std::vector<std::pair<std::string, std::filesystem::path>> grids;
        for (const auto& section : rendered.sections.items) {
            if (section.layout() != LayoutType::image || !section.content.image.file) continue;
            const std::filesystem::path file = section.content.image.file->url;
            if (std::find(prerendered.files.begin(), prerendered.files.end(), file) != prerendered.files.end())
                grids.emplace_back(section.name, file);
        }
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
        auto files = exportedFileURLs(result);
        bool unplaced = false;
        if (!staging.path.empty() && !exportFolder.empty()) {
            std::vector<std::filesystem::path> placed;
            std::vector<std::string> placedPaths;
            for (const auto& file : files) {
                if (const auto final = placeEnginePdf(file, exportFolder, options, end)) {
                    placed.push_back(*final);
                    placedPaths.push_back(paths::tildeAbbreviated(final->string()));
                }
            }
            // The result names where the PDFs are, not where the engine wrote them.
            unplaced = placed.size() < files.size();
            if (!files.empty()) result.exportedFilePaths = placedPaths;
            files = std::move(placed);
        }
        if (!result.type.isSuccess()) {
            end.failures.push_back(engineFailure(result));
        } else if (files.empty() && !unplaced) {
            end.failures.push_back("The proof engine reported a PDF that is not there.");
        }
        // A grid whose file went before the engine placed its pages would be a blank page said to be
        // an image file missing: the export fails and names the grid.
        for (const auto& [name, file] : grids) {
            std::error_code error;
            if (std::filesystem::exists(file, error)) continue;
            end.failures.push_back("The glyph grid \u201c" + name +
                                   "\u201d was not drawn: the file of its pages, written for the proof engine, is gone.");
            unplaced = true;
        }
        end.results.push_back(std::move(result));
        if (unplaced) end.succeeded = false;
        if (files.empty()) {
            end.succeeded = false;
        } else {
            end.exportedFiles.insert(end.exportedFiles.end(), files.begin(), files.end());
        }
    }
    return end;
}

}  // namespace kn::proof_engine_route
