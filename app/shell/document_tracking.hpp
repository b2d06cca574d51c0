#pragma once
// The font and file tracking of a proof window. When the window is first shown, the proof is
// registered with the application's managers: the open documents manager, the proof font manager
// (its font files, UFO project sources and Glyphs project styles) and the external file monitor
// (the linked text documents and images of its sections). Registration happens once and is undone
// when the window closes. Meanwhile every change of the fonts or of the linked files is reported
// to the managers, and what the managers publish is applied to the proof: renamed font files, new
// binaries of project styles, and renamed or moved linked documents and images. When the window
// first appears, the stored information of all fonts is read again once.
//
// Each change to the proof is one edit of the document, made only when something of this proof
// changed: a rename of another proof's font file leaves this one unedited (no undo step, no
// modified mark). The files exported for project styles are no part of the proof file: the proof
// takes them without an edit. Paths from outside are only stored, never opened or run here.
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/fontlists/models/font_info_refresh.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/projects/external_file_monitor.hpp"

namespace kn {
class OpenDocumentsManager;
struct Proof;
}  // namespace kn

namespace kn::shell {

class DocumentWindowState;
class ProofDocument;

// The proof font manager as a proof window uses it.
class ProofFontRegistry {
public:
    virtual ~ProofFontRegistry() = default;
    virtual void registerBinaryVariants(const BinaryVariantList& variants, const Uuid& proof) = 0;
    virtual void updateBinaryVariants(const BinaryVariantList& variants, const Uuid& proof) = 0;
    virtual void setUFOProjectSources(const ProofFontManager::ProjectSourceList& sources, const Uuid& proof) = 0;
    virtual void setGlyphsProjectStyles(const std::vector<FontSourceIdentity>& styles, const Uuid& proof) = 0;
    // Forgets the proof and ends the watching of every file watched for it.
    virtual void unregisterProof(const Uuid& proof) = 0;
};

// The application's proof font manager, read anew at each call. While there is none the calls do
// nothing, except that unregistering still ends the watching of the proof's files.
std::shared_ptr<ProofFontRegistry> proofFontRegistry(std::function<std::shared_ptr<ProofFontManager>()> manager);

// Reads the font information of the fonts again and hands the fonts (same identifiers, same
// order) to the completion on the main queue.
using FontInfoReload = std::function<void(std::vector<ProofFont> fonts, FontInfoRefreshCompletion completion)>;
// refreshFontInfo on the shared thread pool, the result on the main queue.
FontInfoReload defaultFontInfoReload();

// What the application's managers publish, for every proof window: the font manager's renamed
// font files and project binaries, and the external file monitor's events. Main queue only.
class DocumentTrackingEvents : public QObject {
    Q_OBJECT

public:
    // Old font file (as the manager keys it) to new location.
    using FileRenames = std::map<std::string, url::Url>;
    using BinaryAvailability = std::unordered_map<FontSourceIdentity, FontProjectStyleBinaryAvailability>;

    static DocumentTrackingEvents& shared();

    // Publishes the manager's renames and binary availabilities whenever they change (its change
    // observer runs the earlier one first) and every event of the monitor (after its earlier
    // handler).
    static void follow(const std::shared_ptr<ProofFontManager>& manager, ExternalFileMonitor& monitor);

    // Announces renames when there are any and they differ from the last ones announced, and the
    // availability when it differs from the last one announced.
    void publishManagerState(const FileRenames& renames, const BinaryAvailability& availability);
    void publishExternalFileEvent(const ExternalFileEvent& event);
    // The availability announced last; a window that opens later starts from it.
    const std::optional<BinaryAvailability>& currentAvailability() const { return lastAvailability_; }

signals:
    void fontFileRenamesPublished(const kn::shell::DocumentTrackingEvents::FileRenames& renames);
    void projectBinaryAvailabilityPublished(const kn::shell::DocumentTrackingEvents::BinaryAvailability& availability);
    void externalFileEventPublished(const kn::ExternalFileEvent& event);

private:
    FileRenames lastRenames_;
    std::optional<BinaryAvailability> lastAvailability_;
};

class DocumentTracking : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<ProofFontRegistry> fonts;
        // The shared ones when none is given.
        ExternalFileMonitor* monitor = nullptr;
        OpenDocumentsManager* openDocuments = nullptr;
        DocumentTrackingEvents* events = nullptr;
        // defaultFontInfoReload() when none is given.
        FontInfoReload reloadFontInfo;
    };

    DocumentTracking(ProofDocument& document, DocumentWindowState& state, Services services, QObject* parent = nullptr);
    // A window that goes without closing unregisters here.
    ~DocumentTracking() override;

    // Once, when the window is first shown.
    void registerWithManagers();
    // When the window closes: nothing unless registered.
    void unregisterFromManagers();
    // Once, when the window first appears: the fonts' information read again and merged into the
    // fonts as they are when it arrives.
    void prepareFonts();

    // What the managers publish (connected to the events given).
    void applyFontFileRenames(const DocumentTrackingEvents::FileRenames& renames);
    void applyProjectBinaryAvailability(const DocumentTrackingEvents::BinaryAvailability& availability);
    void applyExternalFileEvent(const std::optional<ExternalFileEvent>& event);

    // The files of the sections: documents linked by document recipes, and images of any
    // section, in section order (repeats kept).
    static std::vector<url::Url> linkedDocumentURLs(const Proof& proof);
    static std::vector<url::Url> linkedImageURLs(const Proof& proof);

private:
    using FontRegistration = std::tuple<BinaryVariantList, ProofFontManager::ProjectSourceList, std::vector<FontSourceIdentity>>;
    using WatchedFiles = std::pair<std::vector<url::Url>, std::vector<url::Url>>;
    static FontRegistration fontRegistrationOf(const Proof& proof);
    static WatchedFiles watchedFilesOf(const Proof& proof);
    void proofChanged();
    void sendFontRegistration(const FontRegistration& registration, bool first);
    void sendWatchedFiles(const WatchedFiles& files);

    QPointer<ProofDocument> document_;
    DocumentWindowState& state_;
    Services services_;
    Uuid proofID_;
    FontRegistration lastFonts_;
    WatchedFiles lastFiles_;
};

}  // namespace kn::shell
