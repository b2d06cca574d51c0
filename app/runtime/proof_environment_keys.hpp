#pragma once
// The environment entries of a proof window: the actions that add a section and reopen a
// section's editor, the proof's units, whether the proof settings are being edited and the label
// content fallbacks (the other entries of a proof window, such as documentFileURL, removeAction and
// idealFontSize, are in environment_keys.hpp). Header-only, so that the editors that read them need no library of the section list; only code
// that links the proof model includes it.
#include <optional>
#include <set>
#include <utility>

#include "app/headers/label_content_settings.hpp"
#include "app/proof/linked_file_permissions.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/environment.hpp"
#include "app/units/unit_settings.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn::ui {

// Adds a section to the window's proof and makes it the whole selection.
struct AddProofSectionAction {
    Binding<Proof> proof;
    Binding<std::set<Uuid>> selectedSectionIDs;

    // Inserts a copy of the section with a fresh id, its lengths in the proof's units, right after
    // the lowest selected section (else at the end), in one write of the proof; then selects it alone.
    void operator()(const ProofSection& section) const {
        Proof edited = proof.get();
        const auto offset = edited.sections.insertionOffset(selectedSectionIDs.get());
        auto inserted = edited.sections.insert({section}, offset, true, edited.settings.units);
        proof.set(edited);
        selectedSectionIDs.set(std::move(inserted));
    }
};

// Opens (or keeps open) the editor of one section.
struct ReopenSectionEditorAction {
    Binding<std::optional<Uuid>> editingSectionID;
    Uuid sectionID;

    void operator()() const { editingSectionID.set(sectionID); }
};

// Lets every section of the window's proof that names a document the user allowed read it.
struct AllowLinkedDocumentAction {
    Binding<Proof> proof;

    void operator()(const url::Url& document) const {
        Proof edited = proof.get();
        if (linked_file_permissions::allowInProof(edited, document)) proof.set(edited);
    }
};

}  // namespace kn::ui

namespace kn::ui::keys {

// Set by the document window for its whole content; absent by default.
inline const EnvironmentKey<std::optional<AddProofSectionAction>> addProofSectionAction{"addProofSectionAction",
                                                                                         std::nullopt};
// Set by the document window for its whole content; absent by default.
inline const EnvironmentKey<std::optional<AllowLinkedDocumentAction>> allowLinkedDocumentAction{
    "allowLinkedDocumentAction", std::nullopt};
// Set by the section list around each section editor; absent by default.
inline const EnvironmentKey<std::optional<ReopenSectionEditorAction>> reopenSectionEditorAction{
    "reopenSectionEditorAction", std::nullopt};
// The proof's units, set by the document window; absent by default.
inline const EnvironmentKey<std::optional<UnitSettings>> unitSettings{"unitSettings", std::nullopt};
// Whether the subtree edits the proof's own settings (not a section's); false by default.
inline const EnvironmentKey<bool> inProofSettings{"inProofSettings", false};
// The levels above the label content being edited; the application default alone by default.
inline const EnvironmentKey<LabelContentSettings::FallbackStack> labelContentSettingsFallbackStack{
    "labelContentSettingsFallbackStack", LabelContentSettings::FallbackStack{}};

}  // namespace kn::ui::keys
