/*
 * Lays out one content widget inside a padding and draws a background with a hover highlight
 * behind it. A box with a parent leaves the painting to a sibling widget stacked below it, which
 * calls back into paintBackground(); a box without one paints itself. event() keeps that sibling
 * in step with the box's parent, position and visibility. Changes of geometry, style or corners go
 * through refreshShape(), which also masks the content, while hover and enabled changes go through
 * animateHighlight(), whose value sets the strength of a second background layer.
 */
#include "app/controls/box.hpp"

#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "app/controls/system_ui.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {

namespace {

// Paints its box's background behind the box, reaching beyond the box's frame where the box asks
// for it. A sibling of the box, stacked right under it, because a widget cannot paint outside its
// own frame.
class BoxBackdrop : public QWidget {
public:
    BoxBackdrop(Box* box, QWidget* parent) : QWidget(parent), box_(box) {
        // The backdrop lets the mouse through and fills nothing by itself, so the parent shows
        // wherever the painted shape leaves gaps.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!box_) return;
        QPainter painter(this);
        box_->paintBackground(painter, QRectF(rect()));
    }

private:
    QPointer<Box> box_;
};

// An untitled group box that stands for the boxes when the style draws its frame.
QGroupBox& untitledGroupBox() {
    static QPointer<QGroupBox> box;
    if (!box) box = new QGroupBox;
    return *box;
}

// How far below the top of its rectangle the style starts an untitled group box frame (room that
// styles keep for a title); measured once per style.
int groupBoxFrameOffset(QStyle* style) {
    // The pointer turns null when the style is destroyed, so a new style at the same address is
    // measured afresh.
    static QPointer<QStyle> measured;
    static int offset = 0;
    if (measured == style) return offset;
    QImage image(40, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QStyleOptionFrame option;
        option.initFrom(&untitledGroupBox());
        option.rect = image.rect();
        option.lineWidth = 1;
        style->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, &untitledGroupBox());
    }
    offset = 0;
    // Walks down the middle column to the first painted pixel: a frame that starts at row 8 gives
    // 8. If the upper 30 rows stay empty, the offset counts as 0.
    for (int y = 0; y < image.height() / 2; ++y) {
        if (qAlpha(image.pixel(image.width() / 2, y)) > 0) break;
        ++offset;
    }
    if (offset >= image.height() / 2) offset = 0;
    measured = style;
    return offset;
}

// The platform's group box frame, filling the rectangle.
void paintSystemGroupBox(QPainter& painter, const QRectF& rect, const QWidget* widget) {
    QStyle* style = widget->style();
    QStyleOptionFrame option;
    option.initFrom(widget);
    // Raises the top by the offset, so that the visible frame begins at the rectangle's own top:
    // with an offset of 8, a rectangle from 0 to 40 is passed as -8 to 40.
    option.rect = rect.toAlignedRect().adjusted(0, -groupBoxFrameOffset(style), 0, 0);
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.features = QStyleOptionFrame::None;
    style->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, &untitledGroupBox());
}

}  // namespace

// The glass generation gives 0, at which paint() skips the outline.
double CustomGroupBoxBackground::lineOpacity(ColorScheme scheme, UIGeneration generation) {
    const double shown = generation == UIGeneration::glass ? 0 : 1;
    return (scheme == ColorScheme::light ? 0.06 : 0.15) * shown;
}

void CustomGroupBoxBackground::paint(QPainter& painter, const QRectF& rect, const QPalette& palette) const {
    // Reads the active group even for a disabled box, whose dimming comes from backgroundOpacity()
    // instead.
    const QColor primary = palette.color(QPalette::Active, QPalette::WindowText);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = primary;
    fill.setAlphaF(float(primary.alphaF() * fillOpacity));
    painter.fillPath(shape_.path(rect), fill);
    const double opacity = lineOpacity(Appearance::colorScheme(palette));
    if (opacity > 0) {
        QColor line = primary;
        line.setAlphaF(float(primary.alphaF() * opacity));
        painter.setPen(QPen(line, lineWidth));
        painter.setBrush(Qt::NoBrush);
        // A stroke lies half on each side of its path, so moving the path inwards by half the line
        // width keeps the outline within the shape.
        painter.drawPath(shape_.inset(lineWidth / 2).path(rect));
    }
    painter.restore();
}

