// The windows the driver opens from this library: "fontList" (a host window holding the font picker
// button over the script's proof, with the font list popover open) and "fontPickerButton" (the host
// alone, the popover closed). The host starts the font project manager and the proof font manager
// as the application does, and has a switch for the dark appearance.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "app/controls/box.hpp"
#include "app/fontlists/font_picker_button.hpp"
#include "app/fonts/proof_font_manager.hpp"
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

// Hands out a reference to a function-local static, so the opener can fill the empty pointer on
// first use and each later call sees the same manager. The static keeps the manager alive after
// any single host window is gone, which is why the window code below holds it weakly.
std::shared_ptr<ProofFontManager>& hostFontManager() {
    static std::shared_ptr<ProofFontManager> manager;
    return manager;
}

knui::OpenedWindow openFontPickerHost(const knui::OpenRequest& request, bool showList) {
    // The queue has to exist before mainQueue() is called for the services further down; a queue
    // that is already installed is kept.
    if (!hasMainQueue()) ui::QtMainQueue::install();
    auto& projects = FontProjectManager::shared();
    auto& manager = hostFontManager();
    // Runs for the first window only: a second window finds the manager set and neither clears the
    // live exports nor writes the fonts in use again.
    if (!manager) {
        manager = ProofFontManager::make(ThreadPool::shared());
        ProofFontManager::clearLiveFontExports();
        manager->writeFontsInUse();
    }
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();

    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("fontPickerHost"));
    host->setWindowTitle(QStringLiteral("Font Picker"));
    // From here on the proof lives in this stored value and the local one is moved from, so later
    // code reads through hosted. The host is its parent, so the raw pointers captured below stay
    // valid as long as the window does.
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), host);
    auto* fontData = new ui::Observable(host);
    auto* visible = new ui::State<bool>(false, host);
    std::weak_ptr<ProofFontManager> weakManager = manager;
    // The manager outlives the window. The QPointer turns null when the host deletes fontData, and
    // a late change notice then does nothing.
    manager->setChangeObserver([guard = QPointer<ui::Observable>(fontData)] {
        if (guard) guard->notifyChanged();
    });
    manager->registerBinaryVariants(hosted->get().fonts.binaryVariantURLs(), hosted->get().id);

    ui::Binding<ProofFontCollection> fonts(
        [hosted] { return hosted->get().fonts; },
        [hosted, weakManager](const ProofFontCollection& value) {
            // The manager learns the new variant URLs before the document is edited, so code
            // reacting to the edit finds it up to date. If the manager is gone, the edit still
            // happens.
            if (auto strong = weakManager.lock()) strong->updateBinaryVariants(value.binaryVariantURLs(), hosted->get().id);
            hosted->edit([&](Proof& proof) { proof.fonts = value; });
        },
        hosted);
    ui::Binding<bool> multiplePDFs =
        hosted->part<bool>([](Proof& proof) -> bool& { return proof.settings.exportedFiles.multiplePDFs; });

    FontListServices services;
    services.projects = &projects;
    services.availability = [weakManager] {
        auto strong = weakManager.lock();
        return strong ? strong->projectStyleBinaryAvailability() : font_list_row::AvailabilityMap{};
    };
    services.fontDataChanges = fontData;
    services.background = &ThreadPool::shared();
    services.mainQueue = &mainQueue();

    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(16, 16, 16, 16);
    // The description is computed from the stored proof on each call, so it follows edits made
    // through the bindings.
    auto* button = new FontPickerButton(
        fonts, multiplePDFs, visible->binding(),
        [hosted] { return ProofFont::SmartDescription(proof_export::fontsToPrepare(hosted->get())); }, 12, services);
    auto* fontsRow = new QHBoxLayout;
    fontsRow->addWidget(ui::box(button, true, 0.0), 0, Qt::AlignTop);
    fontsRow->setStretch(0, 0);
    button->setFixedWidth(220);
    fontsRow->addStretch(1);
    layout->addLayout(fontsRow);
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(host, layout);

    host->resize(request.size.value_or(QSize(900, 700)));
    host->show();
    if (showList) {
        // Waits for the event loop, so the flag turns true after the host is shown and this
        // function has returned. With host as context, the timer does nothing if the window is
        // destroyed first.
        QTimer::singleShot(0, host, [visible] { visible->set(true); });
    }
    knui::OpenedWindow opened;
    opened.window = host;
    knui::outputStoredDocument(opened, hosted, proof_document::transferData);
    opened.desktop = [] { return ui::handedToDesktop(); };
    return opened;
}

const knui::WindowRegistrar fontListRegistrar{"fontList", [](const knui::OpenRequest& request) {
    return openFontPickerHost(request, true);
}};

const knui::WindowRegistrar fontPickerButtonRegistrar{"fontPickerButton", [](const knui::OpenRequest& request) {
    return openFontPickerHost(request, false);
}};

}  // namespace

}  // namespace kn
