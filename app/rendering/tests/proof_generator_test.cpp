// The bridge against stand-in engines in the real embedded interpreter: every shape of what the
// engine can hand back, failed imports, a missing folder, and the module path kept clean.
// Python.h first, as the C API asks; its plain functions keep this file free of the binding library.
#include <Python.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <variant>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/foundation/alert.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/rendering/proof_generator.hpp"
#include "platform/native/python/interpreter.hpp"

namespace fs = std::filesystem;
using kn::ProofGenerator;
using kn::ProofGenResult;
using Code = ProofGenerator::ResultError::Code;

namespace {

// The engine module, as Python source. The proof text is not a proof here but a request, whose
// "return" value picks what generatePDFs hands back; a kind without a branch returns the request's
// "text". The import counter lives on sys, not in the module, so it goes on counting when the
// module is removed and imported again.
const char* const standInBatchrun = R"(import json, sys
sys._knStandInImports = getattr(sys, "_knStandInImports", 0) + 1

def generatePDFs(proofJSON, supplementalJSON):
    request = json.loads(proofJSON)
    kind = request["return"]
    if kind == "none":
        return None
    if kind == "bytes":
        return b'{"type": {"success": {}}}'
    if kind == "number":
        return 42
    if kind == "raise":
        raise RuntimeError("the engine broke")
    if kind == "exit":
        raise SystemExit(3)
    if kind == "surrogate":
        return "\ud800"
    if kind == "collection":
        import gc
        return json.dumps({"type": {"success": {}}, "didEncodeResult": True,
                           "exportedFilePaths": [repr(gc.get_threshold())], "sectionGenerationErrors": []})
    if kind == "imports":
        return json.dumps({"type": {"success": {}}, "didEncodeResult": True,
                           "exportedFilePaths": [str(sys._knStandInImports)], "sectionGenerationErrors": [supplementalJSON]})
    return request["text"]
)";

// The second module of the engine folder. Its import fails as long as a file named fail-import
// lies beside it, which lets a test break and mend the engine without rewriting the source. The
// batchrun module does not import it, so the generator has to.
const char* const standInSetup = R"(import os
if os.path.exists(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fail-import")):
    raise ImportError("the engine's set-up failed")
)";

fs::path makeEngineFolder() {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder = fs::temp_directory_path() / ("kn-standin-engine-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The stream is a temporary, closed at the end of the statement, so the module is completely
    // on disk before anything imports it.
    std::ofstream(folder / "batchrun.py") << standInBatchrun;
    std::ofstream(folder / "enginesetup.py") << standInSetup;
    return folder;
}

// The folder is made on first use and then stays the same for the whole process, so its path can
// be compared with the entries of the module path.
const fs::path& engineFolder() {
    static const fs::path folder = makeEngineFolder();
    return folder;
}

// One generator serves most tests, so they share a single import of the engine. It is not deleted,
// so no destructor runs for it at exit.
ProofGenerator& generator() {
    static ProofGenerator* made = new ProofGenerator(engineFolder());
    return *made;
}

// The text matters only to kinds that return it; for the others it stays unused.
std::string request(const std::string& kind, const std::string& text = "") {
    return kn::Json{{"return", kind}, {"text", text}}.dump();
}

std::mutex alertsMutex;
std::vector<kn::Alert> alerts;

class ProofGeneratorTest : public ::testing::Test {
protected:
    // The presenter and the error reporter are shared by the whole process. Both records are
    // emptied, so the counts in a test do not depend on the tests before it.
    void SetUp() override {
        kn::setAlertPresenter([](const kn::Alert& alert) {
            // An alert is added under the lock, whichever thread raises it.
            std::lock_guard lock(alertsMutex);
            alerts.push_back(alert);
        });
        alerts.clear();
        kn::ErrorReporter::shared().clear();
    }
    void TearDown() override { kn::setAlertPresenter(nullptr); }
};

const std::string successText =
    R"({"type": {"success": {}}, "didEncodeResult": true, "exportedFilePaths": ["/tmp/p/Font Proof.pdf"], "sectionGenerationErrors": []})";

}  // namespace

