/*
 * Lays out and paints a tinted message box with a plain-text label and an optional button. Sizes
 * are not stored: metrics() works them out afresh from the options, the effective control size and
 * whether a button exists, and measuring, placing and painting all start from it. A change of
 * control size, palette, layout direction or button goes through refresh(), which sets font and
 * colours before it places the children. Label and button share a text baseline, which row()
 * computes for both sizeHint() and placeChildren().
 */
#include "app/controls/notice.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/controls/system_ui.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

namespace {

// Halves go away from zero, so 4.5 gives 5. Each padding is rounded by itself before it is added,
// in sizeHint, labelRoom and placeChildren alike; rounding a sum instead could put them a pixel
// apart.
int wholePixels(double value) { return int(std::lround(value)); }

// The notice's trailing button: filled with the notice's tint, white text.
class NoticeButton : public QPushButton {
public:
    NoticeButton(const QString& title, Notice* notice) : QPushButton(title, notice), notice_(notice) {
        setCursor(Qt::ArrowCursor);
        setAccessibleName(title);
    }

    // The text baseline from the top.
    int baseline() const {
        // Centres the text line in the hinted height, not the actual one; placeChildren gives the
        // button exactly that height, so painting and row alignment agree. With a hint of 20, a
        // line height of 14 and an ascent of 11 the baseline is 3 + 11 = 14.
        const QFontMetrics metrics(font());
        return (sizeHint().height() - metrics.height()) / 2 + metrics.ascent();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const ControlSize size = notice_->effectiveControlSize();
        const int padding = wholePixels(SystemUI::Padding::Horizontal::control(size));
        // A large font may outgrow the control height; the button then grows to keep two pixels
        // beyond the text line.
        const int height = std::max(wholePixels(SystemUI::Height::control(size)), metrics.height() + 2);
        return {metrics.horizontalAdvance(text()) + 2 * padding, height};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = notice_->backgroundColor().resolved(notice_);
        if (isDown()) fill = fill.darker(120);
        // Stays in force for the rest of the painting, so the text and any focus ring fade along
        // with the fill.
        if (!isEnabled()) painter.setOpacity(0.5);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = std::min(SystemUI::CornerRadius::control(), frame.height() / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, radius, radius);
        if (hasFocus()) {
            QColor ring = Appearance::accentColor(this);
            ring.setAlphaF(0.6f);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            // The frame is now inset by one pixel in all, so the outer half of the two-pixel pen
            // ends at the widget's edge and is not clipped.
            painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        painter.setPen(Qt::white);
        const QFontMetrics metrics(font());
        painter.drawText(QPointF((width() - metrics.horizontalAdvance(text())) / 2.0, baseline()), text());
    }

private:
    Notice* notice_;
};

}  // namespace

NoticeMetrics NoticeMetrics::make(ControlSize size, std::optional<QSizeF> customPadding,
                                  std::optional<double> customRadius, bool hasTrailingButton, UIGeneration generation) {
    // For a regular size in the glass generation with a button and nothing custom, x is 3, the
    // padding 9 by 4, the spacing round(7.2) = 7 and the trailing padding 3. A custom radius turns
    // the capsule off and so also takes the extra 3 from the default padding.
    NoticeMetrics metrics;
    metrics.usesCapsule = !customRadius && generation == UIGeneration::glass;
    if (customPadding) {
        metrics.contentPadding = *customPadding;
    } else {
        const double x = metrics.usesCapsule ? 3 : 0;
        if (size <= ControlSize::mini) {
            metrics.contentPadding = {x + 4, 2};
        } else if (size == ControlSize::small) {
            metrics.contentPadding = {x + 6, 3};
        } else if (size == ControlSize::regular) {
            metrics.contentPadding = {x + 6, 4};
        } else {
            metrics.contentPadding = {x + 8, 5};
        }
    }
    if (customRadius) {
        metrics.cornerRadius = *customRadius;
    } else {
        metrics.cornerRadius = size <= ControlSize::small ? 4 : size == ControlSize::regular ? 6 : 8;
    }
    metrics.spacing = std::round(0.8 * metrics.contentPadding.width());
    metrics.trailingPadding = hasTrailingButton ? 3 : metrics.contentPadding.width();
    if (size < ControlSize::regular) metrics.fontSize = text_style::pointSize(TextStyle::caption2);
    return metrics;
}

Notice::Notice(const QString& text, NoticeOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), textColor_(options_.color), background_(options_.color) {
    // An explicit background leaves the text in the options' colour. Without one, red changes only
    // the text; the tint stays the plain red set in the initialiser list.
    if (options_.background) {
        background_ = *options_.background;
    } else if (options_.color.standard() == StandardColor::red) {
        textColor_ = NamedColor::redText;
    }
    label_ = new QLabel(text, this);
    // Markup in the message is shown literally.
    label_->setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The new value is ignored because refresh reads the size again, which lets customControlSize
    // keep its precedence.
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { refresh(); });
    refresh();
}

QPushButton* Notice::setTrailingButton(const QString& title) {
    // Pointers returned by an earlier call dangle from here on. The QPointer turns null by itself,
    // also when the button is deleted elsewhere, and the metrics then count no button.
    delete button_.data();
    button_ = new NoticeButton(title, this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button_->show();
    refresh();
    return button_;
}

ControlSize Notice::effectiveControlSize() const {
    return options_.customControlSize.value_or(Environment::get(this, keys::controlSize));
}

QString wrappedText(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A line takes words until the next would overflow. The test for an empty line lets a
            // word that is too wide stand alone instead of pushing out a blank line first.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        lines.push_back(line);
    }
    return lines.join(QLatin1Char('\n'));
}

