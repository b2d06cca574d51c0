#pragma once
// The title bar of editing popovers: a semibold title, a "Done" button (Return) that closes the
// popover, and a divider below; Escape closes the popover too. Its texts and button follow the
// controlSize environment value.
#include <QWidget>

#include <optional>

#include "app/runtime/control_size.hpp"

class QLabel;
class QPushButton;
class QFrame;

namespace kn::ui {

class PopoverHeader : public QWidget {
    Q_OBJECT
public:
    // What the header looks like at a control size.
    struct Metrics {
        double titlePixelSize;       // system font size + 1, semibold
        double donePixelSize;        // + 1 below regular, else the system font size
        ControlSize doneControlSize;  // one size larger below regular
        double rowInset;             // 3 (pulled in) only at regular size without paddingBottom
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };
    static Metrics metrics(ControlSize size, bool hasPaddingBottom);

    explicit PopoverHeader(const QString& title, std::optional<double> paddingBottom = std::nullopt,
                           QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QPushButton* doneButton() const { return done_; }
    // Closes the enclosing popover (or the window) and emits dismissRequested.
    void dismiss();

signals:
    void dismissRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    QLabel* title_;
    QPushButton* done_;
    QFrame* divider_;
    std::optional<double> paddingBottom_;
};

}  // namespace kn::ui
