// The engine's result: strict reading, writing back, the debug description and failure messages.
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/rendering/proof_gen_result.hpp"

using kn::ProofGenError;
using kn::ProofGenResult;

namespace {

// The required keys other than the type, without braces, so that a test can put a type before them
// and further keys after them.
const std::string arrays = R"("didEncodeResult": true, "exportedFilePaths": [], "sectionGenerationErrors": [])";

// Throws a DecodingError for a text it cannot read. Tests that expect this go through readError.
ProofGenResult read(const std::string& text) { return kn::sharedJSONDecoder().decode<ProofGenResult>(text); }

// Turns the failure into its description, or "no error" if the text was read. Only DecodingError
// is caught, so any other exception fails the calling test instead of passing for a rejection.
std::string readError(const std::string& text) {
    try {
        read(text);
    } catch (const kn::DecodingError& error) {
        return error.debugDescription();
    }
    return "no error";
}

}  // namespace

TEST(ProofGenResult, readsTheResultTypeAndWritesItBack) {
    struct Case {
        std::string type;
        ProofGenResult::ResultType expected;
        std::string description;
        std::string written;
    };
    // Keys that are not known are ignored and not written back: "other" beside "success" does not
    // count as a second key. A null error reads the same as a missing one, and both are written as
    // an empty object.
    const std::vector<Case> cases{
        {R"({"success": {}})", ProofGenResult::ResultType::success(), "success", R"({"success":{}})"},
        {R"({"success": {"x": 1}, "other": 2})", ProofGenResult::ResultType::success(), "success", R"({"success":{}})"},
        {R"({"failure": {}})", ProofGenResult::ResultType::failure(), "failure - no error provided", R"({"failure":{}})"},
        {R"({"failure": {"error": null}})", ProofGenResult::ResultType::failure(), "failure - no error provided",
         R"({"failure":{}})"},
        {R"({"failure": {"error": "exportPDF"}})", ProofGenResult::ResultType::failure(ProofGenError::exportPDF),
         "failure - exportPDF", R"({"failure":{"error":"exportPDF"}})"},
    };
    for (const auto& each : cases) {
        const auto result = read(R"({"type": )" + each.type + ", " + arrays + "}");
        EXPECT_EQ(result.type, each.expected) << each.type;
        EXPECT_EQ(result.type.description(), each.description);
        // The type comes first in the written text, and the optional keys that hold nothing are
        // left out altogether, not written as null.
        EXPECT_EQ(kn::sharedJSONEncoder().encode(result),
                  R"({"type":)" + each.written + R"(,"didEncodeResult":true,"exportedFilePaths":[],"sectionGenerationErrors":[]})");
    }
    // An error added to or removed from the enumeration has to be matched here.
    EXPECT_EQ(kn::allCases<ProofGenError>().size(), 17u);
    EXPECT_EQ(kn::fromRawValue<ProofGenError>("removedGlyphs"), ProofGenError::removedGlyphs);
}

TEST(ProofGenResult, rejectsWholeTextsThatBreakTheContract) {
    // Expected for both known keys at once, for none, and for an unknown key alone. Since unknown
    // keys are not counted, the last has zero keys, not one.
    const std::string keys = "Invalid number of keys found, expected one.";
    struct Case {
        std::string text;
        std::string message;  // the start of the reader's message; empty: any error
    };
    // Raw values are case-sensitive, so "exportPdf" is not "exportPDF". The number 1 does not pass
    // for a Boolean, and an incomplete record in removedGlyphs rejects the whole text. The glyph
    // list "a", "a" repeats its first element at index 1, which is the offset in the message.
    const std::vector<Case> cases{
        {R"({"type": {"success": {}, "failure": {}}, )" + arrays + "}", keys},
        {R"({"type": {}, )" + arrays + "}", keys},
        {R"({"type": {"other": {}}, )" + arrays + "}", keys},
        {R"({"type": {"success": 1}, )" + arrays + "}", ""},
        {R"({"type": {"failure": []}, )" + arrays + "}", ""},
        {R"({"type": {"failure": {"error": "exportPdf"}}, )" + arrays + "}",
         "Cannot initialize ProofGenError from invalid String value exportPdf"},
        {R"({"type": {"success": {}}, "didEncodeResult": true, "exportedFilePaths": []})", ""},
        {R"({"type": {"success": {}}, didEncodeResult: true, "exportedFilePaths": [], "sectionGenerationErrors": []})",
         "The given data was not valid JSON."},
        {R"({"type": {"success": {}}, "didEncodeResult": 1, "exportedFilePaths": [], "sectionGenerationErrors": []})", ""},
        {R"([])", ""},
        {R"({"type": {"success": {}}, )" + arrays +
             R"(, "removedGlyphs": [{"missingGlyphs": ["a", "a"], "missingCharacters": [], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []}]})",
         "Decoded elements aren't unique (first duplicate at offset 1)"},
        {R"({"type": {"success": {}}, )" + arrays + R"(, "removedGlyphs": [{"missingGlyphs": []}]})", ""},
    };
    for (const auto& each : cases) {
        const auto message = readError(each.text);
        // Also covers the cases with an empty message, which ask for a failure but leave its
        // wording open.
        EXPECT_NE(message, "no error") << each.text;
        if (!each.message.empty()) {
            // Only the start is compared, so the reader may add details after the message.
            EXPECT_EQ(message.substr(0, each.message.size()), each.message) << each.text;
        }
    }
}

