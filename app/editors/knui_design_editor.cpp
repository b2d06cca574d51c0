// The window the driver opens as "designEditor:<index>": the design panel of that section of the
// script's proof alone (label column 74, small controls), bound to the proof, so that saving and
// the output's proof show its writes. Each write is one change of the hosted proof.
#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/editors/design_editor.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/workspace.hpp"

namespace kn {

namespace {

knui::OpenedWindow openDesignEditor(const knui::OpenRequest& request) {
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    size_t index = 0;
    try {
        index = std::stoul(request.argument);
    } catch (const std::exception&) {
        throw std::runtime_error("not a section index: " + request.argument);
    }
    if (index >= proof.sections.items.size()) throw std::runtime_error("the proof has no section " + request.argument);
    const Uuid sectionID = proof.sections.items[index].id;

    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("designEditorHost"));
    window->setWindowTitle(QStringLiteral("Design"));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), window);
    DesignEditorInputs inputs;
    inputs.section = ui::Binding<std::optional<ProofSection>>(
        [hosted, sectionID]() -> std::optional<ProofSection> {
            for (const auto& section : hosted->get().sections.items) {
                if (section.id == sectionID) return section;
            }
            return std::nullopt;
        },
        [hosted, sectionID](const std::optional<ProofSection>& edited) {
            if (!edited) return;
            const auto& sections = hosted->get().sections.items;
            const auto found = std::find_if(sections.begin(), sections.end(),
                                            [&](const ProofSection& section) { return section.id == sectionID; });
            if (found == sections.end()) return;
            const auto index = static_cast<size_t>(found - sections.begin());
            hosted->edit([&](Proof& proof) { proof.sections.items[index] = *edited; });
        },
        hosted);
    inputs.preferredUnits = ui::Binding<UnitSettings>([hosted] { return hosted->get().settings.units; }, nullptr, hosted);
    inputs.pageSize = ui::Binding<SizeMeasurement>([hosted] { return hosted->get().settings.pageSize; }, nullptr, hosted);
    // The slant origin is the proof's (half the x-height while unset).
    inputs.slantOrigin = ui::Binding<SlantedSideBearingOrigin>(
        [hosted] { return hosted->get().fonts.effectiveSlantOrigin(); },
        [hosted](const SlantedSideBearingOrigin& origin) { hosted->edit([&](Proof& proof) { proof.fonts.slantOrigin = origin; }); },
        hosted);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new DesignEditor(inputs, window));
    knui::OpenedWindow opened = ui::showDriverHost(window, layout, request, QSize(360, 520));
    knui::outputStoredDocument(opened, hosted, proof_document::transferData, proof_document::write);
    // The links of the rows hand their pages to the desktop.
    opened.desktop = [] { return ui::handedToDesktop(); };
    return opened;
}

const knui::WindowRegistrar designEditorRegistrar{"designEditor:", openDesignEditor};

}  // namespace

}  // namespace kn
