/*
 * Puts a small form inside a modal warning alert and turns the answer into what happens to the
 * crash data. The sender and message inputs write edits through to the shared user report, so
 * nothing is collected from the widgets when the alert closes, and a form built later starts from
 * the same text. offerCrashFeedback drives the sequence: alert, settling of the held events, and
 * only after "Send" the queued feedback.
 */
#include "app/preferences/ui/crash_feedback_dialog.hpp"

#include <QFormLayout>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

#include "app/controls/colors.hpp"
#include "app/controls/pluvo_text_editor.hpp"
#include "app/foundation/application_information.hpp"
#include "app/preferences/crash_reporting.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::ui {

namespace {

using namespace crash_report_metrics;

// The "To:" field: a read-only field whose text, the application's name, is drawn as a chip on a
// faint blue rounded rectangle. It takes neither the focus nor the pointer.
class RecipientChipField : public QLineEdit {
public:
    explicit RecipientChipField(const QString& name, QWidget* parent) : QLineEdit(name, parent) {
        // Read-only alone would still let the field take the focus and a text selection, so focus
        // and mouse input are switched off as well.
        setReadOnly(true);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // QLineEdit's own painting is not called: the style draws the frame first, then the text is
    // drawn once, in the chip. A long name is not elided.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionFrame frame;
        initStyleOption(&frame);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect content = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this);
        const QFontMetrics metrics(font());
        const int chipWidth = metrics.horizontalAdvance(text()) + 2 * chipHorizontalPadding;
        const int chipHeight = std::min(content.height() - 2, metrics.height() + 2);
        // QRect::center() gives whole pixels and the 0.5 makes up for that: content with top 3 and
        // height 21 has centre 13 but its true middle is 13.5, so a chip 17 high runs from 5 to
        // 22, with 2 pixels free above and below.
        const QRectF chip(content.left() + 2, content.center().y() - chipHeight / 2.0 + 0.5, chipWidth, chipHeight);
        QColor fill = standardColor(StandardColor::blue, Appearance::colorScheme(this), palette());
        fill.setAlphaF(float(chipFillOpacity));
        QPainterPath shape;
        shape.addRoundedRect(chip, chipCornerRadius, chipCornerRadius);
        painter.fillPath(shape, fill);
        painter.setPen(controlTextColor(palette()));
        painter.drawText(chip, Qt::AlignCenter, text());
    }
};

}  // namespace

CrashReportView::CrashReportView(QWidget* parent) : QWidget(parent) {
    setObjectName("crashReportView");
    auto& answer = reporting::UserCrashReport::shared();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    layout->addSpacing(dividerBottomPadding);

    auto* form = new QFormLayout;
    form->setContentsMargins(formLeadingPadding, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    toField_ = new RecipientChipField(QString::fromStdString(appName()), this);
    toField_->setObjectName("crashToField");
    toField_->setAccessibleName("To:");
    form->addRow("To:", toField_);
    fromField_ = new QLineEdit(QString::fromStdString(answer.email), this);
    fromField_->setObjectName("crashFromField");
    fromField_->setAccessibleName("From:");
    fromField_->setPlaceholderText("Your email address  (optional)");
    connect(fromField_, &QLineEdit::textChanged, this,
            [](const QString& text) { reporting::UserCrashReport::shared().email = text.toStdString(); });
    form->addRow("From:", fromField_);
    layout->addLayout(form);

    // Both halves fetch the shared report on each call and capture nothing, so the binding holds
    // no pointer to this view.
    Binding<std::string> messageBinding([] { return reporting::UserCrashReport::shared().message; },
                                        [](const std::string& text) { reporting::UserCrashReport::shared().message = text; });
    message_ = new PluvoTextEditor(messageBinding, QStringLiteral("What happened right before the crash?"), false, nullptr, this);
    message_->setObjectName("crashMessage");
    message_->setAccessibleName("Message");
    message_->setFocusProxy(message_->textView());
    message_->setFixedHeight(messageHeight);
    Environment::set(message_, keys::backgroundMaterial, BackgroundMaterialType::translucent);
    layout->addWidget(message_);

    setFixedWidth(crash_report_metrics::width);
    setTabOrder(fromField_, message_->textView());
}

// The zero timer fires once control is back in the event loop; the message editor is its context
// object, so the call is dropped if the editor is destroyed first.
void CrashReportView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once the alert is on screen the message takes the focus, so the user can type at once.
    QTimer::singleShot(0, message_, [editor = message_] { editor->textView()->setFocus(Qt::OtherFocusReason); });
}

const std::string& crashReportAlertTitle() {
    static const std::string title = "Let\u2019s fix that crash!";
    return title;
}

// The application's name is read on the first call only; later calls return the same string, and
// the reference stays valid for the run.
const std::string& crashReportAlertText() {
    static const std::string text =
        "Help us fix the issue that caused " + appName() + " to crash, by describing what happened right before.";
    return text;
}

bool showCrashReportAlert(QWidget* parent) {
    const kn::Alert alert{.message = crashReportAlertTitle(),
                          .informativeText = crashReportAlertText(),
                          .style = AlertStyle::warning,
                          .buttons = {"Send", "Cancel"}};
    // The result is compared with the button's label, so the two "Send" strings must change
    // together.
    return Alerts::run(parent, alert, new CrashReportView) == "Send";
}

void offerCrashFeedback(const CrashEvent& event) {
    // The answer covers the crash event itself: it is sent with "Send" only.
    const bool send = showCrashReportAlert();
    // Comes before the early return because a refusal must reach the reporter as well.
    CrashReporter::shared().settleCrashEvents(send);
    if (!send) return;
    // The event is captured by copy: the caller's reference may no longer be valid when the queue
    // runs this a second later.
    mainQueue().postAfter(std::chrono::seconds(1), [event] { reporting::sendCrashFeedback(event); });
}

}  // namespace kn::ui
