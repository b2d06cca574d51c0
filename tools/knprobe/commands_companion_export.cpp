// knprobe commands of the companion font exports: companion-export, and the font export step that
// `knprobe export` runs for proofs with project-style fonts.
#include <filesystem>
#include <memory>

#include "app/export/exported_font_copy.hpp"
#include "app/export/failed_font_export_message.hpp"
#include "app/export/font_export_routes.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tools/knprobe/commands_companion_support.hpp"
#include "tools/knprobe/font_export_probe.hpp"
#include "tools/knprobe/knprobe.hpp"
#include "tools/knprobe/probe_projects.hpp"

namespace kn::probe {

namespace {

Json optionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// No message gives null, while a message without details gives an object with an empty array, so
// the two can be told apart in the output.
Json messageJson(const std::optional<FailedFontExportMessage>& message) {
    if (!message) return nullptr;
    Json details = Json::array();
    for (const auto& detail : message->details) {
        details.push_back(Json{{"title", optionalText(detail.title)},
                               {"subtitle", optionalText(detail.subtitle)},
                               {"report", optionalText(detail.report)}});
    }
    return Json{{"title", message->title}, {"details", details}};
}

// The font project manager on a one-thread main queue, with the companion's folders made.
class ProjectsOnMainQueue {
public:
    // queue_ and main_ are declared before manager_, so the main queue is in place when the
    // manager is made on it. manager() is usable after the constructor only because onQueue waits
    // for its job.
    ProjectsOnMainQueue() : main_(queue_) {
        std::error_code error;
        // The parent folder is made first. The error is dropped here, so a failure does not stop
        // the constructor at this line.
        std::filesystem::create_directories(companion_folders::appFolder().parent_path(), error);
        companion_folders::createAppFolders();
        onQueue(queue_, [this] { manager_ = std::make_unique<FontProjectManager>(queue_, FontProjectDirectory::shared()); });
    }
    // Both objects are let go of on the queue, while it still runs. Leaving this to the members'
    // own destruction would drop them on the caller's thread, and fonts, declared first, would go
    // only after the queue itself.
    ~ProjectsOnMainQueue() {
        onQueue(queue_, [this] {
            fonts.reset();
            manager_.reset();
        });
    }
    // Jobs capture this and services() hands out addresses of members, so the object must stay
    // where it is.
    ProjectsOnMainQueue(const ProjectsOnMainQueue&) = delete;
    ProjectsOnMainQueue& operator=(const ProjectsOnMainQueue&) = delete;

    Executor& queue() { return queue_; }
    FontProjectManager& manager() { return *manager_; }
    // The queue and the manager are passed as plain pointers into this object, which must outlive
    // whatever uses the services. fonts is empty unless someone has set it, as ProbeFontExport
    // does.
    FontExportServices services() {
        FontExportServices services;
        services.mainQueue = &queue_;
        services.projects = manager_.get();
        services.fonts = fonts;
        return services;
    }

