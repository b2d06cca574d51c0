/*
 * Shows a failed font export as a critical alert, with the failures listed in a view beneath its
 * text. install() registers a presenter that an export calls and that returns only once the alert
 * is closed. On the main thread it runs the alert directly; from another thread it posts the
 * opening to the main queue and waits on a future. Each listed failure may carry a report, shown
 * in a scrolling box whose Copy button appears under the pointer.
 */
#include "app/export/ui/failed_font_export_alert.hpp"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <future>

#include "app/controls/icons.hpp"
#include "app/export/ui/pointer_over.hpp"
#include "app/runtime/alerts.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

constexpr int copyButtonInset = 2;
constexpr int reportTextMargin = 8;

// Wraps long text and lets the user select it with the mouse, so that a font's name or an error
// can be copied from the alert.
QLabel* detailLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Shows the alert from the export's thread and waits until it is closed.
class AlertFailedFontExportPresenter final : public FailedFontExportPresenter {
public:
    void present(const FailedFontExportMessage& message) override {
        // The main thread must not take the waiting path below: it would block on a task that only
        // it can run.
        if (!qApp || QThread::currentThread() == qApp->thread()) {
            QWidget* accessory = message.details.empty() ? nullptr : new FailedFontExportDetailsView(message.details);
            ui::Alerts::run(QApplication::activeWindow(), failed_font_export_alert::alertOf(message), accessory);
            return;
        }
        // Shared between the posted task and the alert's callback, as both are copied or moved
        // about while a promise itself cannot be copied.
        auto closed = std::make_shared<std::promise<void>>();
        auto done = closed->get_future();
        // The message is captured by value and the details view is built inside the task, since
        // widgets may be made only on the main thread. The callback may fulfil the promise just
        // once; a second set_value() would throw.
        mainQueue().post([message, closed] {
            failed_font_export_alert::open(message, QApplication::activeWindow(), [closed] { closed->set_value(); });
        });
        // Holds the export's thread until the user has closed the alert.
        done.wait();
    }
};

}  // namespace

// The report is kept in report_ beside the text box, so that copying does not depend on the
// selection or the wrapped display.
DetailReport::DetailReport(QString report, QWidget* parent) : QWidget(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("detailReport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("detailReportText"));
    text_->setAccessibleName(tr("Report"));
    text_->setReadOnly(true);
    // Comes after setReadOnly(), which sets interaction flags of its own and would take keyboard
    // selection away again.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setPlainText(report_);
    text_->setFixedHeight(boxHeight);
    // A scroll bar that is always there keeps the wrapping width the same for short and long
    // reports.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(int(fontSize));
    text_->setFont(mono);
    text_->document()->setDocumentMargin(reportTextMargin);
    layout->addWidget(text_);

    // Not added to the layout: the button lies over the text's top right corner and is placed by
    // hand in placeCopy().
    copy_ = new QPushButton(tr("Copy"), this);
    copy_->setObjectName(QStringLiteral("copyReportButton"));
    copy_->setAccessibleName(tr("Copy"));
    styleCopyButton();
    copy_->setIconSize(QSize(11, 11));
    QFont small = copy_->font();
    small.setPixelSize(11);
    copy_->setFont(small);
    copy_->setCursor(Qt::ArrowCursor);
    copy_->hide();
    connect(copy_, &QPushButton::clicked, this, &DetailReport::copy);
    // Reports the pointer entering and leaving to setHovered(), which shows and hides the button.
    new PointerOver(this, [this](bool over) { setHovered(over); });
}

// Copies the whole report, whatever part of it is selected, in place of the clipboard's former
// content.
void DetailReport::copy() const {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(report_);
}

void DetailReport::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    copy_->setVisible(hovered);
    // Placed afresh on each showing, as the scroll bar's state may have changed, and raised so
    // that the text box does not cover it.
    if (hovered) {
        placeCopy();
        copy_->raise();
    }
}

