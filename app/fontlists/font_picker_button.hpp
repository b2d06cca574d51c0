#pragma once
// The proof window's font picker button: its face names the fonts that the proof uses (or invites
// the user to choose one) and warns of font sources that cannot be found; a click opens the
// proof's font list in a popover at its trailing edge. The shell places it in the core controls'
// fonts row, wrapped in an interactive box without padding.
#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

#include "app/fontlists/font_picker.hpp"
#include "app/fontlists/models/font_picker_face.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/popover.hpp"

class QLabel;

namespace kn {

class FontPickerButton : public QAbstractButton {
    Q_OBJECT
public:
    // `fontsInUseDescription` summarises the fonts the proof uses when the face is drawn.
    FontPickerButton(ui::Binding<ProofFontCollection> fonts, ui::Binding<bool> multiplePDFs,
                     ui::Binding<bool> fontPickerIsVisible,
                     std::function<ProofFont::SmartDescription()> fontsInUseDescription, double labelFontSize,
                     FontListServices services, QWidget* parent = nullptr);

    // The face as last drawn.
    const font_picker_button::Face& face() const { return face_; }
    // The visible height of the screen of the button's window; none without a window or screen.
    std::optional<double> screenVisibleHeight() const;
    double initialPopoverHeight() const;
    // The open popover, while it is shown.
    ui::Popover* popover() const { return popover_.data(); }

    QSize sizeHint() const override;

    // The height of the button's label and hit area.
    static constexpr int height = 36;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void followVisibility();
    // Opens the popover once the button's window is shown and active: a popover opened before
    // would close at once, and write false into the flag.
    void openWhenWindowIsReady();
    void openPopover();

    ui::Binding<ProofFontCollection> fonts_;
    ui::Binding<bool> multiplePDFs_;
    ui::Binding<bool> fontPickerIsVisible_;
    std::function<ProofFont::SmartDescription()> fontsInUseDescription_;
    double labelFontSize_ = 12;
    FontListServices services_;
    font_picker_button::Face face_;
    QPointer<ui::Popover> popover_;
    QPointer<QWidget> awaitedWindow_;

    QLabel* warning_ = nullptr;
    QLabel* invitationMark_ = nullptr;
    QLabel* invitation_ = nullptr;
    QLabel* firstLine_ = nullptr;
    QLabel* secondLine_ = nullptr;
    QLabel* disclosure_ = nullptr;
};

}  // namespace kn