TEST(ProofGenResult, optionalKeysAndUnknownKeys) {
    // Null stands for a missing key in both optional fields, and the unknown key "extra" does no
    // harm.
    auto result = read(R"({"type": {"success": {}}, )" + arrays + R"(, "problematicFontBinary": null, "removedGlyphs": null, "extra": 1})");
    EXPECT_FALSE(result.problematicFontBinary);
    EXPECT_FALSE(result.removedGlyphs);
    result = read(R"({"type": {"success": {}}, )" + arrays + R"(, "problematicFontBinary": "", "removedGlyphs": []})");
    // An empty text and an empty list are values, unlike null. They are kept as present and
    // therefore written back, which the encoded form below shows.
    EXPECT_EQ(result.problematicFontBinary, "");
    ASSERT_TRUE(result.removedGlyphs);
    EXPECT_EQ(kn::sharedJSONEncoder().encode(result),
              R"({"type":{"success":{}},"didEncodeResult":true,"exportedFilePaths":[],"sectionGenerationErrors":[],"problematicFontBinary":"","removedGlyphs":[]})");
}

TEST(ProofGenResult, theKindsOfWhatIsLeftOutAreReadWhereTheyRead) {
    // A kind that is not a text is passed over; kinds that are no object leave none.
    auto result = read(R"({"type": {"success": {}}, "didEncodeResult": true, "exportedFilePaths": [], )"
                       R"("sectionGenerationErrors": ["A: cut", "B: odd"], "leftOutKinds": {"A: cut": "columnCut", "B: odd": 3}})");
    // The number given for "B: odd" drops that entry alone; the entry beside it survives, and so
    // does the error text in sectionGenerationErrors.
    EXPECT_EQ(result.leftOutKinds, (std::map<std::string, std::string>{{"A: cut", "columnCut"}}));
    EXPECT_EQ(kn::sharedJSONEncoder().encode(result),
              R"({"type":{"success":{}},"didEncodeResult":true,"exportedFilePaths":[],"sectionGenerationErrors":["A: cut","B: odd"],)"
              R"("leftOutKinds":{"A: cut":"columnCut"}})");
    // A text, a list and null all give an empty map. Unlike the required keys, a value of the
    // wrong kind here does not reject the result.
    for (const char* kinds : {R"("columnCut")", "[1]", "null"}) {
        SCOPED_TRACE(kinds);
        EXPECT_TRUE(read(R"({"type": {"success": {}}, )" + arrays + R"(, "leftOutKinds": )" + kinds + "}").leftOutKinds.empty());
    }
}

