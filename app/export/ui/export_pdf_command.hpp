#pragma once
// File ▸ Export PDF (Ctrl+E): exports the proof of the window in front as its export button does.
// It is enabled while that proof can be exported and no export is running in any window; it only
// starts exports.
#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/runtime/binding.hpp"

namespace kn::ui {
class Command;
}

namespace kn {

class CurrentProofGenJob;
struct Proof;

namespace export_pdf_command {
// The proof window in front as the command reads it. The shell fills it from the values its proof
// windows publish (kn::ui::FocusedValues), whose changes the command follows.
struct FrontProof {
    // The proof of the window in front; none while no proof window is in front.
    std::function<std::optional<ui::Binding<Proof>>()> proof;
    // Where that proof is saved; none while it has never been saved.
    std::function<std::optional<std::filesystem::path>()> file;
};

// The command, reading the window in front through the shell's front proof and following the
// application's current export.
ui::Command* make(CurrentProofGenJob& jobs, FrontProof front, QObject* parent);
// Whether it is enabled for the window in front now.
bool isEnabled(const CurrentProofGenJob& jobs, const FrontProof& front);
}  // namespace export_pdf_command

}  // namespace kn
