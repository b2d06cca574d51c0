/*
 * Reads and writes the engine's result as JSON and turns it into the texts that describe a
 * generation. ProofGenResult::decode leaves the success or failure case to ResultType::decode, and
 * the encode methods write the same keys that the decode methods read. debugDescription builds its
 * lines from the helpers at the top, which share one indentation: one tab for a field, two for an
 * item in it. Failed puts that description into its message and keeps the result beside it when
 * there is one.
 */
#include "app/rendering/proof_gen_result.hpp"

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"

namespace kn {

namespace {

const std::string emDashes = "\u2014\u2014\u2014\u2014\u2014\u2014";
const std::string messageSeparator = "  \u2014  ";

// The separator goes before each part but the first, so an empty list gives an empty text and a
// single part comes back unchanged.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : separator) + parts[i];
    return text;
}

// The first item gets the line feed and tabs too, so the items start below the field's name and
// not beside it.
std::string listOrNone(const std::vector<std::string>& items) {
    return items.empty() ? "none" : "\n\t\t" + joined(items, "\n\t\t");
}

// A removal record's own description without its empty lines, each line after a line feed and two tabs.
std::string removalText(const RemovedGlyphs& removed) {
    std::vector<std::string> lines;
    const std::string description = removed.debugDescription();
    size_t start = 0;
    // Without a further line feed the line ends at the text's size, and start then becomes size +
    // 1, which ends the loop. For "a", an empty line and "b" (size 4), start goes 0, 2, 3, 5; at 2
    // the end equals the start, so nothing is added.
    while (start <= description.size()) {
        size_t end = description.find('\n', start);
        if (end == std::string::npos) end = description.size();
        if (end > start) lines.push_back(description.substr(start, end - start));
        start = end + 1;
    }
    // The first line carries no separator of its own; debugDescription puts the line feed and tabs
    // before it.
    return joined(lines, "\n\t\t");
}

// The value of a result type's case, which must be an object.
const Decoder& requireObject(const Decoder& value) {
    // The result refers to the argument itself, so for a temporary it is valid only within the
    // same full expression.
    if (!value.json().is_object()) throw value.typeMismatchError("Dictionary<String, Any>");
    return value;
}

}  // namespace

// The switch has no default; a value outside the enumerators reaches the last return and reads
// like otherGenerateError. A new code needs a text here and a row in the RawValues table.
std::string proof_gen_error::whatFailed(ProofGenError error) {
    switch (error) {
        case ProofGenError::otherGenerateError: return "it stopped before the PDF was made";
        case ProofGenError::cannotDecodeProof: return "it could not read the proof";
        case ProofGenError::incompatibleFileFormatVersion: return "the proof was saved by a version it does not read";
        case ProofGenError::missingOrInvalidExportFolder: return "the export folder is missing or cannot be written to";
        case ProofGenError::issueUnwrappingDesignAttrs: return "it could not read the design of a section";
        case ProofGenError::issueStoringHeaderDate: return "it could not set the date of the page header";
        case ProofGenError::issueCreatingFontBinaryLexicon: return "it could not read the glyphs of a font";
        case ProofGenError::issueFindingProofMeasurements:
        case ProofGenError::issueConvertingProofMeasurements: return "it could not read the proof's lengths";
        case ProofGenError::updateFinalPageDimensions: return "it could not set the page size";
        case ProofGenError::determineHeaderLayout: return "it could not arrange the page header";
        case ProofGenError::newDrawing: return "it could not start the PDF";
        case ProofGenError::generateProofSections: return "it could not draw the sections";
        case ProofGenError::exportPDF: return "it could not write the PDF";
        case ProofGenError::noExportedFilePath: return "it gave no place where the PDF was written";
        case ProofGenError::endDrawing: return "it could not finish the PDF";
        case ProofGenError::removedGlyphs: return "it could not tell which characters it left out";
    }
    return "it stopped before the PDF was made";
}

// The number is the enumerator's position: cannotDecodeProof gives "ProofGenError
// cannotDecodeProof (code 1)". Inserting or reordering codes therefore changes the numbers in
// these messages.
std::string proof_gen_error::genericDescription(ProofGenError error) {
    return "ProofGenError " + std::string(rawValue(error)) + " (code " + std::to_string(static_cast<int>(error)) + ")";
}

std::string ProofGenResult::ResultType::description() const {
    if (success_) return "success";
    return "failure - " + (error_ ? std::string(rawValue(*error_)) : std::string("no error provided"));
}

void ProofGenResult::ResultType::encode(Encoder& encoder) const {
    if (success_) {
        encoder.enumerationCase("success");
        return;
    }
    Encoder payload = encoder.enumerationCase("failure");
    // Without a code the payload stays empty, and decode reads that back as a failure without a
    // code.
    if (error_) payload.encode("error", *error_);
}

