#pragma once
// The proof engine's result: how one generation went, the PDFs it wrote, the sections that failed,
// the font file it blames and the glyphs and characters it removed. Read strictly from the
// engine's result JSON; written back in the same form.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/values/removed_glyphs.hpp"
#include "platform/native/core/error.hpp"

namespace kn {

class Encoder;
class Decoder;

// The step of the engine's generation that failed; the raw value is the case name.
enum class ProofGenError {
    otherGenerateError,
    cannotDecodeProof,
    incompatibleFileFormatVersion,
    missingOrInvalidExportFolder,
    issueUnwrappingDesignAttrs,
    issueStoringHeaderDate,
    issueCreatingFontBinaryLexicon,
    issueFindingProofMeasurements,
    issueConvertingProofMeasurements,
    updateFinalPageDimensions,
    determineHeaderLayout,
    newDrawing,
    generateProofSections,
    exportPDF,
    noExportedFilePath,
    endDrawing,
    removedGlyphs,
};

template <>
struct RawValues<ProofGenError> {
    static constexpr std::string_view typeName = "ProofGenError";
    static constexpr std::array table{
        std::pair{ProofGenError::otherGenerateError, std::string_view("otherGenerateError")},
        std::pair{ProofGenError::cannotDecodeProof, std::string_view("cannotDecodeProof")},
        std::pair{ProofGenError::incompatibleFileFormatVersion, std::string_view("incompatibleFileFormatVersion")},
        std::pair{ProofGenError::missingOrInvalidExportFolder, std::string_view("missingOrInvalidExportFolder")},
        std::pair{ProofGenError::issueUnwrappingDesignAttrs, std::string_view("issueUnwrappingDesignAttrs")},
        std::pair{ProofGenError::issueStoringHeaderDate, std::string_view("issueStoringHeaderDate")},
        std::pair{ProofGenError::issueCreatingFontBinaryLexicon, std::string_view("issueCreatingFontBinaryLexicon")},
        std::pair{ProofGenError::issueFindingProofMeasurements, std::string_view("issueFindingProofMeasurements")},
        std::pair{ProofGenError::issueConvertingProofMeasurements, std::string_view("issueConvertingProofMeasurements")},
        std::pair{ProofGenError::updateFinalPageDimensions, std::string_view("updateFinalPageDimensions")},
        std::pair{ProofGenError::determineHeaderLayout, std::string_view("determineHeaderLayout")},
        std::pair{ProofGenError::newDrawing, std::string_view("newDrawing")},
        std::pair{ProofGenError::generateProofSections, std::string_view("generateProofSections")},
        std::pair{ProofGenError::exportPDF, std::string_view("exportPDF")},
        std::pair{ProofGenError::noExportedFilePath, std::string_view("noExportedFilePath")},
        std::pair{ProofGenError::endDrawing, std::string_view("endDrawing")},
        std::pair{ProofGenError::removedGlyphs, std::string_view("removedGlyphs")}};
};

namespace proof_gen_error {
// The generic description of a code, which carries no text of its own: "ProofGenError NAME (code N)".
std::string genericDescription(ProofGenError error);
// What the engine could not do, in a designer's words: "it could not read the font".
std::string whatFailed(ProofGenError error);
}  // namespace proof_gen_error

struct ProofGenResult {
    // Success, or failure with the failing step's code when the engine gave one.
    class ResultType {
    public:
        static ResultType success() { return ResultType(true, std::nullopt); }
        static ResultType failure(std::optional<ProofGenError> error = std::nullopt) { return ResultType(false, error); }

        bool isSuccess() const { return success_; }
        // The failure's code; none for a success or a failure without a code.
        const std::optional<ProofGenError>& error() const { return error_; }
        // "success", "failure - CODE" or "failure - no error provided".
        std::string description() const;

        // {"success": {}}, {"failure": {}} or {"failure": {"error": CODE}}.
        void encode(Encoder& encoder) const;
        // Exactly one of the keys "success" and "failure" (other keys are not counted).
        static ResultType decode(const Decoder& decoder);

        friend bool operator==(const ResultType&, const ResultType&) = default;

    private:
        ResultType(bool success, std::optional<ProofGenError> error) : success_(success), error_(error) {}
        bool success_;
        std::optional<ProofGenError> error_;
    };

    ResultType type = ResultType::success();
    bool didEncodeResult = false;
    std::vector<std::string> exportedFilePaths;
    std::vector<std::string> sectionGenerationErrors;
    // The kind of each section error that says what the PDF leaves out ("columnCut", "style", ...),
    // by the error's line; errors of no kind are not in it.
    std::map<std::string, std::string> leftOutKinds;
    std::optional<std::string> problematicFontBinary;
    std::optional<std::vector<RemovedGlyphs>> removedGlyphs;

    void encode(Encoder& encoder) const;
    static ProofGenResult decode(const Decoder& decoder);
    // The six lines the export prints, joined with "\n\t".
    std::string debugDescription() const;

    friend bool operator==(const ProofGenResult&, const ProofGenResult&) = default;

    class Failed;
};

// The error of an export whose generation failed.
class ProofGenResult::Failed : public Error {
public:
    enum class Code : int64_t { failedAndComplete = 0, failedAndIncomplete = 1 };
    // The engine ran to its end and returned a result of type failure.
    static Failed failedAndComplete(ProofGenResult result);
    // There is no result: the bridge failed with this error.
    static Failed failedAndIncomplete(const Error& error);

    Code code() const { return static_cast<Code>(Error::code()); }
    const std::optional<ProofGenResult>& result() const { return result_; }
    // The failure message, the same as what().
    std::string errorDescription() const { return what(); }

private:
    Failed(Code code, const std::string& message, std::optional<ProofGenResult> result);
    std::optional<ProofGenResult> result_;
};

}  // namespace kn
