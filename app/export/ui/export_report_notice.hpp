#pragma once
// The word of a proof window on the last export of its proof, under the export button: a red
// notice when the export failed, an orange one when the PDF leaves something out, with "Details"
// (every fact, and the place of a PDF kept outside the export folder) and a button that dismisses
// it. Hidden while the proof has no report (ExportReports). A long summary takes several lines.
#include <QWidget>

#include "platform/native/core/uuid.hpp"

class QToolButton;

namespace kn {

struct ExportReport;

namespace ui {
class Notice;
struct NoticeOptions;
}

class ExportReportNotice : public QWidget {
    Q_OBJECT
public:
    explicit ExportReportNotice(const Uuid& proofID, QWidget* parent = nullptr);
    ~ExportReportNotice() override;

    // The summary shown; empty while hidden.
    QString text() const;
    ui::Notice* notice() const { return notice_; }
    // Opens the details alert.
    void showDetails();

signals:
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // A notice of the colours with its "Details" button.
    ui::Notice* makeNotice(const QString& text, const ui::NoticeOptions& options);
    // The summary broken into lines to the room the notice has.
    void fitText();

    Uuid proofID_;
    int observer_ = 0;
    QString spoken_;  // the outcome a screen reader was told of
    ui::Notice* notice_ = nullptr;
    QToolButton* dismiss_ = nullptr;
    QString summary_;
};

}  // namespace kn
