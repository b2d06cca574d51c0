// The driver's window "contentEditor:<i>" ("contentEditor:<i>:dark" in the dark appearance): the
// "Content" block of section i of the script's proof alone, bound to the proof. Its add-section
// action inserts into that proof; its reopen action prints "reopen section editor <i>". Host
// switches turn the dark appearance on and show the block's drop highlight as under a drag.
#include <QApplication>
#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "app/content/ui/content_editor.hpp"
#include "app/foundation/console.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

// Builds a window around the content block of one proof section and registers the builder under
// its name prefix. The proof lives in one StoredValue that the section binding, the add-section
// and linked-document actions and the final output step share, so an edit made in the block
// reaches the proof that is output. The environment values go onto the window before the block is
// constructed inside it. The binding looks the section up by id each time, because inserting
// another section can shift its position.
knui::OpenedWindow openContentEditor(const knui::OpenRequest& request) {
    // The block's pause after typing waits on the application's main queue.
    if (!hasMainQueue()) ui::QtMainQueue::install();
    knui::OpenRequest plain = request;
    const bool dark = plain.argument.ends_with(":dark");
    // Cuts the five characters of ":dark", so an argument "2:dark" becomes "2" before the index is
    // read from it.
    if (dark) plain.argument.resize(plain.argument.size() - 5);
    const size_t index = knui::sectionIndexArgument(plain);
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    // Checked before the first indexing and before a widget exists: with three sections, 0 to 2
    // pass and 3 throws.
    if (index >= proof.sections.items.size()) throw std::runtime_error("the proof has no section " + plain.argument);
    // Taken now because the proof is moved into the stored value below and must not be read
    // afterwards.
    const Uuid sectionID = proof.sections.items[index].id;
    if (dark) QApplication::setPalette(ui::driverDarkPalette());

    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("contentEditorHost"));
    window->setWindowTitle(QStringLiteral("Content"));
    if (request.proof) ui::Environment::set(window, ui::keys::documentFileURL, std::optional(*request.proof));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), window);
    auto* selection = new ui::State<std::set<Uuid>>(std::set<Uuid>{sectionID}, window);
    // A copy of the units at opening; a later change to the proof's settings does not reach it
    // through this function.
    ui::Environment::set(window, ui::keys::unitSettings, std::optional(hosted->get().settings.units));
    ui::Environment::set(window, ui::keys::addProofSectionAction,
                         std::optional(ui::AddProofSectionAction{hosted->binding(), selection->binding()}));
    ui::Environment::set(window, ui::keys::allowLinkedDocumentAction,
                         std::optional(ui::AllowLinkedDocumentAction{hosted->binding()}));
    // Reads as empty at all times and keeps nothing: a write, whatever its value, just prints the
    // line.
    ui::Binding<std::optional<Uuid>> editing([] { return std::optional<Uuid>(); },
                                             [index](const std::optional<Uuid>&) {
                                                 console::printLine("reopen section editor " + std::to_string(index));
                                             });
    ui::Environment::set(window, ui::keys::reopenSectionEditorAction,
                         std::optional(ui::ReopenSectionEditorAction{editing, sectionID}));

    ui::Binding<std::optional<ProofSection>> section(
        [hosted, sectionID]() -> std::optional<ProofSection> {
            for (const auto& each : hosted->get().sections.items) {
                if (each.id == sectionID) return each;
            }
            // The section is gone from the proof, so the binding reads as empty.
            return std::nullopt;
        },
        [hosted, sectionID](const std::optional<ProofSection>& edited) {
            // Writing an empty value leaves the proof alone; it does not delete the section.
            if (!edited) return;
            const auto& sections = hosted->get().sections.items;
            const auto found = std::find_if(sections.begin(), sections.end(),
                                            [&](const ProofSection& each) { return each.id == sectionID; });
            if (found == sections.end()) return;
            // The search runs over the const proof, so its iterator cannot be written through. The
            // position carries over to the mutable proof that edit passes in: a match on the
            // second section gives 1.
            const auto at = static_cast<size_t>(found - sections.begin());
            hosted->edit([&](Proof& changed) { changed.sections.items[at] = *edited; });
        },
        hosted);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* block = new content::ContentEditor(section, window);
    layout->addWidget(block);
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(window, layout);
    auto* highlight = new QCheckBox(QStringLiteral("Drop Highlight"), window);
    highlight->setObjectName(QStringLiteral("dropHighlight"));
    // With the block as context object, Qt drops the connection when the block is destroyed, so
    // the captured pointer is not used after that.
    QObject::connect(highlight, &QCheckBox::toggled, block, [block](bool on) { block->setDraggedOver(on); });
    layout->addWidget(highlight, 0, Qt::AlignLeft);
    window->resize(request.size.value_or(QSize(360, 680)));
    window->show();

    knui::OpenedWindow opened;
    opened.window = window;
    knui::outputStoredDocument(opened, hosted, proof_document::transferData, proof_document::write);
    return opened;
}

const knui::WindowRegistrar contentEditorRegistrar{"contentEditor:", openContentEditor};

}  // namespace
}  // namespace kn