TEST_F(ProofGeneratorTest, returnedTextsAreReadAsResults) {
    auto outcome = generator().generate(request("text", successText), "{}");
    ASSERT_TRUE(std::holds_alternative<ProofGenResult>(outcome));
    EXPECT_EQ(std::get<ProofGenResult>(outcome).exportedFilePaths, std::vector<std::string>{"/tmp/p/Font Proof.pdf"});

    // A generation that failed is still a result of the call.
    const std::string failure =
        R"({"type": {"failure": {"error": "exportPDF"}}, "didEncodeResult": true, "exportedFilePaths": [], "sectionGenerationErrors": ["S: broke"], "problematicFontBinary": "/f.ttf"})";
    outcome = generator().generate(request("text", failure), "{}");
    ASSERT_TRUE(std::holds_alternative<ProofGenResult>(outcome));
    // The failure is told by the result's type. A ResultError is kept for calls that gave no
    // readable result, so callers have to look at both.
    const auto& result = std::get<ProofGenResult>(outcome);
    EXPECT_EQ(result.type, ProofGenResult::ResultType::failure(kn::ProofGenError::exportPDF));
    EXPECT_EQ(result.problematicFontBinary, "/f.ttf");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ProofGeneratorTest, whatIsNoTextGivesNoResult) {
    // Bytes are refused even though they hold JSON, as only a Python str counts as text. The lone
    // surrogate is a str, but one that cannot be turned into UTF-8. SystemExit must be caught like
    // any other exception, or it would take the process with it.
    for (const char* kind : {"none", "bytes", "number", "raise", "exit", "surrogate"}) {
        const auto outcome = generator().generate(request(kind), "{}");
        ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(outcome)) << kind;
        EXPECT_EQ(std::get<ProofGenerator::ResultError>(outcome).code(), Code::noResult) << kind;
    }
    // The interpreter is still usable after a raise or SystemExit.
    EXPECT_TRUE(std::holds_alternative<ProofGenResult>(generator().generate(request("text", successText), "{}")));
}

TEST_F(ProofGeneratorTest, textThatDoesNotDecodeKeepsTheReturnedText) {
    // The empty text is a text too, so it is reported as a decoding error and not as a missing
    // result.
    const std::vector<std::string> texts{
        "", "not json", "{\"type\": {\"failure\": {\"error\": \"exportPdf\"}}, \"didEncodeResult\": false, "
                        "\"exportedFilePaths\": [], \"sectionGenerationErrors\": []}",
        "{\"type\": {\"success\": {}, \"failure\": {}}, \"didEncodeResult\": false, \"exportedFilePaths\": [], "
        "\"sectionGenerationErrors\": []}"};
    for (const auto& text : texts) {
        const auto outcome = generator().generate(request("text", text), "{}");
        ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(outcome)) << text;
        const auto& error = std::get<ProofGenerator::ResultError>(outcome);
        EXPECT_EQ(error.code(), Code::decodingError);
        // The text is kept exactly as it was returned, and the description ends with it, so the
        // engine's answer can be read from the error alone.
        EXPECT_EQ(error.resultJSON(), text);
        EXPECT_EQ(error.errorDescription(), "Error decoding result: \n" + error.decodingDescription() + "\n" + text);
    }
}

