// The window the driver opens from this library: "proofSettings", the popover of the gear button
// of a proof window ("proofSettingsHost" with "proofSettingsButton"), open when the run starts,
// over the script's proof (or a new one). Unit changes convert the proof as the document window
// does. A host switch turns the dark appearance on.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "app/editors/proof_settings_editor.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/state.hpp"

namespace kn {

namespace {

knui::OpenedWindow openProofSettings(const knui::OpenRequest& request) {
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("proofSettingsHost"));
    window->setWindowTitle(QStringLiteral("Proof Settings"));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), window);
    ui::Binding<ProofSettings> settings =
        hosted->part<ProofSettings>([](Proof& proof) -> ProofSettings& { return proof.settings; });
    auto* layout = new QVBoxLayout(window);
    auto* toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    auto* button = new ProofSettingsPopoverButton(
        settings,
        [hosted](GraphicLengthUnit unit) { hosted->edit([unit](Proof& proof) { proof.changeLayoutUnit(unit); }); },
        [hosted](GraphicLengthUnit unit) { hosted->edit([unit](Proof& proof) { proof.changeTypographyUnit(unit); }); },
        window);
    toolbar->addWidget(button);
    layout->addLayout(toolbar);
    knui::OpenedWindow opened = ui::showDriverHost(window, layout, request, QSize(760, 900));
    QTimer::singleShot(0, button, [button] { button->showPopover(); });
    knui::outputStoredDocument(opened, hosted, proof_document::transferData);
    return opened;
}

const knui::WindowRegistrar proofSettingsRegistrar{"proofSettings", openProofSettings};

}  // namespace

}  // namespace kn
