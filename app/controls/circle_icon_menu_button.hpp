#pragma once
// A small round button that shows only an icon and opens a pop-up menu: a filled circle (or, on
// request, a small rounded rectangle). Presses up to extraHitAreaPadding outside the visible shape
// open the menu too, while the button takes only the shape's size in its layout (the larger hit
// area lies over its surroundings).
#include <QIcon>
#include <QSizeF>
#include <QToolButton>

#include "app/controls/menu_button.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"

namespace kn::ui {

// A colour of the foreground hierarchy at an opacity (multiplied into the level's own).
struct HierarchicalColor {
    ForegroundLevel level = ForegroundLevel::primary;
    double opacity = 1;
    QColor resolved(const QPalette& palette) const;
    friend bool operator==(const HierarchicalColor&, const HierarchicalColor&) = default;
};

// The size of the application's round buttons: 21 × 21 (glass: 24 × 24).
QSizeF circleButtonSize(UIGeneration generation = currentGeneration());
// Their fill: the secondary colour at 0.15 (glass: 0.19).
HierarchicalColor circleButtonBackground(UIGeneration generation = currentGeneration());

class CircleIconMenuButton : public QToolButton {
    Q_OBJECT
public:
    // title names the button (it is not drawn); rectBeforeTahoe draws a 24 × 20 rounded rectangle
    // (radius 6) instead of the circle.
    CircleIconMenuButton(const QString& title, MenuBuilder content, const QIcon& icon, bool rectBeforeTahoe,
                         HierarchicalColor buttonBackground, double extraHitAreaPadding, QWidget* parent = nullptr);

    // Draws the named symbol (Icons) in the palette's text colour instead of the icon, so that it
    // follows the scheme.
    void setSymbol(const QString& name);

    QString title() const { return text(); }
    bool rectBeforeTahoe() const { return rectBeforeTahoe_; }
    HierarchicalColor buttonBackground() const { return background_; }
    double extraHitAreaPadding() const { return padding_; }
    // Whether the pointer is over the button (its hit area).
    bool isHovered() const { return hovered_; }

    // The visible shape's size w × h: 24 × 20 for the rectangle, else circleButtonSize.
    QSizeF buttonSize() const;
    // The visible shape in the button's coordinates (centred in its hit area).
    QRectF shapeRect() const;
    // The hit area in whole pixels around the shape on every side (at most 127).
    int hitPadding() const;

    // The hit area: the shape grown by the padding; layouts take the shape's size alone.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool rectBeforeTahoe_;
    HierarchicalColor background_;
    double padding_;
    QString symbol_;
    bool hovered_ = false;
};

}  // namespace kn::ui
