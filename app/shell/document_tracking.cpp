/*
 * Carries changes both ways between one window's proof and the application-wide managers. Outward,
 * the font lists and linked files are compared with the last ones kept, and what differs is sent
 * while the registered flag in the window state is set. Inward, one shared event object relays
 * what the font manager and file monitor report, and each tracking object edits its own proof if a
 * file of it is concerned. Managers know the proof by its id, from registering to unregistering.
 * Font information is read apart from this and merged into the fonts the proof has when the result
 * arrives.
 */
#include "app/shell/document_tracking.hpp"

#include "app/content/text_caches.hpp"
#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/projects/open_documents_manager.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/document_window_state.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::shell {

namespace {

// Stores only the callback, so the adapter itself holds no manager between calls; the pointer from
// current() keeps the manager alive for the length of one call.
class ManagerFontRegistry final : public ProofFontRegistry {
public:
    explicit ManagerFontRegistry(std::function<std::shared_ptr<ProofFontManager>()> manager) : manager_(std::move(manager)) {}

    void registerBinaryVariants(const BinaryVariantList& variants, const Uuid& proof) override {
        if (const auto manager = current()) manager->registerBinaryVariants(variants, proof);
    }
    void updateBinaryVariants(const BinaryVariantList& variants, const Uuid& proof) override {
        if (const auto manager = current()) manager->updateBinaryVariants(variants, proof);
    }
    void setUFOProjectSources(const ProofFontManager::ProjectSourceList& sources, const Uuid& proof) override {
        if (const auto manager = current()) manager->setUFOProjectSources(sources, proof);
    }
    void setGlyphsProjectStyles(const std::vector<FontSourceIdentity>& styles, const Uuid& proof) override {
        if (const auto manager = current()) manager->setGlyphsProjectStyles(styles, proof);
    }
    void unregisterProof(const Uuid& proof) override {
        if (const auto manager = current()) {
            manager->unregisterProof(proof);
        } else {
            // sendWatchedFiles gives the monitor files under the proof's id without going through
            // a font manager, so they can be there to remove even when no manager is.
            ExternalFileMonitor::shared().removeOwner(proof);
        }
    }

private:
    // Calling an empty std::function throws, so a missing callback is treated like a callback that
    // returns no manager.
    std::shared_ptr<ProofFontManager> current() const { return manager_ ? manager_() : nullptr; }

    std::function<std::shared_ptr<ProofFontManager>()> manager_;
};

// Whether the two locations name the same file (the manager keys renames by the old location).
bool sameTrackedFile(const url::Url& a, const url::Url& b) { return url::canonicalPath(a) == url::canonicalPath(b); }

// Lets prepareFonts tell whether sorting moved a font by comparing identifiers alone.
std::vector<Uuid> trackedStyleOrder(const std::vector<ProofFont>& fonts) {
    std::vector<Uuid> ids;
    ids.reserve(fonts.size());
    for (const auto& font : fonts) ids.push_back(font.id);
    return ids;
}

}  // namespace

std::shared_ptr<ProofFontRegistry> proofFontRegistry(std::function<std::shared_ptr<ProofFontManager>()> manager) {
    return std::make_shared<ManagerFontRegistry>(std::move(manager));
}

FontInfoReload defaultFontInfoReload() {
    // The result goes to the application's queue, which outlives every window that asked.
    return [](std::vector<ProofFont> fonts, FontInfoRefreshCompletion completion) {
        refreshFontInfo(std::move(fonts), ThreadPool::shared(), ui::QtMainQueue::shared(), std::move(completion));
    };
}

// --- Events

DocumentTrackingEvents& DocumentTrackingEvents::shared() {
    static auto* events = new DocumentTrackingEvents;  // lives as long as the application
    return *events;
}

// Wraps the handlers already in place, so each call adds a layer. Following the same monitor twice
// would emit each of its events twice; publishManagerState drops repeats, publishExternalFileEvent
// does not.
void DocumentTrackingEvents::follow(const std::shared_ptr<ProofFontManager>& manager, ExternalFileMonitor& monitor) {
    if (manager) {
        // The manager stores this observer. A shared pointer captured in it would make the manager
        // own itself and never be freed.
        std::weak_ptr<ProofFontManager> weak = manager;
        manager->setChangeObserver([earlier = manager->changeObserver(), weak] {
            if (earlier) earlier();
            if (const auto strong = weak.lock())
                shared().publishManagerState(strong->pendingFileRenames(), strong->projectStyleBinaryAvailability());
        });
    }
    // The capture copies the earlier handler before the assignment replaces it; looking it up
    // inside the lambda would make the handler call itself.
    monitor.onFileChanged = [earlier = monitor.onFileChanged](const ExternalFileEvent& event) {
        if (earlier) earlier(event);
        shared().publishExternalFileEvent(event);
    };
}