TEST_F(ProofGeneratorTest, engineIsImportedOnceAndItsFolderAddedOnce) {
    // Counts how often the folder stands in sys.path. Both the list and its entries are borrowed
    // references, so nothing is released here.
    const auto count = [&] {
        return kn::python::Interpreter::shared().run([] {
            int found = 0;
            PyObject* path = PySys_GetObject("path");
            for (Py_ssize_t i = 0; path != nullptr && i < PyList_Size(path); ++i) {
                const char* entry = PyUnicode_AsUTF8(PyList_GetItem(path, i));
                if (entry != nullptr && entry == engineFolder().string()) ++found;
            }
            return found;
        });
    };
    // Already on the path before the first generation: not appended again.
    kn::python::Interpreter::shared().run([] {
        // If the module is loaded, an earlier generation has already put the folder on the path,
        // and appending it here would itself make the second entry this test rules out. Otherwise
        // the test adds it first, to see that the generator finds it.
        if (PyDict_GetItemString(PyImport_GetModuleDict(), "batchrun") != nullptr) return;
        PyObject* folder = PyUnicode_FromString(engineFolder().string().c_str());
        PyList_Append(PySys_GetObject("path"), folder);
        // The list holds its own reference after the append, so the one created here has to be
        // given up.
        Py_DECREF(folder);
    });
    std::vector<std::string> imports;
    for (int i = 0; i < 3; ++i) {
        const auto outcome = generator().generate(request("imports"), "{\"supplemental\": true}");
        ASSERT_TRUE(std::holds_alternative<ProofGenResult>(outcome));
        // The first answer is the baseline, since the number of imports so far depends on which
        // tests ran before. An engine imported again would raise the count in a later round.
        if (imports.empty()) imports = std::get<ProofGenResult>(outcome).exportedFilePaths;
        EXPECT_EQ(std::get<ProofGenResult>(outcome).exportedFilePaths, imports);
        EXPECT_EQ(std::get<ProofGenResult>(outcome).sectionGenerationErrors,
                  std::vector<std::string>{"{\"supplemental\": true}"});
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(ProofGeneratorTest, theCycleCollectorRunsLessOftenWhileTheEngineGeneratesOnly) {
    const auto thresholds = [] {
        return kn::python::Interpreter::shared().run([] {
            PyObject* gc = PyImport_ImportModule("gc");
            PyObject* value = PyObject_CallMethod(gc, "get_threshold", nullptr);
            PyObject* text = PyObject_Repr(value);
            // The characters belong to the Python object, so they are copied into the string
            // before the object is released.
            std::string result = PyUnicode_AsUTF8(text);
            Py_DECREF(text);
            Py_DECREF(value);
            Py_DECREF(gc);
            return result;
        });
    };
    const std::string before = thresholds();
    const auto outcome = generator().generate(request("collection"), "{}");
    ASSERT_TRUE(std::holds_alternative<ProofGenResult>(outcome));
    EXPECT_EQ(std::get<ProofGenResult>(outcome).exportedFilePaths, std::vector<std::string>{"(20000, 20, 20)"});
    EXPECT_EQ(thresholds(), before);
    // Also after an engine that raised.
    generator().generate(request("raise"), "{}");
    EXPECT_EQ(thresholds(), before);
}

TEST_F(ProofGeneratorTest, aMissingFolderAlertsAndReportsEveryTime) {
    ProofGenerator missing(fs::path("/nowhere/kn_generator"));
    ProofGenerator none(std::nullopt);
    // A folder that does not exist and no folder at all end alike. The first generator is asked
    // twice, because a failure must alert again and not be remembered silently: three calls, three
    // alerts and three reports.
    for (ProofGenerator* each : {&missing, &missing, &none}) {
        const auto outcome = each->generate("{}", "{}");
        ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(outcome));
        EXPECT_EQ(std::get<ProofGenerator::ResultError>(outcome).code(), Code::missingProofEngine);
    }
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0], (kn::Alert{"Missing Proof Engine", "The proof generation engine could not be found.",
                                    kn::AlertStyle::critical, {"Quit"}}));
    const auto reports = kn::ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].signal(), "Kerniva.ProofGenerator.ResultError 2");
    EXPECT_EQ(reports[0].level, kn::ReportLevel::error);
}

