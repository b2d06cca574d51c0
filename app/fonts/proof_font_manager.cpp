/*
 * Loads font data for registered proofs on a background executor and keeps, on the main queue,
 * whether each source and variant is loading, loaded or failed. Registering variants records what
 * a proof uses and starts the loads still needed; a finished load fills the shared cache, then
 * posts back to set the state and notify the observer. A token per load, guarded by a lock, tells
 * whether its result is still wanted and where the file is now. After a file change, a source's
 * generation rises once its data is loaded again, which alters the font data signature.
 */
#include "app/fonts/proof_font_manager.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>

#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font_manager_detail.hpp"
#include "app/fonts/fonts_in_use.hpp"
#include "app/layout/font_cache.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/typography/font_info.hpp"
#include "app/typography/glyph_measurements.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/installed_faces.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

using namespace font_manager_detail;
using font_data_log::troubleshoot;

// Thrown while reading a font file and caught in the background job, which carries the text to the
// main queue as the failed state's reason.
struct LoadFailure {
    std::string description;
};

// The file's fonts; fontFileNotFound when there is no file or no font in it.
std::vector<FontDescriptor> descriptorsOf(const url::Url& file) {
    assert(mainQueueOperations == 0 && "font files are read off the main queue");
    if (!url::fileExists(file)) throw LoadFailure{FontDataError::fontFileNotFound(file)};
    std::string problem;
    auto fontFile = FontFile::open(file, problem);
    if (!fontFile || fontFile->descriptorCount() == 0) throw LoadFailure{FontDataError::fontFileNotFound(file)};
    return fontFile->descriptors();
}

}  // namespace


std::string FontDataError::fontFileNotFound(const url::Url& url) {
    return "Font file not found at " + paths::tildeAbbreviated(url.string());
}

// The manager has to be owned by a shared pointer before the sweep is scheduled, because
// restartTask takes a weak pointer to it. The callbacks hold weak pointers too, so neither the
// file monitor nor the settings keep the manager alive.
std::shared_ptr<ProofFontManager> ProofFontManager::make(Executor& background) {
    std::shared_ptr<ProofFontManager> manager(new ProofFontManager(background));
    std::weak_ptr<ProofFontManager> weak = manager;
    // This assigns the shared monitor's one handler, so a manager made later takes over the file
    // events from an earlier one.
    ExternalFileMonitor::shared().onFileChanged = [weak](const ExternalFileEvent& event) {
        if (auto strong = weak.lock()) strong->handleExternalFileEvent(event);
    };
    // Changes of the two settings are handled on the main queue.
    auto observe = [weak](const std::string& key) {
        return UserDefaults::standard().observe(
            key, [weak](const std::string& changed, const std::optional<DefaultsValue>& value) {
                mainQueue().post([weak, changed, value] {
                    if (auto strong = weak.lock()) strong->userDefaultChanged(changed, value);
                });
            });
    };
    manager->autoUpdateFontObservation_ = observe(font_data_log::autoUpdateFontKey);
    manager->troubleshootFontPrepObservation_ = observe(font_data_log::troubleshootFontPrepKey);
    // Once per run, a while after launch, unused build folders are swept.
    manager->restartTask(manager->sweepBuildFoldersTask_, buildFolderSweepDelay,
                         [](ProofFontManager& strong) { strong.sweepBuildFolders(); });
    return manager;
}

// A change of either setting rewrites the fonts in use, but only switching automatic updates on
// compiles the project sources. A removed value or a switch to off ends after the write.
void ProofFontManager::userDefaultChanged(const std::string& key, const std::optional<DefaultsValue>& value) {
    writeFontsInUse();
    if (key == font_data_log::autoUpdateFontKey && value && defaultsBoolValue(*value)) compileAllProjectSources();
}

ProofFontManager::ProofFontManager(Executor& background) : background_(background) {}

