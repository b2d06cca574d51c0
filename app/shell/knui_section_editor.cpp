// The window the driver opens as "sectionEditor:<row>": a proof in its window with the editor of
// that row's section open, as a double click on the row opens it; "sectionEditor:<row>:dark" opens
// it in the dark appearance.
#include <QApplication>

#include <stdexcept>
#include <string>

#include "app/proof/proof.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/shell/focused_document_values.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::shell {

namespace {

const knui::WindowRegistrar sectionEditorRegistrar{"sectionEditor:", [](const knui::OpenRequest& request) {
    // The live preview renders through the application's main queue.
    if (!hasMainQueue()) ui::QtMainQueue::install();
    if (request.argument.ends_with(":dark")) QApplication::setPalette(ui::driverDarkPalette());
    const auto document = knui::findWindow("document");
    if (!document) throw std::runtime_error("no document window is registered");
    knui::OpenedWindow opened = document->first.opener(knui::OpenRequest{"document", "", request.proof, request.files, request.size});
    if (!opened.window) return opened;
    size_t row = 0;
    try {
        row = std::stoul(request.argument);
    } catch (const std::exception&) {
        throw std::runtime_error("not a row number: " + request.argument);
    }
    auto* list = opened.window->findChild<sections::SectionListView*>();
    if (!list || row >= list->model()->rows().size()) throw std::runtime_error("the proof has no section " + request.argument);
    if (!list->proofValues()) {
        if (const auto proof = ui::FocusedValues::shared().valueIn(opened.window, focused::proof)) {
            list->setProofValues(sections::SectionEditorProofValues::ofProof(*proof));
        }
    }
    if (request.size) opened.window->resize(*request.size);
    opened.window->show();
    // The editor's popover opens over the active window (activating it later would close the popover).
    opened.window->activateWindow();
    QApplication::processEvents();
    list->openEditor(list->model()->rows()[row].id);
    return opened;
}};

}  // namespace

}  // namespace kn::shell
