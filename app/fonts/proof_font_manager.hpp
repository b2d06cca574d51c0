#pragma once
// The owner of the font data of every open proof. Proofs register the variants of the font files
// they use; the manager loads each file's source-level data (character map, empty glyphs, the font
// at its units per em) and each variant's font info in the background, fills FontDataCache before
// it publishes `loaded`, follows files that change, move or vanish, and evicts what no proof uses.
// For every project style a proof uses it keeps whether a binary exists: it has UFO styles
// compiled and takes the live exports that the companion plug-in makes of Glyphs styles
// (proof_font_manager_projects.cpp).
//
// All state lives on the main queue; loads run on the background executor and return through the
// main queue. Every load carries a token: a load whose key was loaded again meanwhile (after a file
// change) stores neither its data nor its state, so an old file's data never overwrites the new;
// a load whose file is renamed meanwhile reads the new path and stores under the new identity.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/fonts/font_compiler.hpp"
#include "app/fonts/font_data_cache.hpp"
#include "app/fonts/font_identities.hpp"
#include "app/foundation/folder_monitor.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/external_file_monitor.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/executor.hpp"
#include "platform/native/tasks/task.hpp"

namespace kn {

// Why font data could not be read.
struct FontDataError {
    static std::string fontFileNotFound(const url::Url& url);
    static constexpr const char* cancelled = "The font source was deleted.";
};

// Variants of font files in the order a proof lists them, with each one's file.
using BinaryVariantList = std::vector<std::pair<FontVariantIdentity, url::Url>>;

class ProofFontManager : public std::enable_shared_from_this<ProofFontManager> {
public:
    using SourceState = FontDataState<SourceLevelFontData>;
    using VariantState = FontDataState<VariantLevelFontData>;
    // Called on the main queue after any published table changed.
    using ChangeObserver = std::function<void()>;

    // A manager that reads font files on `background`, installs its file-event handler on the
    // shared external file monitor, observes the two font settings and sweeps unused build folders
    // 30 s later.
    static std::shared_ptr<ProofFontManager> make(Executor& background);
    ~ProofFontManager();
    ProofFontManager(const ProofFontManager&) = delete;
    ProofFontManager& operator=(const ProofFontManager&) = delete;

    // --- Registration (main queue) ---------------------------------------------------------------
    void registerBinaryVariants(const BinaryVariantList& variants, const Uuid& proof);
    // The same, then evicts what no proof uses any more.
    void updateBinaryVariants(const BinaryVariantList& variants, const Uuid& proof);
    // Forgets the proof at once; its data is evicted by a main-queue job a moment later.
    void unregisterProof(const Uuid& proof);
    void evictUnusedFontData();
    // The proof's styles of UFO projects with their project files: records their binaries, has new
    // ones compiled (unless automatic updates are off), watches the files, drops unused styles.
    using ProjectSourceList = std::vector<std::pair<FontSourceIdentity, url::Url>>;
    void setUFOProjectSources(const ProjectSourceList& sources, const Uuid& proof);
    // The proof's styles of Glyphs projects, in its priority order: records their live exports,
    // watches the live exports folder, schedules the fonts-in-use file, drops unused styles.
    void setGlyphsProjectStyles(const std::vector<FontSourceIdentity>& styles, const Uuid& proof);
    void evictUnusedProjectSources();
    void evictUnusedGlyphsStyles();
    // Whether the identity is a style of a project open in a font editor.
    static bool isProjectOpen(const FontSourceIdentity& identity);

