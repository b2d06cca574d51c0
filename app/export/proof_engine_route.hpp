#pragma once
// The export through the proof engine: the proofs to render (one, or one per font), the header and
// label texts of every section, the glyph grid sections drawn by the application beforehand, one
// engine call per proof, and the results, files and temporary PDFs handed to the completion.
#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "app/export/export_completion.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/foundation/date_helpers.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof.hpp"
#include "app/rendering/proof_gen_result.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {
class ProofGenerator;
}

namespace kn::proof_engine_route {

// A copy with several PDFs off and the font as the default; nothing else changes.
Proof singleFontProof(const Proof& proof, const ProofFont& font);

// One proof per active font that can be drawn when several PDFs are made, else (or when there is
// none) the proof alone; with their final file names, numbered when there are at least two.
std::vector<Proof> proofsToRender(const Proof& exportCopy, Date date);

// An image section's content image moves into its design (file and pages) and the content
// becomes the default content; other sections stay as they are.
void moveImageIntoDesign(ProofSection& section);

// The existing files a successful result names, in order; none for a failure.
std::vector<std::filesystem::path> exportedFileURLs(const ProofGenResult& result);

struct RouteOptions {
    std::optional<url::Url> proofDocumentFile;  // names the proof in the headers
    std::optional<url::Url> exportFolder;       // replaces the proof's own export folder
    std::optional<Date> startDate;              // the date in the file names (default: now)
    std::stop_token stop;                       // checked before every proof
    ProofGenerator* generator = nullptr;        // none: the application's engine
    Executor* executor = nullptr;               // the grid work (none: the shared thread pool)
    std::optional<std::filesystem::path> temporaryFolder;  // the grid PDFs (none: the system's)
    MainHop onMain;  // where the current job is changed (none: on the calling thread)
};

// Runs the route over the export copy (its active sections, prepared for the proof engine):
// header data, the proofs to render, the glyph grid pre-rendering, then the engine on each proof
// in turn. A stop leaves the loop before the next proof. The end holds the engine's results in
// order, the existing files they name, whether every proof succeeded and the temporary grid
// PDFs; the caller hands it to the completion.
ExportEnd run(const Proof& exportCopy, const RouteOptions& options);

}  // namespace kn::proof_engine_route
