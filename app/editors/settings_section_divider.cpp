/*
 * A section divider lays out its heading itself but lends its line to the parent widget, because a
 * child cannot paint outside its own bounds. The layout holds an empty strip where the line
 * belongs, and event() calls placeLine() whenever the divider moves, resizes, shows, hides or
 * changes parent, since the line no longer follows by itself.
 */
#include "app/editors/settings_section_divider.hpp"

#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controls/section_editor_heading.hpp"
#include "app/runtime/appearance.hpp"

namespace kn {

namespace {
constexpr int dividerMargin = 6;
}

SettingsSectionDivider::SettingsSectionDivider(std::optional<QString> heading, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(18);
    layout->setContentsMargins(0, dividerMargin, 0, dividerMargin);
    line_ = new QFrame(this);
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Sunken);
    // The line lies on the parent, so that it can reach past the divider's sides; the layout keeps
    // its room.
    layout->addSpacing(line_->sizeHint().height());
    if (heading) {
        heading_ = new ui::SectionEditorHeading(*heading, this);
        heading_->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(heading_, 0, Qt::AlignHCenter);
    }
    placeLine();
}

SettingsSectionDivider::~SettingsSectionDivider() {
    // A line on the parent would outlive the divider; one still on the divider goes with it. The
    // QPointer is null if the parent destroyed the line first.
    if (line_ && line_->parentWidget() != this) delete line_.data();
}

void SettingsSectionDivider::placeLine() {
    if (!line_) return;
    QWidget* host = parentWidget();
    const int height = line_->sizeHint().height();
    if (!host) {
        if (line_->parentWidget() != this) line_->setParent(this);
        line_->setGeometry(0, dividerMargin, width(), height);
        line_->setVisible(true);
        return;
    }
    if (line_->parentWidget() != host) line_->setParent(host);
    // With x 30, width 300 and a parent 360 wide, -20 becomes 0 and 380 becomes 360.
    const int left = std::max(0, x() - lineOverhang);
    const int right = std::min(host->width(), x() + width() + lineOverhang);
    line_->setGeometry(left, y() + dividerMargin, std::max(0, right - left), height);
    // setParent() hides a widget, so visibility is set last.
    line_->setVisible(isVisible());
}

bool SettingsSectionDivider::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        placeLine();
        break;
    default:
        break;
    }
    return handled;
}

}  // namespace kn