    // --- Compiles of UFO project styles (main queue) ---------------------------------------------
    // Marks the style compiling and compiles its project file (a snapshot of the unsaved state when
    // asked and the project has one) on the shared compiler; the result lands in its availability.
    void compileProjectSource(const FontSourceIdentity& source, bool includeUnsavedChanges);
    void compileAllProjectSources();
    // Reloads a rebuilt binary when a proof uses it as a font file.
    void reloadRecompiledBinary(const url::Url& url);
    // The exporter rebuilt a binary: reloaded when in use, else every cached trace of it is dropped.
    void clearCachedDataForRecompiledBinaryAt(const url::Url& url);
    // Calls `completion` on the main queue with the style's binary once its file exists, polling
    // every 150 ms until `timeout` seconds have passed (none when the project is not open, at the
    // deadline, or when a stop is requested).
    using BinaryCompletion = std::function<void(std::optional<url::Url>)>;
    void waitForBinary(const FontSourceIdentity& style, double timeout, BinaryCompletion completion,
                       std::stop_token stop = {});
    static constexpr Duration binaryPollInterval = std::chrono::milliseconds(150);

    // --- Live font exports (main queue) ----------------------------------------------------------
    std::optional<std::pair<url::Url, double>> newestLiveFontExport(const FontSourceIdentity& style) const;
    void startLiveFontExportsWatcher();
    void handleLiveFontExport(const url::Url& file);
    void sweepLiveFontExports();
    static constexpr Duration liveExportSweepDelay = std::chrono::seconds(1);
    // A Glyphs project file was saved: each tracked style of it whose current export is older than
    // the file waits for the plug-in's new export (compiling meanwhile); when none has come after
    // `liveExportGrace`, the editor is asked for the style through `editorExport`. Its answer
    // becomes the style's newest live export; without one the style keeps its export, with a note
    // that says which state it shows.
    void glyphsProjectSaved(const url::Url& projectFile);
    static constexpr Duration liveExportGrace = std::chrono::seconds(4);
    // Asks the font editor for an export of the style off the main queue and gives the task that
    // waits for the answer (an empty one when `done` was called already); `done` is called on the
    // main queue with the exported font file (the manager takes it), or none and why not. The
    // manager owns the task: as it goes, a request still waiting is cancelled and waited for (at
    // most `editorRequestStopLimit`), and its answer, if one still comes, is not taken.
    using EditorExportDone = std::function<void(std::optional<url::Url> font, std::string why)>;
    using EditorExport = std::function<Task(const FontSourceIdentity& style, EditorExportDone done)>;
    static constexpr std::chrono::milliseconds editorRequestStopLimit = std::chrono::seconds(2);
    // Cancels the requests to the editor still waiting and waits for each as above; the editor is
    // asked nothing more and no answer is taken any more. The application's quit calls it.
    void stopEditorRequests();
    void setEditorExport(EditorExport exporter) { editorExport_ = std::move(exporter); }
    // What the proofs' fonts show of a Glyphs style whose export is older than its saved project
    // and which no newer export replaced: one sentence a style.
    const std::unordered_map<FontSourceIdentity, std::string>& staleLiveExportNotes() const { return staleNotes_; }

    // --- Build folders (main queue) --------------------------------------------------------------
    // The canonical paths of the build folders of every project style that a proof or the known
    // project sources name.
    std::set<std::string> buildFolderPathsInUse() const;
    // Sweeps the unused build folders on the background executor and prints the result; `done`
    // runs on the main queue afterwards.
    void sweepBuildFolders(std::function<void()> done = {});
    static constexpr Duration buildFolderSweepDelay = std::chrono::seconds(30);
    // At launch, before the first fonts-in-use write: deletes every font file of "Live Font Exports".
    static void clearLiveFontExports();

    // --- Fonts-in-use file (main queue) ----------------------------------------------------------
    void writeFontsInUse();
    // One write 200 ms after the last request.
    void scheduleFontsInUseWrite();
    static constexpr Duration fontsInUseDelay = std::chrono::milliseconds(200);

    // --- File changes (main queue) ---------------------------------------------------------------
    void handleExternalFileEvent(const ExternalFileEvent& event);
    void handleProjectSourceEvent(const ExternalFileEvent& event);
    void reloadFontData(const url::Url& url);
    void fontFileDeleted(const url::Url& url);
    void rekeyFontData(const url::Url& from, const url::Url& to);

