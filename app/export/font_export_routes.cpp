/*
 * Builds the functions through which a font export on its own thread reaches the project and font
 * managers on the main queue. Lookups and request building hop there through runAndWait, while the
 * exporter polls for answers on a worker and learns of vanished plug-ins through a
 * CompanionPluginWatch, which is made and dropped on the main queue. The export of a single live
 * style runs the other way round: it starts on the main queue, waits in a worker task and posts
 * its answer back.
 */
#include "app/export/font_export_routes.hpp"

#include <filesystem>
#include <future>
#include <variant>

#include "app/export/proof_export_run.hpp"
#include "app/fontc/fontc_compiler_actor.hpp"
#include "app/fontc/project_style_compiles.hpp"
#include "app/fonts/font_data_log.hpp"
#include "app/fonts/live_font_exports.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/projects/companion_request_queue.hpp"
#include "app/projects/font_project_manager.hpp"
#include "platform/native/tasks/task.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

namespace {

// Runs the work on the executor and waits for it; rethrows what it throws.
template <class F>
auto runAndWait(Executor& executor, F work) -> decltype(work()) {
    // A packaged task is move-only, so it is held by a shared pointer to keep the posted lambda
    // copyable. It carries the work's return value or exception to the future.
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    auto result = task->get_future();
    executor.post([task] { (*task)(); });
    // Blocks until the work has run, which is why callers may capture their locals by reference.
    // Called on the main queue with the main queue as executor, it would wait for itself forever.
    return result.get();
}

// Resolved at each compile, not when the routes are made, so a shared compiler installed in
// between is still picked up. The cast gives null when the shared compiler is of another kind, and
// then a new actor serves that one compile.
std::shared_ptr<FontcCompilerActor> compilerOf(const std::shared_ptr<FontcCompilerActor>& given) {
    if (given) return given;
    if (auto shared = std::dynamic_pointer_cast<ActorFontCompiler>(FontcCompiler::shared())) return shared->actor();
    return makeFontcCompilerActor();
}

}  // namespace

