// The proof font manager's project styles: UFO styles compiled into binaries, Glyphs styles taken
// from the companion plug-in's live exports, the wait for a style's binary, and the sweeps of
// build folders and stale live exports.
#include <algorithm>
#include <exception>
#include <filesystem>

#include "app/fonts/build_folder_sweep.hpp"
#include "app/fonts/font_data_log.hpp"
#include "app/fonts/live_font_exports.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/foundation/console.hpp"
#include "app/layout/font_cache.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/tasks/cancellation.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

using font_data_log::troubleshoot;

// compileFile puts these default options in its compile request, so saved files and snapshots of
// unsaved changes are compiled alike.
const FontcExportOptions proofCompileOptions{};

// The exception has to be rethrown to reach its message, since an exception_ptr gives no other
// access to it. The pointer must not be null: rethrowing a null one is undefined. A thrown value
// not derived from std::exception becomes "Unknown error".
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace

// --- Registration of project styles ----------------------------------------------------------------

void ProofFontManager::setUFOProjectSources(const ProjectSourceList& sources, const Uuid& proof) {
    // The new list replaces this proof's former set, while the sets of other proofs stay as they
    // are. The eviction below needs that to see which styles have gone out of use.
    auto& inProof = projectSourcesPerProof_[proof];
    inProof.clear();
    for (const auto& [style, file] : sources) inProof.insert(style);
    std::vector<url::Url> files;
    for (const auto& [style, file] : sources) {
        files.push_back(file);
        projectSourceURLs_.insert_or_assign(style, file);
        // A style that is known already gets only its file URL refreshed. Its binary, its last
        // error and a compile under way are kept, so handing in the same list again starts no
        // second compile.
        if (availability_.contains(style)) continue;
        FontProjectStyleBinaryAvailability entry;
        if (auto current = currentBinaryURL(style); current && url::fileExists(*current)) entry.binaryURL = *current;
        availability_.emplace(style, std::move(entry));
        // The compile comes after both inserts for a reason. It finds the file through
        // projectSourceURLs_, and it would create a blank entry in availability_ if there were
        // none, which emplace would then leave in place, losing the binary found above.
        if (font_data_log::autoUpdateFontEnabled()) compileProjectSource(style, true);
    }
    ExternalFileMonitor::shared().setWatchedFiles(files, WatchedFileKind::fontSource, proof);
    evictUnusedProjectSources();
    changed();
}

// Forgets the UFO styles that no proof lists any more. With proof A holding styles 1 and 2 and
// proof B holding 2 and 3, a new list of just 1 for A evicts nothing, because B still needs 2;
// once B drops it as well, 2 goes.
void ProofFontManager::evictUnusedProjectSources() {
    std::unordered_set<FontSourceIdentity> inUse;
    for (const auto& [proof, styles] : projectSourcesPerProof_) inUse.insert(styles.begin(), styles.end());
    std::vector<FontSourceIdentity> unused;
    // The unused styles are gathered first, because erasing from projectSourceURLs_ during this
    // walk would invalidate its iterator. Glyphs styles share availability_ but are not in this
    // map, so their entries are left alone.
    for (const auto& [style, file] : projectSourceURLs_)
        if (!inUse.contains(style)) unused.push_back(style);
    for (const auto& style : unused) {
        availability_.erase(style);
        projectSourceURLs_.erase(style);
    }
    if (!unused.empty()) changed();
}

void ProofFontManager::setGlyphsProjectStyles(const std::vector<FontSourceIdentity>& styles, const Uuid& proof) {
    glyphsProjectStylesPerProof_[proof] = styles;
    for (const auto& style : styles) {
        if (availability_.contains(style)) continue;
        FontProjectStyleBinaryAvailability entry;
        // With automatic updates off, or with the project closed, the entry stays blank: no binary
        // and not compiling. Nothing then suggests that an export is on its way.
        if (font_data_log::autoUpdateFontEnabled() && isProjectOpen(style)) {
            if (auto newest = newestLiveFontExport(style))
                entry.binaryURL = newest->first;
            else
                entry.isCompiling = true;  // the companion plug-in is expected to export it
        }
        availability_.emplace(style, std::move(entry));
    }
    // Called each time because the watcher does not start while the exports folder doesn't exist;
    // a later call gets another chance.
    startLiveFontExportsWatcher();
    scheduleFontsInUseWrite();
    evictUnusedGlyphsStyles();
    changed();
}

