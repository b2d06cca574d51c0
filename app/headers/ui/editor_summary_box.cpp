/*
 * Ties a summary line and its popover to one boolean state. Clicks on the button or the box only
 * toggle that state; followState() then opens or dismisses the popover, and the popover's
 * dismissed signal sets the state back to false. The summary is a label that does its own
 * painting, so that it can fade and shorten its text.
 */
#include "app/headers/ui/editor_summary_box.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controls/box.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

FadedText::FadedText(QWidget* parent) : QLabel(parent) {
    // Keeps Qt from reading a text with angle brackets as markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FadedText::setTextOpacity(double opacity) {
    // The opacity affects painting alone, so a repaint is enough and the layout is left as it is.
    if (opacity == textOpacity_) return;
    textOpacity_ = opacity;
    update();
}

QSize FadedText::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(text()) + margins.left() + margins.right() + 1,
            metrics.height() + margins.top() + margins.bottom()};
}

// The label may become much narrower than its text, which is then elided, but it keeps the height
// of a line.
QSize FadedText::minimumSizeHint() const { return {20, sizeHint().height()}; }

void FadedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    // Multiplies the colour's own alpha and does not replace it: 0.8 at an opacity of 0.5 gives
    // 0.4.
    color.setAlphaF(float(color.alphaF() * textOpacity_));
    painter.setPen(color);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, alignment().toInt() | Qt::TextSingleLine, shown);
}

EditorSummaryBox::EditorSummaryBox(const QString& name, const QString& popoverTitle, ContentFactory content, QWidget* parent)
    : QWidget(parent),
      name_(name),
      popoverTitle_(popoverTitle),
      content_(std::move(content)),
      showEditorPopover_(new ui::State<bool>(false, this)) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    summary_ = new FadedText(row);
    summary_->setObjectName(name + QStringLiteral("Summary"));
    summary_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    edit_ = new QPushButton(QStringLiteral("Edit"), row);
    edit_->setObjectName(name + QStringLiteral("EditButton"));
    // Read by what it edits: a window can hold several of these boxes.
    edit_->setAccessibleName(QStringLiteral("Edit ") + popoverTitle);
    layout->addWidget(summary_, 1);
    layout->addWidget(edit_, 0, Qt::AlignVCenter);
    // A narrow margin: the button reaches into the box's margin at its trailing edge, top and bottom.
    box_ = ui::box(row, true, 4.0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box_);
    connect(edit_, &QPushButton::clicked, this, [this] { toggleEditor(); });
    ui::refreshOn(this, showEditorPopover_, [this] { followState(); });
}

void EditorSummaryBox::setHelpText(const QString& text) {
    box_->setToolTip(text);
    summary_->setToolTip(text);
}

void EditorSummaryBox::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the box and released outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggleEditor();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool EditorSummaryBox::eventFilter(QObject* watched, QEvent* event) {
    // A press on the box while the popover is open closes the popover and goes no further, so that
    // the box does not open it again at once.
    if (watched == popover_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint local = mapFromGlobal(press->globalPosition().toPoint());
        // Set anew at each press: inside the box the press is not replayed, while elsewhere it may
        // still reach what lies under the popover.
        popover_->setAttribute(Qt::WA_NoMouseReplay, rect().contains(local));
    }
    return QWidget::eventFilter(watched, event);
}

void EditorSummaryBox::followState() {
    const bool shown = showsEditor();
    // While the popover is open, clicks on the button fall through to the widgets behind it.
    edit_->setAttribute(Qt::WA_TransparentForMouseEvents, shown);
    // The checks of popover_ keep a repeated call from opening a second popover or dismissing one
    // that is gone.
    if (shown && !popover_) openPopover();
    if (!shown && popover_) popover_->dismiss();
}

void EditorSummaryBox::openPopover() {
    auto* popover = new ui::Popover(box_, content_ ? content_() : nullptr);
    popover->setObjectName(name_ + QStringLiteral("Editor"));
    popover->setWindowTitle(popoverTitle_);
    // The popover deletes itself when it closes, so each opening builds a new one with new
    // content.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->installEventFilter(this);
    popover_ = popover;
    QPointer<EditorSummaryBox> self(this);
    connect(popover, &ui::Popover::dismissed, this, [self] {
        if (!self) return;
        // Cleared before the state changes, since followState() would otherwise find the popover
        // and dismiss it again.
        self->popover_.clear();
        self->setShowsEditor(false);
    });
    // Comes last, once the event filter and the dismissed handler are in place.
    popover->present(ui::Popover::Edge::trailing);
}

}  // namespace kn