ProofFontManager::~ProofFontManager() {
    // Clearing the flags turns jobs still waiting on the main queue into no-ops.
    for (auto* task : {&clearRenamesTask_, &writeFontsInUseTask_, &sweepLiveFontExportsTask_, &sweepBuildFoldersTask_})
        if (*task) **task = false;
    if (liveFontExportsMonitor_) liveFontExportsMonitor_->stop();
    stopEditorRequests();
}

// Cancelling before waiting lets the requests wind down side by side. The limit applies to each
// wait separately, so several slow requests can add up to several limits.
void ProofFontManager::stopEditorRequests() {
    editorRequestsStopped_ = true;
    // All are stopped first, then each is given a moment to finish.
    for (const auto& [style, request] : editorRequests_) request.cancel();
    for (const auto& [style, request] : editorRequests_) {
        try {
            request.waitFor(editorRequestStopLimit);
        } catch (...) {
            // What a cancelled request failed with is of no use to anyone any more.
        }
    }
}

// Replaces the pending job of a slot. A queued job cannot be taken back, so each one carries its
// own flag: the old flag is cleared here and the old job returns at once when its time comes. With
// a delay of 5 seconds, a call at 0 and another at 3 lead to one run, at 8. Even without a delay
// the job is posted, not run inside this call.
void ProofFontManager::restartTask(std::shared_ptr<bool>& task, Duration delay,
                                   std::function<void(ProofFontManager&)> job) {
    if (task) *task = false;
    auto live = std::make_shared<bool>(true);
    task = live;
    // Weak, so that a long delay does not keep the manager alive; the job is dropped if the
    // manager is gone by then.
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    auto run = [weak, live, job = std::move(job)] {
        if (!*live) return;
        if (auto manager = weak.lock()) job(*manager);
    };
    if (delay > Duration::zero())
        mainQueue().postAfter(delay, std::move(run));
    else
        mainQueue().post(std::move(run));
}

void ProofFontManager::writeFontsInUse() {
    fonts_in_use::write(FontsInUseContext::fromUserDefaults(
        FontsInUseContext::prioritizedStylesOf(glyphsProjectStylesPerProof_), Date::now()));
}

// Calls in quick succession end in a single write, one delay after the last of them.
void ProofFontManager::scheduleFontsInUseWrite() {
    restartTask(writeFontsInUseTask_, fontsInUseDelay, [](ProofFontManager& manager) {
        // Emptied first, so that the slot no longer refers to a job that has already begun. The
        // running job holds its own reference to the flag.
        manager.writeFontsInUseTask_.reset();
        manager.writeFontsInUse();
    });
}

void ProofFontManager::changed() {
    if (changeObserver_) changeObserver_();
}

// --- Registration ----------------------------------------------------------------------------------

void ProofFontManager::registerBinaryVariants(const BinaryVariantList& variants, const Uuid& proof) {
    storeBinaryVariants(variants, proof, false);
}

void ProofFontManager::updateBinaryVariants(const BinaryVariantList& variants, const Uuid& proof) {
    storeBinaryVariants(variants, proof, true);
}

// Replaces the proof's whole set, so a variant missing from the list no longer counts for this
// proof. Duplicates collapse in the set, and when a source is listed with two files, the later one
// is recorded. Loads that are done or under way are not repeated.
void ProofFontManager::storeBinaryVariants(const BinaryVariantList& variants, const Uuid& proof, bool evict) {
    const MainQueueOperation operation;
    auto& set = variantsPerProof_[proof];
    set.clear();
    for (const auto& [variant, url] : variants) set.insert(variant);
    for (const auto& [variant, url] : variants) {
        binaryURLs_.insert_or_assign(variant.source, url);
        loadSourceData(variant.source, url);
        loadVariantData(variant, url);
    }
    // Must follow the replacement of the set, so that eviction is judged by what the proof uses
    // now. Plain registration skips it and leaves older data in place.
    if (evict) evictUnusedFontData();
    ExternalFileMonitor::shared().setWatchedFiles(watchableBinaryURLs(variants), WatchedFileKind::fontBinary, proof);
    changed();
}