// Compares the styles tracked so far with those the proofs list now, and drops what is kept for
// the ones that left: the entry, the wait for a fresh export and the note. Call it after
// glyphsProjectStylesPerProof_ has changed, as it is also what brings glyphsTrackedStyles_ up to
// date.
void ProofFontManager::evictUnusedGlyphsStyles() {
    std::unordered_set<FontSourceIdentity> inUse;
    for (const auto& [proof, styles] : glyphsProjectStylesPerProof_) inUse.insert(styles.begin(), styles.end());
    for (const auto& style : glyphsTrackedStyles_) {
        if (inUse.contains(style)) continue;
        availability_.erase(style);
        awaitingFreshExport_.erase(style);
        staleNotes_.erase(style);
    }
    // The old set has to last until the loop above is done, and the new one has to be in place
    // before the next two calls, since both the file watch and the sweep read
    // glyphsTrackedStyles_.
    glyphsTrackedStyles_ = std::move(inUse);
    watchGlyphsProjectFiles();
    sweepLiveFontExports();
    changed();
}

// Gives nothing for an identity that isn't a project style, for a project that isn't open and for
// an open project without a file. Callers treat the three alike.
std::optional<url::Url> ProofFontManager::glyphsProjectFile(const FontSourceIdentity& style) const {
    const auto* projectStyle = style.asProjectStyle();
    if (!projectStyle) return std::nullopt;
    const auto project = FontProjectDirectory::shared().openProject(projectStyle->projectID);
    if (!project || !project->fileURL) return std::nullopt;
    return project->fileURL;
}

// Styles whose project isn't open yet add no file here, so the list has to be built again later;
// handleLiveFontExport does that when an export arrives. Two styles of one project list the same
// file twice.
void ProofFontManager::watchGlyphsProjectFiles() {
    std::vector<url::Url> files;
    for (const auto& style : glyphsTrackedStyles_)
        if (auto file = glyphsProjectFile(style)) files.push_back(*file);
    ExternalFileMonitor::shared().setWatchedFiles(files, WatchedFileKind::fontSource, glyphsProjectWatch_);
}

bool ProofFontManager::isProjectOpen(const FontSourceIdentity& identity) {
    const auto* style = identity.asProjectStyle();
    return style && FontProjectDirectory::shared().openProject(style->projectID).has_value();
}

// --- Compiles --------------------------------------------------------------------------------------

void ProofFontManager::compileProjectSource(const FontSourceIdentity& source, bool includeUnsavedChanges) {
    auto found = projectSourceURLs_.find(source);
    if (found == projectSourceURLs_.end()) return;
    // The flag is set at once, before the posted work runs, so that the style counts as compiling
    // from this call on. The index operator makes an entry if the style has none.
    availability_[source].isCompiling = true;
    // Each step up here is matched by one step down, either in runCompile, when the binary is
    // already current, or in finishCompile. A new way out of the compile path has to lower the
    // count too.
    ++pendingCompiles_;
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    // The work runs in a later turn of the main queue with its own copy of the file URL, so a
    // style evicted in the meantime is still compiled. The weak pointer lets the manager go away
    // before then.
    mainQueue().post([weak, source, file = found->second, includeUnsavedChanges] {
        if (auto manager = weak.lock()) manager->runCompile(source, file, includeUnsavedChanges);
    });
    changed();
}