Box::Box(QWidget* content, bool isInteractive, std::optional<double> padding, QWidget* parent)
    : QWidget(parent), content_(content), isInteractive_(isInteractive), padding_(padding.value_or(defaultPadding)) {
    auto* layout = new QVBoxLayout(this);
    const int margin = int(std::lround(padding_));
    layout->setContentsMargins(margin, margin, margin, margin);
    if (content_) layout->addWidget(content_);
    highlight_ = new QVariantAnimation(this);
    highlight_->setEasingCurve(QEasingCurve::OutCubic);
    connect(highlight_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        highlightOpacity_ = value.toDouble();
        if (backdrop_) backdrop_->update();
        update();
    });
    Environment::onChange<BoxStyle>(this, keys::boxStyle, this, [this](const BoxStyle&) { refreshShape(); });
    Environment::onChange<CornerRadiiPreset>(this, keys::boxCornerRadius, this,
                                             [this](const CornerRadiiPreset&) { refreshShape(); });
    placeBackdrop();
}

// The backdrop is a child of the box's parent, not of the box, so it would stay behind when only
// the box is deleted.
Box::~Box() { delete backdrop_.data(); }

BoxStyle Box::style() const { return Environment::get(this, keys::boxStyle); }

CornerRadiiPreset Box::cornerRadius() const { return Environment::get(this, keys::boxCornerRadius); }

// Hover is remembered apart from the enabled state, so a box that is enabled again while still
// hovered lights up without a new enter event.
bool Box::isHighlighted() const { return isInteractive_ && isEnabled() && isHovered_; }

double Box::backgroundOpacity() const { return isInteractive_ && !isEnabled() ? 0.6 : 1; }

// The glass style draws no background, except for a disabled interactive box, which gets the
// system frame at 0.6 opacity.
bool Box::hasBackground() const {
    const BoxStyle look = style();
    return look != BoxStyle::glass || (isInteractive_ && !isEnabled());
}

InsettableShape Box::shape() const {
    const double r = SystemUI::CornerRadius::control();
    if (style() == BoxStyle::standardSystem) return InsettableShape::roundedRectangle(CornerRadii::all(r), layoutDirection());
    const CornerRadiiPreset presets = cornerRadius();
    const auto radius = [r](CornerRadiiPreset::Preset preset) { return corner_radius_preset::radius(preset, r); };
    return InsettableShape::roundedRectangle({radius(presets.topLeading), radius(presets.bottomLeading),
                                              radius(presets.topTrailing), radius(presets.bottomTrailing)},
                                             layoutDirection());
}

// Makes the same choice of radii as shape(), so a change to one belongs in the other too; here
// they are also limited to the box's present size.
CornerRadii Box::drawnRadii() const {
    const double r = SystemUI::CornerRadius::control();
    if (style() == BoxStyle::standardSystem) return CornerRadii::all(r).limited(size());
    const CornerRadiiPreset presets = cornerRadius();
    const auto radius = [r](CornerRadiiPreset::Preset preset) { return corner_radius_preset::radius(preset, r); };
    return CornerRadii{radius(presets.topLeading), radius(presets.bottomLeading), radius(presets.topTrailing),
                       radius(presets.bottomTrailing)}
        .limited(size());
}

// A side reaches out by 1 pixel only when both of its corners are capsules; a single one gives 0.
int Box::leadingOverhang() const {
    const CornerRadiiPreset presets = cornerRadius();
    return presets.topLeading == CornerRadiusPreset::capsule && presets.bottomLeading == CornerRadiusPreset::capsule ? 1 : 0;
}

int Box::trailingOverhang() const {
    const CornerRadiiPreset presets = cornerRadius();
    return presets.topTrailing == CornerRadiusPreset::capsule && presets.bottomTrailing == CornerRadiusPreset::capsule ? 1 : 0;
}

// Uses the parent's coordinates, because the backdrop is a sibling. Leading means left only in a
// left-to-right layout: a leading overhang of 1 with none trailing widens the right edge when the
// layout runs right to left.
QRect Box::backgroundGeometry() const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int left = rtl ? trailingOverhang() : leadingOverhang();
    const int right = rtl ? leadingOverhang() : trailingOverhang();
    return geometry().adjusted(-left, 0, right, 0);
}

