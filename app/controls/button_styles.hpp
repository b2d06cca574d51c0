#pragma once
// Buttons whose look comes from a style object: the style sizes the button around its label (an
// icon, a text, both, or a label widget), paints it and decides where a press hits it. The button
// keeps the state that the styles read (hovered, pressed) and animates the one value a style
// derives from it (a scale, a fill opacity).
//
//     auto* button = new StyledButton(std::make_shared<SubtleHoverButtonStyle>());
//     button->setIcon(Icons::icon("plus"));
#include <QAbstractButton>
#include <QEasingCurve>
#include <QMarginsF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "app/runtime/control_size.hpp"

class QPainter;
class QVariantAnimation;

namespace kn::ui {

class StyledButton;

// How a change of the button's value is animated.
struct ButtonAnimation {
    int milliseconds = 0;
    QEasingCurve curve;
};

// What changed on a button.
enum class ButtonChange { hover, press };

class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;

    // The room around the label; the button is the label's size plus this.
    virtual QMarginsF labelPadding(const StyledButton& button) const;
    // Whether the label shows its icon alone (the text still names the button).
    virtual bool iconOnly() const { return false; }
    // Paints the button; by default only the label (StyledButton::paintLabel).
    virtual void paint(QPainter& painter, const StyledButton& button) const;
    // Whether a point in the button's coordinates hits it; by default its whole rectangle.
    virtual bool hitTest(const StyledButton& button, QPointF point) const;
    // The value the style derives from the button's state, which the button animates towards.
    virtual double value(const StyledButton& button) const;
    // How the value moves after a change; none jumps to it.
    virtual std::optional<ButtonAnimation> animation(const StyledButton& button, ButtonChange change) const;
    // Told when the button is pressed or released (before it repaints).
    virtual void pressedChanged(StyledButton& button, bool pressed) const;
};

class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StyledButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent = nullptr);
    ~StyledButton() override;

    const ButtonStyle& buttonStyle() const { return *style_; }
    void setButtonStyle(std::shared_ptr<const ButtonStyle> style);

    // A widget shown as the label instead of the icon and text (the button takes it over; clicks
    // pass through it to the button).
    void setLabelWidget(QWidget* label);
    QWidget* labelWidget() const { return label_.data(); }
    // A label of the size that the function paints (into the label's rectangle, scaled with it)
    // instead of the icon and text; the text still names the button.
    using LabelPainter = std::function<void(QPainter&, const QRectF&, const StyledButton&)>;
    void setLabelPainter(QSizeF size, LabelPainter painter);

    // Whether the pointer is over the button (only while it is enabled).
    bool isHovered() const { return hovered_; }
    // The style's value as shown now (the animated one while an animation runs).
    double shownValue() const { return shown_; }
    // The size of the label alone.
    QSizeF labelSize() const;
    // The label's rectangle inside the padding.
    QRectF labelRect() const;
    // Paints the icon and text (not a label widget, which paints itself) into the rectangle.
    void paintLabel(QPainter& painter, const QRectF& rect) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);
    void refreshValue(ButtonChange change);
    void placeLabel();

    std::shared_ptr<const ButtonStyle> style_;
    QPointer<QWidget> label_;
    LabelPainter labelPainter_;
    QSizeF labelPainterSize_;
    QVariantAnimation* animation_ = nullptr;
    bool hovered_ = false;
    bool wasDown_ = false;
    double shown_ = 0;
};

// No background or border: the label grows to 1.14 under the pointer and shrinks to 0.94 while
// pressed, with springy animations; only the circle inscribed in the button hits it.
class PlainBouncyButtonStyle : public ButtonStyle {
public:
    static constexpr double hoveredScale = 1.14;
    static constexpr double pressedScale = 0.94;

    void paint(QPainter& painter, const StyledButton& button) const override;
    bool hitTest(const StyledButton& button, QPointF point) const override;
    // The scale: pressed wins over hovered.
    double value(const StyledButton& button) const override;
    std::optional<ButtonAnimation> animation(const StyledButton& button, ButtonChange change) const override;
    static double scale(bool pressed, bool hovered);
};

// The round buttons of a document window's toolbar. In the look this application draws, a button
// shows its icon alone, with no frame, background or hover of its own; while it is pressed the
// environment value isPressed is true for its label, which may draw its own pressed look. (The
// glass look of newer systems, which also reads toggleIsOn, is not drawn here.)
class GlassToolbarButtonStyle : public ButtonStyle {
public:
    bool iconOnly() const override { return true; }
    void pressedChanged(StyledButton& button, bool pressed) const override;
};

// A faint rounded fill of the foreground colour while the pointer is over the button (0.05) or it
// is pressed (0.08), around a padded label.
class SubtleHoverButtonStyle : public ButtonStyle {
public:
    struct Metrics {
        double horizontalPadding;  // leading and trailing
        double verticalPadding;    // top and bottom
        double cornerRadius;       // 10000 for the capsule: fully round ends at any height
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };
    static Metrics metrics(ControlSize size, bool useCapsuleShape);
    static constexpr double hoveredOpacity = 0.05;
    static constexpr double pressedOpacity = 0.08;

    // The capsule shape belongs to the glass look; this application draws rounded rectangles.
    explicit SubtleHoverButtonStyle(bool useCapsuleShape = isMacOS26()) : useCapsuleShape_(useCapsuleShape) {}

    QMarginsF labelPadding(const StyledButton& button) const override;
    void paint(QPainter& painter, const StyledButton& button) const override;
    // The fill opacity.
    double value(const StyledButton& button) const override;
    std::optional<ButtonAnimation> animation(const StyledButton& button, ButtonChange change) const override;
    static double fillOpacity(bool pressed, bool hovered);

private:
    bool useCapsuleShape_;
};

// A rectangle's corner radius no larger than half its shorter side (a capsule for large radii).
double clampedCornerRadius(const QRectF& rect, double radius);

}  // namespace kn::ui