void ProofFontManager::compileAllProjectSources() {
    // The styles are copied out so that the loop below doesn't walk projectSourceURLs_ while
    // compileProjectSource runs and reports changes.
    std::vector<FontSourceIdentity> sources;
    for (const auto& [source, file] : projectSourceURLs_) sources.push_back(source);
    for (const auto& source : sources) compileProjectSource(source, false);
}

// Chooses what to compile: the saved file when there are no unsaved changes, nothing when the
// unsaved state already has a binary on disk, and otherwise a temporary snapshot requested from
// the project directory.
void ProofFontManager::runCompile(const FontSourceIdentity& source, const url::Url& projectFile,
                                  bool includeUnsavedChanges) {
    const auto* style = source.asProjectStyle();
    auto unsaved = includeUnsavedChanges && style
                       ? FontProjectDirectory::shared().unsavedStyle(style->projectID, style->styleID)
                       : std::nullopt;
    if (!unsaved) return compileFile(source, projectFile, std::nullopt);
    if (isFreshSnapshotCompiled(*unsaved, source)) {
        // A record that the snapshot was compiled is not enough, because the binary may have been
        // removed from disk since. In that case the snapshot is compiled again.
        if (auto current = currentBinaryURL(source); current && url::fileExists(*current)) {
            // The editor's unsaved state has been compiled already: only record the binary.
            if (auto entry = availability_.find(source); entry != availability_.end())
                entry->second = FontProjectStyleBinaryAvailability{*current, false, std::nullopt};
            // finishCompile isn't reached on this path, so the count is lowered here.
            --pendingCompiles_;
            changed();
            return;
        }
    }
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    FontProjectDirectory::shared().requestTemporaryUFOSnapshot(*unsaved, [weak, source, projectFile](UrlOrError result) {
        // The answer is handed over to the main queue before the manager's state is touched,
        // whichever thread the callback runs on.
        mainQueue().post([weak, source, projectFile, result = std::move(result)] {
            auto manager = weak.lock();
            if (const auto* snapshot = std::get_if<url::Url>(&result)) {
                // The snapshot is passed twice: as the file to compile and as the temporary copy
                // to delete afterwards. If the manager has gone, nobody else would delete it, so
                // that happens right here.
                if (manager)
                    manager->compileFile(source, *snapshot, *snapshot);
                else
                    removeTemporaryUFOSnapshot(*snapshot);
                return;
            }
            if (!manager) return;
            troubleshoot([&] {
                return "⚠️ Couldn’t get unsaved changes for " + source.description() +
                       ", using the saved file: " + describe(std::get<std::exception_ptr>(result));
            });
            // A failed snapshot doesn't fail the compile. The saved file takes its place, and
            // since the path still ends in finishCompile, pendingCompiles_ comes out right.
            manager->compileFile(source, projectFile, std::nullopt);
        });
    });
}

// Takes over the snapshot, if there is one: it has to stay on disk until the compiler has
// answered. Then finishCompile deletes it, or the callback does if the manager no longer exists.
void ProofFontManager::compileFile(const FontSourceIdentity& source, const url::Url& file,
                                   std::optional<url::Url> snapshot) {
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    FontcCompiler::shared()->compile(
        FontcCompileRequest{source, file, proofCompileOptions}, [weak, source, snapshot](UrlOrError result) {
            mainQueue().post([weak, source, snapshot, result = std::move(result)] {
                if (auto manager = weak.lock())
                    manager->finishCompile(source, result, snapshot);
                else if (snapshot)
                    removeTemporaryUFOSnapshot(*snapshot);
            });
        });
}

