#pragma once
// The alert that tells which project styles an export could not turn into font binaries: the
// message's title, its subtitle as the informative text and one "OK", with one block per failed
// style below (its name, what went wrong, and the font editor's report in a small scrolling box
// whose Copy button shows while the pointer is over it). The export's thread waits until the
// alert is closed.
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "app/export/failed_font_export_message.hpp"
#include "app/foundation/alert.hpp"
#include "app/export/font_export_process.hpp"

class QPlainTextEdit;
class QPushButton;

namespace kn {

// The report box of one detail.
class DetailReport : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxHeight = 80;
    static constexpr double fontSize = 12;

    explicit DetailReport(QString report, QWidget* parent = nullptr);
    const QString& report() const { return report_; }
    bool isHovered() const { return hovered_; }
    QPlainTextEdit* text() const { return text_; }
    QPushButton* copyButton() const { return copy_; }
    // Replaces the clipboard's content with the report as plain text.
    void copy() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);
    void placeCopy();
    void styleCopyButton();

    QString report_;
    bool hovered_ = false;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* copy_ = nullptr;
};

// One block per detail, in the message's order, 280 wide.
class FailedFontExportDetailsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 280;
    static constexpr int blockSpacing = 20;
    static constexpr int verticalPadding = 7;

    explicit FailedFontExportDetailsView(const std::vector<FailedFontExportMessage::Detail>& details,
                                         QWidget* parent = nullptr);
};

namespace failed_font_export_alert {
// The alert of the message (critical, one "OK").
Alert alertOf(const FailedFontExportMessage& message);
// Main queue: shows the message's alert on the window and returns at once; `closed` runs when the
// user has closed it.
void open(const FailedFontExportMessage& message, QWidget* window, std::function<void()> closed);
// Installs the presenter of the export's failed font exports: from the export's thread it shows the
// alert on the main queue and waits until it is closed.
void install();
}  // namespace failed_font_export_alert

}  // namespace kn
