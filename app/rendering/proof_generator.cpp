#include "app/rendering/proof_generator.hpp"

#include <pybind11/embed.h>

#include <cstdlib>
#include <mutex>

#include "app/coding/coding.hpp"
#include "app/foundation/alert.hpp"
#include "app/foundation/console.hpp"
#include "app/values/coding_user_info.hpp"
#include "platform/native/python/interpreter.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace py = pybind11;

namespace kn {

namespace {

const char* const missingEngineText = "The proof generation engine could not be found.";

std::string resultErrorMessage(ProofGenerator::ResultError::Code code, const std::string& description,
                               const std::string& resultJSON) {
    using Code = ProofGenerator::ResultError::Code;
    switch (code) {
        case Code::noResult: return "No result from proof generator.";
        case Code::decodingError: return "Error decoding result: \n" + description + "\n" + resultJSON;
        case Code::missingProofEngine: return "Missing proof engine";
        case Code::encodingProof: return "Error encoding proof";
        case Code::encodingSupplementalData: return "Error encoding supplemental data";
    }
    return {};
}

const char* caseName(ProofGenerator::ResultError::Code code) {
    using Code = ProofGenerator::ResultError::Code;
    switch (code) {
        case Code::noResult: return "noResult";
        case Code::decodingError: return "decodingError";
        case Code::missingProofEngine: return "missingProofEngine";
        case Code::encodingProof: return "encodingProof";
        case Code::encodingSupplementalData: return "encodingSupplementalData";
    }
    return "";
}

// Prints the Python traceback of a failure on the console; runs on the engine thread.
void printTraceback(const py::error_already_set& error) {
    try {
        const py::object lines =
            py::module_::import("traceback").attr("format_exception")(error.type(), error.value(), error.trace());
        std::string text;
        for (const auto& line : lines) text += py::str(line).cast<std::string>();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        console::printLine(text);
    } catch (...) {
        console::printLine(error.what());
    }
}

// While the engine generates, the cycle collector looks at young objects after 20,000 allocations
// instead of 700: a proof's drawing makes hundreds of thousands of short-lived objects, few in
// cycles, and the frequent collections took 3 % of a 50-page export. The earlier thresholds come
// back afterwards, also when the engine fails. Runs on the engine thread.
class GenerationCollection {
public:
    GenerationCollection() : gc_(py::module_::import("gc")), thresholds_(gc_.attr("get_threshold")()) {
        gc_.attr("set_threshold")(20000, 20, 20);
    }
    ~GenerationCollection() {
        try {
            gc_.attr("set_threshold")(*thresholds_);
        } catch (const py::error_already_set&) {
        }
    }
    GenerationCollection(const GenerationCollection&) = delete;
    GenerationCollection& operator=(const GenerationCollection&) = delete;

private:
    py::module_ gc_;
    py::object thresholds_;
};

void handleMissingEngine() {
    showAlert(Alert{"Missing Proof Engine", missingEngineText, AlertStyle::critical, {"Quit"}});
    console::printLine(missingEngineText);
    auto reportIt = [] { ProofGenerator::ResultError::missingProofEngine().report(ReportLevel::error); };
    if (hasMainQueue()) {
        mainQueue().post(reportIt);
    } else {
        reportIt();
    }
}

}  // namespace

void configurePythonEnvironment() {
    const auto library = python::linkedLibraryPath();
    if (!library) return;
    // Each is set only where it differs: the program sets them before its first thread starts, and
    // the launch's call then changes nothing that another thread may be reading.
    const auto setIfDifferent = [](const char* name, const std::string& value) {
        const char* current = std::getenv(name);
        if (!current || value != current) ::setenv(name, value.c_str(), 1);
    };
    setIfDifferent("PYTHON_LIBRARY", *library);
    setIfDifferent("PYTHONNOUSERSITE", "1");
}

ProofGenerator::ResultError::ResultError(Code code, std::string description, std::string resultJSON)
    : Error("ProofGenerator.ResultError", static_cast<int64_t>(code), resultErrorMessage(code, description, resultJSON)),
      description_(std::move(description)),
      resultJSON_(std::move(resultJSON)) {}

ProofGenerator::ResultError ProofGenerator::ResultError::decodingError(std::string description, std::string resultJSON) {
    return ResultError(Code::decodingError, std::move(description), std::move(resultJSON));
}

void ProofGenerator::ResultError::encode(Encoder& encoder) const {
    Encoder payload = encoder.enumerationCase(caseName(code()));
    if (code() == Code::decodingError) {
        payload.encode("description", description_);
        payload.encode("resultJSON", resultJSON_);
    }
}

void ProofGenerator::ResultError::report(ReportLevel level, const ReportInfo& additionalInfo) const {
    ErrorReporter::shared().report(*this, level, additionalInfo);
}

// The imported engine module; touched only on the engine thread.
struct ProofGenerator::Engine {
    PyObject* module = nullptr;  // a strong reference once imported