void ProofFontManager::finishCompile(const FontSourceIdentity& source, const UrlOrError& result,
                                     const std::optional<url::Url>& snapshot) {
    --pendingCompiles_;
    // The style may have been evicted while it was being compiled. A lookup is used instead of the
    // index operator so that a late result doesn't bring its entry back; the reload and the
    // snapshot's removal happen regardless.
    auto entry = availability_.find(source);
    if (const auto* binary = std::get_if<url::Url>(&result)) {
        if (entry != availability_.end())
            entry->second = FontProjectStyleBinaryAvailability{*binary, false, std::nullopt};
        troubleshoot([&] { return "✅ Compiled font source " + source.description() + " → " + binary->filename().string(); });
        reloadRecompiledBinary(*binary);
    } else {
        try {
            std::rethrow_exception(std::get<std::exception_ptr>(result));
        } catch (const CancellationError&) {
            // A cancelled compile is not reported as an error. The flag is cleared, and the
            // earlier binary and any earlier error stay as they were.
            if (entry != availability_.end()) entry->second.isCompiling = false;
        } catch (const std::exception& error) {
            if (entry != availability_.end()) {
                // binaryURL is left untouched, so after a failed compile the style goes on
                // offering its last good binary, with the error beside it.
                entry->second.isCompiling = false;
                entry->second.lastError = error.what();
            }
            // The log gets the compiler's longer description where there is one, while the entry
            // keeps the plain message.
            const auto* fontc = dynamic_cast<const FontcError*>(&error);
            const std::string text = fontc ? fontc->debugDescription() : std::string(error.what());
            troubleshoot([&] { return "❌ Failed to compile font source " + source.description() + ": " + text; });
        }
    }
    if (snapshot) removeTemporaryUFOSnapshot(*snapshot);
    changed();
}

void ProofFontManager::reloadRecompiledBinary(const url::Url& url) {
    // A reload is needed only if the manager holds this file as a binary source. The compiler
    // writing a binary nobody has loaded calls for nothing here.
    if (binaryURLs_.contains(FontSourceIdentity::binaryFile(url))) reloadFontData(url);
}

// For a binary in use this is the same reload as above. For any other it removes what may remain
// from the earlier contents of the file: the cached fonts, the variants made from it and its
// source data.
void ProofFontManager::clearCachedDataForRecompiledBinaryAt(const url::Url& url) {
    const auto source = FontSourceIdentity::binaryFile(url);
    if (binaryURLs_.contains(source)) return reloadFontData(url);
    FontCache::shared().removeFonts({url.string()});
    dropVariants(variantsOf(source));
    evictSourceData(source);
    troubleshoot([&] { return "🧹 Cleared cached data for recompiled " + url.filename().string(); });
    changed();
}

// --- Project source files --------------------------------------------------------------------------

void ProofFontManager::handleProjectSourceEvent(const ExternalFileEvent& event) {
    // The same event may concern a Glyphs project, whose styles aren't in projectSourceURLs_, so
    // the wait for its live export is started separately, before the UFO styles are looked up.
    if (event.change.kind == ExternalFileChangeType::Case::modified) glyphsProjectSaved(event.url);
    const std::string path = url::canonicalPath(event.url);
    // Several styles can come from one file, so all matches are collected before any is handled.
    // Canonical paths are compared because the monitor and the project may spell the same path
    // differently.
    std::vector<FontSourceIdentity> styles;
    for (const auto& [style, file] : projectSourceURLs_)
        if (url::canonicalPath(file) == path) styles.push_back(style);
    for (const auto& style : styles) {
        switch (event.change.kind) {
        case ExternalFileChangeType::Case::modified:
            // The event is about the file on disk, so the saved contents are compiled and unsaved
            // changes are left out.
            if (font_data_log::autoUpdateFontEnabled()) compileProjectSource(style, false);
            break;
        case ExternalFileChangeType::Case::deleted:
            if (auto entry = availability_.find(style); entry != availability_.end()) {
                entry->second.isCompiling = false;
                entry->second.lastError = FontDataError::cancelled;
            }
            break;
        case ExternalFileChangeType::Case::renamed:
        case ExternalFileChangeType::Case::moved:
            break;
        }
    }
    changed();
}

// --- Waiting for a binary --------------------------------------------------------------------------

std::optional<url::Url> ProofFontManager::existingBinary(const FontSourceIdentity& style) const {
    // The disk is checked at each call, because the URL in the entry can outlive the file it
    // names.
    auto entry = availability_.find(style);
    if (entry == availability_.end() || !entry->second.binaryURL || !url::fileExists(*entry->second.binaryURL))
        return std::nullopt;
    return entry->second.binaryURL;
}

