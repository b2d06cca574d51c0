/*
 * Builds a title row over a divider and sends Done, Return, Enter and Escape through dismiss().
 * refresh() derives fonts, button height and spacing from the control size in force at the
 * header's place; it runs at the end of construction, when that size changes, and when the header
 * is shown or given a new parent. It finds the title row as item 0 of the column layout, so the
 * constructor has to add that row first.
 */
#include "app/controls/popover_header.hpp"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "app/controls/system_ui.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/popover.hpp"

namespace kn::ui {

PopoverHeader::Metrics PopoverHeader::metrics(ControlSize size, bool hasPaddingBottom) {
    const double m = control_size::systemFontSize(size);
    // Relies on the ControlSize values being ordered from small to large. If m were 13 at regular
    // size without bottom padding, the result would be 14, 13, regular and 3; below regular both
    // texts get m + 1 and the inset is 0.
    const bool belowRegular = size < ControlSize::regular;
    return Metrics{m + 1, belowRegular ? m + 1 : m,
                   belowRegular ? control_size::adjusted(size, IncrementDirection::increase) : size,
                   (!hasPaddingBottom && size == ControlSize::regular) ? 3.0 : 0.0};
}

PopoverHeader::PopoverHeader(const QString& title, std::optional<double> paddingBottom, QWidget* parent)
    : QWidget(parent), paddingBottom_(paddingBottom) {
    setObjectName("popoverHeader");
    // No stop of its own: it is no control a screen reader could name (its title names the
    // popover; its Done button takes the focus).
    setFocusPolicy(Qt::NoFocus);
    title_ = new QLabel(title, this);
    title_->setObjectName("popoverHeaderTitle");
    done_ = new QPushButton(tr("Done"), this);
    done_->setObjectName("doneButton");
    done_->setAccessibleName(tr("Done"));
    done_->setDefault(true);
    done_->setAutoDefault(true);
    connect(done_, &QPushButton::clicked, this, &PopoverHeader::dismiss);
    // Return is the default action of the window that holds the header.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Return and the keypad's Enter are separate keys. Both go through click(), so they do
        // what a mouse click does, and nothing while the button is disabled.
        auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, done_, &QPushButton::click);
    }
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFrameShadow(QFrame::Plain);
    auto* opacity = new QGraphicsOpacityEffect(divider_);
    opacity->setOpacity(0.85);
    divider_->setGraphicsEffect(opacity);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(done_);
    column->addLayout(row);
    column->addWidget(divider_);

    Environment::onChange(this, keys::controlSize, this, [this](const ControlSize&) { refresh(); });
    refresh();
}

void PopoverHeader::refresh() {
    const ControlSize size = Environment::get(this, keys::controlSize);
    const Metrics m = metrics(size, paddingBottom_.has_value());
    title_->setFont(font_style::font(FontStyle::system, m.titlePixelSize, QFont::DemiBold));
    done_->setFont(font_style::font(FontStyle::system, m.donePixelSize, QFont::Normal));
    done_->setFixedHeight(static_cast<int>(SystemUI::Height::control(m.doneControlSize)) + 4);
    const int spacing = style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical);
    const int inset = static_cast<int>(m.rowInset);
    // The row is pulled in by the inset; the divider sits paddingBottom (or the default spacing)
    // below it and runs to the edges.
    layout()->setContentsMargins(0, 0, 0, 0);
    if (auto* row = static_cast<QBoxLayout*>(layout())->itemAt(0)->layout()) {
        row->setContentsMargins(0, std::max(0, spacing / 2 - inset), std::max(0, 6 - inset), 0);
    }
    // With spacing 10, no padding and inset 3 the gap is 7. A given padding is cut to whole
    // pixels, may be under 6, and is used in full because metrics() then sets the inset to 0.
    const int below = paddingBottom_ ? static_cast<int>(*paddingBottom_) : std::max(spacing, 6);
    static_cast<QBoxLayout*>(layout())->setSpacing(std::max(0, below - inset));
}

void PopoverHeader::dismiss() {
    // Emitted first, so directly connected receivers run before the popover or window is told to
    // close.
    emit dismissRequested();
    if (Popover* popover = Popover::enclosing(this)) {
        popover->dismiss();
    } else if (window() != this) {
        // A header that is itself the window is left open.
        window()->close();
    }
}

bool PopoverHeader::event(QEvent* event) {
    // Placed somewhere else: the environment there may differ.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) refresh();
    return QWidget::event(event);
}

void PopoverHeader::keyPressEvent(QKeyEvent* event) {
    // The header's focus policy is NoFocus, so Escape usually arrives from a focused child that
    // ignored it.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kn::ui