// The main queue, projects, worker and clock are captured as raw pointers and must outlive the
// returned routes; the font manager and compiler are kept alive by shared pointers. The main queue
// and projects have no fallback, so both must be set.
FontExportRoutes makeFontExportRoutes(const FontExportServices& services, std::stop_token stop) {
    Executor* main = services.mainQueue;
    FontProjectManager* projects = services.projects;
    Executor* worker = services.worker ? services.worker : &ThreadPool::shared();
    Clock* clock = services.exporterClock ? services.exporterClock : &systemClock();
    auto fonts = services.fonts;
    auto compiler = services.compiler;

    FontExportRoutes routes;
    routes.compile = [main, projects, fonts, compiler, stop](const std::vector<FontProject::Style>& styles) {
        const auto inputs = runAndWait(*main, [&] { return takeCompileInputs(*projects, styles); });
        ProjectStyleCompileServices compileServices;
        compileServices.requestSnapshot = [stop](const FontProject::Style& style, const ActiveCompanionPlugin& plugin) {
            return requestTemporaryUFOSnapshot(style, plugin, stop);
        };
        // Holds up the caller until the manager has dropped its cached data for the rewritten
        // file, so that later readers don't get the old font's data.
        compileServices.recompiled = [main, fonts](const url::Url& binary) {
            if (fonts) runAndWait(*main, [&] { fonts->clearCachedDataForRecompiledBinaryAt(binary); });
        };
        auto compiled = compileProjectStyles(inputs, *compilerOf(compiler), compileServices);
        return std::pair{std::move(compiled.binaries), std::move(compiled.failures)};
    };
    routes.companionExport = [main, projects, worker, clock, stop](const std::vector<FontProject::Style>& styles) {
        // The requests are built and the plug-ins followed on the main queue; the exporter waits
        // for the answers on a worker, ending early when the pending request's editor quits.
        const auto built = runAndWait(*main, [&] { return projects->exportRequests(styles); });
        // Made on the main queue because its constructor reads the manager and registers an
        // observer there. The worker gets just the check, which reads a locked copy of the active
        // ids.
        auto watch = runAndWait(*main, [&] { return std::make_shared<CompanionPluginWatch>(*projects); });
        auto outcome = runAndWait(*worker, [&, check = watch->check()] {
            return FontExporter(*clock).send(built.first, built.second, stop, check);
        });
        // The destructor removes the observer from the manager, so the last reference is dropped
        // on the main queue and not on this thread.
        runAndWait(*main, [&] { watch.reset(); });
        return outcome;
    };
    // The binary may turn up much later, so the main queue is only asked to start the wait and
    // this thread blocks on a future instead. The promise accepts one value, so the manager has to
    // call back exactly once, with none when it gives up.
    routes.waitForBinary = [main, fonts, stop](const FontSourceIdentity& style, double timeout) -> std::optional<url::Url> {
        if (!fonts) return std::nullopt;
        auto answer = std::make_shared<std::promise<std::optional<url::Url>>>();
        auto binary = answer->get_future();
        main->post([fonts, style, timeout, answer, stop] {
            fonts->waitForBinary(style, timeout, [answer](std::optional<url::Url> found) { answer->set_value(std::move(found)); },
                                 stop);
        });
        return binary.get();
    };
    // The project is looked up on the main queue, but the file times are compared on the calling
    // thread. A project that isn't open or has no file counts as not stale.
    routes.liveBinaryIsStale = [main, projects](const FontProject::Style& style, const url::Url& binary) {
        const auto project = runAndWait(*main, [&] { return projects->openProject(style.parentID); });
        return project && project->fileURL && isOlderThanSource(binary, *project->fileURL);
    };
    routes.whyNoLiveBinary = [main, projects](const FontProject::Style& style, double timeout) {
        return runAndWait(*main, [&] { return whyNoLiveExport(*projects, style, timeout); });
    };
    return routes;
}

bool isOlderThanSource(const url::Url& binary, const url::Url& source) {
    return live_font_exports::isOlderThanSource(binary, source);
}

// The checks go from the broadest cause to the narrowest: project unknown, project not open, style
// gone, editor unreachable. What is left is an editor that was reachable but too slow, so a
// timeout of 10.0 with Glyphs 3 ends in "Glyphs 3 didn't export it within 10 seconds after it was
// saved".
std::string whyNoLiveExport(const FontProjectManager& projects, const FontProject::Style& style, double timeout) {
    const auto project = projects.project(style.parentID);
    if (!project) return "its font project isn\u2019t known any more; open it in Glyphs or RoboFont and choose the style again";
    const std::string name = "\u201c" + project->familyName + "\u201d";
    if (!projects.openProject(style.parentID)) return "its font project " + name + " isn\u2019t open in a font editor";
    const auto plugin = projects.companionPlugin(style);
    if (const auto* error = std::get_if<FontProjectManager::ExportRequestError>(&plugin)) {
        if (error->kind() == FontProjectManager::ExportRequestError::Case::cannotFindStyleInProject)
            return "the style is no longer in its font project " + name;
        return "the font editor that has " + name + " open can\u2019t be reached";
    }
    // Valid because the error alternative has returned above; std::get would throw on it.
    const auto& found = std::get<ActiveCompanionPlugin>(plugin);
    // The cast drops fractions, so a timeout of 2.5 reads as "2 seconds".
    return FontExporter::editorName(found.type) + " didn\u2019t export it within " +
           std::to_string(static_cast<long long>(timeout)) + " seconds after it was saved";
}

FontExportInputs divideProjectStylesOfOpenProjects(const Proof& proof, const FontProjectManager& projects) {
    const auto project = [&projects](const Uuid& id) -> std::optional<FontProject> {
        // Open projects are asked first, so an open project wins over an entry with the same id
        // among the others.
        if (auto open = projects.openProject(id)) return open;
        for (auto& other : projects.otherProjects())
            if (other.id == id) return other;
        return std::nullopt;
    };
    return divideProjectStyles(proof, project, projects.allOpenProjects(), !font_data_log::autoUpdateFontEnabled());
}