// Calls the completion with the style's binary, or with nothing if none turns up in time. The
// completion may run before this returns: at once when the binary exists, and at once with nothing
// when the project isn't open, since nothing could then be expected to arrive.
void ProofFontManager::waitForBinary(const FontSourceIdentity& style, double timeout, BinaryCompletion completion,
                                     std::stop_token stop) {
    if (auto binary = existingBinary(style)) return completion(binary);
    if (!isProjectOpen(style)) return completion(std::nullopt);
    // The deadline is fixed once here, so polling doesn't push it back. A negative timeout counts
    // as 0, and with 0 the first check in pollForBinary already answers.
    const TimePoint deadline = mainQueue().clock().now() + seconds(std::max(0.0, timeout));
    pollForBinary(style, deadline, std::make_shared<BinaryCompletion>(std::move(completion)), std::move(stop));
}

void ProofFontManager::pollForBinary(const FontSourceIdentity& style, TimePoint deadline,
                                     std::shared_ptr<BinaryCompletion> completion, std::stop_token stop) {
    // Even at the deadline, or after a stop request, the disk is looked at one last time, so a
    // binary that has just appeared is still delivered. A stop request doesn't wake the poll; it
    // is noticed at the next turn.
    if (mainQueue().clock().now() >= deadline || stop.stop_requested()) return (*completion)(existingBinary(style));
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    mainQueue().postAfter(binaryPollInterval, [weak, style, deadline, completion, stop] {
        auto manager = weak.lock();
        // The caller gets an answer even when the manager has gone, so that it isn't left waiting.
        if (!manager) return (*completion)(std::nullopt);
        if (auto binary = manager->existingBinary(style)) return (*completion)(binary);
        manager->pollForBinary(style, deadline, completion, stop);
    });
}

// --- Live font exports -----------------------------------------------------------------------------

std::optional<std::pair<url::Url, double>> ProofFontManager::newestLiveFontExport(const FontSourceIdentity& style) const {
    return live_font_exports::newestExport(companion_folders::liveFontExportsFolder(), style);
}

void ProofFontManager::startLiveFontExportsWatcher() {
    if (liveFontExportsMonitor_) return;
    const auto folder = companion_folders::liveFontExportsFolder();
    std::error_code error;
    // Without the folder no monitor is created and liveFontExportsMonitor_ stays empty, which is
    // what allows a later call to try again.
    if (!std::filesystem::exists(folder, error)) return;
    liveFontExportsMonitor_ = FolderMonitor::create(folder, mainQueue(), false, 0);
    liveFontExportsMonitor_->start();
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    liveFontExportsMonitor_->events().forEach(mainQueue(), [weak](FolderMonitorEvent event) {
        if (auto manager = weak.lock()) manager->handleLiveFontExport(event.file);
    });
}

