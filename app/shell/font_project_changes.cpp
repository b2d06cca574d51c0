/*
 * Turns two kinds of notice from the project directory into edits of one window's proof. Both
 * handlers first check that the proof uses what changed, then queue the edit with their own copy
 * of the change. The directory is held by reference and used again in the destructor, so it must
 * outlive this object.
 */
#include "app/shell/font_project_changes.hpp"

#include "app/fonts/proof_font_manager.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/runtime/after.hpp"
#include "app/shell/proof_document.hpp"

namespace kn::shell {

FontProjectChanges::FontProjectChanges(ProofDocument& document, FontProjectDirectory& directory,
                                       ProofFontManagerSource fonts, QObject* parent)
    : QObject(parent), document_(&document), directory_(directory), fonts_(std::move(fonts)) {
    // The pointer turns null when this object is destroyed, so a notice that still arrives does
    // nothing.
    QPointer<FontProjectChanges> self(this);
    idObserver_ = directory_.observeChangedProjectIDs([self] {
        if (self) self->projectIDsChanged();
    });
    styleObserver_ = directory_.observeRecentlyChangedStyles([self] {
        if (self) self->stylesChanged();
    });
    // A proof read before the open projects were (one given at launch) names a project it found by
    // its file under a stand-in ID; the reading that came since mapped that ID to the open one.
    projectIDsChanged();
}

FontProjectChanges::~FontProjectChanges() {
    directory_.removeObserver(idObserver_);
    directory_.removeObserver(styleObserver_);
}

void FontProjectChanges::projectIDsChanged() {
    const auto changes = directory_.changedProjectIDs();
    if (changes.empty() || !document_ || !document_->proofData().fonts.usesChangedProjects(changes)) return;
    ui::later(this, [this, changes] {
        // The document may have been destroyed between queueing and running, so it is checked
        // again.
        if (!document_) return;
        document_->change(tr("Update Font Projects"), [&](Proof& proof) { proof.fonts.relinkChangedProjects(changes); });
        // Runs after the edit so that the manager gets the styles and sources of the relinked
        // proof. Without a manager the proof is still relinked.
        if (const auto manager = fonts_ ? fonts_() : nullptr) {
            const Proof& proof = document_->proofData();
            manager->setGlyphsProjectStyles(proof.fonts.prioritizedGlyphsProjectStyles(), proof.id);
            manager->setUFOProjectSources(proof.fonts.ufoProjectSourceURLs(), proof.id);
        }
    });
}

void FontProjectChanges::stylesChanged() {
    const auto styles = directory_.recentlyChangedStyles();
    if (!document_ || !document_->proofData().fonts.usesAnyOfStyles(styles)) return;
    ui::later(this, [this, styles] {
        if (!document_) return;
        document_->change(tr("Update Font Styles"), [&](Proof& proof) {
            auto fonts = proof.fonts.styles();
            for (auto& font : fonts) {
                // Fonts not tied to a project style stay as they are, but go back with the others
                // because setStyles takes the full list.
                if (font.associatedFontProjectStyle) font.updateProjectStyle(styles);
            }
            proof.fonts.setStyles(std::move(fonts));
        });
    });
}

}  // namespace kn::shell
