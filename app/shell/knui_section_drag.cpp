// The window the driver opens as "sectionDrag:<from>:<to>": a proof in its window whose section at
// row <from> is selected and being dragged over the list, above row <to> (the row count: below the
// last), so that the list shows where the drop would go; ":dark" at the end opens it in the dark
// appearance. The drop itself is the driver's own steps.
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/sections/section_clipboard.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/sections/section_rows_view.hpp"

namespace kn::shell {

namespace {

const knui::WindowRegistrar sectionDragRegistrar{"sectionDrag:", [](const knui::OpenRequest& request) {
    std::string argument = request.argument;
    if (argument.ends_with(":dark")) {
        QApplication::setPalette(ui::driverDarkPalette());
        argument.resize(argument.size() - 5);
    }
    const auto colon = argument.find(':');
    int from = -1;
    int to = -1;
    try {
        from = std::stoi(argument.substr(0, colon));
        to = colon == std::string::npos ? from : std::stoi(argument.substr(colon + 1));
    } catch (const std::exception&) {
        throw std::runtime_error("not two row numbers: " + request.argument);
    }
    const auto document = knui::findWindow("document");
    if (!document) throw std::runtime_error("no document window is registered");
    knui::OpenedWindow opened = document->first.opener(knui::OpenRequest{"document", "", request.proof, request.files, request.size});
    if (!opened.window) return opened;
    auto* list = opened.window->findChild<sections::SectionListView*>();
    const int rows = list ? int(list->model()->rows().size()) : 0;
    if (from < 0 || from >= rows || to < 0 || to > rows) throw std::runtime_error("the proof has no rows " + request.argument);
    if (request.size) opened.window->resize(*request.size);
    opened.window->show();
    QApplication::processEvents();
    list->rowsView()->setFocus();
    list->rowsView()->selectionModel()->select(list->model()->index(from), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();

    // The selected section's data over the list, where a drop would go above row <to>.
    auto* view = list->rowsView();
    const auto sections = list->operations().selectedSections();
    auto data = std::shared_ptr<QMimeData>(sections::clipboard::mimeData(sections));
    const QRect target = to < rows ? view->visualRect(list->model()->index(to)) : view->visualRect(list->model()->index(rows - 1));
    const QPoint over(target.center().x(), to < rows ? target.top() + 2 : target.bottom() - 2);
    QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(over, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &move);
    // The data lives as long as the window shows it.
    QObject::connect(opened.window, &QObject::destroyed, [data] {});
    return opened;
}};

}  // namespace

}  // namespace kn::shell
