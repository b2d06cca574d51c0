/*
 * Turns dropped addresses into edits of the proof, crossing threads twice. A drop enters on the
 * main queue, which notes what it needs from the proof; a background task then sorts the addresses
 * by looking at the disk alone, and a second task on the main queue applies the result. Sections
 * are inserted and selected first, then fonts are added, after a question if there are very many.
 * Because the window may close between these steps, each later one reaches its object and document
 * through guarded pointers and quietly does nothing once they are gone.
 */
#include "app/shell/document_drops.hpp"

#include <QWidget>

#include <filesystem>
#include <system_error>

#include "app/fontlists/models/font_list_editing.hpp"
#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/proof/opened_files.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/document_window_state.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::shell {

namespace {

// The dropped location as the file it names: a symbolic link becomes its target; none for
// addresses that are no local file and for items that do not exist.
std::optional<url::Url> droppedLocation(const QUrl& dropped) {
    if (!dropped.isLocalFile()) return std::nullopt;
    const QString local = dropped.toLocalFile();
    if (local.isEmpty()) return std::nullopt;
    std::error_code error;
    // Resolves "." and ".." in the text of the path, without following links: "/a/b/../c" becomes
    // "/a/c".
    url::Url location = std::filesystem::absolute(url::Url(local.toStdString()), error).lexically_normal();
    if (error) return std::nullopt;
    // symlink_status looks at the link itself, where status would report its target. Only a link
    // in the last component leads here; canonical fails when the target is missing, so a dangling
    // link is left out.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(location, error))) {
        location = std::filesystem::canonical(location, error);
        if (error) return std::nullopt;
    }
    if (!std::filesystem::exists(location, error)) return std::nullopt;
    return location;
}

}  // namespace

std::string document_drops::confirmationMessage(size_t count) {
    constexpr const char* ending = " to your proof? The app may become\u00A0slower.";
    if (count == 0) return std::string("Are you sure you want to add this many fonts") + ending;
    return "Are you sure you want to add " + std::to_string(count) + (count == 1 ? " font" : " fonts") + ending;
}

document_drops::DroppedFiles document_drops::sortDroppedFiles(const std::vector<QUrl>& urls) {
    DroppedFiles files;
    for (const QUrl& dropped : urls) {
        const auto location = droppedLocation(dropped);
        if (!location) continue;
        // Folders are told apart before the file kinds are asked. A location whose test gives no
        // answer counts as a plain file.
        if (url::isDirectory(*location).value_or(false)) {
            // The proof's fonts take the font files inside.
            files.fontFiles.push_back(*location);
            continue;
        }
        switch (opened_files::fileKind(*location)) {
        case opened_files::FileKind::font:
            files.fontFiles.push_back(*location);
            break;
        case opened_files::FileKind::document:
        case opened_files::FileKind::image:
            files.sectionFiles.push_back(*location);
            break;
        case opened_files::FileKind::other:
            break;
        }
    }
    return files;
}

bool document_drops::comparesStyles(const Proof& proof) {
    return ProofFontCollection::activeAvailableFonts(proof.fonts.styles()).size() >= 2 &&
           !proof.settings.exportedFiles.multiplePDFs;
}

ProofSection document_drops::newProofStyleComparison(const Proof& proof) {
    // A new section of the layout is named "New Section" and shows the typed text "Hello".
    return ProofSection(LayoutType::styleComparison, proof.settings.units);
}

// The window state is held by reference and must outlive this object, whereas the document and the
// alert's parent may go first.
DocumentDrops::DocumentDrops(ProofDocument& document, DocumentWindowState& state, QWidget* alertParent, Services services,
                             QObject* parent)
    : QObject(parent), document_(&document), state_(state), alertParent_(alertParent), services_(std::move(services)) {
    // The pool and the font reload are filled in once, so later steps call them unchecked; the
    // main queue may stay null and is chosen at each drop.
    if (!services_.background) services_.background = &ThreadPool::shared();
    if (!services_.reloadFontInfo) services_.reloadFontInfo = defaultFontInfoReload();
}

void DocumentDrops::handleDrop(const std::vector<QUrl>& urls) {
    if (!document_) return;
    // Read here because the proof belongs to the main queue, and before the drop's own fonts
    // arrive: with one active font in the proof, a text file dropped together with a second font
    // is not made a style comparison.
    const bool compareStyles = document_drops::comparesStyles(document_->proofData());
    QPointer<DocumentDrops> self(this);
    // The files are sorted on the application's queue unless told otherwise: it outlives the window.
    Executor* main = services_.mainQueue ? services_.mainQueue : &ui::QtMainQueue::shared();
    // The task carries the queue itself, since reading services_ from the pool would touch an
    // object that may be gone. The guarded pointer is only passed along there and is first tested
    // on the main queue.
    services_.background->post([self, main, urls, compareStyles] {
        auto files = document_drops::sortDroppedFiles(urls);
        main->post([self, files = std::move(files), compareStyles] {
            if (!self) return;
            self->addSections(files.sectionFiles, compareStyles);
            // Tested again in case the edit just made led to the end of this object.
            if (self) self->handleDroppedFontFiles(files.fontFiles);
        });
    });
}

