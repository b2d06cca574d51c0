// The driver's window "imageContentEditor:<i>" ("imageContentEditor:<i>:dark" in the dark
// appearance): the image content editor of image section i of the script's proof, bound to the
// proof, with a reopen action that prints "reopen section editor <i>" on the console. A host switch
// turns the dark appearance on too.
#include <QApplication>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>

#include "app/content/ui/image_content_editor.hpp"
#include "app/foundation/console.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/state.hpp"

namespace kn {
namespace {

// Builds a window around the image editor of one section and registers the builder under its name
// prefix. The proof moves into a StoredValue, which the image binding reads and edits and which
// the output step receives at the end. The section is addressed by its position throughout, so the
// binding relies on the order of the sections staying as it was at opening.
knui::OpenedWindow openImageContentEditor(const knui::OpenRequest& request) {
    knui::OpenRequest plain = request;
    const bool dark = plain.argument.ends_with(":dark");
    // The suffix has to go before the index is read: "0:dark" is six characters long and is cut to
    // one, "0".
    if (dark) plain.argument.resize(plain.argument.size() - 5);
    const size_t index = knui::sectionIndexArgument(plain);
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    if (index >= proof.sections.items.size()) throw std::runtime_error("the proof has no section " + plain.argument);
    // The palette belongs to the whole application, not just this window; it is set before the
    // widgets are created.
    if (dark) QApplication::setPalette(ui::driverDarkPalette());

    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("imageContentEditorHost"));
    window->setWindowTitle(QStringLiteral("Image"));
    if (request.proof) ui::Environment::set(window, ui::keys::documentFileURL, std::optional(*request.proof));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), window);
    // Read from the stored value, since the local proof has been moved from by this point.
    const Uuid sectionID = hosted->get().sections.items[index].id;
    ui::Binding<std::optional<Uuid>> editing([] { return std::optional<Uuid>(); },
                                             [index](const std::optional<Uuid>&) {
                                                 console::printLine("reopen section editor " + std::to_string(index));
                                             });
    ui::Environment::set(window, ui::keys::reopenSectionEditorAction,
                         std::optional(ui::ReopenSectionEditorAction{editing, sectionID}));

    // Both directions use at(), so a section list that has become too short raises
    // std::out_of_range instead of reading past its end.
    ui::Binding<SingleImageContent> image(
        [hosted, index] { return hosted->get().sections.items.at(index).content.image; },
        [hosted, index](const SingleImageContent& value) {
            // Replaces just the image part; the section's id and its other content stay as they
            // are.
            hosted->edit([&](Proof& edited) { edited.sections.items.at(index).content.image = value; });
        },
        hosted);
    auto* editor = new content::ImageContentEditor(image, window);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(editor);
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(window, layout);
    window->resize(request.size.value_or(QSize(340, 360)));
    window->show();

    knui::OpenedWindow opened;
    opened.window = window;
    knui::outputStoredDocument(opened, hosted, proof_document::transferData);
    return opened;
}

const knui::WindowRegistrar imageContentEditorRegistrar{"imageContentEditor:", openImageContentEditor};

}  // namespace
}  // namespace kn
