#pragma once
// The values a proof window publishes for the application's commands (kn::ui::FocusedValues),
// read by the commands for the window in front. Every proof window publishes all of them; no other
// window publishes any, so a command that needs one is disabled while no proof window is in front.
// Most are bindings, through which a command changes the window's state or its proof.
#include <filesystem>
#include <optional>
#include <set>
#include <variant>

#include "app/export/ui/export_pdf_command.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_section_list.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/focused_values.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn::shell {

// Where the proof of the window in front is saved: a file, or none yet (never saved).
class PossibleDocumentFileURL {
public:
    static PossibleDocumentFileURL url(std::filesystem::path file) { return PossibleDocumentFileURL(std::move(file)); }
    static PossibleDocumentFileURL noURL() { return PossibleDocumentFileURL(std::monostate{}); }

    bool hasURL() const { return std::holds_alternative<std::filesystem::path>(value_); }
    // The file; none for noURL.
    std::optional<std::filesystem::path> file() const {
        if (const auto* file = std::get_if<std::filesystem::path>(&value_)) return *file;
        return std::nullopt;
    }
    friend bool operator==(const PossibleDocumentFileURL&, const PossibleDocumentFileURL&) = default;

private:
    explicit PossibleDocumentFileURL(std::variant<std::monostate, std::filesystem::path> value) : value_(std::move(value)) {}
    std::variant<std::monostate, std::filesystem::path> value_;
};

namespace focused {
inline const ui::FocusedKey<ui::Binding<Proof>> proof{"proof"};
inline const ui::FocusedKey<PossibleDocumentFileURL> documentFileURL{"documentFileURL"};
inline const ui::FocusedKey<ui::Binding<bool>> proofSettingsIsVisible{"proofSettingsIsVisible"};
inline const ui::FocusedKey<ui::Binding<bool>> fontPickerIsVisible{"fontPickerIsVisible"};
inline const ui::FocusedKey<ui::Binding<bool>> showNewFileFontPicker{"showNewFileFontPicker"};
inline const ui::FocusedKey<ui::Binding<ProofSectionList>> focusedSectionList{"focusedSectionList"};
inline const ui::FocusedKey<ui::Binding<std::set<Uuid>>> selectedSectionIDs{"selectedSectionIDs"};
inline const ui::FocusedKey<ui::Binding<bool>> sectionEditorIsOpen{"sectionEditorIsOpen"};
inline const ui::FocusedKey<ui::Binding<bool>> compactUI{"compactUI"};
inline const ui::FocusedKey<ui::Binding<bool>> sectionListIsVisible{"sectionListIsVisible"};
inline const ui::FocusedKey<ui::Binding<bool>> windowIsPinned{"windowIsPinned"};

// The front proof of File ▸ Export PDF, read from the values above.
inline export_pdf_command::FrontProof frontProofForExport() {
    return {.proof = [] { return ui::FocusedValues::shared().value(proof); },
            .file = []() -> std::optional<std::filesystem::path> {
                const auto location = ui::FocusedValues::shared().value(documentFileURL);
                return location ? location->file() : std::nullopt;
            }};
}
}  // namespace focused

}  // namespace kn::shell
