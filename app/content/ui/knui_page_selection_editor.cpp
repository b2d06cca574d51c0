// The driver's window "pageSelection:<i>": the page selection editor of image section i of the
// script's proof, over the page count of its linked PDF as the image content editor reads it. A
// host switch turns the dark appearance on.
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>

#include "app/content/image_content_model.hpp"
#include "app/content/ui/page_selection_editor.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/state.hpp"

namespace kn {
namespace {

// Builds a window around the page selection editor of one image section and registers the builder
// under its name prefix. The proof is stored first, then the facts of the section's image are read
// from it, and the editor gets the page count from those facts together with a binding to the
// stored page selection. The output step works on the same stored proof.
knui::OpenedWindow openPageSelectionEditor(const knui::OpenRequest& request) {
    // The argument is used as it comes; no appearance suffix is cut off here.
    const size_t index = knui::sectionIndexArgument(request);
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    if (index >= proof.sections.items.size()) throw std::runtime_error("the proof has no section " + request.argument);

    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("pageSelectionHost"));
    window->setWindowTitle(QStringLiteral("Page Selection"));
    if (request.proof) ui::Environment::set(window, ui::keys::documentFileURL, std::optional(*request.proof));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), window);

    content::ImageFileFacts facts;
    // Runs once at opening, on the image as stored then. The facts are local to this function, and
    // the page count handed to the editor below is not read again here when the proof changes.
    facts.refresh(hosted->get().sections.items[index].content.image);
    ui::Binding<PageSelection> pages(
        [hosted, index] { return hosted->get().sections.items.at(index).content.image.pages; },
        [hosted, index](const PageSelection& value) {
            // Overwrites the whole page selection and leaves the rest of the image content
            // untouched.
            hosted->edit([&](Proof& edited) { edited.sections.items.at(index).content.image.pages = value; });
        },
        hosted);
    auto* editor = new content::PageSelectionEditor(pages, facts.documentPageCount, window);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(editor);
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(window, layout);
    window->resize(request.size.value_or(QSize(360, 160)));
    window->show();

    knui::OpenedWindow opened;
    opened.window = window;
    knui::outputStoredDocument(opened, hosted, proof_document::transferData);
    return opened;
}

const knui::WindowRegistrar pageSelectionRegistrar{"pageSelection:", openPageSelectionEditor};

}  // namespace
}  // namespace kn
