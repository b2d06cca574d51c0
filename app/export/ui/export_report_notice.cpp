/*
 * Turns the report that ExportReports holds for one proof into a coloured notice. The store stays
 * the one holder of the report: refresh() reads it again whenever the observer names this proof,
 * swaps the notice if the colour differs, fills it and shows or hides the widget. fitText() breaks
 * the summary to the width at hand and runs after both a refresh and a resize, which is why
 * summary_ keeps the text unbroken.
 */
#include "app/export/ui/export_report_notice.hpp"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <QToolButton>
#include <QVariantMap>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/notice.hpp"
#include "app/export/export_report.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace {
constexpr const char* detailsTitle = "Details";
constexpr const char* showKeptTitle = "Show in Folder";
// Keeps a notice with a summary wide enough to read when the layout gets narrow.
constexpr int minimumNoticeWidth = 120;
}  // namespace

ExportReportNotice::ExportReportNotice(const Uuid& proofID, QWidget* parent) : QWidget(parent), proofID_(proofID) {
    setObjectName(QStringLiteral("exportReport"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    // An empty first notice, so that refresh() can compare colours and clear the label without
    // asking whether notice_ is null.
    notice_ = makeNotice(QString(), {});
    row->addWidget(notice_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);

    dismiss_ = new QToolButton(this);
    dismiss_->setObjectName(QStringLiteral("exportNoticeDismiss"));
    dismiss_->setAutoRaise(true);
    dismiss_->setIcon(ui::Icons::icon("xmark.circle.fill", palette().color(QPalette::PlaceholderText)));
    dismiss_->setText(tr("Dismiss"));
    dismiss_->setAccessibleName(tr("Dismiss"));
    dismiss_->setToolTip(tr("Dismiss"));
    // Only the store is told; the widget's own fields are changed in refresh() alone.
    connect(dismiss_, &QToolButton::clicked, this, [this] { ExportReports::shared().dismiss(proofID_); });
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);

    // The store calls for the reports of all proofs, so the ID is compared. The guarded pointer
    // covers a call that comes after the widget is gone.
    QPointer<ExportReportNotice> self(this);
    observer_ = ExportReports::shared().observe([self](const Uuid& proof) {
        if (self && proof == self->proofID_) self->refresh();
    });
    refresh();
}

// Makes the first notice and each replacement alike: the same object name, role and Details
// button. refresh() finds the button again by that object name.
ui::Notice* ExportReportNotice::makeNotice(const QString& text, const ui::NoticeOptions& options) {
    auto* notice = new ui::Notice(text, options, this);
    notice->setObjectName(QStringLiteral("exportNotice"));
    notice->setProperty("knRole", QStringLiteral("label"));
    // A screen reader speaks a notification as it shows, as it speaks an alert.
    ui::accessibility::setRole(notice, QAccessible::Notification);
    QPushButton* details = notice->setTrailingButton(tr(detailsTitle));
    details->setObjectName(QStringLiteral("exportNoticeDetails"));
    details->setAccessibleName(tr(detailsTitle));
    connect(details, &QPushButton::clicked, this, &ExportReportNotice::showDetails);
    return notice;
}

ExportReportNotice::~ExportReportNotice() { ExportReports::shared().removeObserver(observer_); }

// Read from the store and not from the label, whose text has been broken into lines.
QString ExportReportNotice::text() const {
    const ExportReport* report = ExportReports::shared().report(proofID_);
    return report ? QString::fromStdString(report->summary) : QString();
}

void ExportReportNotice::refresh() {
    const ExportReport* report = ExportReports::shared().report(proofID_);
    if (!report) {
        notice_->setProperty("knValue", QVariant());
        notice_->label()->clear();
        summary_.clear();
        // Forgetting the spoken text lets the same summary be announced again when a later export
        // ends the same way.
        spoken_.clear();
        hide();
        emit changed();
        return;
    }
    const QString summary = QString::fromStdString(report->summary);
    const bool failed = report->kind == ExportReport::Kind::failed;
    // The colours come with a new notice; the text and button are kept.
    ui::NoticeOptions options;
    options.color = failed ? ui::StandardColor::red : ui::StandardColor::orange;
    options.opacity = 0.14;
    // A change from failed (red) to cancelled (orange) needs a new notice, while one from
    // cancelled to savedElsewhere stays orange and keeps the widget.
    if (!(notice_->options().color == options.color)) {
        auto* replacement = makeNotice(summary, options);
        // replaceWidget() hands back the layout item of the old notice, which the caller must
        // delete. The old widget is not deleted with it and goes on the next line.
        delete layout()->replaceWidget(notice_, replacement);
        // Has to come before the Tab order is mended: the old Details button goes with its notice,
        // so the widget before dismiss_ in the chain is then the one that stood before that
        // button.
        delete notice_;
        notice_ = replacement;
        // A new widget joins the end of its window's Tab order: "Details" takes the old one's
        // place, before the dismiss button.
        if (auto* details = notice_->findChild<QPushButton*>(QStringLiteral("exportNoticeDetails"))) {
            QWidget::setTabOrder(dismiss_->previousInFocusChain(), details);
        }
    }
    // Set before fitText(), which wraps this field and not the report.
    summary_ = summary;
    notice_->setMinimumWidth(minimumNoticeWidth);
    fitText();
    notice_->setToolTip(summary);
    ui::accessibility::setName(notice_, summary);
    notice_->updateGeometry();
    QVariantList details;
    for (const auto& line : report->details) details.push_back(QString::fromStdString(line));
    QVariantList kept;
    for (const auto& file : report->keptFiles) kept.push_back(QString::fromStdString(file.string()));
    // A kind that is none of the three named ones is published as leftOut.
    const QString kind = failed ? QStringLiteral("failed")
                         : report->kind == ExportReport::Kind::savedElsewhere ? QStringLiteral("savedElsewhere")
                         : report->kind == ExportReport::Kind::cancelled      ? QStringLiteral("cancelled")
                                                                              : QStringLiteral("leftOut");
    notice_->setProperty("knValue", QVariantMap{{QStringLiteral("kind"), kind},
                                                {QStringLiteral("text"), summary},
                                                {QStringLiteral("details"), details},
                                                {QStringLiteral("keptFiles"), kept}});
    // Comes before the announcement, which asks isVisible(). A refresh with an unchanged summary
    // stays silent, as spoken_ already holds it.
    show();
    // Said by a screen reader at once, also when a new outcome replaces the one shown.
    if (QAccessible::isActive() && isVisible() && summary != spoken_) {
        QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    spoken_ = summary;
    emit changed();
}

void ExportReportNotice::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitText();
}

void ExportReportNotice::fitText() {
    // The label gets what the dismiss button and the gap leave over. With a width of 300 and a
    // button 24 wide, labelRoom() is asked about 300 - 24 - 4 = 272. The lower bound of 40 keeps
    // the wrapping width usable while the widget is still very narrow.
    const int room = notice_->labelRoom(width() - dismiss_->sizeHint().width() - layout()->spacing());
    notice_->label()->setText(ui::wrappedText(summary_, notice_->label()->font(), std::max(room, 40)));
    notice_->updateGeometry();
    notice_->update();
}

void ExportReportNotice::showDetails() {
    // Fetched anew on each click, since no pointer to a report is kept between calls; without a
    // report no alert opens.
    const ExportReport* report = ExportReports::shared().report(proofID_);
    if (!report) return;
    std::string text;
    // The line break goes before every line but the first, so "a" and "b" give two lines with no
    // empty one at either end.
    for (const auto& line : report->details) text += (text.empty() ? "" : "\n") + line;
    kn::Alert alert{report->detailsTitle(), text,
                    report->kind == ExportReport::Kind::failed ? AlertStyle::warning : AlertStyle::informational,
                    {}};
    // Copied, because the alert's callback may run after the report has been replaced or
    // dismissed.
    const auto kept = report->keptFiles;
    if (!kept.empty()) alert.buttons = {"OK", showKeptTitle};
    // The callback knows the button by its title, so the title offered and the one compared must
    // stay the same constant.
    ui::Alerts::open(window(), alert, [kept](const std::string& button) {
        if (button == showKeptTitle) ui::revealInFileManager(kept);
    });
}

}  // namespace kn
