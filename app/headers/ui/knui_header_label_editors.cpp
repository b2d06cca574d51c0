// The windows the driver opens from this library, each over the script's proof (or a new one) with
// its editor's popover open: "headerContent" (the header content summary of the proof's header),
// "labelContent" (the label content summary as the proof settings place it) and "labelContent:<i>"
// (the same for section i, as its header-and-labels editor places it). A host switch turns the
// dark appearance on.
#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "app/headers/ui/header_content_summary.hpp"
#include "app/headers/ui/header_label_keys.hpp"
#include "app/headers/ui/label_content_editors.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/state.hpp"

namespace kn {

namespace {

struct HeaderEditorsHost {
    QWidget* window;
    ui::StoredValue<Proof>* hosted;
};

// Builds the parts the three openers share: a window and, with it as parent, the stored proof that
// the bindings edit. The window is neither laid out nor shown here, so a caller can still set
// environment values on it or give it up.
HeaderEditorsHost makeHost(const knui::OpenRequest& request, const QString& name, const QString& title) {
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    auto* window = new QWidget;
    window->setObjectName(name);
    window->setWindowTitle(title);
    // Only a proof read from a file gives the editors a document name.
    if (request.proof) ui::Environment::set(window, ui::keys::documentFileURL, std::optional(*request.proof));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), window);
    return {window, hosted};
}

knui::OpenedWindow present(HeaderEditorsHost host, EditorSummaryBox* summary, const knui::OpenRequest& request) {
    auto* layout = new QVBoxLayout(host.window);
    layout->setContentsMargins(16, 16, 16, 16);
    summary->setFixedWidth(300);
    layout->addWidget(summary, 0, Qt::AlignLeft | Qt::AlignTop);
    knui::OpenedWindow opened = ui::showDriverHost(host.window, layout, request, QSize(760, 640));
    // The popover opens on a later pass of the event loop, after the host has been set up and
    // returned. With summary as context, the call is dropped if the summary is gone by then.
    QTimer::singleShot(0, summary, [summary] { summary->setShowsEditor(true); });
    knui::outputStoredDocument(opened, host.hosted, proof_document::transferData);
    return opened;
}

knui::OpenedWindow openHeaderContent(const knui::OpenRequest& request) {
    auto host = makeHost(request, QStringLiteral("headerContentHost"), QStringLiteral("Header Content"));
    auto* hosted = host.hosted;
    ui::Binding<HeaderSettings> header =
        hosted->part<HeaderSettings>([](Proof& proof) -> HeaderSettings& { return proof.settings.header; });
    return present(host, new HeaderContentSummary(header), request);
}

knui::OpenedWindow openProofLabelContent(const knui::OpenRequest& request) {
    auto host = makeHost(request, QStringLiteral("labelContentHost"), QStringLiteral("Label Content"));
    auto* hosted = host.hosted;
    // Both values are on the window before present puts the summary into it. The empty stack
    // leaves the application default as the only fallback, and nullopt below stands for no
    // particular layout.
    ui::Environment::set(host.window, ui::keys::inProofSettings, true);
    ui::Environment::set(host.window, ui::keys::labelContentSettingsFallbackStack, LabelContentSettings::FallbackStack{});
    ui::Binding<LabelContentSettings> content = hosted->part<LabelContentSettings>(
        [](Proof& proof) -> LabelContentSettings& { return proof.settings.labels.content; });
    return present(host, new LabelContentSettingsSummary(std::nullopt, content), request);
}

knui::OpenedWindow openSectionLabelContent(const knui::OpenRequest& request) {
    const size_t index = knui::sectionIndexArgument(request);
    auto host = makeHost(request, QStringLiteral("labelContentHost"), QStringLiteral("Label Content"));
    auto* hosted = host.hosted;
    // No one else owns the window yet, so it is deleted before the throw. For a proof with 2
    // sections, index 2 ends here while 0 and 1 pass.
    if (index >= hosted->get().sections.items.size()) {
        delete host.window;
        throw std::runtime_error("the proof has no section " + request.argument);
    }
    LabelContentSettings::FallbackStack stack;
    // The section's fallback includes the proof's own label content, copied as it is when the
    // window opens.
    stack.proofSettings = hosted->get().settings.labels.content;
    ui::Environment::set(host.window, ui::keys::labelContentSettingsFallbackStack, stack);
    ui::Environment::set(host.window, ui::keys::inProofSettings, false);
    // A section's label content sits inside its header labels attribute, so it is bound by a pair
    // of functions, not by a reference as for the proof. Each looks the section up by index on
    // every call.
    ui::Binding<LabelContentSettings> content(
        [hosted, index] { return hosted->get().sections.items.at(index).design.headerLabels().labelContent; },
        [hosted, index](const LabelContentSettings& value) {
            hosted->edit([&](Proof& proof) {
                DesignAttributeContainer& design = proof.sections.items.at(index).design;
                // The other header label options are kept: the current ones are copied, only
                // labelContent is replaced, and the whole set is stored again.
                HeaderLabelsOptions options = design.headerLabels();
                options.labelContent = value;
                design.set(DesignAttributeValue::headerLabels(options));
            });
        },
        hosted);
    const LayoutType layout = hosted->get().sections.items[index].layout();
    return present(host, new LabelContentSettingsSummary(layout, content), request);
}

// Constructing these constants registers the openers, so nothing else in here calls them. The
// trailing colon marks the name that takes a section index after it.
const knui::WindowRegistrar headerContentRegistrar{"headerContent", openHeaderContent};
const knui::WindowRegistrar labelContentRegistrar{"labelContent", openProofLabelContent};
const knui::WindowRegistrar sectionLabelContentRegistrar{"labelContent:", openSectionLabelContent};

}  // namespace

}  // namespace kn