// Leaves out fonts inside the app's export and live export folders, so those are not watched as
// font binaries. Both sides are compared as canonical paths, so that different spellings of one
// folder still match. A file shared by two variants appears twice in the result.
std::vector<url::Url> ProofFontManager::watchableBinaryURLs(const BinaryVariantList& variants) {
    const std::string exports = url::canonicalPath(companion_folders::appExportsFolder());
    const std::string live = url::canonicalPath(companion_folders::liveFontExportsFolder());
    std::vector<url::Url> result;
    for (const auto& [variant, url] : variants) {
        const std::string path = url::canonicalPath(url);
        if (paths::hasPathPrefix(path, exports) || paths::hasPathPrefix(path, live)) continue;
        result.push_back(url);
    }
    return result;
}

void ProofFontManager::unregisterProof(const Uuid& proof) {
    variantsPerProof_.erase(proof);
    projectSourcesPerProof_.erase(proof);
    glyphsProjectStylesPerProof_.erase(proof);
    ExternalFileMonitor::shared().removeOwner(proof);
    std::weak_ptr<ProofFontManager> weak = weak_from_this();
    // The proof's records go at once, but eviction waits for a later turn of the main queue, so a
    // registration made in the meantime is in place before unused data is looked for.
    mainQueue().post([weak] {
        if (auto manager = weak.lock()) {
            manager->evictUnusedFontData();
            manager->evictUnusedProjectSources();
            manager->evictUnusedGlyphsStyles();
            manager->scheduleFontsInUseWrite();
        }
    });
    changed();
}

// --- Loading ---------------------------------------------------------------------------------------

void ProofFontManager::loadSourceData(const FontSourceIdentity& source, const url::Url& url) {
    if (!source.asBinaryFile()) return;
    // An entry that is loaded or loading is left alone, while a failed one is tried again, so
    // registering a proof anew also retries fonts that could not be read.
    if (auto found = sourceData_.find(source); found != sourceData_.end()) {
        const auto state = found->second.state();
        if (state == SourceState::Case::loaded || state == SourceState::Case::loading) return;
    }
    startSourceLoad(source, url);
}

// Same rule as for sources, kept per variant: two variants of one file load separately, since
// their axis values or face may differ.
void ProofFontManager::loadVariantData(const FontVariantIdentity& variant, const url::Url& url) {
    if (!variant.source.asBinaryFile()) return;
    if (auto found = variantData_.find(variant); found != variantData_.end()) {
        const auto state = found->second.state();
        if (state == VariantState::Case::loaded || state == VariantState::Case::loading) return;
    }
    startVariantLoad(variant, url);
}