    // --- Published state (main queue) ------------------------------------------------------------
    const std::unordered_map<FontSourceIdentity, SourceState>& sourceData() const { return sourceData_; }
    const std::unordered_map<FontVariantIdentity, VariantState>& variantData() const { return variantData_; }
    const std::unordered_map<FontSourceIdentity, uint64_t>& sourceGenerations() const { return sourceGenerations_; }
    const std::map<std::string, url::Url>& pendingFileRenames() const { return pendingFileRenames_; }
    const std::unordered_map<FontSourceIdentity, url::Url>& binaryURLs() const { return binaryURLs_; }
    const std::map<Uuid, std::unordered_set<FontVariantIdentity>>& variantsPerProof() const { return variantsPerProof_; }
    const std::unordered_set<FontSourceIdentity>& sourcesReloadingFromFileChange() const { return reloading_; }
    const std::map<Uuid, std::vector<FontSourceIdentity>>& glyphsProjectStylesPerProof() const {
        return glyphsProjectStylesPerProof_;
    }
    const std::unordered_map<FontSourceIdentity, FontProjectStyleBinaryAvailability>& projectStyleBinaryAvailability() const {
        return availability_;
    }
    const std::unordered_map<FontSourceIdentity, url::Url>& projectSourceURLs() const { return projectSourceURLs_; }
    const std::map<Uuid, std::unordered_set<FontSourceIdentity>>& projectSourcesPerProof() const {
        return projectSourcesPerProof_;
    }
    const std::unordered_set<FontSourceIdentity>& glyphsTrackedStyles() const { return glyphsTrackedStyles_; }
    void setChangeObserver(ChangeObserver observer) { changeObserver_ = std::move(observer); }
    const ChangeObserver& changeObserver() const { return changeObserver_; }
    // Loads started and not yet returned to the main queue.
    size_t pendingLoadCount() const { return pendingLoads_; }
    // Compile tasks (with their snapshot requests) not yet ended.
    size_t pendingCompileCount() const { return pendingCompiles_; }

    // A value that changes whenever a source of the fonts completes a reload (comparable within one
    // run only).
    static size_t fontDataSignature(const std::vector<FontSourceIdentity>& sources,
                                    const std::unordered_map<FontSourceIdentity, uint64_t>& generations);

    // The URLs of the list that the file monitor should watch: all but those inside the folders the
    // application manages itself ("Exports from KN", "Live Font Exports"), compared by whole path
    // components.
    static std::vector<url::Url> watchableBinaryURLs(const BinaryVariantList& variants);

    // Background readers (no manager state).
    static SourceLevelFontData loadSourceLevelData(const url::Url& file);
    static VariantLevelFontData loadVariantLevelData(const url::Url& file, const FontVariantIdentity& variant);

    // The current load of a key; a load whose token was replaced stores nothing.
    struct LoadToken;

private:

    explicit ProofFontManager(Executor& background);
    void storeBinaryVariants(const BinaryVariantList& variants, const Uuid& proof, bool evict);
    void loadSourceData(const FontSourceIdentity& source, const url::Url& url);
    void loadVariantData(const FontVariantIdentity& variant, const url::Url& url);
    void startSourceLoad(const FontSourceIdentity& source, const url::Url& url);
    void startVariantLoad(const FontVariantIdentity& variant, const url::Url& url);
    // The file a load reads: its registered URL, or the new one after a rename.
    url::Url fileOf(const LoadToken& token);
    void finishFileChangeReload(const FontSourceIdentity& source);
    void evictSourceData(const FontSourceIdentity& source);
    void dropVariants(const std::vector<FontVariantIdentity>& variants);
    std::vector<FontVariantIdentity> variantsOf(const FontSourceIdentity& source) const;
    void purgeLayoutFonts(const FontSourceIdentity& source);
    void changed();
    void runCompile(const FontSourceIdentity& source, const url::Url& projectFile, bool includeUnsavedChanges);
    void compileFile(const FontSourceIdentity& source, const url::Url& file, std::optional<url::Url> snapshot);
    void finishCompile(const FontSourceIdentity& source, const UrlOrError& result, const std::optional<url::Url>& snapshot);
    void pollForBinary(const FontSourceIdentity& style, TimePoint deadline, std::shared_ptr<BinaryCompletion> completion,
                       std::stop_token stop);
    std::optional<url::Url> existingBinary(const FontSourceIdentity& style) const;
    void userDefaultChanged(const std::string& key, const std::optional<DefaultsValue>& value);
    // The project files of the tracked Glyphs styles go to the external file monitor.
    void watchGlyphsProjectFiles();
    std::optional<url::Url> glyphsProjectFile(const FontSourceIdentity& style) const;
    void askEditorIfStillStale(const FontSourceIdentity& style);
    void takeEditorExport(const FontSourceIdentity& style, std::optional<url::Url> font, const std::string& why);
    // Runs the job on the main queue after the delay unless `task` is restarted or the manager is gone.
    void restartTask(std::shared_ptr<bool>& task, Duration delay, std::function<void(ProofFontManager&)> job);

    Executor& background_;
    std::unordered_map<FontSourceIdentity, SourceState> sourceData_;
    std::unordered_map<FontVariantIdentity, VariantState> variantData_;
    std::unordered_map<FontSourceIdentity, uint64_t> sourceGenerations_;
    std::map<std::string, url::Url> pendingFileRenames_;
    std::unordered_map<FontSourceIdentity, url::Url> binaryURLs_;
    std::map<Uuid, std::unordered_set<FontVariantIdentity>> variantsPerProof_;
    std::unordered_set<FontSourceIdentity> reloading_;
    std::map<Uuid, std::vector<FontSourceIdentity>> glyphsProjectStylesPerProof_;
    std::unordered_map<FontSourceIdentity, FontProjectStyleBinaryAvailability> availability_;
    std::unordered_map<FontSourceIdentity, url::Url> projectSourceURLs_;
    std::map<Uuid, std::unordered_set<FontSourceIdentity>> projectSourcesPerProof_;
    std::unordered_set<FontSourceIdentity> glyphsTrackedStyles_;
    std::shared_ptr<FolderMonitor> liveFontExportsMonitor_;
    // Tracked Glyphs styles whose export is older than their saved project file, with that file.
    std::unordered_map<FontSourceIdentity, url::Url> awaitingFreshExport_;
    std::unordered_map<FontSourceIdentity, std::string> staleNotes_;
    // Styles whose editor has been asked and has not answered yet, with the request's task.
    std::unordered_map<FontSourceIdentity, Task> editorRequests_;
    bool editorRequestsStopped_ = false;
    EditorExport editorExport_;
    // The owner under which the Glyphs project files are watched.
    Uuid glyphsProjectWatch_ = Uuid::random();
    // Pending main-queue jobs, cancelled by setting their flag false.
    std::shared_ptr<bool> clearRenamesTask_;
    std::shared_ptr<bool> writeFontsInUseTask_;
    std::shared_ptr<bool> sweepLiveFontExportsTask_;
    std::shared_ptr<bool> sweepBuildFoldersTask_;
    UserDefaults::Observation autoUpdateFontObservation_;
    UserDefaults::Observation troubleshootFontPrepObservation_;
    ChangeObserver changeObserver_;
    size_t pendingLoads_ = 0;
    size_t pendingCompiles_ = 0;

    // The current load of each key. Guarded by tokenLock_, which a load also holds while it checks
    // its token and writes the cache, so a superseded load never writes.
    std::mutex tokenLock_;
    std::unordered_map<FontSourceIdentity, std::shared_ptr<LoadToken>> sourceTokens_;
    std::unordered_map<FontVariantIdentity, std::shared_ptr<LoadToken>> variantTokens_;
};

}  // namespace kn