int Notice::labelRoom(int width) const {
    const NoticeMetrics m = metrics();
    // With width 300, paddings 9 and 3, spacing 7 and a button 50 wide, 231 remain. The result can
    // be negative in a narrow notice; placeChildren clamps its own label width to 0.
    int room = width - wholePixels(m.contentPadding.width()) - wholePixels(m.trailingPadding);
    if (button_) room -= button_->sizeHint().width() + wholePixels(m.spacing);
    return room;
}

NoticeMetrics Notice::metrics() const {
    return NoticeMetrics::make(effectiveControlSize(), options_.customPadding, options_.customRadius, button_ != nullptr);
}

Notice::Row Notice::row() const {
    Row row;
    row.label = label_->sizeHint();
    const int labelBaseline = label_->contentsMargins().top() + QFontMetrics(label_->font()).ascent();
    // The cast holds because setTrailingButton is the one place that assigns button_.
    if (auto* button = static_cast<NoticeButton*>(button_.data())) {
        row.button = button->sizeHint();
        const int buttonBaseline = button->baseline();
        // At most one offset is above zero: the item with the higher baseline moves down.
        // Baselines of 11 for the label and 14 for the button give labelTop 3 and buttonTop 0.
        row.labelTop = std::max(0, buttonBaseline - labelBaseline);
        row.buttonTop = std::max(0, labelBaseline - buttonBaseline);
    }
    row.height = std::max(row.labelTop + row.label.height(), row.buttonTop + row.button.height());
    return row;
}

QSize Notice::sizeHint() const {
    const NoticeMetrics m = metrics();
    const Row r = row();
    int width = wholePixels(m.contentPadding.width()) + r.label.width() + wholePixels(m.trailingPadding);
    if (button_) width += wholePixels(m.spacing) + r.button.width();
    return {width, r.height + 2 * wholePixels(m.contentPadding.height())};
}

QSize Notice::minimumSizeHint() const { return sizeHint(); }

void Notice::placeChildren() {
    const NoticeMetrics m = metrics();
    const Row r = row();
    // Height beyond the hint is split evenly above and below; a notice that is too low keeps its
    // top padding.
    const int top = wholePixels(m.contentPadding.height()) + std::max(0, (height() - sizeHint().height()) / 2);
    const int leading = wholePixels(m.contentPadding.width());
    const int trailing = wholePixels(m.trailingPadding);
    int labelWidth = width() - leading - trailing;
    if (button_) labelWidth -= wholePixels(m.spacing) + r.button.width();
    const QRect labelRect(leading, top + r.labelTop, std::max(0, labelWidth), r.label.height());
    // Rectangles are computed for left to right, and visualRect mirrors them in a right-to-left
    // layout.
    label_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), labelRect));
    if (button_) {
        const QRect buttonRect(width() - trailing - r.button.width(), top + r.buttonTop, r.button.width(), r.button.height());
        button_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), buttonRect));
    }
}

void Notice::refresh() {
    const NoticeMetrics m = metrics();
    if (m.fontSize) {
        QFont small;
        small.setPixelSize(wholePixels(*m.fontSize));
        setFont(small);
    } else {
        // A default font drops the small size set earlier, so the notice inherits its font again.
        setFont(QFont());
    }
    QPalette labelPalette = label_->palette();
    const QColor text = textColor_.resolved(this);
    // The disabled group is left alone, so a disabled label keeps its own palette colour.
    for (auto group : {QPalette::Active, QPalette::Inactive}) labelPalette.setColor(group, QPalette::WindowText, text);
    label_->setPalette(labelPalette);

    setProperty("knValue", QVariantMap{
                               {QStringLiteral("controlSize"), QString::fromUtf8(control_size::caseName(effectiveControlSize()).data())},
                               {QStringLiteral("padding"), QVariantList{m.contentPadding.width(), m.contentPadding.height()}},
                               {QStringLiteral("cornerRadius"), m.cornerRadius},
                               {QStringLiteral("spacing"), m.spacing},
                               {QStringLiteral("trailingPadding"), m.trailingPadding},
                               {QStringLiteral("fontSize"), m.fontSize ? QVariant(*m.fontSize) : QVariant::fromValue(nullptr)},
                               {QStringLiteral("textColor"), text.name()},
                           });
    updateGeometry();
    // Needed even after updateGeometry: if the notice keeps its size, no resize event comes to
    // place the children.
    placeChildren();
    update();
}

bool Notice::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::LayoutDirectionChange: refresh(); break;
        // Only the layout is redone here, since refresh sets the font itself and would be entered
        // again from its own change.
        case QEvent::FontChange:
            updateGeometry();
            placeChildren();
            break;
        default: break;
    }
    return handled;
}

void Notice::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void Notice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const NoticeMetrics m = metrics();
    const QRectF frame(rect());
    // The cap at half the shorter side keeps corners from overlapping: radius 8 in a box 10 high
    // becomes 5. A capsule 24 high gets 12.
    const double radius = m.usesCapsule ? frame.height() / 2 : std::min(m.cornerRadius, std::min(frame.width(), frame.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    if (options_.neutralBackgroundBelow > 0) {
        painter.setOpacity(std::min(1.0, options_.neutralBackgroundBelow));
        painter.fillPath(shape, palette().color(QPalette::Window));
    }
    // Replaces the opacity of the layer below, so the two do not multiply.
    painter.setOpacity(options_.opacity.value_or(0.1));
    painter.fillPath(shape, background_.resolved(this));
}

}  // namespace kn::ui