// Runs in three stages: mark as loading here, read the file in the background, then settle the
// state on the main queue. Starting again for the same source replaces the token, and the older
// load's result is then discarded.
void ProofFontManager::startSourceLoad(const FontSourceIdentity& source, const url::Url& url) {
    sourceData_.insert_or_assign(source, SourceState::loading());
    std::shared_ptr<LoadToken> token;
    {
        std::lock_guard guard(tokenLock_);
        token = replaceToken(sourceTokens_, source, true, url);
    }
    ++pendingLoads_;
    // A strong reference, so the manager and its lock outlive both the background read and the
    // main queue step.
    auto self = shared_from_this();
    background_.post([self, token] {
        std::optional<SourceLevelFontData> data;
        std::string failure;
        // Asked of the token when the job starts, not captured when it was posted, because the
        // file may have moved while the job waited.
        const url::Url file = self->fileOf(*token);
        try {
            data = loadSourceLevelData(file);
        } catch (const LoadFailure& error) {
            failure = error.description;
        }
        if (data) {
            // The lock spans both the check and the cache write. Otherwise a token could be
            // replaced between the two, and old data would overwrite newer data.
            std::lock_guard guard(self->tokenLock_);
            if (token->current) FontDataCache::shared().setSourceData(*data, *token->source);
        }
        mainQueue().post([self, token, file, data = std::move(data), failure] {
            // Comes before the check of the token, so that superseded loads are counted off as
            // well.
            --self->pendingLoads_;
            std::optional<FontSourceIdentity> key;
            url::Url current;
            {
                std::lock_guard guard(self->tokenLock_);
                if (!token->current) return;
                // Identity and file are taken from the token as it is now, so the result is filed
                // under the source it carries at this point, not the one the load began with.
                key = token->source;
                current = token->file;
                self->sourceTokens_.erase(*key);
            }
            const FontSourceIdentity& source = *key;
            // The file moved while it was being read: read it again where it is now.
            if (!data && current != file) return self->startSourceLoad(source, current);
            if (data) {
                // The state has to be stored before the reload check below, which looks for it.
                self->sourceData_.insert_or_assign(source, SourceState::loaded(*data));
                self->finishFileChangeReload(source);
                troubleshoot([&] { return "Loaded source data for " + source.description(); });
            } else {
                self->sourceData_.insert_or_assign(source, SourceState::failed(failure));
                // A source that failed to load ends its pending reload, so its generation stays as
                // it was.
                self->reloading_.erase(source);
                troubleshoot([&] { return "Failed to load source data for " + source.description() + ": " + failure; });
            }
            self->changed();
        });
    });
}

// Follows the same stages as a source load, with its own tokens and states. The captured variant
// supplies the face index and axis values for reading; the result is stored under the token's
// variant.
void ProofFontManager::startVariantLoad(const FontVariantIdentity& variant, const url::Url& url) {
    variantData_.insert_or_assign(variant, VariantState::loading());
    std::shared_ptr<LoadToken> token;
    {
        std::lock_guard guard(tokenLock_);
        token = replaceToken(variantTokens_, variant, true, url);
    }
    ++pendingLoads_;
    auto self = shared_from_this();
    background_.post([self, variant, token] {
        std::optional<VariantLevelFontData> data;
        std::string failure;
        const url::Url file = self->fileOf(*token);
        try {
            data = loadVariantLevelData(file, variant);
        } catch (const LoadFailure& error) {
            failure = error.description;
        }
        if (data) {
            std::lock_guard guard(self->tokenLock_);
            if (token->current) FontDataCache::shared().setVariantInfo(data->info, *token->variant);
        }
        mainQueue().post([self, token, file, data = std::move(data), failure] {
            --self->pendingLoads_;
            std::optional<FontVariantIdentity> key;
            url::Url current;
            {
                std::lock_guard guard(self->tokenLock_);
                if (!token->current) return;
                key = token->variant;
                current = token->file;
                self->variantTokens_.erase(*key);
            }
            const FontVariantIdentity& variant = *key;
            if (!data && current != file) return self->startVariantLoad(variant, current);
            if (data) {
                self->variantData_.insert_or_assign(variant, VariantState::loaded(*data));
                // Variant loads report under their source, because a reload is complete only when
                // both levels are.
                self->finishFileChangeReload(variant.source);
                troubleshoot([&] { return "Loaded variant data for " + variant.description(); });
            } else {
                self->variantData_.insert_or_assign(variant, VariantState::failed(failure));
                troubleshoot(
                    [&] { return "Failed to load variant data for " + variant.description() + ": " + failure; });
            }
            self->changed();
        });
    });
}

// Copies the file under the lock, as the main queue and a background job may use the token at the
// same time.
url::Url ProofFontManager::fileOf(const LoadToken& token) {
    std::lock_guard guard(tokenLock_);
    return token.file;
}

