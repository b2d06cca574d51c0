// The window the driver opens as "designEditor:<index>": the design panel of that section of the
// script's proof alone (label column 74, small controls), bound to the proof, so that saving and
// the output's proof show its writes. Each write is one change of the hosted proof.
#include <QApplication>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/controls/gallery_window.hpp"
#include "app/controls/knui_hooks.hpp"
#include "app/controls/observable.hpp"
#include "app/editors/design_editor.hpp"
#include "app/proof/proof.hpp"

namespace kn {

namespace {

class DesignEditorHostedProof : public ui::Observable {
public:
    DesignEditorHostedProof(Proof proof, QObject* parent) : ui::Observable(parent), proof(std::move(proof)) {}
    Proof proof;
};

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
    auto* hosted = new DesignEditorHostedProof(std::move(proof), window);
    DesignEditorInputs inputs;
    inputs.section = ui::Binding<std::optional<ProofSection>>(
        [hosted, sectionID]() -> std::optional<ProofSection> {
            for (const auto& section : hosted->proof.sections.items) {
                if (section.id == sectionID) return section;
            }
            return std::nullopt;
        },
        [hosted, sectionID](const std::optional<ProofSection>& edited) {
            if (!edited) return;
            for (auto& section : hosted->proof.sections.items) {
                if (section.id == sectionID) {
                    section = *edited;
                    hosted->notifyChanged();
                    return;
                }
            }
        },
        hosted);
    inputs.preferredUnits = ui::Binding<UnitSettings>([hosted] { return hosted->proof.settings.units; }, nullptr, hosted);
    inputs.pageSize = ui::Binding<SizeMeasurement>([hosted] { return hosted->proof.settings.pageSize; }, nullptr, hosted);
    // The slant origin is the font editor's setting; the panel window shows the baseline.
    inputs.slantOrigin = ui::Binding<SlantedSideBearingOrigin>::constant(SlantedSideBearingOrigin::baseline);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new DesignEditor(inputs, window));
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(window, layout);
    window->resize(request.size.value_or(QSize(360, 520)));
    window->show();

    knui::OpenedWindow opened;
    opened.window = window;
    QPointer<DesignEditorHostedProof> guarded(hosted);
    opened.proof = [guarded] {
        if (!guarded) return nlohmann::ordered_json(nullptr);
        return nlohmann::ordered_json::parse(proof_document::transferData(guarded->proof));
    };
    opened.save = [guarded](const std::filesystem::path& path) {
        if (guarded) proof_document::write(guarded->proof, path);
    };
    return opened;
}

const knui::WindowRegistrar designEditorRegistrar{"designEditor:", openDesignEditor};

}  // namespace

}  // namespace kn