ProofGenResult::ResultType ProofGenResult::ResultType::decode(const Decoder& decoder) {
    // These two come before the object check, so each tests for an object itself; for any other
    // value both are false and the check below throws.
    const bool hasSuccess = decoder.json().is_object() && decoder.json().contains("success");
    const bool hasFailure = decoder.json().is_object() && decoder.json().contains("failure");
    if (!decoder.json().is_object()) throw decoder.typeMismatchError("Dictionary<String, Any>");
    // Equal means both keys or neither: {} is refused, and so is an object with "success" and
    // "failure" together, while an extra unrelated key beside one of them passes.
    if (hasSuccess == hasFailure) {
        throw DecodingError(DecodingError::Kind::typeMismatch, decoder.codingPath(),
                            "Invalid number of keys found, expected one.");
    }
    if (hasSuccess) {
        requireObject(decoder.nested("success"));
        return success();
    }
    const Decoder payload = decoder.nested("failure");
    requireObject(payload);
    return failure(payload.decodeIfPresent<ProofGenError>("error"));
}

void ProofGenResult::encode(Encoder& encoder) const {
    encoder.encode("type", type);
    encoder.encode("didEncodeResult", didEncodeResult);
    encoder.encode("exportedFilePaths", exportedFilePaths);
    encoder.encode("sectionGenerationErrors", sectionGenerationErrors);
    // Left out when empty; decode then keeps the default empty map, so the result still compares
    // equal after a round trip.
    if (!leftOutKinds.empty()) encoder.encode("leftOutKinds", leftOutKinds);
    encoder.encodeIfPresent("problematicFontBinary", problematicFontBinary);
    encoder.encodeIfPresent("removedGlyphs", removedGlyphs);
}

ProofGenResult ProofGenResult::decode(const Decoder& decoder) {
    ProofGenResult result;
    result.type = decoder.decode<ResultType>("type");
    result.didEncodeResult = decoder.decode<bool>("didEncodeResult");
    result.exportedFilePaths = decoder.decode<std::vector<std::string>>("exportedFilePaths");
    result.sectionGenerationErrors = decoder.decode<std::vector<std::string>>("sectionGenerationErrors");
    // The kinds only sort the errors for the summary: kinds that do not read leave the errors as
    // they are, counted as notes.
    if (const auto kinds = decoder.nestedIfPresent("leftOutKinds"); kinds && kinds->json().is_object()) {
        for (const auto& key : kinds->keys()) {
            // Each entry is judged alone: from {"a": "style", "b": 3} only "a" is kept, and "b" is
            // skipped without an error.
            if (const auto kind = kinds->nested(key); kind.json().is_string()) {
                result.leftOutKinds[key] = kind.decode<std::string>();
            }
        }
    }
    result.problematicFontBinary = decoder.decodeIfPresent<std::string>("problematicFontBinary");
    result.removedGlyphs = decoder.decodeIfPresent<std::vector<RemovedGlyphs>>("removedGlyphs");
    return result;
}

std::string ProofGenResult::debugDescription() const {
    std::string removal = "removedGlyphs: none";
    if (removedGlyphs) {
        std::vector<std::string> records;
        for (const auto& record : *removedGlyphs) records.push_back(removalText(record));
        // A list that is present but empty prints the name with nothing below it, not "none".
        // Between two records stands a line of six dashes at the items' depth.
        removal = "removedGlyphs: \n\t\t" + joined(records, "\n\t\t" + emDashes + "\n\t\t");
    }
    // The braced list fixes the order of the lines; a line feed and one tab between them keep each
    // field one level above its items.
    return joined({"Result: " + type.description(),
                   std::string("didEncodeResult: ") + (didEncodeResult ? "true" : "false"),
                   "exportedFilePaths: " + listOrNone(exportedFilePaths),
                   "problematicFontBinary: " + problematicFontBinary.value_or("none"),
                   "sectionGenerationErrors: " + listOrNone(sectionGenerationErrors), removal},
                  "\n\t");
}

ProofGenResult::Failed::Failed(Code code, const std::string& message, std::optional<ProofGenResult> result)
    : Error("ProofGenResult.Failed", static_cast<int64_t>(code), message), result_(std::move(result)) {}

ProofGenResult::Failed ProofGenResult::Failed::failedAndComplete(ProofGenResult result) {
    std::vector<std::string> parts{"Proof gen completed and returned a ProofGenResult with a failure type."};
    if (!result.type.isSuccess() && result.type.error()) {
        parts.push_back(proof_gen_error::genericDescription(*result.type.error()));
    }
    parts.push_back(result.debugDescription());
    // The message is made from parts, which already hold the result's description, so moving the
    // result in the same call cannot empty the text.
    return Failed(Code::failedAndComplete, joined(parts, messageSeparator), std::move(result));
}

ProofGenResult::Failed ProofGenResult::Failed::failedAndIncomplete(const Error& error) {
    return Failed(Code::failedAndIncomplete,
                  "Proof gen encountered an error, and there\u2019s no ProofGenResult." + messageSeparator + error.description(),
                  std::nullopt);
}

}  // namespace kn
