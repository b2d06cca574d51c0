// The windows the driver opens for the start of work: "start" (the start window alone, over a
// document controller of its own), "pluginManager" (the plug-in manager window) and
// "fontProjectList" (a list of the open projects of each running companion plug-in, whose chosen
// styles go into the script's proof). A name followed by ":dark" opens the window in the dark
// appearance.
#include <QApplication>
#include <QPalette>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "app/projects/font_project_manager.hpp"
#include "app/projects/ui/font_project_list.hpp"
#include "app/projects/ui/plugin_manager_window.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/workspace.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/start_window.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::shell {

namespace {

// Opens three driver windows that share one preparation, which runs first so that a main queue
// exists and the dark palette is set before anything is shown. The start window is reported as
// windowless, and its proof is read from the controller's front document. The plug-in manager
// hands over its current window. The project lists sit in a host widget built here, whose one
// stored proof gathers the styles added from every list and is what the driver gets as the
// document.
void prepareStartDriverWindow(const knui::OpenRequest& request) {
    if (!hasMainQueue()) ui::QtMainQueue::install();
    if (request.argument == "dark") QApplication::setPalette(ui::driverDarkPalette());
}

knui::OpenedWindow openStartWindow(const knui::OpenRequest& request) {
    prepareStartDriverWindow(request);
    // A controller that is already shared is reused; a new one is owned by qApp, so it lives on
    // after this call.
    DocumentController* controller = DocumentController::shared();
    if (!controller) {
        controller = new DocumentController(qApp);
        controller->installAsShared();
    }
    start_window::followProofWindows(*controller, {});
    StartWindow::open();
    knui::OpenedWindow opened;
    opened.windowless = true;
    opened.desktop = [] { return ui::handedToDesktop(); };
    // The closure below outlives this call and does not own the controller, hence the guarded
    // pointer: without a controller or a front document the answer is JSON null.
    QPointer<DocumentController> guarded(controller);
    opened.proof = [guarded] {
        if (!guarded || !guarded->frontDocument()) return nlohmann::ordered_json(nullptr);
        return json_text::parseOrdered(proof_document::transferData(guarded->frontDocument()->proofData()));
    };
    return opened;
}

knui::OpenedWindow openPluginManager(const knui::OpenRequest& request) {
    prepareStartDriverWindow(request);
    ui::PluginManagerWindow::show();
    knui::OpenedWindow opened;
    // Asked for only after show(), so that the window just shown is the one handed over.
    opened.window = ui::PluginManagerWindow::current();
    opened.desktop = [] { return ui::handedToDesktop(); };
    return opened;
}

knui::OpenedWindow openFontProjectLists(const knui::OpenRequest& request) {
    prepareStartDriverWindow(request);
    auto& projects = FontProjectManager::shared();
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("fontProjectListHost"));
    host->setWindowTitle(QStringLiteral("Font Projects"));
    // A child of the host, like the other shared objects below, so it lives as long as the lists
    // that use it. Without a proof in the request it starts from an empty one.
    auto* hosted = new ui::StoredValue<Proof>(request.proof ? proof_document::read(*request.proof) : Proof(), host);
    auto* changes = new ui::Observable(host);
    // The guard turns a notification into nothing once the observable has been deleted with the
    // host.
    const int observation = projects.observe([guard = QPointer<ui::Observable>(changes)](FontProjectManager::Published) {
        if (guard) guard->notifyChanged();
    });
    // The observation is registered with the shared manager and not tied to the host, so it has to
    // be ended by its number when the host is destroyed.
    QObject::connect(host, &QObject::destroyed, [observation] { FontProjectManager::shared().removeObserver(observation); });
    auto* showChooser = new ui::StoredValue<bool>(true, host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    // The plug-ins are read once, so one that starts later gets no list in this host.
    for (const ActiveCompanionPlugin& plugin : projects.activeCompanionPlugins()) {
        const std::string id = plugin.id;
        // The projects are looked up by id at each read, so no reference into the manager's map is
        // kept; a plug-in without an entry gives an empty list.
        ui::Binding<std::vector<FontProject>> openProjects(
            [id] {
                const auto& open = FontProjectManager::shared().openProjects();
                const auto found = open.find(id);
                return found == open.end() ? std::vector<FontProject>{} : found->second;
            },
            nullptr, changes);
        // Each call starts from the current proof and stores the edited copy whole, so styles
        // added from one list are still there when another list adds more.
        auto add = [hosted](const std::vector<FontProject::Style>& styles) {
            Proof proof = hosted->get();
            (void)proof.fonts.addStyles(styles);
            hosted->set(std::move(proof));
        };
        layout->addWidget(new ui::FontProjectList(plugin, openProjects, add, {}, showChooser->binding(), host));
    }
    layout->addStretch(1);
    host->resize(request.size.value_or(QSize(320, 420)));
    host->show();
    knui::OpenedWindow opened;
    opened.window = host;
    knui::outputStoredDocument(opened, hosted, proof_document::transferData);
    return opened;
}

const knui::WindowRegistrar startRegistrar{"start", openStartWindow};
const knui::WindowRegistrar darkStartRegistrar{"start:", openStartWindow};
const knui::WindowRegistrar pluginManagerRegistrar{"pluginManager", openPluginManager};
const knui::WindowRegistrar darkPluginManagerRegistrar{"pluginManager:", openPluginManager};
const knui::WindowRegistrar fontProjectListRegistrar{"fontProjectList", openFontProjectLists};
const knui::WindowRegistrar darkFontProjectListRegistrar{"fontProjectList:", openFontProjectLists};

}  // namespace

}  // namespace kn::shell
