/*
 * Makes the menu command that starts an export of the proof in front. isEnabled() is the single
 * rule behind both the command's enabled state and its trigger. Status changes of the current
 * export refresh the command, and so do changes of the proof in front. A change of the focused
 * values moves that second connection to the proof now in front.
 */
#include "app/export/ui/export_pdf_command.hpp"

#include <QApplication>
#include <QPointer>

#include <memory>

#include "app/controls/icons.hpp"
#include "app/export/cannot_generate_reason.hpp"
#include "app/export/export_controls.hpp"
#include "app/export/pdf_action.hpp"
#include "app/export/ui/proof_exporter.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"

namespace kn {

bool export_pdf_command::isEnabled(const CurrentProofGenJob& jobs, const FrontProof& front) {
    const auto proof = front.proof();
    // With no proof in front there is nothing to ask a reason of, so the rule gets false and no
    // reason.
    if (!proof) return exportPDFCommandEnabled(false, std::nullopt, jobs.job());
    return exportPDFCommandEnabled(true, cannotGenerateReason(proof->get()), jobs.job());
}

ui::Command* export_pdf_command::make(CurrentProofGenJob& jobs, FrontProof front, QObject* parent) {
    auto* command = new ui::Command(QObject::tr("Export PDF"), parent);
    command->setObjectName(QStringLiteral("exportPDF"));
    command->setIcon(ui::Icons::icon("arrow.down.document"));
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    CurrentProofGenJob* current = &jobs;
    auto shared = std::make_shared<const FrontProof>(std::move(front));
    command->enabledWhen([current, shared] { return isEnabled(*current, *shared); });
    command->onTriggered([current, shared] {
        // Asked again at the trigger, as the state may have changed since the last refresh.
        if (!isEnabled(*current, *shared)) return;
        const auto proof = shared->proof();
        if (!proof) return;
        const std::optional<url::Url> file = shared->file();
        ProofExporter(*proof, file, pdf_action::afterPDFExportAction(), ui::FocusedValues::shared().activeWindow()).start();
    });

    // Follows the current export and the proof of the window in front.
    QPointer<ui::Command> guarded(command);
    const int observer = jobs.observe([guarded](std::optional<ProofGenJob::Status>) {
        if (guarded) guarded->refresh();
    });
    // jobs is held as a plain pointer here and in the lambdas, so it must outlive the command.
    QObject::connect(command, &QObject::destroyed, [current, observer] { current->removeObserver(observer); });
    auto proofChanges = std::make_shared<QMetaObject::Connection>();
    const auto followFront = [guarded, proofChanges, shared] {
        // The former proof is let go first, so at most one proof drives the refresh. On the first
        // call the connection is still empty and this does nothing.
        QObject::disconnect(*proofChanges);
        if (!guarded) return;
        const auto proof = shared->proof();
        if (proof && proof->source()) {
            *proofChanges = QObject::connect(proof->source(), &ui::Observable::changed, guarded.data(), &ui::Command::refresh);
        }
    };
    QObject::connect(&ui::FocusedValues::shared(), &ui::FocusedValues::changed, command, followFront);
    followFront();
    command->refresh();
    return command;
}

}  // namespace kn
