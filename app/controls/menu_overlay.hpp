#pragma once
// Turns any view into the label of a pop-up menu: the label stays as it is and lets presses
// through to the menu button under it, which is exactly as large as the padded label, so a press
// anywhere on the label opens the menu. The style chooses what the button draws behind the label:
// the platform's menu button (standard), nothing (hidden) or a group box (groupBox); a menu
// indicator sits in the trailing room unless the menuIndicatorVisibility environment value hides
// it. The paddings follow the controlSize environment value.
#include <QMarginsF>
#include <QPointer>
#include <QToolButton>

#include "app/controls/menu_button.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment_keys.hpp"

class QHBoxLayout;

namespace kn::ui {

enum class CustomMenuButtonStyle { standard, hidden, groupBox };

class MenuOverlay : public QToolButton {
    Q_OBJECT
public:
    // The trailing room for the indicator: by control size for standard (11, 14, 18, 26, 26, other
    // 18), always 13 for the other styles.
    static double indicatorRoom(CustomMenuButtonStyle style, ControlSize size);
    // The label's leading and trailing padding (top and bottom are 0).
    static QMarginsF labelPadding(CustomMenuButtonStyle style, ControlSize size, Visibility indicator, bool addLabelPadding);

    // The overlay takes the label over.
    MenuOverlay(QWidget* label, CustomMenuButtonStyle style, bool addLabelPadding, MenuBuilder menuItems,
                QWidget* parent = nullptr);

    QWidget* label() const { return label_.data(); }
    CustomMenuButtonStyle menuStyle() const { return style_; }
    bool addsLabelPadding() const { return addLabelPadding_; }
    QMarginsF currentLabelPadding() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    QPointer<QWidget> label_;
    QHBoxLayout* row_;
    CustomMenuButtonStyle style_;
    bool addLabelPadding_;
};

}  // namespace kn::ui