// Keeps the button clear of the scroll bar. With a width of 300, a button 60 wide and a scroll bar
// of 14, x is 300 - 60 - 2 - 14 = 224 and y is 2.
void DetailReport::placeCopy() {
    const QSize size = copy_->sizeHint();
    const int scrollBar = text_->verticalScrollBar() && text_->verticalScrollBar()->isVisible() ? text_->verticalScrollBar()->width() : 0;
    copy_->setGeometry(width() - size.width() - copyButtonInset - scrollBar, copyButtonInset, size.width(), size.height());
}

void DetailReport::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The style sheet holds the colours as fixed values and the icon is drawn in one, so neither
    // follows a new palette without this.
    if (event->type() == QEvent::PaletteChange) styleCopyButton();
}

// A small rounded button with a separator-coloured edge on the window's background, in the
// colours of the palette in use.
void DetailReport::styleCopyButton() {
    const QPalette colours = palette();
    copy_->setIcon(ui::Icons::icon("doc.on.doc", colours.color(QPalette::ButtonText)));
    copy_->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 7px; border-radius: 4px; border: 2px solid %1;"
                                        " background: %2; color: %3; }")
                             .arg(colours.color(QPalette::Mid).name(), colours.color(QPalette::Window).name(),
                                  colours.color(QPalette::ButtonText).name()));
}

void DetailReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button hangs on the right edge, so its place moves with each change of width, also while
    // it is hidden.
    placeCopy();
}

// Stacks one block for each detail, in the order given. Title, subtitle and report are each
// optional, and a missing one adds no widget. Title and subtitle stand 3 pixels apart, the report
// 6 below them.
FailedFontExportDetailsView::FailedFontExportDetailsView(const std::vector<FailedFontExportMessage::Detail>& details,
                                                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("failedFontExportDetails"));
    setFixedWidth(fixedWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    stack->setSpacing(blockSpacing);
    for (const auto& detail : details) {
        auto* block = new QWidget(this);
        block->setObjectName(QStringLiteral("failedExportDetail"));
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        blockLayout->setSpacing(6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        if (detail.title) {
            auto* title = detailLabel(QString::fromStdString(*detail.title), QStringLiteral("failedExportDetailTitle"), block);
            // Starts from the label's own font and changes the weight alone, so the size stays
            // that of the other texts.
            QFont headline = title->font();
            headline.setWeight(QFont::DemiBold);
            title->setFont(headline);
            texts->addWidget(title);
        }
        if (detail.subtitle) {
            texts->addWidget(detailLabel(QString::fromStdString(*detail.subtitle), QStringLiteral("failedExportDetailSubtitle"), block));
        }
        blockLayout->addLayout(texts);
        if (detail.report) blockLayout->addWidget(new DetailReport(QString::fromStdString(*detail.report), block));
        stack->addWidget(block);
    }
}

// Carries only the title and subtitle; the details go into the accessory view. A missing subtitle
// becomes an empty text.
Alert failed_font_export_alert::alertOf(const FailedFontExportMessage& message) {
    return Alert{.message = message.title,
                 .informativeText = message.subtitle.value_or(std::string()),
                 .style = AlertStyle::critical,
                 .buttons = {}};
}

void failed_font_export_alert::open(const FailedFontExportMessage& message, QWidget* window, std::function<void()> closed) {
    // A message without details gets no accessory, so the alert has no empty area under its text.
    QWidget* accessory = message.details.empty() ? nullptr : new FailedFontExportDetailsView(message.details);
    // The button pressed does not matter, only that the alert has closed. The callback may be
    // empty.
    ui::Alerts::open(window, alertOf(message), accessory, [closed = std::move(closed)](const std::string&) {
        if (closed) closed();
    });
}

// Has to run before an export fails for the failure to reach this presenter.
void failed_font_export_alert::install() {
    failed_font_export::setPresenter(std::make_shared<AlertFailedFontExportPresenter>());
}

}  // namespace kn
