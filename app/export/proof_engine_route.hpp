#pragma once
// The pieces of an export through the proof engine that prepare its proofs and read its answers:
// the proofs to render (one, or one per font), sections prepared for the engine and the PDFs a
// result names.
#include <filesystem>
#include <vector>

#include "app/foundation/date_helpers.hpp"
#include "app/proof/proof.hpp"
#include "app/rendering/proof_gen_result.hpp"

namespace kn::proof_engine_route {

// A copy with several PDFs off and the font as the default; nothing else changes.
Proof singleFontProof(const Proof& proof, const ProofFont& font);

// One proof per font of the list when several PDFs are made, else the proof alone; with their
// final file names, numbered when several PDFs are made of at least two fonts.
std::vector<Proof> proofsToRender(const Proof& exportCopy, Date date);

// An image section's content image moves into its design (file and pages) and the content
// becomes the default content; other sections stay as they are.
void moveImageIntoDesign(ProofSection& section);

// The existing files a successful result names, in order; none for a failure.
std::vector<std::filesystem::path> exportedFileURLs(const ProofGenResult& result);

}  // namespace kn::proof_engine_route
