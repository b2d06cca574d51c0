// The window the driver opens as "installedFontPicker": a host with the label font button of the
// script's proof and the installed font picker open in its 400 × 340 popover, bound to the proof's
// label font; its done action prints the chosen style as the proof settings do. A switch turns the
// dark appearance on.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "app/fontlists/installed_font_picker.hpp"
#include "app/foundation/console.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

// Builds a new picker and popover for each presentation. It is reached from the button's click and
// from the timer that opens the picker at launch; both rely on the button being disabled while a
// popover is up.
void presentPicker(QPushButton* button, ui::StoredValue<Proof>* hosted) {
    // The binding refers to the field inside the stored proof, so a style chosen in the picker
    // changes the document at once, before the done action runs.
    ui::Binding<InstalledFonts::SavedFontName> fontName = hosted->part<InstalledFonts::SavedFontName>(
        [](Proof& proof) -> InstalledFonts::SavedFontName& { return proof.settings.labels.fontName; });
    // Missing parts print as a question mark: a style with PostScript name Foo-Bold and no full
    // name gives "Selected Foo-Bold   ?", and no style at all gives "Selected ?   ?".
    auto* picker = new InstalledFontPicker(fontName, std::nullopt, [](const std::optional<FontStyleNames>& style) {
        console::printLine("Selected " + (style ? style->postScriptName : std::string("?")) + "   " +
                           (style && style->fullFontName ? *style->fullFontName : std::string("?")));
    });
    picker->setFixedSize(400, 340);
    auto* popover = new ui::Popover(button, picker);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    // Enables the button again however the popover was dismissed. It is connected before present()
    // so that no dismissal is missed, and the button as context drops the connection if it is
    // destroyed first.
    QObject::connect(popover, &ui::Popover::dismissed, button, [button] { button->setEnabled(true); });
    button->setEnabled(false);
    popover->present(ui::Popover::Edge::bottom);
}

knui::OpenedWindow openInstalledFontPicker(const knui::OpenRequest& request) {
    if (!hasMainQueue()) ui::QtMainQueue::install();
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("installedFontPickerHost"));
    host->setWindowTitle(QStringLiteral("Label Font"));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* button = new QPushButton(host);
    button->setObjectName(QStringLiteral("labelFontButton"));
    auto showName = [button, hosted] {
        const QString name = QString::fromStdString(hosted->get().settings.labels.fontName.displayName);
        // QPushButton reads an ampersand in its text as a shortcut marker, so the font name is
        // converted for display, while the accessible name takes it unchanged.
        button->setText(ui::literalMnemonicText(name));
        button->setAccessibleName(name);
    };
    // The changed signal reports later edits only, so the first name is set by hand.
    showName();
    QObject::connect(hosted, &ui::Observable::changed, button, showName);
    QObject::connect(button, &QPushButton::clicked, host, [button, hosted] { presentPicker(button, hosted); });
    layout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
    knui::OpenedWindow opened = ui::showDriverHost(host, layout, request, QSize(480, 460));
    // Opens the picker without a click, once control is back in the event loop and the host has
    // been set up.
    QTimer::singleShot(0, host, [button, hosted] { presentPicker(button, hosted); });
    knui::outputStoredDocument(opened, hosted, proof_document::transferData);
    return opened;
}

const knui::WindowRegistrar installedFontPickerRegistrar{"installedFontPicker", openInstalledFontPicker};

}  // namespace

}  // namespace kn
