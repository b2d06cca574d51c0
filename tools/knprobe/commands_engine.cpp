// knprobe commands over the road to the proof engine: calling the engine in the embedded
// interpreter and reading its result JSON.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "app/coding/coding.hpp"
#include "app/foundation/alert.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/rendering/proof_gen_result.hpp"
#include "app/rendering/proof_generator.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a stream buffer that yields no characters sets the fail state on text, so an empty
    // file looks like a failure here. The check below tells the two apart: an opened file whose
    // next read is end-of-file is merely empty and returns an empty string.
    if (!in || !(text << in.rdbuf())) {
        if (in && in.peek() == std::ifstream::traits_type::eof()) return {};
        throw ProbeError("cannot read " + path);
    }
    return text.str();
}

// Shared by both commands so that a result prints the same whether it came from a call or from a
// file. The Failed value is built only for an unsuccessful result; for a success failureMessage is
// null.
Json resultJson(const ProofGenResult& result) {
    Json answer;
    answer["result"] = sharedJSONEncoder().encodeToJson(result);
    answer["description"] = result.debugDescription();
    answer["failureMessage"] =
        result.type.isSuccess() ? Json(nullptr) : Json(ProofGenResult::Failed::failedAndComplete(result).errorDescription());
    return answer;
}

// Console lines, reports and alerts go to standard error (as everything else the process writes
// there); standard output carries the answer.
void quietStandardOutput() {
    console::setOutput(stderr);
    ErrorReporter::shared().setConsole(stderr);
    // Replaces the presenter for the rest of the process, so an alert becomes two lines of text
    // and the command does not wait for anyone.
    setAlertPresenter([](const Alert& alert) {
        std::fprintf(stderr, "%s\n%s\n", alert.message.c_str(), alert.informativeText.c_str());
        std::fflush(stderr);
    });
}

int engineCall(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--engine-folder", "--repeat"});
    const auto& files = args.positional(2, 2);
    const double repeat = args.number("--repeat", 1);
    // Refuses 0 and negatives first, then fractions: 2.5 becomes 2 and differs from itself. A
    // count of at least 1 also guarantees that the loop below runs.
    if (repeat < 1 || repeat != static_cast<double>(static_cast<int64_t>(repeat))) {
        throw ProbeError("--repeat needs a whole number of at least 1");
    }
    const std::string proofJSON = readWholeFile(files[0]);
    const std::string supplementalJSON = readWholeFile(files[1]);
    // Has to happen before the generator is first used, or console lines from the engine could mix
    // with the JSON on standard output.
    quietStandardOutput();

    // Declared outside the if because generator below may refer to it through the whole loop. With
    // --engine-folder given, the shared generator is not asked for at all.
    std::optional<ProofGenerator> own;
    if (auto folder = args.value("--engine-folder")) own.emplace(std::filesystem::path(*folder));
    ProofGenerator& generator = own ? *own : ProofGenerator::shared();
    std::optional<ProofGenerator::Outcome> outcome;
    // All rounds use the same generator and the same two texts. Each outcome replaces the one
    // before, and since there is at least one round, outcome holds a value when it is dereferenced
    // below.
    for (int64_t i = 0; i < static_cast<int64_t>(repeat); ++i) outcome = generator.generate(proofJSON, supplementalJSON);

    Json answer;
    if (const auto* result = std::get_if<ProofGenResult>(&*outcome)) {
        answer["outcome"] = "result";
        // Merges the keys of the result beside "outcome" instead of nesting them, so both branches
        // have description at the top level.
        answer.update(resultJson(*result));
    } else {
        const auto& error = std::get<ProofGenerator::ResultError>(*outcome);
        answer["outcome"] = "error";
        answer["error"] = sharedJSONEncoder().encodeToJson(error);
        answer["description"] = error.errorDescription();
    }
    printJson(answer);
    return 0;
}

int engineResult(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const std::string text = readWholeFile(args.positional(1, 1)[0]);
    // Declared outside the try because it is printed after it. Any standard exception from the
    // decoder is turned into a ProbeError with the same message.
    ProofGenResult result;
    try {
        result = sharedJSONDecoder().decode<ProofGenResult>(text);
    } catch (const std::exception& error) {
        throw ProbeError(error.what());
    }
    printJson(resultJson(result));
    return 0;
}

const Registrar engineCallCommand{{
    "engine-call",
    "engine-call [--engine-folder DIR] [--repeat N] PROOF.json SUPPLEMENTAL.json",
    "calls the proof engine in the embedded interpreter N times and prints the last outcome",
    engineCall,
}};

const Registrar engineResultCommand{{
    "engine-result",
    "engine-result FILE",
    "reads a proof engine result JSON and prints it written again with its description",
    engineResult,
}};

}  // namespace

}  // namespace kn::probe
