// knprobe commands over the export model: page header texts, the export button's state, the
// issues of companion export answers and the after-export actions.
#include <sstream>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/export/cannot_generate_reason.hpp"
#include "app/export/export_controls.hpp"
#include "app/export/export_result.hpp"
#include "app/export/pdf_action.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/proof/proof.hpp"
#include "app/values/coding_user_info.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/probe_projects.hpp"

namespace kn::probe {

namespace {

// The what text appears only in the error message and tells the user which option or argument held
// the unknown name. The enumeration is named by the caller, as it cannot be deduced from the text.
template <class E>
E caseNamed(const std::string& text, const char* what) {
    if (auto value = fromRawValue<E>(text)) return *value;
    throw ProbeError(std::string("unknown ") + what + ": " + text);
}

std::set<ProofHeader::Component> componentsIn(const std::string& list) {
    std::set<ProofHeader::Component> components;
    std::stringstream stream(list);
    std::string name;
    // Empty pieces are skipped, so doubled or trailing commas do no harm and an empty list gives
    // an empty set. The header-text command relies on that when --exclude is absent. An unknown
    // name still throws.
    while (std::getline(stream, name, ',')) {
        if (!name.empty()) components.insert(caseNamed<ProofHeader::Component>(name, "header component"));
    }
    return components;
}

HeaderSettings headerSettings(const std::string& json) {
    JSONDecoder decoder;
    // The key is set to false explicitly, so the fallback is off also for the "{}" that stands in
    // when --settings is not given.
    decoder.userInfo[coding_user_info::fallbackToUserDefaultKey] = false;
    try {
        return decoder.decode<HeaderSettings>(json);
    } catch (const std::exception& error) {
        throw ProbeError(std::string("--settings: ") + error.what());
    }
}

// Adds the path in front of the message, since the reader's own error need not say which document
// failed. Used by the commands here that open a proof, so both fail in the same form.
Proof readProof(const std::string& path) {
    try {
        return proof_document::read(url::fromUserPath(path));
    } catch (const std::exception& error) {
        throw ProbeError(path + ": " + error.what());
    }
}

int headerText(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--settings", "--font", "--proof", "--font-index", "--proof-name", "--exclude", "--projects"},
                   {"--multiple-families", "--multiple-files"});
    args.positional(0, 0);
    ErrorReporter::shared().setConsole(stderr);
    // Runs before a proof or font is opened; cannotGenerate keeps the same order. Keep it ahead of
    // the reading below.
    loadProjectsArgument(args);
    const HeaderSettings settings = headerSettings(args.value("--settings", "{}"));
    std::optional<ProofFont> font;
    std::optional<std::string> proofName = args.value("--proof-name");
    // --font wins when both options are given: the proof is then not opened and does not supply a
    // name either. With neither option the font stays empty and makeText receives a null pointer.
    if (auto path = args.value("--font")) {
        font = ProofFont::file(url::Url(*path));
    } else if (auto document = args.value("--proof")) {
        const Proof proof = readProof(*document);
        const double index = args.number("--font-index", 0);
        const auto& styles = proof.fonts.styles();
        // The limits are compared as doubles before the cast, so it is never applied to a negative
        // or too large index. With 3 fonts 0, 1 and 2 pass. A proof without fonts refuses even the
        // default 0, because 0 >= 0 holds.
        if (index < 0 || index >= static_cast<double>(styles.size()) || index != static_cast<double>(static_cast<size_t>(index))) {
            throw ProbeError("--font-index: the proof has " + std::to_string(styles.size()) + " fonts");
        }
        // Stored by value, because styles refers into proof and proof ends with this block while
        // font is used after it.
        font = styles[static_cast<size_t>(index)];
        // The document's file name without its extension, as the header names a saved proof.
        if (!proofName) proofName = url::Url(*document).stem().string();
    }
    // Applies to a font from either source and must come before makeText, which is handed this
    // same object.
    if (font) font->refreshInfoFromBinary();
    const std::string text = ProofHeader::makeText(settings, font ? &*font : nullptr, proofName,
                                                   args.flag("--multiple-families"), args.flag("--multiple-files"),
                                                   componentsIn(args.value("--exclude", "")));
    printJson(Json{{"text", text}});
    return 0;
}

int joinPageNumber(const std::vector<std::string>& raw) {
    Arguments args(raw, {}, {"--hide"});
    const auto& positional = args.positional(2, 2);
    const double number = parseNumber(positional[1]);
    // The flag is turned round: the function wants to know whether to show the number, while the
    // option says to hide it.
    printJson(Json(ProofHeader::joinPageNumber(positional[0], static_cast<int64_t>(number), !args.flag("--hide"))));
    return 0;
}

// Builds a made-up job instead of running one, so the button's state can be examined for any
// status without an export.
int exportState(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--status", "--reason"}, {"--own", "--other", "--hovered", "--disabled"});
    args.positional(0, 0);
    // Equal flags mean both or neither, and each is refused. This applies also with the status
    // none, where the choice has no further effect.
    if (args.flag("--own") == args.flag("--other")) throw ProbeError("give one of --own and --other");
    // Nobody outside sees this id; only whether the job carries the same one matters. With --other
    // the job gets a second random id and so belongs to a different proof.
    const Uuid proof = Uuid::random();
    std::optional<ProofGenJob> job;
    // "none" is not a case of the enumeration but this command's word for having no job; it leaves
    // job empty and is also the default.
    const std::string status = args.value("--status", "none");
    if (status != "none") {
        // The start time is the fixed zero point of the clock, not the present. The status that
        // started() gives is then replaced by the one asked for.
        job = ProofGenJob::started(args.flag("--own") ? proof : Uuid::random(), TimePoint{});
        job->status = caseNamed<ProofGenJob::Status>(status, "status");
    }
    std::optional<CannotGenerateReason> reason;
    if (auto name = args.value("--reason")) reason = caseNamed<CannotGenerateReason>(*name, "reason");
    const ExportState state = exportStateFor(job, proof);
    const bool hovered = args.flag("--hovered");
    printJson(Json{{"state", export_button::stateName(state)},
                   {"isCancellable", state.isCancellable},
                   {"canStart", export_button::canStart(state, reason, !args.flag("--disabled"))},
                   {"showsCancel", export_button::showsCancel(state, hovered)},
                   {"label", export_button::label(state)},
                   {"help", export_button::help(state, reason)},
                   {"menuEnabled", exportPDFCommandEnabled(true, reason, job)}});
    return 0;
}

int exportIssue(const std::vector<std::string>& raw) {
    Arguments args(raw, {}, {"--binary"});
    const std::string& text = args.positional(1, 1)[0];
    std::optional<url::Url> binary;
    // A fixed path, because the option only chooses between having a binary and having none. This
    // command neither creates nor opens the file itself.
    if (args.flag("--binary")) binary = url::Url("/tmp/Exported Font.otf");
    const ExportResult result(binary, text, std::nullopt);
    Json answer;
    // Issue and description depend on the same optional and are null together, while report is
    // filled or null by itself.
    answer["issue"] = result.issue ? Json(std::string(rawValue(*result.issue))) : Json(nullptr);
    answer["report"] = result.report ? Json(*result.report) : Json(nullptr);
    answer["description"] = result.issue ? Json(export_issue::description(*result.issue)) : Json(nullptr);
    printJson(answer);
    return 0;
}

int cannotGenerate(const std::vector<std::string>& raw) {
    Arguments args(raw, {"--projects"});
    const std::string& path = args.positional(1, 1)[0];
    loadProjectsArgument(args);
    const auto reason = cannotGenerateReason(readProof(path));
    // A null reason is the answer for a proof that can be exported; the command succeeds either
    // way.
    printJson(Json{{"reason", reason ? Json(std::string(rawValue(*reason))) : Json(nullptr)},
                   {"explanation", reason ? Json(cannot_generate_reason::explanation(*reason)) : Json(nullptr)}});
    return 0;
}

int afterExport(const std::vector<std::string>& raw) {
    Arguments args(raw, {});
    const auto& positional = args.positional(1);
    const auto action = caseNamed<PDFActionOption>(positional[0], "action");
    std::vector<url::Url> files;
    // Starts at 1 because the first positional argument is the action. With no files given the
    // list is empty and the action is still performed with it.
    for (size_t i = 1; i < positional.size(); ++i) files.emplace_back(positional[i]);
    const auto outcome = pdf_action::perform(action, files);
    Json acted = Json::array();
    for (const auto& file : outcome.files) acted.push_back(file.string());
    // Action and files are taken from the outcome, not from the arguments, so the output shows
    // what was acted on even where that differs from what was asked.
    printJson(Json{{"action", std::string(rawValue(outcome.action))},
                   {"application", outcome.application ? Json(outcome.application->id) : Json(nullptr)},
                   {"files", acted}});
    return 0;
}

// The bracketed options mirror the lists given to Arguments in headerText; change both together.
const Registrar headerTextCommand{{
    "header-text",
    "header-text --settings JSON [--font FONT | --proof PROOF.knproof --font-index I] [--proof-name N] "
    "[--multiple-families] [--multiple-files] [--exclude C,...] [--projects FILE]",
    "the font-information text of a page header",
    headerText,
}};

const Registrar joinPageNumberCommand{{
    "join-page-number",
    "join-page-number [--hide] TEXT N",
    "the right-hand header text: the text and the page number",
    joinPageNumber,
}};

const Registrar exportStateCommand{{
    "export-state",
    "export-state --status S|none --own|--other [--reason R] [--hovered] [--disabled]",
    "the export button and the Export PDF command for a current job",
    exportState,
}};

const Registrar exportIssueCommand{{
    "export-issue",
    "export-issue [--binary] TEXT",
    "the issue found in a companion export answer",
    exportIssue,
}};

const Registrar cannotGenerateCommand{{
    "cannot-generate",
    "cannot-generate PROOF.knproof [--projects FILE]",
    "why a proof document cannot be exported, or null",
    cannotGenerate,
}};

const Registrar afterExportCommand{{
    "after-export",
    "after-export ACTION FILE...",
    "performs an after-export action on the files that exist",
    afterExport,
}};

}  // namespace

}  // namespace kn::probe