// The returned function calls done at once, with an empty task, when the style can't be found;
// otherwise done comes later, posted to the main queue.
ProofFontManager::EditorExport editorExportOfLiveStyles(const FontExportServices& services) {
    return [services](const FontSourceIdentity& identity, ProofFontManager::EditorExportDone done) -> Task {
        const auto* key = identity.asProjectStyle();
        const auto project = key ? services.projects->openProject(key->projectID) : std::nullopt;
        // Points into the local project copy, so it must not be used after this function returns;
        // the request is built from a copy of the style.
        const FontProject::Style* found = project ? project->style(key->styleID) : nullptr;
        if (!found) {
            done(std::nullopt, "its font project isn\u2019t open in a font editor any more");
            return {};
        }
        // The request is built and its plug-in followed here, on the main queue; only the wait for
        // the answer runs on the worker, which touches nothing of the main queue's.
        auto built = services.projects->exportRequests({*found});
        auto watch = std::make_shared<CompanionPluginWatch>(*services.projects);
        Executor* main = services.mainQueue;
        Executor* worker = services.worker ? services.worker : &ThreadPool::shared();
        Clock* clock = services.exporterClock ? services.exporterClock : &systemClock();
        // The task takes the check to call on the worker and the watch merely to keep it alive and
        // hand it back to the main queue. The lambda is mutable so that it can move both the watch
        // and done out.
        return Task::spawn(*worker, [main, clock, built = std::move(built), check = watch->check(), watch,
                                     done = std::move(done)](std::stop_token stop) mutable {
            FontExporter::Outcome outcome;
            if (!stop.stop_requested()) outcome = FontExporter(*clock).send(built.first, built.second, stop, check);
            std::optional<url::Url> font;
            // The first reason found wins: the exporter's own, then the plug-in's report, then a
            // request that couldn't be built, then a general sentence.
            std::string why = outcome.unanswered;
            for (const auto& result : outcome.results) {
                if (result.fontBinaryFile && !font) font = result.fontBinaryFile;
                if (!result.fontBinaryFile && why.empty() && result.report) why = *result.report;
                if (result.request) {
                    std::error_code ignored;
                    // The answer's text has been read into the result by now, so its file goes
                    // whether or not a font came; a failed removal is ignored.
                    std::filesystem::remove(result.request->answerFile(), ignored);
                }
            }
            for (const auto& [failed, error] : outcome.requestErrors)
                if (why.empty()) why = error.what();
            if (!font && why.empty()) why = "the font editor didn\u2019t export it";
            // Asked again because the stop may come after the answer did. A stop arriving later
            // than this check no longer holds back done.
            if (stop.stop_requested()) {
                // Cancelled: nobody takes the answer. The watch still goes on the main queue.
                if (font) {
                    std::error_code ignored;
                    std::filesystem::remove(*font, ignored);
                }
                // The empty closure exists to own the watch, so that its destructor runs on the
                // main queue. It has to be moved, since a copy would leave a reference to be
                // dropped on the worker.
                main->post([watch = std::move(watch)] {});
                return;
            }
            main->post([watch = std::move(watch), done = std::move(done), font, why] {
                done(font, why);
            });
        });
    };
}

// The stop is copied into the routes here, so options.stop must be set before this call. The
// division blocks its caller on the main queue and therefore has to be called from another thread.
void installFontExportRoutes(ExportRunOptions& options, const FontExportServices& services) {
    options.fontExportRoutes = makeFontExportRoutes(services, options.stop);
    options.divideProjectStyles = [main = services.mainQueue, projects = services.projects](const Proof& proof) {
        return runAndWait(*main, [&] { return divideProjectStylesOfOpenProjects(proof, *projects); });
    };
}

}  // namespace kn
