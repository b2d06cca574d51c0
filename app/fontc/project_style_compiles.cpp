/*
 * Turns a list of project styles into compiled binaries plus a list of failures. A first pass on
 * the calling thread settles one style after another: it reuses the live binary, records a
 * failure, or adds a job for a snapshot or the saved file. Each job then gets a thread that calls
 * the compiler actor and puts its outcome in a list guarded by a mutex. After the joins, the
 * calling thread sorts the outcomes, reports the rewritten binaries and removes the snapshots,
 * which must outlive the compiles that read them.
 */
#include "app/fontc/project_style_compiles.hpp"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "app/fontc/fontc_compiler_actor.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/companion_request_queue.hpp"

namespace kn {

std::shared_ptr<FontcCompilerActor> makeFontcCompilerActor() {
    return std::make_shared<FontcCompilerActor>(fontcExecutable(), FontcCompilerActor::defaultSlotCount());
}

// The ID becomes a file name, so text with path parts must not get through. Parsing it and
// comparing the canonical text with the original also rejects a UUID in any other spelling, such
// as lower case.
std::optional<url::Url> freshSnapshotURL(const FontProject& project) {
    if (!project.freshSnapshotRequestID) return std::nullopt;
    const auto id = Uuid::fromString(*project.freshSnapshotRequestID);
    if (!id || id->uuidString() != *project.freshSnapshotRequestID) return std::nullopt;
    return companion_folders::pluginExportsFolder() / (*project.freshSnapshotRequestID + ".ufo");
}

namespace {

struct CompileJob {
    size_t index;
    FontSourceIdentity source;
    url::Url sourceURL;
    bool snapshot = false;
    std::optional<ActiveCompanionPlugin> plugin;  // for a snapshot: whom to ask again
};

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace

// requestSnapshot is called on this thread in the first pass but possibly on several worker
// threads at once in the second, so it must bear concurrent calls. recompiled is called on this
// thread alone. The workers read the inputs by reference, so these must stay unchanged until the
// return.
ProjectStyleCompiles compileProjectStyles(const std::vector<ProjectStyleCompileInput>& inputs, FontcCompilerActor& actor,
                                          const ProjectStyleCompileServices& services) {
    ProjectStyleCompiles result;
    std::vector<CompileJob> jobs;
    std::vector<url::Url> snapshots;

    // Phase 1, one style after another: what to compile.
    for (size_t index = 0; index < inputs.size(); ++index) {
        const auto& input = inputs[index];
        const FontSourceIdentity source = FontSourceIdentity::projectStyle(input.style.parentID, input.style.id);
        // Stays null when the project has unsaved changes but lacks this style; the style then
        // takes the saved-file route further down.
        const FontProject::Style* own = input.openProject && input.openProject->hasUnsavedChanges
                                            ? input.openProject->style(input.style.id)
                                            : nullptr;
        if (own) {
            const auto fresh = freshSnapshotURL(*input.openProject);
            const auto last = actor.lastCompiledRequest(source);
            const auto live = currentBinaryURL(source);
            // The URLs alone decide: every snapshot is deleted after its compile.
            if (fresh && last && last->sourceURL.lexically_normal() == fresh->lexically_normal() && live &&
                url::fileExists(*live)) {
                result.binaries[source] = *live;
                continue;
            }
            if (!input.plugin) {
                result.failures.emplace_back(input.style, TemporaryUFOSnapshotError::pluginUnavailable(input.pluginError).what());
                continue;
            }
            const auto& plugin = *input.plugin;
            try {
                const url::Url snapshot = services.requestSnapshot(*own, plugin);
                snapshots.push_back(snapshot);
                jobs.push_back(CompileJob{index, source, snapshot, true, plugin});
            } catch (const std::exception& error) {
                result.failures.emplace_back(input.style, error.what());
            }
            continue;
        }
        const auto& project = input.openProject ? input.openProject : input.otherProject;
        if (project && project->fileURL) jobs.push_back(CompileJob{index, source, *project->fileURL});
        else result.failures.emplace_back(input.style, ProjectFileUnavailable().what());
    }

    // Phase 2: every compile at once, results taken as they end.
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::pair<size_t, std::variant<url::Url, std::exception_ptr>>> done;
    std::vector<std::thread> workers;
    std::vector<url::Url> extraSnapshots;
    for (size_t at = 0; at < jobs.size(); ++at) {
        // The reference captures rely on the joins below and on jobs no longer growing; the index
        // is copied because the loop changes it.
        workers.emplace_back([&, at] {
            const CompileJob& job = jobs[at];
            std::variant<url::Url, std::exception_ptr> outcome;
            try {
                outcome = actor.compile(FontcCompileRequest{job.source, job.sourceURL, {}});
            } catch (...) {
                outcome = std::current_exception();
                // The companion deletes a superseded snapshot when it writes a fresh one of an
                // unchanged font, possibly while fontc read it: ask once more and compile that.
                if (job.snapshot && job.plugin && !url::fileExists(job.sourceURL)) {
                    // Neither openProject nor own is empty here: a snapshot job is made just for
                    // an input whose open project contained the style.
                    const auto* own = inputs[job.index].openProject->style(inputs[job.index].style.id);
                    try {
                        const url::Url again = services.requestSnapshot(*own, *job.plugin);
                        {
                            // Several workers may retry at once. The URL is noted before the
                            // second compile, so the snapshot is removed even when that compile
                            // fails.
                            std::lock_guard lock(mutex);
                            extraSnapshots.push_back(again);
                        }
                        outcome = actor.compile(FontcCompileRequest{job.source, again, {}});
                    } catch (...) {
                        outcome = std::current_exception();
                    }
                }
            }
            std::lock_guard lock(mutex);
            done.emplace_back(at, std::move(outcome));
            finished.notify_all();
        });
    }
    // A set, so two jobs with the same binary cause one report; reused binaries are not entered.
    std::set<std::string> compiled;
    // After the joins, done and extraSnapshots can be read without the mutex.
    for (auto& worker : workers) worker.join();
    for (const auto& [at, outcome] : done) {
        const CompileJob& job = jobs[at];
        if (const auto* binary = std::get_if<url::Url>(&outcome)) {
            result.binaries[job.source] = *binary;
            compiled.insert(binary->string());
        } else {
            result.failures.emplace_back(inputs[job.index].style, describe(std::get<std::exception_ptr>(outcome)));
        }
    }

    // Phase 3.
    if (services.recompiled) {
        for (const auto& binary : compiled) services.recompiled(binary);
    }
    snapshots.insert(snapshots.end(), extraSnapshots.begin(), extraSnapshots.end());
    for (const auto& snapshot : snapshots) removeTemporaryUFOSnapshot(snapshot);
    return result;
}

}  // namespace kn
