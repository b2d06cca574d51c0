/*
 * Obtains font binaries for the project styles of a proof and then starts the PDF generation, or
 * ends the export with reasons. divideProjectStyles sorts the styles into three routes, and
 * runFontExportProcess runs them in turn: compile, request to the editor, wait for live exports,
 * with a second request for live binaries that are out of date. It then checks for a stop, for
 * failures and for styles still without a binary, in that order, before it calls generate.
 * Compiling, exporting and generating go through the callbacks in routes, while the current job is
 * shared state reached through runOnMain.
 */
#include "app/export/font_export_process.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "app/export/export_completion.hpp"
#include "app/export/exported_font_copy.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {

void PrintingFailedFontExportPresenter::present(const FailedFontExportMessage& message) {
    console::printLine(message.debugDescription());
}

namespace failed_font_export {
namespace {
std::shared_ptr<FailedFontExportPresenter>& installed() {
    // Created on first use and returned by reference, so setPresenter can swap it in place.
    static std::shared_ptr<FailedFontExportPresenter> presenter = std::make_shared<PrintingFailedFontExportPresenter>();
    return presenter;
}
}  // namespace

FailedFontExportPresenter& presenter() { return *installed(); }

void setPresenter(std::shared_ptr<FailedFontExportPresenter> presenter) {
    // A null argument brings back the printing presenter, so presenter() still has an object to
    // dereference.
    installed() = presenter ? std::move(presenter) : std::make_shared<PrintingFailedFontExportPresenter>();
}

void showAlert(const FailedFontExportMessage& message) { presenter().present(message); }
}  // namespace failed_font_export

void FontExportRoutes::copyExportedFontsToDesktopIfAsked(const std::vector<ExportResult>& results) {
    if (UserDefaults::standard().boolValue("copyExportedProofFonts")) copyExportedFontsToDesktop(results);
}

void FontExportRoutes::removeAnswerFiles(const std::vector<ExportResult>& results) {
    // Both folders pass through canonicalPath so that like forms are compared. Only files directly
    // in this folder are removed; a binary kept elsewhere stays, and a removal that fails is
    // passed over.
    const std::string folder = url::canonicalPath(companion_folders::pluginExportsFolder());
    const auto removeInFolder = [&folder](const std::filesystem::path& file) {
        std::error_code ignored;
        if (url::canonicalPath(file.parent_path()) == folder) std::filesystem::remove(file, ignored);
    };
    for (const auto& result : results) {
        if (result.request) removeInFolder(result.request->answerFile());
        if (result.fontBinaryFile) removeInFolder(*result.fontBinaryFile);
    }
}

