/*
 * Stacks the sections of the proof-wide settings in one column and shows that form in a popover
 * opened from a checkable gear button. The sections are given the same settings binding, so they
 * edit one shared value. The button keeps the binding and the two unit callbacks, and builds a new
 * editor for each opening. Its popover_ pointer doubles as the open state: showPopover sets it,
 * and the dismissal handler clears it and lets the button take clicks again.
 */
#include "app/editors/proof_settings_editor.hpp"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/adaptive_scroll_view.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/return_key_press.hpp"
#include "app/editors/default_proof_settings_button.hpp"
#include "app/editors/export_file_name_section.hpp"
#include "app/editors/header_label_section.hpp"
#include "app/editors/models/proof_settings_rules.hpp"
#include "app/editors/page_size_section.hpp"
#include "app/editors/proof_settings_units_section.hpp"
#include "app/editors/settings_section_divider.hpp"
#include "app/runtime/popover.hpp"

namespace kn {

ProofSettingsEditor::ProofSettingsEditor(ui::Binding<ProofSettings> settings, UnitCallback onLayoutUnitChange,
                                         UnitCallback onTypographyUnitChange, QWidget* parent)
    : QWidget(parent) {
    setObjectName("proofSettingsEditor");
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Proof Settings"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    exportFileName_ = new ExportFileNameSection(settings, this);
    column->addWidget(exportFileName_);
    column->addWidget(new SettingsSectionDivider(tr("Header & Labels"), this));
    headerLabels_ = new HeaderLabelSection(settings, this);
    column->addWidget(headerLabels_);
    column->addWidget(new SettingsSectionDivider(tr("Measurements"), this));
    // The callbacks are moved on because only the units section uses them; the binding is copied,
    // as later sections still need it.
    units_ = new ProofSettingsUnitsSection(settings, std::move(onLayoutUnitChange), std::move(onTypographyUnitChange),
                                           this);
    column->addWidget(units_);
    column->addWidget(new SettingsSectionDivider(tr("Page Size"), this));
    pageSize_ = new PageSizeSection(settings, this);
    column->addWidget(pageSize_);
    column->addWidget(new SettingsSectionDivider(std::nullopt, this));
    defaultSettings_ = new DefaultProofSettingsButton(settings, this);
    defaultSettings_->setContentsMargins(0, 0, 0, 8);
    column->addWidget(defaultSettings_, 0, Qt::AlignHCenter);
    // No field keeps the keyboard focus once the pointer moves to the default settings control.
    defaultSettings_->installEventFilter(this);
}

// Enter arrives before a click on the control can, so a field that finishes its edit on losing the
// focus does so first. The event is only observed: it still goes on to the base class and the
// control.
bool ProofSettingsEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == defaultSettings_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // There may be no focused widget at all, and one outside this form keeps its focus.
        if (auto* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

ProofSettingsPopoverButton::ProofSettingsPopoverButton(ui::Binding<ProofSettings> settings,
                                                       ProofSettingsEditor::UnitCallback onLayoutUnitChange,
                                                       ProofSettingsEditor::UnitCallback onTypographyUnitChange,
                                                       QWidget* parent)
    : QToolButton(parent),
      settings_(std::move(settings)),
      onLayoutUnitChange_(std::move(onLayoutUnitChange)),
      onTypographyUnitChange_(std::move(onTypographyUnitChange)) {
    setObjectName("proofSettingsButton");
    setText(tr("Proof Settings"));
    setAccessibleName(tr("Proof Settings"));
    setIcon(ui::Icons::icon("gear"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setToolTip(tr(proof_settings_rules::help::proofSettingsButton));
    // Being checkable, the button flips its own check on each click, before showPopover runs; that
    // is why showPopover sets the check explicitly on both of its paths.
    setCheckable(true);
    ui::pressOnReturn(this);
    connect(this, &QToolButton::clicked, this, [this] { showPopover(); });
}

void ProofSettingsPopoverButton::showPopover() {
    if (popover_) {
        // A click made from the keyboard can still arrive while the popover shows, and it has just
        // unchecked the button. The check is put back and no second popover is made.
        setChecked(true);
        return;
    }
    // The binding and callbacks are copied, not moved, since the next opening needs them again.
    auto* editor = new ProofSettingsEditor(settings_, onLayoutUnitChange_, onTypographyUnitChange_);
    auto* scroll = new ui::AdaptiveScrollView(true, true, editor);
    scroll->setFixedWidth(ProofSettingsEditor::width);
    popover_ = new ui::Popover(this, scroll);
    popover_->setObjectName("proofSettings");
    popover_->setAccessibleName(tr("Proof Settings"));
    setChecked(true);
    // The button takes no clicks while its popover shows.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Connected before the popover is presented, so that no dismissal is missed. The handler runs
    // inside the popover's own signal, so the popover is deleted later and not on the spot.
    // Clearing the pointer lets the next call build a new one, and makes a repeated signal
    // harmless.
    connect(popover_, &ui::Popover::dismissed, this, [this] {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setChecked(false);
        if (popover_) popover_->deleteLater();
        popover_ = nullptr;
    });
    // The arrow on the button's trailing edge.
    popover_->present(ui::Popover::Edge::trailing);
}

}  // namespace kn