// Makes an export the current binary of its style if its name can be parsed, the style is tracked
// and its time stamp is newer. Both the folder monitor and takeEditorExport come through here.
void ProofFontManager::handleLiveFontExport(const url::Url& file) {
    // The monitor's events can also concern files that have since been removed, for example by the
    // sweep or by the deletion further down.
    if (!url::fileExists(file)) return;
    // Only direct entries of the folder are exports; nothing below it is touched.
    if (url::canonicalPath(file.parent_path()) != url::canonicalPath(companion_folders::liveFontExportsFolder())) return;
    auto parsed = live_font_exports::parseFile(file);
    if (!parsed) return;
    // Plain references, not structured bindings: clang 14, which builds the fuzz targets, cannot
    // capture bindings in lambdas.
    const auto& style = parsed->first;
    const auto& stamp = parsed->second;
    const std::string name = file.filename().string();
    if (!glyphsTrackedStyles_.contains(style)) {
        troubleshoot([&] {
            std::string tracked;
            for (const auto& each : glyphsTrackedStyles_) tracked += (tracked.empty() ? "" : ", ") + each.description();
            return "🗑 Deleting live export for untracked style " + style.description() + ": " + name +
                   " — tracked styles: [" + tracked + "]";
        });
        std::error_code error;
        std::filesystem::remove(file, error);
        return;
    }
    auto& entry = availability_[style];
    if (entry.binaryURL) {
        // The stamps in the file names decide, not the dates on disk. With the current export
        // stamped 700.5, another 700.5 is ignored, which also covers the same file being reported
        // twice, while 700.6 takes over. A current binary whose name isn't that of a live export
        // is simply replaced.
        if (auto current = live_font_exports::parseName(entry.binaryURL->stem().string()); current && current->second >= stamp) {
            troubleshoot([&] {
                return "⏭ Ignoring live export not newer than current (" + live_font_exports::timeStampText(stamp) +
                       " ≤ " + live_font_exports::timeStampText(current->second) + "): " + name;
            });
            return;
        }
    }
    reloading_.insert(FontSourceIdentity::binaryFile(file));
    entry = FontProjectStyleBinaryAvailability{file, false, std::nullopt};
    // An export made since the save is the saved state: nothing more to wait for.
    if (auto awaited = awaitingFreshExport_.find(style);
        awaited != awaitingFreshExport_.end() && !live_font_exports::isOlderThanSource(file, awaited->second)) {
        awaitingFreshExport_.erase(awaited);
    }
    if (!awaitingFreshExport_.contains(style)) staleNotes_.erase(style);
    // A project opened in its editor after its style came into use is watched from its first export on.
    watchGlyphsProjectFiles();
    troubleshoot([&] { return "📥 Live font export for " + style.description() + " → " + name; });
    // The sweep is put off and its task restarted with each accepted export, so a run of exports
    // doesn't sweep the folder each time.
    restartTask(sweepLiveFontExportsTask_, liveExportSweepDelay, [](ProofFontManager& manager) {
        manager.sweepLiveFontExportsTask_.reset();
        manager.sweepLiveFontExports();
    });
    changed();
}

// After a save of a Glyphs project, marks its styles as compiling if their exports are older than
// the file, and gives the plug-in a grace period before the editor is asked. An export that
// arrived ahead of this event is new enough, and its style is skipped.
void ProofFontManager::glyphsProjectSaved(const url::Url& projectFile) {
    if (!font_data_log::autoUpdateFontEnabled()) return;
    const std::string path = url::canonicalPath(projectFile);
    bool waits = false;
    for (const auto& style : glyphsTrackedStyles_) {
        const auto file = glyphsProjectFile(style);
        if (!file || url::canonicalPath(*file) != path) continue;
        auto entry = availability_.find(style);
        // A style without an export yet is waiting for its first one already.
        if (entry == availability_.end() || !entry->second.binaryURL) continue;
        if (!live_font_exports::isOlderThanSource(*entry->second.binaryURL, *file)) continue;
        entry->second.isCompiling = true;
        waits = true;
        // A style already waiting goes on waiting, for the newer save.
        if (!awaitingFreshExport_.insert_or_assign(style, *file).second) continue;
        troubleshoot([&] { return "⏳ Waiting for the live export of the save of " + style.description(); });
        // Just a newly added wait gets here, so a second save during the grace period updates the
        // awaited file but starts no second timer. The check at the end of the period compares
        // against the file as it is then.
        std::weak_ptr<ProofFontManager> weak = weak_from_this();
        mainQueue().postAfter(liveExportGrace, [weak, style] {
            if (auto manager = weak.lock()) manager->askEditorIfStillStale(style);
        });
    }
    if (waits) changed();
}

