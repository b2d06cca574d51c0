/*
 * Turns a proof into the two texts the engine reads and runs the engine on them, either in the
 * calling thread or as a posted job. engineTexts encodes the proof first and the supplemental data
 * second and stops at the first failure, so the engine is called with both texts or not at all. An
 * encoding exception ends here as printed lines and an error in the outcome. The job form wraps
 * the blocking form and adds only the change of threads.
 */
#include "app/rendering/proof_engine_json.hpp"

#include <exception>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::proof_engine_json {

namespace {

// The value's text, or none after printing the heading and the error's description.
template <class T>
std::optional<std::string> encoded(const JSONEncoder& encoder, const T& value, std::string_view heading) {
    // Only exceptions derived from std::exception become none; anything else thrown while encoding
    // passes on to the caller.
    try {
        return encoder.encode(value);
    } catch (const std::exception& error) {
        console::printLine(heading);
        console::printLine(error.what());
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> encodedProof(const Proof& proof) {
    return encoded(ProofGenerator::proofEncoder(), proof, "Error when encoding the proof for PDF export.");
}

ProofGenSupplementalData supplementalData(const Proof& proof, ProofHeader::Layout headerLayout,
                                          SectionContents contents, int64_t currentFontIndex) {
    ProofGenSupplementalData data;
    data.headerDateTime = proof.settings.headerDateString();
    data.uniqueCharacters = proof.sections.uniqueCharacters();
    const double labelSize = proof.settings.labels.fontSize.valueInPoints();
    data.removeEmptyGlyphs.reserve(proof.sections.items.size());
    // One flag for each section in the proof's order, so a flag's index is its section's index in
    // proof.sections.items.
    for (const auto& section : proof.sections.items) data.removeEmptyGlyphs.push_back(section.removesEmptyGlyphs());
    data.headersAndLabels = std::move(contents);
    data.headerLayout = headerLayout;
    // Follows from the label size in points and the layout stored just above; changing the layout
    // afterwards would leave the height stale.
    data.headerHeight = ProofGenSupplementalData::headerHeightFor(labelSize, headerLayout);
    data.currentFontIndex = currentFontIndex;
    return data;
}

std::optional<std::string> encodedSupplementalData(const ProofGenSupplementalData& data) {
    return encoded(sharedJSONEncoder(), data, "Error when encoding supplemental proof data for PDF export.");
}

std::variant<EngineTexts, ProofGenerator::ResultError> engineTexts(const Proof& proof, ProofHeader::Layout headerLayout,
                                                                   SectionContents contents, int64_t currentFontIndex) {
    // A failure here leaves three printed lines, the heading and the error's text from encoded and
    // then the one below, and the supplemental data is not built.
    auto proofText = encodedProof(proof);
    if (!proofText) {
        console::printLine("proof encoding error");
        return ProofGenerator::ResultError::encodingProof();
    }
    auto supplemental = encodedSupplementalData(supplementalData(proof, headerLayout, std::move(contents), currentFontIndex));
    if (!supplemental) {
        console::printLine("supplement encoding error");
        return ProofGenerator::ResultError::encodingSupplementalData();
    }
    return EngineTexts{std::move(*proofText), std::move(*supplemental)};
}

ProofGenerator::Outcome generatePDFsWithEngine(const Proof& proof, ProofHeader::Layout headerLayout,
                                               SectionContents contents, int64_t currentFontIndex,
                                               ProofGenerator& generator) {
    auto texts = engineTexts(proof, headerLayout, std::move(contents), currentFontIndex);
    if (auto* failure = std::get_if<ProofGenerator::ResultError>(&texts)) return *failure;
    const auto& [proofText, supplemental] = std::get<EngineTexts>(texts);
    return generator.generate(proofText, supplemental);
}

void generatePDFsWithEngine(Proof proof, ProofHeader::Layout headerLayout, SectionContents contents,
                            int64_t currentFontIndex, std::function<void(ProofGenerator::Outcome)> completion,
                            ProofGenerator& generator, Executor* worker) {
    Executor& main = mainQueue();
    Executor& target = worker ? *worker : ThreadPool::shared();
    // The job owns its proof, contents and completion but refers to the generator and the main
    // queue, so both must outlive it. It is mutable because running it moves the contents and the
    // completion out of its captures, which makes it good for one run.
    target.post([proof = std::move(proof), headerLayout, contents = std::move(contents), currentFontIndex,
                 completion = std::move(completion), &generator, &main]() mutable {
        // The generator as fifth argument selects the blocking overload; the job form takes the
        // completion there.
        auto outcome = generatePDFsWithEngine(proof, headerLayout, std::move(contents), currentFontIndex, generator);
        main.post([completion = std::move(completion), outcome = std::move(outcome)]() mutable {
            completion(std::move(outcome));
        });
    });
}

}  // namespace kn::proof_engine_json