TEST(ProofGeneratorImport, aFailedImportIsAMissingEngineAndIsTriedAgain) {
    // A fresh generator of the stand-in folder, its modules forgotten, imports again.
    const auto& folder = engineFolder();
    // Makes the set-up module raise on its next import. The marker must be removed again, because
    // the other tests use the same folder.
    std::ofstream(folder / "fail-import") << "";
    kn::python::Interpreter::shared().run([] {
        PyObject* modules = PyImport_GetModuleDict();
        for (const char* name : {"batchrun", "enginesetup"}) {
            // Python runs a module's file again only if it is no longer in sys.modules. Deleting a
            // missing key would leave a KeyError set, hence the check first.
            if (PyDict_GetItemString(modules, name) != nullptr) PyDict_DelItemString(modules, name);
        }
    });
    std::vector<kn::Alert> shown;
    // This test has no fixture, so it installs its own presenter. The presenter refers to a local,
    // so it has to be removed before the test ends.
    kn::setAlertPresenter([&](const kn::Alert& alert) { shown.push_back(alert); });
    // The shared generator may have its engine loaded already, so a new one is needed to go
    // through the import.
    ProofGenerator failing(folder);
    auto outcome = failing.generate("{}", "{}");
    ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(outcome));
    EXPECT_EQ(std::get<ProofGenerator::ResultError>(outcome).code(), Code::missingProofEngine);
    EXPECT_EQ(shown.size(), 1u);
    fs::remove(folder / "fail-import");
    outcome = failing.generate("{}", "{}");
    ASSERT_TRUE(std::holds_alternative<ProofGenerator::ResultError>(outcome));
    EXPECT_EQ(std::get<ProofGenerator::ResultError>(outcome).code(), Code::noResult);
    EXPECT_EQ(shown.size(), 1u);
    kn::setAlertPresenter(nullptr);
}

TEST(ProofGeneratorResultError, encodedFormsAndDescriptions) {
    struct Case {
        ProofGenerator::ResultError error;
        std::string encoded;
        std::string description;
    };
    // An error is written as an object with its case as the only key. Its value is an empty object
    // unless the case carries data, as the decoding error does with its description and the
    // returned text.
    const std::vector<Case> cases{
        {ProofGenerator::ResultError::noResult(), R"({"noResult":{}})", "No result from proof generator."},
        {ProofGenerator::ResultError::decodingError("bad", "{x}"),
         R"({"decodingError":{"description":"bad","resultJSON":"{x}"}})", "Error decoding result: \nbad\n{x}"},
        {ProofGenerator::ResultError::missingProofEngine(), R"({"missingProofEngine":{}})", "Missing proof engine"},
        {ProofGenerator::ResultError::encodingProof(), R"({"encodingProof":{}})", "Error encoding proof"},
        {ProofGenerator::ResultError::encodingSupplementalData(), R"({"encodingSupplementalData":{}})",
         "Error encoding supplemental data"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(kn::sharedJSONEncoder().encode(each.error), each.encoded);
        EXPECT_EQ(each.error.errorDescription(), each.description);
    }
}

TEST(ProofGeneratorEncoder, writesTheEngineFormWithSlashesUnescaped) {
    const auto& encoder = ProofGenerator::proofEncoder();
    EXPECT_EQ(kn::userInfoValue<bool>(encoder.userInfo, "encodeForProofGen"), true);
    // The a comes before the b because std::map is ordered, not because the encoder sorts; its
    // sorting is off, as checked below.
    EXPECT_EQ(encoder.encode(std::map<std::string, std::string>{{"b", "/x/y"}, {"a", "1"}}), R"({"a":"1","b":"/x/y"})");
    EXPECT_FALSE(encoder.outputFormatting.sortedKeys || encoder.outputFormatting.prettyPrinted ||
                 encoder.outputFormatting.escapingSlashes);
}

TEST(PythonEnvironment, pointsAtTheLinkedLibraryAndKeepsTheUserSiteOff) {
    ::setenv("PYTHONNOUSERSITE", "0", 1);
    ::unsetenv("PYTHON_LIBRARY");
    // The variables are set to the opposite beforehand, one to "0" and one missing, so the test
    // shows that an existing value is replaced and not kept.
    kn::configurePythonEnvironment();
    EXPECT_STREQ(std::getenv("PYTHONNOUSERSITE"), "1");
    ASSERT_NE(std::getenv("PYTHON_LIBRARY"), nullptr);
    EXPECT_EQ(std::string(std::getenv("PYTHON_LIBRARY")), kn::python::linkedLibraryPath().value());
}
