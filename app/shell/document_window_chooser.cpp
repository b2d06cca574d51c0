#include "app/shell/document_window.hpp"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controls/drag_drop_overlay.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/fontlists/font_picker_button.hpp"
#include "app/fontlists/new_file_font_picker.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

// The chooser of a new proof's first fonts, over the window's content.
namespace kn::shell {

namespace {

DocumentWindow::NewFileFontPickerFactory& newFileFontPickerFactory() {
    static DocumentWindow::NewFileFontPickerFactory factory;
    return factory;
}

}  // namespace

void DocumentWindow::setNewFileFontPickerFactory(NewFileFontPickerFactory factory) {
    newFileFontPickerFactory() = std::move(factory);
}

// The chooser's place covers the content while it shows; the content takes no input meanwhile.
// The chooser in it is made the first time it shows (most proofs never show it).
QWidget* DocumentWindow::makeChooserPlace(QWidget* content) {
    auto* place = new QFrame(content);
    place->setObjectName(QStringLiteral("newFileFontPicker"));
    place->setAccessibleName(tr("Choose a font to proof…"));
    place->setAutoFillBackground(true);
    place->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return place;
}

void DocumentWindow::fillChooserPlace() {
    if (chooserFilled_ || !chooserPlace_) return;
    chooserFilled_ = true;
    QWidget* place = chooserPlace_;
    auto* layout = static_cast<QVBoxLayout*>(place->layout());
    const auto proof = ui::FocusedValues::shared().valueIn(this, focused::proof);
    if (newFileFontPickerFactory() && proof) {
        if (QWidget* chooser = newFileFontPickerFactory()(*proof, state_.showNewFileFontPicker.binding())) {
            layout->addWidget(chooser);
            return;
        }
    }
    // The chooser of the first fonts, reading the running companion plug-ins where the
    // application runs its main queue; the group used flies into the font picker button.
    NewFileFontPickerServices services;
    if (hasMainQueue()) {
        services.sources = NewFileFontPickerSources::ofManager(FontProjectManager::shared(), place);
        services.background = &ThreadPool::shared();
        services.mainQueue = &mainQueue();
    }
    QPointer<CoreControls> controls = coreControls_;
    services.flightTarget = [controls]() -> QWidget* { return controls ? controls->findChild<FontPickerButton*>() : nullptr; };
    const ui::Binding<Proof> proofBinding = proof ? *proof : ui::Binding<Proof>::constant(document_->proofData());
    layout->addWidget(new NewFileFontPicker(proofBinding, state_.showNewFileFontPicker.binding(), std::move(services), place));
}

void DocumentWindow::refreshChooser() {
    if (!chooserPlace_ || !body_) return;
    const bool covered = state_.showNewFileFontPicker.get();
    // The keyboard leaves a chooser that goes for the window's first control, also while another
    // window (the font file chooser) is the active one: Qt moves only the active window's focus.
    QWidget* focus = focusWidget();
    const bool focusLeaves = !covered && focus && chooserPlace_->isAncestorOf(focus);
    if (covered) fillChooserPlace();
    body_->setEnabled(!covered);
    chooserPlace_->setGeometry(content_->rect());
    chooserPlace_->setVisible(covered);
    if (focusLeaves) {
        for (QWidget* widget = body_->nextInFocusChain(); widget && widget != body_; widget = widget->nextInFocusChain()) {
            if (widget->window() == this && body_->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
                widget->isEnabled() && widget->isVisibleTo(this)) {
                widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    if (covered) {
        chooserPlace_->raise();
        if (auto* later = chooserPlace_->findChild<QPushButton*>(QStringLiteral("chooseLaterButton"))) later->setFocus();
    }
    if (dropOverlay_) dropOverlay_->raise();
}

}  // namespace kn::shell
