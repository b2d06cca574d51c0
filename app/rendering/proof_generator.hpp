#pragma once
// The road to the proof engine: the engine runs in the embedded interpreter (see
// platform/native/python/interpreter.hpp), is imported once from its engine folder and is called
// with the proof and its supplemental data as two JSON texts; the JSON text it returns is read
// into a ProofGenResult. Every way this road can fail before the engine's result is in hand is a
// ResultError; nothing raised in Python crosses into the application.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/coding/json_coder.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/rendering/proof_gen_result.hpp"

namespace kn {

class Encoder;

// Sets PYTHONNOUSERSITE to "1" and PYTHON_LIBRARY to the libpython the application links, each
// replacing any value; sets neither when that library cannot be told. Called at launch, first
// before any thread starts (the environment is not safe to change while others read it). The
// embedded interpreter itself reads no environment variable.
void configurePythonEnvironment();

class ProofGenerator {
public:
    class ResultError : public Error {
    public:
        enum class Code : int64_t { decodingError, noResult, missingProofEngine, encodingProof, encodingSupplementalData };

        static ResultError noResult() { return ResultError(Code::noResult); }
        static ResultError decodingError(std::string description, std::string resultJSON);
        static ResultError missingProofEngine() { return ResultError(Code::missingProofEngine); }
        static ResultError encodingProof() { return ResultError(Code::encodingProof); }
        static ResultError encodingSupplementalData() { return ResultError(Code::encodingSupplementalData); }

        Code code() const { return static_cast<Code>(Error::code()); }
        // The decoding error's description and the returned text; empty for the other cases.
        const std::string& decodingDescription() const { return description_; }
        const std::string& resultJSON() const { return resultJSON_; }
        // The localized description, the same as what().
        std::string errorDescription() const { return what(); }

        // {"caseName": {}}; {"decodingError": {"description": ..., "resultJSON": ...}}.
        void encode(Encoder& encoder) const;
        // The error reporter for this error type.
        void report(ReportLevel level, const ReportInfo& additionalInfo = {}) const;

        friend bool operator==(const ResultError& a, const ResultError& b) {
            return a.code() == b.code() && a.description_ == b.description_ && a.resultJSON_ == b.resultJSON_;
        }

    private:
        explicit ResultError(Code code, std::string description = {}, std::string resultJSON = {});
        std::string description_;
        std::string resultJSON_;
    };

    // The engine's decoded result, or how the road failed.
    using Outcome = std::variant<ProofGenResult, ResultError>;

    // A generator for the engine in this folder (none: there is no engine folder).
    explicit ProofGenerator(std::optional<std::filesystem::path> engineFolder);
    ~ProofGenerator();
    ProofGenerator(const ProofGenerator&) = delete;
    ProofGenerator& operator=(const ProofGenerator&) = delete;

    // The application's engine folder: lib/kerniva/python/kn_generator of the installation, none
    // when it is missing.
    static std::optional<std::filesystem::path> applicationEngineFolder();
    // The generator of the application's engine folder, made on first use.
    static ProofGenerator& shared();
    // The encoder the proof is written with for the engine: slashes not escaped, keys neither
    // sorted nor indented, "encodeForProofGen" true.
    static const JSONEncoder& proofEncoder();

    // Calls the engine's generatePDFs with the two texts and reads its result. Blocks until the
    // engine has finished (never call it on the main queue); generations never overlap.
    Outcome generate(const std::string& proofJSON, const std::string& supplementalJSON);

    // Starts the interpreter and imports the engine module now, so that a generation that follows
    // finds them ready; blocks like generate(). A missing folder or a failed import is left for
    // generate() to meet and report.
    void prepare();

    const std::optional<std::filesystem::path>& engineFolder() const { return engineFolder_; }

private:
    struct Engine;
    std::optional<std::filesystem::path> engineFolder_;
    std::shared_ptr<Engine> engine_;
};

}  // namespace kn
