#pragma once
// The toolbar button of a proof window that pins the window above all other windows: a checkable
// tool button over the window's pinned state, drawn as a pin that fills while pinned and dips for
// a moment (0.15 s) after each change. The state is the window's; the menu command changes the
// same state, and the window applies it.
#include <QToolButton>

#include <chrono>

#include "app/runtime/state.hpp"

namespace kn::shell {

class PinWindowButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr auto bounceDuration = std::chrono::milliseconds(150);
    static constexpr const char* pinHelp = "Pin this window above all other windows.";
    static constexpr const char* unpinHelp = "Unpin this window, so it no longer remains above all other windows.";

    explicit PinWindowButton(ui::State<bool>& windowIsPinned, QWidget* parent = nullptr);

    // True for a moment after the pinned state changed.
    bool justChanged() const { return justChanged_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void setJustChanged(bool value);

    ui::State<bool>& windowIsPinned_;
    bool justChanged_ = false;
};

}  // namespace kn::shell
