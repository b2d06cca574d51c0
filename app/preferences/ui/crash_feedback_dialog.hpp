#pragma once
// The question after a crash of the previous run: a warning alert "Let’s fix that crash!" whose
// accessory is a small form (CrashReportView): a read-only "To:" field that shows the
// application's name as a chip, an optional "From:" e-mail field and the message editor, which has
// the focus when the alert opens. "Send" waits one second and then sends the feedback and its
// signal (reporting::sendCrashFeedback); "Cancel" sends nothing. The answer settles the crash
// events that the reporter holds back: they go with "Send" and are dropped with "Cancel". What the user typed is kept in
// UserCrashReport::shared() for the run.
#include <QLineEdit>
#include <QWidget>

#include "app/preferences/crash_reporter.hpp"

namespace kn::ui {

class PluvoTextEditor;

// The fixed measures of the form.
namespace crash_report_metrics {
inline constexpr int width = 320;
inline constexpr int dividerBottomPadding = 8;
inline constexpr int formLeadingPadding = 2;
inline constexpr int chipHorizontalPadding = 6;
inline constexpr double chipCornerRadius = 4;
inline constexpr double chipFillOpacity = 0.3;
inline constexpr int messageHeight = 130;
}  // namespace crash_report_metrics

class CrashReportView : public QWidget {
    Q_OBJECT
public:
    explicit CrashReportView(QWidget* parent = nullptr);

    QLineEdit* toField() const { return toField_; }
    QLineEdit* fromField() const { return fromField_; }
    PluvoTextEditor* messageEditor() const { return message_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* toField_;
    QLineEdit* fromField_;
    PluvoTextEditor* message_;
};

// "Let’s fix that crash!", "Help us fix the issue that caused <name> to crash, by describing what
// happened right before." (made once).
const std::string& crashReportAlertTitle();
const std::string& crashReportAlertText();

// Shows the alert modally; true when the user chose "Send".
bool showCrashReportAlert(QWidget* parent = nullptr);

// The flow of the crashed-last-run callback, on the main queue: the alert, then after "Send" one
// second's wait on the main queue and the feedback.
void offerCrashFeedback(const CrashEvent& event);

}  // namespace kn::ui
