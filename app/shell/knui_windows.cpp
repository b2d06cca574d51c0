// The windows the driver opens from this library: "launch" (the application as `kerniva FILES`
// starts it) and "document" (one proof in its window).
#include <QApplication>
#include <QHBoxLayout>
#include <QStatusBar>

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/proof/proof.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/workspace.hpp"
#include "app/shell/application.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::shell {

namespace {

nlohmann::ordered_json proofJson(const ProofDocument* document) {
    if (!document) return nullptr;
    return json_text::parseOrdered(proof_document::transferData(document->proofData()));
}

// What the driver reads from a controller's front document, and the desktop handoffs.
void supplyDocument(knui::OpenedWindow& opened, DocumentController* controller) {
    opened.desktop = [] { return ui::handedToDesktop(); };
    QPointer<DocumentController> guarded(controller);
    opened.proof = [guarded] { return guarded ? proofJson(guarded->frontDocument()) : nlohmann::ordered_json(nullptr); };
    opened.save = [guarded](const std::filesystem::path& file) {
        if (!guarded || !guarded->frontDocument()) throw std::runtime_error("no document is open");
        if (!guarded->saveTo(guarded->frontDocument(), file)) throw std::runtime_error("the proof could not be saved");
    };
}

const knui::WindowRegistrar launchRegistrar{"launch", [](const knui::OpenRequest& request) {
    // Ended by the driver after its output, as Quit ends it, every save question answered "Don't Save".
    auto* application = new Application(Application::Options{}, qApp);
    const auto start = application->launch(request.files);
    knui::OpenedWindow opened;
    opened.windowless = true;
    if (start != Application::Start::running) return opened;
    supplyDocument(opened, &application->documents());
    QPointer<Application> guarded(application);
    opened.afterOutput = [guarded] {
        if (!guarded) return;
        guarded->documents().setStandingAnswer(DocumentController::dontSaveButton);
        guarded->quit();
        // The application ends here, as it does after Quit: background work (the installed-fonts
        // refresh, folder monitors) is not waited for.
        std::fflush(nullptr);
        std::_Exit(0);
    };
    return opened;
}};

const knui::WindowRegistrar documentRegistrar{"document", [](const knui::OpenRequest& request) {
    if (!hasMainQueue()) ui::QtMainQueue::install();
    auto* controller = new DocumentController(qApp);
    controller->installAsShared();
    ProofDocument* document = request.proof ? controller->openDocument(*request.proof) : controller->newDocument();
    knui::OpenedWindow opened;
    if (!document) throw std::runtime_error("the proof could not be opened");
    DocumentWindow* window = controller->windowOf(document);
    opened.window = window;
    // The driver's switch for screenshots in the dark appearance, in the window's status bar.
    auto* switchBar = new QWidget(window);
    auto* switchRow = new QHBoxLayout(switchBar);
    switchRow->setContentsMargins(8, 0, 8, 0);
    ui::addDarkAppearanceSwitch(switchBar, switchRow);
    window->statusBar()->addWidget(switchBar);
    supplyDocument(opened, controller);
    return opened;
}};

}  // namespace

}  // namespace kn::shell