// Both last values are stored before their signal goes out, so a slot that leads back here with
// the same state causes no second announcement.
void DocumentTrackingEvents::publishManagerState(const FileRenames& renames, const BinaryAvailability& availability) {
    // The manager clears its renames on the next turn; the same rename made again later is new.
    if (renames != lastRenames_) {
        // An empty map is stored too, though not announced. With A to B published, then an empty
        // map, then A to B again, the rename is announced twice; without the empty step the repeat
        // would be silent.
        lastRenames_ = renames;
        if (!renames.empty()) emit fontFileRenamesPublished(renames);
    }
    // The optional starts without a value and so differs from any map: the first call announces
    // the availability even when it is empty.
    if (lastAvailability_ != availability) {
        lastAvailability_ = availability;
        emit projectBinaryAvailabilityPublished(availability);
    }
}

void DocumentTrackingEvents::publishExternalFileEvent(const ExternalFileEvent& event) { emit externalFileEventPublished(event); }

// --- Tracking

DocumentTracking::DocumentTracking(ProofDocument& document, DocumentWindowState& state, Services services, QObject* parent)
    : QObject(parent), document_(&document), state_(state), services_(std::move(services)) {
    // The monitor, the open documents manager and the events are never null after these lines and
    // are used unchecked. The font registry gets no default and may stay null, so each use of it
    // is guarded.
    if (!services_.monitor) services_.monitor = &ExternalFileMonitor::shared();
    if (!services_.openDocuments) services_.openDocuments = &OpenDocumentsManager::shared();
    if (!services_.events) services_.events = &DocumentTrackingEvents::shared();
    if (!services_.reloadFontInfo) services_.reloadFontInfo = defaultFontInfoReload();
    // The starting values must be in place before proofChanged is connected, since it reports only
    // differences from them.
    lastFonts_ = fontRegistrationOf(document.proofData());
    lastFiles_ = watchedFilesOf(document.proofData());
    connect(&document, &ProofDocument::proofChanged, this, &DocumentTracking::proofChanged);
    // Renames and new binaries reach the proof also before the window registers.
    connect(services_.events, &DocumentTrackingEvents::fontFileRenamesPublished, this, &DocumentTracking::applyFontFileRenames);
    connect(services_.events, &DocumentTrackingEvents::projectBinaryAvailabilityPublished, this,
            &DocumentTracking::applyProjectBinaryAvailability);
    // Passing this as the context object ends the connection with the tracking object, so the
    // lambda cannot run on a destroyed one.
    connect(services_.events, &DocumentTrackingEvents::externalFileEventPublished, this,
            [this](const ExternalFileEvent& event) { applyExternalFileEvent(event); });
    // Binaries that other proofs' styles made known before this window opened.
    if (const auto& availability = services_.events->currentAvailability()) applyProjectBinaryAvailability(*availability);
}

// The state is held by reference and read here, so it must outlive the tracking. DocumentWindow
// therefore deletes the tracking in its destructor body, before its own members go.
DocumentTracking::~DocumentTracking() {
    if (state_.hasRegisteredWithManagers.get()) unregisterFromManagers();
}

std::vector<url::Url> DocumentTracking::linkedDocumentURLs(const Proof& proof) {
    std::vector<url::Url> urls;
    for (const auto& section : proof.sections.items) {
        if (const auto file = section.content.recipe.documentFileURL()) urls.push_back(*file);
    }
    return urls;
}

std::vector<url::Url> DocumentTracking::linkedImageURLs(const Proof& proof) {
    std::vector<url::Url> urls;
    for (const auto& section : proof.sections.items) {
        if (section.content.image.file) urls.push_back(section.content.image.file->url);
    }
    return urls;
}

// sendFontRegistration unpacks the three parts in this order.
DocumentTracking::FontRegistration DocumentTracking::fontRegistrationOf(const Proof& proof) {
    return {proof.fonts.binaryVariantURLs(), proof.fonts.ufoProjectSourceURLs(), proof.fonts.prioritizedGlyphsProjectStyles()};
}

// Documents come first, images second. Both lists have the same type, so swapping them would still
// compile and watch the files under the wrong kind. Order and repeats count in the comparison:
// swapping two sections with different files counts as a change.
DocumentTracking::WatchedFiles DocumentTracking::watchedFilesOf(const Proof& proof) {
    return {linkedDocumentURLs(proof), linkedImageURLs(proof)};
}

void DocumentTracking::registerWithManagers() {
    if (!document_ || state_.hasRegisteredWithManagers.get()) return;
    // Set before the managers are called, so a call that leads back here returns at once.
    state_.hasRegisteredWithManagers.set(true);
    const Proof& proof = document_->proofData();
    // Kept apart from the document because unregistering must still know the id when the document
    // is already gone.
    proofID_ = proof.id;
    services_.openDocuments->addOpenProof(proof.id);
    lastFonts_ = fontRegistrationOf(proof);
    lastFiles_ = watchedFilesOf(proof);
    sendFontRegistration(lastFonts_, true);
    sendWatchedFiles(lastFiles_);
}