    // The engine module, importing it when it is not yet imported; none when the folder is
    // missing or an import fails (the import is tried again next time). A failure is printed
    // when it is reported.
    PyObject* load(const std::optional<std::filesystem::path>& folder, bool reported = true) {
        if (module != nullptr) return module;
        std::error_code error;
        if (!folder || !std::filesystem::is_directory(*folder, error)) return nullptr;
        try {
            const py::str folderPath(folder->string());
            py::list path = py::module_::import("sys").attr("path");
            bool present = false;
            for (const auto& entry : path) {
                if (entry.equal(folderPath)) {
                    present = true;
                    break;
                }
            }
            if (!present) path.append(folderPath);
            // Importing the engine makes many long-lived objects and little garbage: the cycle
            // collector is paused while they are imported, and what they made is then kept out of
            // later collections, which would otherwise walk it again and again.
            const py::module_ gc = py::module_::import("gc");
            const bool collecting = gc.attr("isenabled")().cast<bool>();
            gc.attr("disable")();
            try {
                py::module_::import("enginesetup");
                module = py::module_::import("batchrun").release().ptr();
            } catch (...) {
                if (collecting) gc.attr("enable")();
                throw;
            }
            if (collecting) gc.attr("enable")();
            gc.attr("freeze")();
        } catch (const py::error_already_set& failure) {
            if (reported) {
                console::printLine("The proof engine could not be imported:");
                printTraceback(failure);
            }
            return nullptr;
        }
        return module;
    }
};

ProofGenerator::ProofGenerator(std::optional<std::filesystem::path> engineFolder)
    : engineFolder_(std::move(engineFolder)), engine_(std::make_shared<Engine>()) {}

ProofGenerator::~ProofGenerator() {
    if (engine_->module == nullptr) return;
    try {
        python::Interpreter::shared().run([engine = engine_] {
            Py_XDECREF(engine->module);
            engine->module = nullptr;
        });
    } catch (...) {
    }
}

std::optional<std::filesystem::path> ProofGenerator::applicationEngineFolder() {
    const auto standIns = python::standInsFolder();
    if (standIns.empty()) return std::nullopt;
    auto folder = standIns / "kn_generator";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
}

ProofGenerator& ProofGenerator::shared() {
    // Kept for the whole run with the interpreter.
    static ProofGenerator* generator = new ProofGenerator(applicationEngineFolder());
    return *generator;
}

const JSONEncoder& ProofGenerator::proofEncoder() {
    static const JSONEncoder encoder = [] {
        JSONEncoder made;
        made.userInfo[coding_user_info::encodeForProofGenKey] = true;
        return made;
    }();
    return encoder;
}

void ProofGenerator::prepare() {
    try {
        python::Interpreter::shared().run([&] { engine_->load(engineFolder_, false); });
    } catch (const std::exception&) {
        // generate() meets the interpreter that cannot start again and reports it.
    }
}

ProofGenerator::Outcome ProofGenerator::generate(const std::string& proofJSON, const std::string& supplementalJSON) {
    enum class Call { missingEngine, noText, text };
    Call call = Call::missingEngine;
    std::string text;
    try {
        python::Interpreter::shared().run([&] {
            PyObject* module = engine_->load(engineFolder_);
            if (module == nullptr) return;
            call = Call::noText;
            try {
                const GenerationCollection collection;
                const py::object result =
                    py::reinterpret_borrow<py::object>(module).attr("generatePDFs")(proofJSON, supplementalJSON);
                if (!py::isinstance<py::str>(result)) {
                    console::printLine("no proof gen result");
                    return;
                }
                text = result.cast<std::string>();
                call = Call::text;
            } catch (const py::error_already_set& failure) {
                console::printLine("The proof engine failed:");
                printTraceback(failure);
            } catch (const py::cast_error&) {
                console::printLine("no proof gen result");
            }
        });
    } catch (const std::exception& failure) {
        console::printLine(failure.what());
        call = Call::missingEngine;
    }
    if (call == Call::missingEngine) {
        handleMissingEngine();
        return ResultError::missingProofEngine();
    }
    if (call == Call::noText) return ResultError::noResult();
    try {
        return sharedJSONDecoder().decode<ProofGenResult>(text);
    } catch (const std::exception& failure) {
        console::printLine(std::string("error decoding proof gen result ") + failure.what());
        return ResultError::decodingError(failure.what(), text);
    }
}

}  // namespace kn