void Box::paintBackground(QPainter& painter, const QRectF& rect) const {
    if (!hasBackground()) return;
    const InsettableShape boxShape = shape();
    const bool similar = style() == BoxStyle::standardSimilar;
    const auto layer = [&] {
        if (similar) {
            CustomGroupBoxBackground(boxShape).paint(painter, rect, palette());
        } else {
            paintSystemGroupBox(painter, rect, this);
        }
    };
    painter.save();
    painter.setOpacity(backgroundOpacity());
    layer();
    // The hover highlight of the non-glass looks: the same layer once more.
    if (isInteractive_ && highlightOpacity_ > 0) {
        // The two factors multiply: a disabled box whose highlight is still fading at 0.5 draws
        // this layer at 0.6 × 0.5 = 0.3.
        painter.setOpacity(backgroundOpacity() * highlightOpacity_);
        layer();
    }
    painter.restore();
}

bool Box::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            // The old backdrop belongs to the former parent, and placeBackdrop() makes a new one
            // only when backdrop_ is null.
            delete backdrop_.data();
            placeBackdrop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutDirectionChange:
            refreshShape();
            break;
        case QEvent::Show:
            placeBackdrop();
            if (backdrop_) backdrop_->show();
            break;
        case QEvent::Hide:
            // When an ancestor is hidden, the box still counts as visible to its parent, and the
            // backdrop vanishes and returns with that ancestor. Only hiding the box itself needs
            // this step.
            if (backdrop_ && !isVisibleTo(parentWidget())) backdrop_->hide();
            break;
        case QEvent::EnabledChange:
            animateHighlight();
            if (backdrop_) backdrop_->update();
            break;
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            if (backdrop_) backdrop_->update();
            break;
        default: break;
    }
    return handled;
}

void Box::paintEvent(QPaintEvent*) {
    // A box without a parent has nothing to paint behind it: it paints its background itself.
    if (backdrop_) return;
    QPainter painter(this);
    paintBackground(painter, QRectF(rect()));
}

void Box::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void Box::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void Box::setHovered(bool hovered) {
    if (hovered == isHovered_) return;
    isHovered_ = hovered;
    animateHighlight();
}

void Box::animateHighlight() {
    const double target = isHighlighted() ? 1 : 0;
    highlight_->stop();
    // The highlight comes in quickly and fades out slowly.
    const int duration = Animations::duration(target > highlightOpacity_ ? 250 : 500);
    if (duration <= 0 || target == highlightOpacity_) {
        highlightOpacity_ = target;
        if (backdrop_) backdrop_->update();
        update();
        return;
    }
    highlight_->setDuration(duration);
    // Starting from the present value avoids a jump when the direction turns midway: leaving at
    // 0.4 fades from 0.4 to 0 over the longer time.
    highlight_->setStartValue(highlightOpacity_);
    highlight_->setEndValue(target);
    highlight_->start();
}

void Box::refreshShape() {
    if (backdrop_) {
        backdrop_->setGeometry(backgroundGeometry());
        backdrop_->update();
    }
    update();
    if (!content_) return;
    // Content that reaches into the rounded corners is cut off along the shape.
    const QPainterPath path = shape().path(QRectF(rect()));
    QRegion region(path.toFillPolygon().toPolygon());
    // A mask uses the content's own coordinates: with the content at (10, 10), the box's point
    // (10, 10) becomes (0, 0).
    region.translate(-content_->pos());
    region &= QRegion(content_->rect());
    if (region == QRegion(content_->rect())) {
        content_->clearMask();
    } else {
        content_->setMask(region);
    }
}

void Box::placeBackdrop() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    if (!backdrop_) backdrop_ = new BoxBackdrop(this, parent);
    backdrop_->setGeometry(backgroundGeometry());
    // stackUnder() needs both widgets to share a parent, which the creation above ensures.
    backdrop_->stackUnder(this);
    // A child added to a parent that is already visible stays hidden until it is shown. For a box
    // not visible yet, the Show event does this later.
    if (isVisible()) backdrop_->show();
}

// The new box has no parent and so no backdrop; giving it a parent, for instance through a layout,
// raises the ParentChange that creates one.
Box* box(QWidget* content, bool isInteractive, std::optional<double> padding) {
    return new Box(content, isInteractive, padding);
}

}  // namespace kn::ui