    std::shared_ptr<ProofFontManager> fonts;  // made and dropped on the queue

private:
    ThreadPool queue_{1};
    ScopedMainQueue main_;
    std::unique_ptr<FontProjectManager> manager_;
};

int companionExport(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--projects"}, {"--copy-exported-fonts"});
    const auto styles = decodeJSONFile<std::vector<FontProject::Style>>(args.positional(1, 1)[0]);
    loadProjectsArgument(args);
    // Set up before the export starts, so that what is printed while it runs stays out of the JSON
    // on standard output.
    reserveStandardOutputForJson();
    printLinesToStandardError();

    // Declared outside the block so that it outlives the projects: the manager and its queue are
    // gone before the results are turned into output.
    FontExporter::Outcome outcome;
    {
        ProjectsOnMainQueue projects;
        outcome = makeFontExportRoutes(projects.services()).companionExport(styles);
    }
    const auto [succeeded, message] =
        FailedFontExportMessage::forCompanionExports(outcome.results, outcome.requestErrors, outcome.allRequestsAnswered, {});
    if (args.flag("--copy-exported-fonts")) copyExportedFontsToDesktop(outcome.results);

    Json results = Json::array();
    for (const auto& result : outcome.results) {
        // A result may lack a request, and a request may lack a style; either way styleID is null
        // and the result is still listed.
        const bool hasStyle = result.request && result.request->fontStyle;
        results.push_back(Json{{"styleID", hasStyle ? Json(result.request->fontStyle->id) : Json(nullptr)},
                               {"binary", result.fontBinaryFile ? Json(url::plainPath(*result.fontBinaryFile)) : Json(nullptr)},
                               {"issue", result.issue ? Json(std::string(rawValue(*result.issue))) : Json(nullptr)},
                               {"report", optionalText(result.report)}});
    }
    Json requestErrors = Json::array();
    for (const auto& [style, error] : outcome.requestErrors)
        requestErrors.push_back(Json{{"styleID", style.id}, {"error", error.description()}});
    printJson(Json{{"results", results},
                   {"requestErrors", requestErrors},
                   {"allRequestsAnswered", outcome.allRequestsAnswered},
                   {"succeeded", succeeded},
                   {"message", messageJson(message)}});
    // Returned even when styles failed to export; the outcome is in the succeeded, issue and
    // requestErrors fields.
    return 0;
}

// Prints the message as the printing presenter does and keeps it for the output.
class RecordingPrintingPresenter final : public FailedFontExportPresenter {
public:
    void present(const FailedFontExportMessage& message) override {
        printing_.present(message);
        // Each message replaces the one before, so the output has the last one presented.
        shown = message;
    }
    std::optional<FailedFontExportMessage> shown;

private:
    PrintingFailedFontExportPresenter printing_;
};

const Registrar companionExportCommand{
    {"companion-export", "companion-export [--copy-exported-fonts] [--projects FILE] STYLES",
     "asks the companion plug-ins to export the styles one at a time, with the failed-export message of the answers "
     "(and debug copies of the exported fonts on the desktop)",
     companionExport}};

}  // namespace

// projects is declared first and so destroyed last, after the presenter and the proof kept here.
struct ProbeFontExport::State {
    ProjectsOnMainQueue projects;
    std::shared_ptr<RecordingPrintingPresenter> presenter = std::make_shared<RecordingPrintingPresenter>();
    std::vector<Uuid> fontIDs;       // the project-style fonts, in proof order
    std::optional<Proof> withBinaries;  // the working proof once the binaries were applied
};

ProbeFontExport::ProbeFontExport(const Proof& proof) {
    // Without project styles state_ stays null, which the other methods take as nothing to do:
    // install() changes no options and json() gives none.
    if (!proof.fonts.containsProjectStyles()) return;
    state_ = std::make_unique<State>();
    std::vector<FontSourceIdentity> editorStyles;
    for (const auto& font : proof.fonts.styles()) {
        if (!font.associatedFontProjectStyle) continue;
        // Every project-style font is noted here, also those whose styles are removed from
        // editorStyles below. With one plain font, one of a UFO project and one of another
        // project, fontIDs has two entries and editorStyles ends with one.
        state_->fontIDs.push_back(font.id);
        const auto& style = *font.associatedFontProjectStyle;
        editorStyles.push_back(FontSourceIdentity::projectStyle(style.parentID, style.id));
    }
    auto& projects = state_->projects;
    // The job uses local variables by reference, so it must have finished before the constructor
    // goes on.
    onQueue(projects.queue(), [&] {
        projects.fonts = ProofFontManager::make(ThreadPool::shared());
        // The styles that the plug-in exports by itself; those of UFO projects are compiled instead.
        std::erase_if(editorStyles, [&](const FontSourceIdentity& identity) {
            // A style whose project is not found stays in the list; only a project known to be UFO
            // takes its styles out.
            const auto project = projects.manager().project(identity.asProjectStyle()->projectID);
            return project && project->type == FontProject::FontProjectType::UFO;
        });
        projects.fonts->setGlyphsProjectStyles(editorStyles, proof.id);
    });
}

void ProbeFontExport::install(ExportRunOptions& options) {
    if (!state_) return;
    failed_font_export::setPresenter(state_->presenter);
    installFontExportRoutes(options, state_->projects.services());
    // Must follow installFontExportRoutes, as fontExportRoutes is dereferenced here. The callback
    // holds a plain pointer to the state, so this object has to outlive the export run.
    options.fontExportRoutes->binariesApplied = [state = state_.get()](const Proof& working) { state->withBinaries = working; };
}

// Takes the presenter away whenever there is a state, even if install() was never called.
ProbeFontExport::~ProbeFontExport() {
    if (state_) failed_font_export::setPresenter(nullptr);
}

// Lists every project-style font by its ID. The binary is null when the binaries were never
// applied or the font got none, so a failed export still shows which fonts it concerned.
std::optional<Json> ProbeFontExport::json() const {
    if (!state_) return std::nullopt;
    Json binaries = Json::object();
    for (const auto& id : state_->fontIDs) {
        Json binary = nullptr;
        if (state_->withBinaries) {
            // Fonts are matched by ID, not by position, so the working proof may hold them in
            // another order.
            for (const auto& font : state_->withBinaries->fonts.styles())
                if (font.id == id && font.binaryURL) binary = url::plainPath(*font.binaryURL);
        }
        binaries[id.uuidString()] = binary;
    }
    return Json{{"binaries", binaries}, {"alert", messageJson(state_->presenter->shown)}};
}

}  // namespace kn::probe
