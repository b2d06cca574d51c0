#pragma once
// File ▸ Export PDF (Ctrl+E): exports the proof of the window in front as its export button does.
// It is enabled while that proof can be exported and no export is running in any window; it only
// starts exports.
#include <QObject>

namespace kn::ui {
class Command;
}

namespace kn {

class CurrentProofGenJob;

namespace export_pdf_command {
// The command, reading the window in front through its published values and following the
// application's current export.
ui::Command* make(CurrentProofGenJob& jobs, QObject* parent);
// Whether it is enabled for the window in front now.
bool isEnabled(const CurrentProofGenJob& jobs);
}  // namespace export_pdf_command

}  // namespace kn