TEST(ProofGenResult, debugDescription) {
    ProofGenResult result;
    // A new result counts as a success with nothing encoded. Empty lists and absent optionals both
    // print "none".
    EXPECT_EQ(result.debugDescription(),
              "Result: success\n\tdidEncodeResult: false\n\texportedFilePaths: none\n\tproblematicFontBinary: none\n\t"
              "sectionGenerationErrors: none\n\tremovedGlyphs: none");

    result.type = ProofGenResult::ResultType::failure(ProofGenError::exportPDF);
    result.didEncodeResult = true;
    result.exportedFilePaths = {"/a.pdf", "/b.pdf"};
    // Present but empty, so the description prints nothing after the colon instead of "none". The
    // empty removedGlyphs list below does likewise: its heading is followed by the indentation and
    // no record.
    result.problematicFontBinary = "";
    result.sectionGenerationErrors = {"one", "two"};
    result.removedGlyphs = std::vector<kn::RemovedGlyphs>{};
    EXPECT_EQ(result.debugDescription(),
              "Result: failure - exportPDF\n\tdidEncodeResult: true\n\texportedFilePaths: \n\t\t/a.pdf\n\t\t/b.pdf\n\t"
              "problematicFontBinary: \n\tsectionGenerationErrors: \n\t\tone\n\t\ttwo\n\tremovedGlyphs: \n\t\t");

    kn::RemovedGlyphs first;
    first.missingGlyphs = {"a"};
    kn::RemovedGlyphs second;
    second.missingCharacters = {0x41};
    result.removedGlyphs = std::vector<kn::RemovedGlyphs>{first, second};
    const auto description = result.debugDescription();
    // Records are parted by a line of six dashes, indented like the records themselves.
    const std::string separator = "\n\t\t\u2014\u2014\u2014\u2014\u2014\u2014\n\t\t";
    ASSERT_NE(description.find(separator), std::string::npos);
    // 18 is the length of the searched heading: 15 characters up to and including the space, one
    // line feed and two tabs. The removed glyphs come last in the description, so the rest of the
    // text belongs to them.
    const auto removal = description.substr(description.find("removedGlyphs: \n\t\t") + 18);
    // Every line of a record stands after a line feed and two tabs; no empty lines.
    std::string expected;
    // The expected text is built from each record's own description, so this test checks the
    // indentation and the separators, not the wording of a record.
    for (const auto* record : {&first, &second}) {
        std::string lines;
        std::string text = record->debugDescription();
        size_t start = 0;
        while (start <= text.size()) {
            // The last line has no line feed; taking the smaller value ends it at the end of the
            // text. For "a", two line feeds and "b", the size is 4: the ends are 1, 2 and 4, the
            // second line is empty and skipped, and start becomes 5, which ends the loop.
            size_t end = std::min(text.find('\n', start), text.size());
            if (end > start) lines += (lines.empty() ? "" : "\n\t\t") + text.substr(start, end - start);
            start = end + 1;
        }
        expected += (expected.empty() ? "" : separator) + lines;
    }
    EXPECT_EQ(removal, expected);
    EXPECT_EQ(description.find("\n\n"), std::string::npos);
}

TEST(ProofGenResult, failureMessages) {
    ProofGenResult result;
    result.type = ProofGenResult::ResultType::failure();
    const std::string dash = "  \u2014  ";
    // Without an error in the failure the message has two parts, the sentence and the result's
    // description. With one, its name and code are placed between them.
    auto message = ProofGenResult::Failed::failedAndComplete(result).errorDescription();
    EXPECT_EQ(message, "Proof gen completed and returned a ProofGenResult with a failure type." + dash +
                           result.debugDescription());

    result.type = ProofGenResult::ResultType::failure(ProofGenError::exportPDF);
    message = ProofGenResult::Failed::failedAndComplete(result).errorDescription();
    EXPECT_EQ(message, "Proof gen completed and returned a ProofGenResult with a failure type." + dash +
                           "ProofGenError exportPDF (code 13)" + dash + result.debugDescription());

    // Only the message of the wrapped error reaches the description; its domain and code do not
    // appear.
    const kn::Error bridge("ProofGenerator.ResultError", 0, "No result from proof generator.");
    const auto incomplete = ProofGenResult::Failed::failedAndIncomplete(bridge);
    EXPECT_EQ(incomplete.errorDescription(),
              "Proof gen encountered an error, and there\u2019s no ProofGenResult." + dash + "No result from proof generator.");
    EXPECT_EQ(incomplete.code(), ProofGenResult::Failed::Code::failedAndIncomplete);
    // This kind of failure has no result, so a caller must check before reading it.
    EXPECT_FALSE(incomplete.result());
}
