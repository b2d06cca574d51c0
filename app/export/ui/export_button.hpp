#pragma once
// The large export button at the top of a proof window's core controls. It shows the state of
// the application's export as the core controls work it out (a symbol or the spinner and a text),
// explains itself in its tool tip, is enabled only while an export of the proof can start, and
// shows a Cancel button over its bottom while the pointer is over it and fonts are being exported.
// It holds no export logic: the state, the reason why the proof cannot be exported and the two
// actions come from outside.
#include <QPushButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/controls/accent_contrast_detector.hpp"
#include "app/export/export_controls.hpp"

class QLabel;

namespace kn::ui {
class IndeterminateSpinner;
}

namespace kn {

class ExportButton : public QWidget {
    Q_OBJECT
public:
    ExportButton(std::function<void()> runExport, std::function<void()> cancelExport, QWidget* parent = nullptr);

    void setState(const ExportState& state, const std::optional<CannotGenerateReason>& reason);
    // The word on the proof's last export that the controls show under the button (empty: none);
    // it is part of the button's value for checks and screen readers.
    void setNotice(const QString& notice);
    const QString& notice() const { return notice_; }
    const ExportState& state() const { return state_; }
    const std::optional<CannotGenerateReason>& cannotExportReason() const { return reason_; }
    bool isHovered() const { return hovered_; }
    bool canStart() const;
    bool showsCancel() const;

    // The prominent button that starts an export ("exportButton") and the Cancel button over it.
    QPushButton* button() const { return button_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The symbol name shown before the text; empty while the spinner turns.
    QString symbolName() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void setHovered(bool hovered);
    void placeCancel();

    std::function<void()> runExport_;
    std::function<void()> cancelExport_;
    ExportState state_;
    std::optional<CannotGenerateReason> reason_;
    bool hovered_ = false;
    QString notice_;

    ui::AccentContrastDetector* contrast_ = nullptr;
    QPushButton* button_ = nullptr;
    QLabel* icon_ = nullptr;
    ui::IndeterminateSpinner* spinner_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // While an export runs the button is disabled and Qt hands its keyboard focus on (to the
    // widget kept here); as the button is enabled again the focus comes back, unless the user
    // moved it on meanwhile.
    bool focusReturns_ = false;
    QPointer<QWidget> focusWentTo_;
    ui::ColorContrastContext context_;
};

}  // namespace kn
