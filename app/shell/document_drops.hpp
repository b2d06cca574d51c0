#pragma once
// Files dropped onto a proof window. Local files only (other addresses are refused), symbolic
// links resolved to the files they name, kinds told by content type: font files (and folders,
// which the proof's fonts expand) are added to the proof's fonts, images, PDF files and text
// documents become new sections after the last selected one. The files are examined off the main
// queue; what they become is applied on the main queue, the sections first, then the fonts.
//
// A drop of 1000 fonts or more asks first ("That’s a lot of fonts."). Fonts dropped onto a new
// proof close the chooser of its first fonts (two or more turn the proof into one style comparison
// section); onto any other proof they open the font list. Each drop is one edit of the document.
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <cstddef>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/shell/document_tracking.hpp"
#include "platform/native/tasks/executor.hpp"

class QWidget;

namespace kn {
class ProofSection;
struct Proof;
}  // namespace kn

namespace kn::shell {

class DocumentWindowState;
class ProofDocument;

namespace document_drops {

// A drop of this many font files or more asks first.
inline constexpr size_t confirmationThreshold = 1000;
inline constexpr const char* confirmationTitle = "That\u2019s a lot of fonts.";
inline constexpr const char* addFontsButton = "Add Fonts";
inline constexpr const char* cancelButton = "Cancel";
// "Are you sure you want to add N fonts to your proof? The app may become slower." ("1 font" for
// one), the last two words joined by a no-break space.
std::string confirmationMessage(size_t count);

// The dropped files sorted by what they become.
struct DroppedFiles {
    std::vector<url::Url> sectionFiles;
    std::vector<url::Url> fontFiles;
};
// Reads the dropped addresses (on any thread): local files only, each symbolic link resolved to the
// file it names; section files are images, PDF files and text documents; font files are fonts and
// folders. Missing files, other types and other addresses are left out; the order is the drop's.
DroppedFiles sortDroppedFiles(const std::vector<QUrl>& urls);

// Whether a dropped text document becomes a style comparison: the proof has two or more active
// available fonts and makes one PDF for all of them.
bool comparesStyles(const Proof& proof);

// The one section of a new proof that receives several fonts: "New Section", a style comparison
// of the typed text "Hello".
ProofSection newProofStyleComparison(const Proof& proof);

}  // namespace document_drops

class DocumentDrops : public QObject {
    Q_OBJECT

public:
    struct Services {
        // The shared thread pool and the application's queue when none is given.
        Executor* background = nullptr;
        Executor* mainQueue = nullptr;
        // defaultFontInfoReload() when none is given.
        FontInfoReload reloadFontInfo;
    };

    // The confirmation opens on `alertParent`'s window.
    DocumentDrops(ProofDocument& document, DocumentWindowState& state, QWidget* alertParent, Services services,
                  QObject* parent = nullptr);

    // Takes the drop: the files are examined off the main queue.
    void handleDrop(const std::vector<QUrl>& urls);

    // The steps of a drop, on the main queue.
    void addSections(const std::vector<url::Url>& files, bool compareStyles);
    void insertDroppedSections(const std::vector<ProofSection>& sections);
    void handleDroppedFontFiles(const std::vector<url::Url>& files);
    void addDroppedFonts(const std::vector<url::Url>& files);

private:
    QPointer<ProofDocument> document_;
    DocumentWindowState& state_;
    QPointer<QWidget> alertParent_;
    Services services_;
};

}  // namespace kn::shell