void ProofFontManager::askEditorIfStillStale(const FontSourceIdentity& style) {
    const auto awaited = awaitingFreshExport_.find(style);
    // Nothing is left to do if the export has arrived, if a request for this style is still
    // running, or if requests have been stopped.
    if (awaited == awaitingFreshExport_.end() || editorRequests_.contains(style) || editorRequestsStopped_) return;
    auto entry = availability_.find(style);
    if (entry == availability_.end() || !glyphsTrackedStyles_.contains(style)) {
        awaitingFreshExport_.erase(awaited);
        return;
    }
    if (entry->second.binaryURL && !live_font_exports::isOlderThanSource(*entry->second.binaryURL, awaited->second)) {
        awaitingFreshExport_.erase(awaited);
        entry->second.isCompiling = false;
        changed();
        return;
    }
    // With no way to ask, the wait ends through the same path as a refusal: takeEditorExport
    // clears the compiling flag and keeps the reason as a note.
    if (!editorExport_) return takeEditorExport(style, std::nullopt, "the font editor can\u2019t be asked for it");
    console::printLine("The live export of " + style.description() + " is older than its saved project; asking the editor.");
    // The place is taken before the editor is asked, because the answer may come inside the call.
    // takeEditorExport then erases this entry, the lookup after the call finds nothing, and the
    // finished request isn't stored as if it were still running.
    editorRequests_.emplace(style, Task());
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    Task request = editorExport_(style, [weak, style](std::optional<url::Url> font, std::string why) {
        if (auto manager = weak.lock(); manager && !manager->editorRequestsStopped_) {
            manager->takeEditorExport(style, std::move(font), why);
        } else if (font) {
            // The exported file belongs to whoever receives the answer. With the manager gone or
            // its requests stopped, it is deleted here so that it doesn't stay behind.
            std::error_code ignored;
            std::filesystem::remove(*font, ignored);
        }
    });
    // An answer given at once has ended the request already.
    if (auto asked = editorRequests_.find(style); asked != editorRequests_.end()) asked->second = std::move(request);
}

void ProofFontManager::takeEditorExport(const FontSourceIdentity& style, std::optional<url::Url> font, const std::string& why) {
    namespace fs = std::filesystem;
    // Ending the request comes first, ahead of the early returns, so that a later save can ask the
    // editor again.
    editorRequests_.erase(style);
    const auto* projectStyle = style.asProjectStyle();
    auto entry = availability_.find(style);
    // Things may have changed while the editor worked: the plug-in's own export may have come, or
    // the style may have left the last proof. The font is then deleted and nothing else changes.
    const bool wanted = awaitingFreshExport_.contains(style) && entry != availability_.end() && projectStyle;
    std::error_code error;
    if (font && !wanted) {
        fs::remove(*font, error);
        return;
    }
    if (!wanted) return;
    // Only an identifier that can stand in a file name names a live export.
    if (font && (projectStyle->styleID.find_first_of(std::string("/\0", 2)) != std::string::npos ||
                 !live_font_exports::parseName(projectStyle->projectID.uuidString() + " " + projectStyle->styleID + " 1"))) {
        // The search text in the test is given its length, 2, so that the NUL character after the
        // slash is searched for as well. Once the font is dropped, the code below ends the wait
        // with a note.
        fs::remove(*font, error);
        font.reset();
    }
    if (font) {
        // Named as a live export newer than the current one, it takes that one's place as the
        // plug-in's own exports do, and the sweeps keep the folder tidy.
        double stamp = Date::now().timeIntervalSinceReferenceDate;
        // handleLiveFontExport ignores a stamp that isn't greater than the current one, so the new
        // stamp is pushed past it if the clock is behind. With the current export at 800 and the
        // clock at 799.5, the stamp becomes 800.001.
        if (entry->second.binaryURL) {
            if (auto current = live_font_exports::parseName(entry->second.binaryURL->stem().string()))
                stamp = std::max(stamp, current->second + 0.001);
        }
        const url::Url live = companion_folders::liveFontExportsFolder() /
                              (projectStyle->projectID.uuidString() + " " + projectStyle->styleID + " " +
                               live_font_exports::timeStampText(stamp) + font->extension().string());
        // A rename fails across volumes, for instance, so a copy is tried next. The original is
        // then deleted whether or not the copy worked, with a separate error code so that the
        // copy's own result survives.
        fs::rename(*font, live, error);
        if (error) {
            error.clear();
            fs::copy_file(*font, live, fs::copy_options::overwrite_existing, error);
            std::error_code ignored;
            fs::remove(*font, ignored);
        }
        if (!error) {
            // The wait is ended before the file is handed on, so its date on disk no longer
            // matters and the style's old note is cleared. If the folder monitor reports the file
            // again, its stamp equals the current one and it is ignored.
            awaitingFreshExport_.erase(style);
            handleLiveFontExport(live);
            return;
        }
        font.reset();
    }
    // Giving up ends the wait but keeps the older export as the style's binary. The next save
    // starts a new wait.
    awaitingFreshExport_.erase(style);
    entry->second.isCompiling = false;
    // One clause, without its full stop: the views set it in their own sentence.
    std::string note = why.empty() ? std::string("the font editor didn\u2019t export it") : why;
    while (!note.empty() && (note.back() == '.' || note.back() == ' ')) note.pop_back();
    // Trailing stops and spaces have been taken off the note, so just one stop is printed: "Busy.
    // " comes out as "Busy.".
    console::printLine("The live export of " + style.description() + " stays older than its saved project: " + note + ".");
    staleNotes_.insert_or_assign(style, std::move(note));
    changed();
}

