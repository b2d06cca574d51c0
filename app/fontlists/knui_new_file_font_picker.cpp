// The driver's window "fontChooser": a host standing in for a proof window's content, with the
// font picker button of the core controls and the chooser of a new proof's first fonts laid over
// it; over a new untitled proof, or over the script's proof (read from a file, so without the
// chooser). "fontChooser:dark" opens it in the dark appearance. The host starts the font project
// manager as the application does.
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/controls/box.hpp"
#include "app/fontlists/font_picker_button.hpp"
#include "app/fontlists/new_file_font_picker.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/proof.hpp"
#include "app/proof/proof_export.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

namespace {

// Keeps the chooser over the whole host.
class ChooserHost : public QWidget {
public:
    using QWidget::QWidget;
    QPointer<QWidget> chooser;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Resize && chooser) chooser->setGeometry(rect());
        return QWidget::event(event);
    }
};

knui::OpenedWindow openFontChooserHost(const knui::OpenRequest& request) {
    if (!hasMainQueue()) ui::QtMainQueue::install();
    if (request.argument == "dark") QApplication::setPalette(ui::driverDarkPalette());
    auto& projects = FontProjectManager::shared();
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();

    auto* host = new ChooserHost;
    host->setObjectName(QStringLiteral("fontChooserHost"));
    host->setWindowTitle(request.proof ? QString::fromStdString(request.proof->stem().string()) : QStringLiteral("Untitled"));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), host);
    auto* showNewFileFontPicker = new ui::StoredValue<bool>(true, host);

    FontListServices services;
    services.projects = &projects;
    services.background = &ThreadPool::shared();
    services.mainQueue = &mainQueue();
    auto* visible = new ui::State<bool>(false, host);
    auto* button = new FontPickerButton(
        hosted->part<ProofFontCollection>([](Proof& edited) -> ProofFontCollection& { return edited.fonts; }),
        hosted->part<bool>([](Proof& edited) -> bool& { return edited.settings.exportedFiles.multiplePDFs; }), visible->binding(),
        [hosted] { return ProofFont::SmartDescription(proof_export::fontsToPrepare(hosted->get())); }, 12, services);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(ui::box(button, true, 0.0));
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(host, layout);

    NewFileFontPickerServices chooserServices;
    chooserServices.sources = NewFileFontPickerSources::ofManager(projects, host);
    chooserServices.background = &ThreadPool::shared();
    chooserServices.mainQueue = &mainQueue();
    chooserServices.flightTarget = [guard = QPointer<QWidget>(button)]() -> QWidget* { return guard.data(); };
    auto* chooser = new NewFileFontPicker(hosted->binding(), showNewFileFontPicker->binding(), chooserServices, host);
    host->chooser = chooser;
    chooser->raise();

    host->resize(request.size.value_or(QSize(320, 600)));
    host->show();
    knui::OpenedWindow opened;
    opened.window = host;
    knui::outputStoredDocument(opened, hosted, proof_document::transferData);
    opened.desktop = [] { return ui::handedToDesktop(); };
    return opened;
}

const knui::WindowRegistrar fontChooserRegistrar{"fontChooser", openFontChooserHost};
const knui::WindowRegistrar darkFontChooserRegistrar{"fontChooser:", openFontChooserHost};

}  // namespace

}  // namespace kn