SourceLevelFontData ProofFontManager::loadSourceLevelData(const url::Url& file) {
    // Runs on the background executor. The font is taken at its units-per-em size, so what is read
    // from it is in font units.
    const auto descriptors = descriptorsOf(file);
    // Source-level data is shared by every face of the file: it is read from the first one.
    const Font font = descriptors.front().font().atUnitsPerEmSize();
    auto characterMap = GlyphCharacterMap::fromFont(font);
    // Without a character map the load counts as failed, and nothing reaches the cache or the
    // loaded state.
    if (!characterMap) throw LoadFailure{FontDataError::cancelled};
    auto empty = font::emptyGlyphs(font);
    return SourceLevelFontData{std::move(*characterMap), font, std::move(empty)};
}

// Picks the face in three tries: the plain face at the variant's index, then a named instance at
// that index, then the first descriptor. For index 2 in a file with faces 0 and 1, both searches
// miss and the first is used.
VariantLevelFontData ProofFontManager::loadVariantLevelData(const url::Url& file, const FontVariantIdentity& variant) {
    const auto descriptors = descriptorsOf(file);
    // The face at the variant's collection index, so that names and metrics are those of the face
    // that is drawn; the first face when the file has fewer.
    auto descriptor = std::find_if(descriptors.begin(), descriptors.end(), [&](const FontDescriptor& candidate) {
        return static_cast<int64_t>(candidate.faceIndex) == variant.fontCollectionIndex && !candidate.namedInstance;
    });
    if (descriptor == descriptors.end())
        descriptor = std::find_if(descriptors.begin(), descriptors.end(), [&](const FontDescriptor& candidate) {
            return static_cast<int64_t>(candidate.faceIndex) == variant.fontCollectionIndex;
        });
    if (descriptor == descriptors.end()) descriptor = descriptors.begin();
    // A variable font's descriptors are its named instances, the first of which need not be its
    // default: without axis values the font is what it draws, its default location (named by its
    // own names), as the drawing's font is.
    const Font face = installed_faces::atDefaultLocation(descriptor->font());
    // The variant's axis values are applied on top of the default location, so axes it does not
    // mention stay at their defaults and not at those of a named instance.
    Font font = face.withVariation(variant.variableAxisValues).atUnitsPerEmSize();
    return VariantLevelFontData{FontInfo(font, file), {}};
}

// Called after each successful load, and acts only for a source under reload. With one source load
// and two variant loads, the first two calls return early and the third raises the generation,
// whatever order they finish in. This way the generation never announces a mix of old and new
// data.
void ProofFontManager::finishFileChangeReload(const FontSourceIdentity& source) {
    if (!reloading_.contains(source)) return;
    auto found = sourceData_.find(source);
    const bool sourceLoaded = found != sourceData_.end() && found->second.state() == SourceState::Case::loaded;
    for (const auto& [variant, state] : variantData_)
        if (variant.source == source && state.state() != VariantState::Case::loaded) return;
    if (!sourceLoaded) return;
    reloading_.erase(source);
    // A source without an entry starts from 0, so its first completed reload gives 1.
    const uint64_t generation = ++sourceGenerations_[source];
    // Laid-out fonts made from the earlier file contents are dropped, so that the next use opens
    // the file again.
    purgeLayoutFonts(source);
    troubleshoot([&] { return "🔄 Source generation for " + source.description() + " → " + std::to_string(generation); });
}

// Mixes each source's identity with its generation, so a reload alters the signature even though
// the list of sources is the same. A source that was never reloaded counts as 0, matching where
// the generations start; an empty list gives 0.
size_t ProofFontManager::fontDataSignature(const std::vector<FontSourceIdentity>& sources,
                                           const std::unordered_map<FontSourceIdentity, uint64_t>& generations) {
    size_t seed = 0;
    for (const auto& source : sources) {
        hashing::combineRaw(seed, source.hash());
        auto found = generations.find(source);
        hashing::combineRaw(seed, found == generations.end() ? 0 : static_cast<size_t>(found->second));
    }
    return seed;
}

}  // namespace kn