void ProofFontManager::sweepLiveFontExports() {
    std::unordered_map<FontSourceIdentity, std::pair<std::string, double>> current;
    for (const auto& style : glyphsTrackedStyles_) {
        auto entry = availability_.find(style);
        // A style still waiting for its first export has no current file to name, but it is in the
        // tracked set that is handed to the sweep as well.
        if (entry == availability_.end() || !entry->second.binaryURL) continue;
        if (auto parsed = live_font_exports::parseName(entry->second.binaryURL->stem().string()))
            current.emplace(style, std::pair{url::canonicalPath(*entry->second.binaryURL), parsed->second});
    }
    live_font_exports::sweep(companion_folders::liveFontExportsFolder(), current, glyphsTrackedStyles_, Date::now());
}

// --- Build folders ---------------------------------------------------------------------------------

void ProofFontManager::clearLiveFontExports() {
    build_folder_sweep::clearLiveFontExports(companion_folders::liveFontExportsFolder());
}

std::set<std::string> ProofFontManager::buildFolderPathsInUse() const {
    std::set<std::string> paths;
    auto add = [&](const FontSourceIdentity& style) {
        if (auto folder = styleExportFolderURL(style)) paths.insert(url::canonicalPath(*folder));
    };
    for (const auto& [proof, styles] : projectSourcesPerProof_)
        for (const auto& style : styles) add(style);
    // Styles whose source URL is still held are added too. Most repeat those from the proofs, and
    // the set merges them because the paths are canonical.
    for (const auto& [style, file] : projectSourceURLs_) add(style);
    return paths;
}

void ProofFontManager::sweepBuildFolders(std::function<void()> done) {
    // The folders in use are worked out before the work goes to the background, because the maps
    // behind them belong to the main queue. The background task gets copies and doesn't refer to
    // the manager.
    const auto inUse = buildFolderPathsInUse();
    const Date now = Date::now();
    const Date staleBefore{now.timeIntervalSinceReferenceDate - build_folder_sweep::staleAge};
    const Date trimBefore{now.timeIntervalSinceReferenceDate - build_folder_sweep::minimumTrimAge};
    background_.post([inUse, staleBefore, trimBefore, done = std::move(done)] {
        const auto result = build_folder_sweep::sweepUnusedBuildFolders(companion_folders::appExportsFolder(),
                                                                        staleBefore, trimBefore, inUse);
        // Printing and the caller's callback return to the main queue. The callback may be empty.
        mainQueue().post([result, done] {
            build_folder_sweep::printResult(result);
            if (done) done();
        });
    });
}

}  // namespace kn