namespace {

FontSourceIdentity keyOf(const FontProject::Style& style) { return FontSourceIdentity::projectStyle(style.parentID, style.id); }

// The first line of a text.
std::string firstLine(const std::string& text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// One line per detail of a failed-export message: the style, what went wrong and the first line
// of the editor's report.
void addMessageReasons(const FailedFontExportMessage& message, const std::string& verb, std::vector<std::string>& reasons) {
    for (const auto& detail : message.details) {
        std::string line = "\u201c" + detail.title.value_or("A font style") + "\u201d couldn\u2019t be " + verb;
        std::string why = firstLine(detail.subtitle.value_or(""));
        // With the subtitle "Report from Glyphs:" and a report starting "Bad outline", the reason
        // ends in "Report from Glyphs: Bad outline". With neither, the sentence just gets a full
        // stop.
        if (detail.report && !detail.report->empty()) why += (why.empty() ? "" : " ") + firstLine(*detail.report);
        reasons.push_back(line + (why.empty() ? "." : ": " + why));
    }
}

// Ends the export here: the next launch must not take it for an interrupted one.
void endWithoutGeneration() { UserDefaults::standard().setBool(export_completion::proofGenInProgressKey, false); }

}  // namespace

FontExportInputs divideProjectStyles(const Proof& proof, const std::function<std::optional<FontProject>(const Uuid&)>& project,
                                     const std::vector<FontProject>& openProjects, bool autoUpdateOff) {
    FontExportInputs inputs;
    for (const auto& font : proof.fonts.styles()) {
        if (!font.associatedFontProjectStyle) continue;
        inputs.projectStyleFonts.push_back(font);
        const FontProject::Style& style = *font.associatedFontProjectStyle;
        // The project type decides first, so a UFO style is compiled whether or not its project is
        // open with unsaved changes. A style whose project isn't found goes on to the test below.
        const auto found = project(style.parentID);
        if (found && found->type == FontProject::FontProjectType::UFO) {
            inputs.compileStyles.push_back(style);
            continue;
        }
        const auto open = std::find_if(openProjects.begin(), openProjects.end(),
                                       [&](const FontProject& candidate) { return candidate.id == style.parentID; });
        // autoUpdateOff alone isn't enough to ask the editor: a style whose project isn't among
        // the open ones goes to the live route.
        if (open != openProjects.end() && (open->hasUnsavedChanges || autoUpdateOff)) {
            inputs.companionExportStyles.push_back(style);
        } else {
            inputs.liveExportStyles.push_back(style);
        }
    }
    return inputs;
}

FontExportEnd runFontExportProcess(const FontExportInputs& inputs, const Proof& proof, const FontExportRoutes& routes,
                                   std::vector<std::string>* reasons) {
    std::vector<std::string> ignored;
    // Callers may pass no list; the reasons then go to a local one, so the code below needn't test
    // for null.
    std::vector<std::string>& why = reasons ? *reasons : ignored;
    Clock& clock = routes.clock ? *routes.clock : static_cast<Clock&>(systemClock());
    // The current job, read and changed where it lives.
    const auto updateJob = [&routes](const std::function<bool(ProofGenJob&)>& change) {
        // The inner lambda holds change by reference, so runOnMain must finish it before
        // returning. The read of status further down depends on that too.
        runOnMain(routes.onMain, [&] { CurrentProofGenJob::shared().update(change); });
    };
    console::printLine("\U0001F6D2 starting font export process");
    const TimePoint start = clock.now();

    auto [binaries, failures] = routes.compile(inputs.compileStyles);
    // Starts as answered so that a proof with no style for this route doesn't count as a failure.
    FontExporter::Outcome companion{.results = {}, .requestErrors = {}, .allRequestsAnswered = true};
    if (!inputs.companionExportStyles.empty()) companion = routes.companionExport(inputs.companionExportStyles);
    StyleBinaries liveBinaries;
    std::vector<FontProject::Style> stale;
    for (const auto& style : inputs.liveExportStyles) {
        // The waits run one after another, each with the full liveExportTimeout, so several
        // missing binaries add up. A wait that yields nothing isn't a failure yet; the check for
        // missing binaries near the end decides.
        auto binary = routes.waitForBinary(keyOf(style), liveExportTimeout);
        if (binary && routes.liveBinaryIsStale && routes.liveBinaryIsStale(style, *binary)) {
            // The PDF is not to show an older state than the saved file without a word: the
            // editor exports the saved state on request.
            console::printLine("The live export of " + style.styleName + " is older than its saved project; asking the editor.");
            stale.push_back(style);
            continue;
        }
        if (binary) liveBinaries[keyOf(style)] = *binary;
    }
    // inputs stays as divided. This copy also takes in the stale styles, so that their fonts can
    // lend a family name to the failure message.
    FontExportInputs asked = inputs;
    if (!stale.empty()) {
        auto fresh = routes.companionExport(stale);
        companion.results.insert(companion.results.end(), fresh.results.begin(), fresh.results.end());
        companion.requestErrors.insert(companion.requestErrors.end(), fresh.requestErrors.begin(), fresh.requestErrors.end());
        // One unanswered request in either round marks the whole as unanswered, and the first
        // round's explanation is kept if it has one.
        companion.allRequestsAnswered = companion.allRequestsAnswered && fresh.allRequestsAnswered;
        if (companion.unanswered.empty()) companion.unanswered = fresh.unanswered;
        asked.companionExportStyles.insert(asked.companionExportStyles.end(), stale.begin(), stale.end());
    }

    const TimePoint end = clock.now();
    updateJob([&](ProofGenJob& current) { return current.endFontExport(start, end); });
    std::ostringstream duration;
    duration << std::abs(std::chrono::duration<double>(end - start).count());
    console::printLine("\U0001F6CD finished font export process. Duration: " + duration.str() + " seconds");

    // The plug-in's answers and fonts of this export go once it is done with them.
    struct Done {
        const FontExportRoutes& routes;
        const std::vector<ExportResult>& results;
        // Runs at each return below, so stopped and failed exports are covered too, and on the
        // last path only after generate has returned. results refers to companion.results, which
        // is declared earlier and so outlives this object. doneWithExports must not throw, since
        // an exception leaving a destructor ends the program.
        ~Done() {
            if (routes.doneWithExports) routes.doneWithExports(results);
        }
    } done{routes, companion.results};

    std::optional<ProofGenJob::Status> status;
    runOnMain(routes.onMain, [&] { status = CurrentProofGenJob::shared().status(); });
    // Tested before the failures, so an export the user stopped raises no alert and adds no
    // reasons.
    if (status == ProofGenJob::Status::stoppedByUser) {
        endWithoutGeneration();
        return FontExportEnd::stopped;
    }

    std::vector<ProofFont> exportedFonts;
    for (const auto& font : inputs.projectStyleFonts) {
        for (const auto& style : asked.companionExportStyles) {
            // Whole styles are compared. The break keeps a font from being added twice when its
            // style was asked for more than once, as happens when two fonts share a style.
            if (font.associatedFontProjectStyle == style) {
                exportedFonts.push_back(font);
                break;
            }
        }
    }
    auto [succeeded, companionMessage] = FailedFontExportMessage::forCompanionExports(
        companion.results, companion.requestErrors, companion.allRequestsAnswered, exportedFonts);
    auto compileMessage = FailedFontExportMessage::forCompileFailures(failures, inputs.projectStyleFonts);
    if (!succeeded || compileMessage) {
        // Only one alert is shown, and the companion message takes precedence; the reasons below
        // take in both.
        const auto& shown = companionMessage ? companionMessage : compileMessage;
        if (companionMessage) addMessageReasons(*companionMessage, "exported", why);
        if (compileMessage) addMessageReasons(*compileMessage, "compiled", why);
        if (!companionMessage && !companion.unanswered.empty()) why.push_back(companion.unanswered);
        // A failure must not end without words: if nothing above gave a reason, this general one
        // does.
        if (why.empty()) why.push_back("The font editor didn\u2019t export every font style the proof uses.");
        // The job learns whether a message is about to be shown. When one is, the job counts it as
        // dismissed at the moment showAlert returns.
        updateJob([&](ProofGenJob& current) { return current.fontExportFailed(shown.has_value()); });
        if (shown) {
            failed_font_export::showAlert(*shown);
            updateJob([](ProofGenJob& current) { return current.failureMessageDismissed(); });
        }
        endWithoutGeneration();
        return FontExportEnd::failed;
    }

    // The binaries go into a copy; the proof passed in stays as it was.
    Proof working = proof;
    std::vector<ProofFont> fonts = working.fonts.styles();
    if (!companion.results.empty() && working.fonts.containsProjectStyles()) adoptExportedBinaries(fonts, companion.results);
    // A style both compiled and written live keeps the compiled binary.
    binaries.merge(liveBinaries);
    for (auto& font : fonts) font.adoptProjectStyleBinary(binaries);
    working.fonts.setStyles(std::move(fonts));
    // Called before the check below, so the receiver may get a proof in which some styles have no
    // binary.
    if (routes.binariesApplied) routes.binariesApplied(working);
    // The routes can end without a reported failure and still leave a style with no font, for
    // instance when a live wait ran out.
    if (!working.fonts.projectStylesAllHaveBinaries()) {
        console::printLine("Some proof fonts w/ an associated project style don\u2019t have a binary. Stopping.");
        for (const auto& font : working.fonts.styles()) {
            if (!font.associatedFontProjectStyle || font.binaryURL) continue;
            const auto& style = *font.associatedFontProjectStyle;
            const auto among = [&style](const std::vector<FontProject::Style>& list) {
                return std::find(list.begin(), list.end(), style) != list.end();
            };
            // The route the style took picks the words. A compiled style gives, for example, “Sans
            // Bold” has no font: the compiler made no font of it. An empty answer from
            // whyNoLiveBinary falls back to the general reason.
            std::string reason;
            if (among(inputs.compileStyles)) {
                reason = "the compiler made no font of it";
            } else if (among(inputs.liveExportStyles) && routes.whyNoLiveBinary) {
                reason = routes.whyNoLiveBinary(style, liveExportTimeout);
            }
            if (reason.empty()) reason = "the font editor didn\u2019t export it";
            const std::string line = "\u201c" + styleTitle(style, inputs.projectStyleFonts) + "\u201d has no font: " + reason + ".";
            console::printLine("\t" + line);
            why.push_back(line);
        }
        // Passes false because this ending shows no alert; its explanation goes to the console and
        // the reasons only.
        updateJob([](ProofGenJob& current) { return current.fontExportFailed(false); });
        endWithoutGeneration();
        return FontExportEnd::missingBinary;
    }

    // Must come before doneWithExports, which runs on return and may remove these files. This
    // ending leaves the proofGenInProgressKey setting alone, unlike the three above.
    if (routes.copyExportedFonts) routes.copyExportedFonts(companion.results);
    routes.generate(working);
    return FontExportEnd::generation;
}

}  // namespace kn