void DocumentTracking::unregisterFromManagers() {
    if (!state_.hasRegisteredWithManagers.get()) return;
    // Cleared first, so that a proof change from here on is remembered but no longer sent.
    state_.hasRegisteredWithManagers.set(false);
    services_.openDocuments->removeOpenProof(proofID_);
    if (services_.fonts) services_.fonts->unregisterProof(proofID_);
}

// The flag decides only between registering and updating the variants. The UFO sources and Glyphs
// styles are handed over as whole lists either way.
void DocumentTracking::sendFontRegistration(const FontRegistration& registration, bool first) {
    if (!services_.fonts || !document_) return;
    const Uuid& id = document_->proofData().id;
    const auto& [variants, ufoSources, glyphsStyles] = registration;
    if (first) {
        services_.fonts->registerBinaryVariants(variants, id);
    } else {
        services_.fonts->updateBinaryVariants(variants, id);
    }
    services_.fonts->setUFOProjectSources(ufoSources, id);
    services_.fonts->setGlyphsProjectStyles(glyphsStyles, id);
}

// Both lists go out even when only one changed, and empty ones too, which is how the removal of
// the last link is reported. The kind given here is what applyExternalFileEvent later branches on.
void DocumentTracking::sendWatchedFiles(const WatchedFiles& files) {
    if (!document_) return;
    const Uuid& id = document_->proofData().id;
    services_.monitor->setWatchedFiles(files.first, WatchedFileKind::textDocument, id);
    services_.monitor->setWatchedFiles(files.second, WatchedFileKind::image, id);
}

// The fonts and the linked files are reported while registered, each only when it changed.
void DocumentTracking::proofChanged() {
    if (!document_) return;
    const Proof& proof = document_->proofData();
    auto fonts = fontRegistrationOf(proof);
    if (fonts != lastFonts_) {
        // Remembered even while unregistered, when nothing is sent; registerWithManagers later
        // sends the full lists without comparing.
        lastFonts_ = std::move(fonts);
        if (state_.hasRegisteredWithManagers.get()) sendFontRegistration(lastFonts_, false);
    }
    auto files = watchedFilesOf(proof);
    if (files != lastFiles_) {
        lastFiles_ = std::move(files);
        if (state_.hasRegisteredWithManagers.get()) sendWatchedFiles(lastFiles_);
    }
}

void DocumentTracking::applyFontFileRenames(const DocumentTrackingEvents::FileRenames& renames) {
    if (renames.empty() || !document_) return;
    // Each style is looked up once, by the location it had before. With A renamed to B and B to A,
    // a style at A ends at B and is not carried back.
    auto newLocation = [&renames](const url::Url& file) -> std::optional<url::Url> {
        for (const auto& [old, renamed] : renames) {
            if (sameTrackedFile(url::Url(old), file)) return renamed;
        }
        return std::nullopt;
    };
    // A copy: the proof stays untouched until a match is certain.
    auto styles = document_->proofData().fonts.styles();
    bool matched = false;
    for (auto& style : styles) {
        if (!style.binaryURL) continue;
        if (const auto renamed = newLocation(*style.binaryURL)) {
            style.binaryURL = *renamed;
            matched = true;
        }
    }
    // Renames of other proofs' fonts leave this proof as it is. The exported file of a project
    // style is no part of the proof file: its rename is taken without an edit.
    if (!matched) return;
    document_->changeOpenState(tr("Update Font Files"), [&](Proof& proof) { proof.fonts.setStyles(styles); });
}

void DocumentTracking::applyProjectBinaryAvailability(const DocumentTrackingEvents::BinaryAvailability& availability) {
    if (!document_) return;
    // Yields a location only when it would alter the style. Fonts without a project style, styles
    // the map does not list and entries without a binary yield nothing, so a style keeps the
    // binary it has when the map offers none.
    auto newBinary = [&availability](const ProofFont& style) -> std::optional<url::Url> {
        if (!style.associatedFontProjectStyle) return std::nullopt;
        const auto& project = *style.associatedFontProjectStyle;
        const auto found = availability.find(FontSourceIdentity::projectStyle(project.parentID, project.id));
        if (found == availability.end() || !found->second.binaryURL) return std::nullopt;
        // Without this comparison every publication would count as an update, even one that
        // repeats the binary already set.
        if (style.binaryURL && *style.binaryURL == *found->second.binaryURL) return std::nullopt;
        return found->second.binaryURL;
    };
    auto styles = document_->proofData().fonts.styles();
    bool updated = false;
    for (auto& style : styles) {
        if (const auto binary = newBinary(style)) {
            style.binaryURL = *binary;
            updated = true;
        }
    }
    if (!updated) return;
    // The proof file does not keep these files: no edit unless the saved proof changes with them.
    document_->changeOpenState(tr("Update Project Fonts"), [&](Proof& proof) { proof.fonts.setStyles(styles); });
    // The pointer is checked again because it turns null if the document went away during the
    // change. The proof is read afresh, so the manager gets the locations after the change.
    if (!document_ || !services_.fonts) return;
    const Proof& proof = document_->proofData();
    // The manager learns of the new binaries at once, registered or not.
    services_.fonts->updateBinaryVariants(proof.fonts.binaryVariantURLs(), proof.id);
}