void DocumentDrops::addSections(const std::vector<url::Url>& files, bool compareStyles) {
    if (!document_) return;
    insertDroppedSections(ProofSection::sectionsFromFiles(files, compareStyles, document_->proofData().settings.units));
}

void DocumentDrops::insertDroppedSections(const std::vector<ProofSection>& sections) {
    // A drop without section files leaves the sections and the selection as they are.
    if (!document_ || sections.empty()) return;
    auto uiState = state_.sectionUIState.get();
    std::set<Uuid> inserted;
    document_->change(tr("Add Sections"), [&](Proof& proof) {
        // The offset is worked out inside the change, against the very list that receives the
        // sections.
        const auto offset = proof.sections.insertionOffset(uiState.selectedSectionIDs);
        inserted = proof.sections.insert(sections, offset, false);
    });
    // The new sections become the selection once they are in the proof, so a following drop lands
    // after them.
    uiState.selectedSectionIDs = inserted;
    state_.sectionUIState.set(uiState);
}

void DocumentDrops::handleDroppedFontFiles(const std::vector<url::Url>& files) {
    if (files.empty()) return;
    // 999 entries are added at once, 1000 ask. A folder counts as one entry, whatever it holds.
    if (files.size() < document_drops::confirmationThreshold) {
        addDroppedFonts(files);
        return;
    }
    // The files wait in the window state, not in the callback: if that state is emptied before the
    // answer, even "Add Fonts" adds nothing.
    state_.fontsCurrentlyBeingAdded.set(files);
    const Alert alert{.message = document_drops::confirmationTitle,
                      .informativeText = document_drops::confirmationMessage(files.size()),
                      .style = AlertStyle::warning,
                      .buttons = {document_drops::addFontsButton, document_drops::cancelButton}};
    QPointer<DocumentDrops> self(this);
    ui::Alerts::open(alertParent_, alert, [self](const std::string& answer) {
        if (!self) return;
        const auto waiting = self->state_.fontsCurrentlyBeingAdded.get();
        // However the question ends, nothing waits any longer.
        self->state_.fontsCurrentlyBeingAdded.set(std::nullopt);
        if (answer == document_drops::addFontsButton && waiting && !waiting->empty()) self->addDroppedFonts(*waiting);
    });
}

void DocumentDrops::addDroppedFonts(const std::vector<url::Url>& dropped) {
    if (!document_) return;
    // The check of the font list's "+" chooser: files that give no font are refused, and said.
    const auto sorted = font_list_editing::sortChosenFontFiles(dropped);
    if (const auto alert = font_list_editing::refusedFontFilesAlert(sorted.refused)) ui::Alerts::open(alertParent_, *alert);
    const auto& files = sorted.usable;
    if (files.empty()) return;
    // Read once before the edit, so that the sections made and the panel shown at the end follow
    // the same answer.
    const bool newProof = state_.showNewFileFontPicker.get();
    std::vector<ProofFont> added;
    // Fonts and sections change in one edit. The count tested is of the fonts addFonts returned,
    // not of the files dropped, and the comparison replaces the whole section list.
    document_->change(tr("Add Fonts"), [&](Proof& proof) {
        added = proof.fonts.addFonts(files);
        // A new proof that receives several fonts compares them.
        if (newProof && added.size() >= 2) proof.sections = ProofSectionList({document_drops::newProofStyleComparison(proof)});
    });
    if (!added.empty()) {
        QPointer<DocumentDrops> self(this);
        services_.reloadFontInfo(added, [self](std::vector<ProofFont> refreshed) {
            if (!self || !self->document_) return;
            // Starts from the fonts as they are when the reload answers, so edits made meanwhile
            // are kept. When the refreshed data changes nothing, no edit is made; otherwise it is
            // an edit of its own, apart from "Add Fonts".
            ProofFontCollection fonts = self->document_->proofData().fonts;
            if (!font_picker::applyRefreshedFonts(fonts, refreshed)) return;
            self->document_->change(tr("Refresh Font Info"), [&](Proof& proof) { proof.fonts = std::move(fonts); });
        });
    }
    // Reached whenever some file was usable, even if no font was added; a drop refused entirely
    // returned earlier and leaves the chooser open.
    if (newProof) {
        state_.showNewFileFontPicker.set(false);
    } else {
        state_.fontPickerIsVisible.set(true);
    }
}

}  // namespace kn::shell
