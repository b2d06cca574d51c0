#pragma once
// The two texts the proof engine is called with: the proof in its engine form (the file's
// structure, each nested value in the form the engine reads) and the supplemental data only the
// application can work out (the header date, the characters used, the header and label texts of
// every section, the header's layout and height, each section's empty-glyph removal and the font
// of the current PDF).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/headers/header_labels_options.hpp"
#include "app/headers/proof_header_layout.hpp"
#include "app/rendering/proof_gen_supplemental_data.hpp"
#include "app/rendering/proof_generator.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

struct Proof;

namespace proof_engine_json {

using SectionContents = std::vector<std::optional<AllHeadersAndLabels::HeaderAndLabelContents>>;

// The proof written by the engine's proof encoder; none after an encoding error, which is printed.
std::optional<std::string> encodedProof(const Proof& proof);

// The supplemental data of a proof with the caller's header layout, section contents (in the
// caller's order) and current font index.
ProofGenSupplementalData supplementalData(const Proof& proof, ProofHeader::Layout headerLayout,
                                          SectionContents contents, int64_t currentFontIndex);

// The supplemental data written by the shared encoder; none after an encoding error, which is
// printed.
std::optional<std::string> encodedSupplementalData(const ProofGenSupplementalData& data);

struct EngineTexts {
    std::string proof;
    std::string supplemental;
};

// Both texts, or the encoding failure (encodingProof, encodingSupplementalData) after printing it.
std::variant<EngineTexts, ProofGenerator::ResultError> engineTexts(const Proof& proof, ProofHeader::Layout headerLayout,
                                                                   SectionContents contents, int64_t currentFontIndex);

// Makes the PDFs of the proof with the engine: both texts, then the engine call, whose result is
// returned unchanged. The engine call blocks until the engine has finished, so this runs on a
// worker thread, never on the main queue.
ProofGenerator::Outcome generatePDFsWithEngine(const Proof& proof, ProofHeader::Layout headerLayout,
                                               SectionContents contents, int64_t currentFontIndex,
                                               ProofGenerator& generator = ProofGenerator::shared());

// The same as a job: the texts are made and the engine called on the worker (the shared thread
// pool unless given), and the outcome is handed to the completion on the main queue. The proof is
// the caller's copy.
void generatePDFsWithEngine(Proof proof, ProofHeader::Layout headerLayout, SectionContents contents,
                            int64_t currentFontIndex, std::function<void(ProofGenerator::Outcome)> completion,
                            ProofGenerator& generator = ProofGenerator::shared(), Executor* worker = nullptr);

}  // namespace proof_engine_json
}  // namespace kn