void DocumentTracking::applyExternalFileEvent(const std::optional<ExternalFileEvent>& event) {
    if (!event || !document_) return;
    using Change = ExternalFileChangeType::Case;
    // Only these two kinds are applied to the links; for any other change the method ends before
    // the caches are touched.
    if (event->change.kind != Change::renamed && event->change.kind != Change::moved) return;
    const url::Url& oldURL = event->change.oldURL;
    const url::Url& newURL = event->url;
    const Proof& current = document_->proofData();
    if (event->kind == WatchedFileKind::image) {
        const auto linked = linkedImageURLs(current);
        // Tested before the edit is opened, so an unrelated file leaves no undo step.
        if (!url::containsSameFile(linked, oldURL)) return;
        document_->change(tr("Update Linked Images"), [&](Proof& proof) {
            for (auto& section : proof.sections.items) {
                auto& file = section.content.image.file;
                // Every section showing the file is moved within the one edit: links a, b, a with
                // a renamed to c become c, b, c and are undone together.
                if (file && url::isSameFile(file->url, oldURL)) file = LinkedFile{newURL};
            }
        });
    } else if (event->kind == WatchedFileKind::textDocument) {
        // The texts kept for the old location are stale whether or not this proof links it.
        content::TextFileCache::shared().remove(oldURL);
        content::MissingFileTextStore::shared().remove(oldURL);
        const auto linked = linkedDocumentURLs(current);
        if (!url::containsSameFile(linked, oldURL)) return;
        document_->change(tr("Update Linked Documents"), [&](Proof& proof) {
            for (auto& section : proof.sections.items) {
                const auto file = section.content.recipe.documentFileURL();
                // Sections whose recipe links no document give no file here and are left alone.
                if (file && url::isSameFile(*file, oldURL)) section.content.recipe.setDocumentFile(LinkedFile{newURL});
            }
        });
    }
}

// The flag is set only once a result has been handled, so it does not hold back a second call
// while the reading still runs; DocumentWindow makes the call just once, on its first show.
void DocumentTracking::prepareFonts() {
    if (!document_ || state_.hasPreparedFonts.get()) return;
    if (document_->proofData().fonts.styles().empty()) {
        // With nothing to read the work counts as done, so fonts added later are not read again by
        // this method.
        state_.hasPreparedFonts.set(true);
        return;
    }
    // The result arrives later on a queue that outlives the window. The guarded pointer turns null
    // if the tracking is gone by then, and the result is dropped.
    QPointer<DocumentTracking> self(this);
    services_.reloadFontInfo(document_->proofData().fonts.styles(), [self](std::vector<ProofFont> refreshed) {
        if (!self || !self->document_) return;
        // The fonts as they are now: fonts added, removed or reordered during the reading stay so.
        ProofFontCollection fonts = self->document_->proofData().fonts;
        bool changed = font_picker::applyRefreshedFonts(fonts, refreshed);
        // Even when merging changed nothing, the stored order may not match the active sort
        // criteria. Only a real move counts: A, B sorted to B, A is stored, while A, B sorted to
        // A, B leaves the proof alone.
        if (!changed && fonts.sortActively && !fonts.sortCriteria().empty()) {
            auto sorted = fonts.styles();
            fonts.sortStyles(sorted);
            if (trackedStyleOrder(sorted) != trackedStyleOrder(fonts.styles())) {
                fonts.setStyles(std::move(sorted));
                changed = true;
            }
        }
        if (changed) {
            // What the files say of themselves is no edit of the designer's: the proof takes it without a
            // step of its history and stays unmodified; the next save keeps it.
            ui::EditHistory::Scope fixUp(ui::EditHistory::fixUp());
            // The fonts are moved out inside the edit, so they must not be read after this call.
            self->document_->change(tr("Refresh Font Info"), [&](Proof& proof) { proof.fonts = std::move(fonts); });
        }
        // Reached whether or not anything changed, but not when the document went away before the
        // result came.
        self->state_.hasPreparedFonts.set(true);
    });
}

}  // namespace kn::shell
