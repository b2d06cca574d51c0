#include "app/projects/ui/symbol_notice.hpp"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/controls/icons.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"

namespace kn::ui {

namespace {
// Between the symbol and the text.
constexpr int symbolNoticeSpacing = 6;
// The default animation (0.35 s) at speed 1.5.
constexpr int symbolNoticeHoverMilliseconds = 233;
}  // namespace

SymbolNotice::SymbolNotice(const QString& symbol, const QString& text, SymbolNoticeStyle style, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), style_(style), fillOpacity_(style.opacity) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hover_ = new EasedValue(fillOpacity_, symbolNoticeHoverMilliseconds, [this](double opacity) {
        fillOpacity_ = opacity;
        update();
    }, this);
}

void SymbolNotice::setPicture(std::optional<QPixmap> picture) {
    picture_ = std::move(picture);
    updateGeometry();
    update();
}

void SymbolNotice::setInformational() {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    unsetCursor();
    setProperty("knRole", QStringLiteral("label"));
}

QFont SymbolNotice::textFont() const {
    QFont font = this->font();
    font.setPixelSize(int(std::lround(style_.fontSize)));
    return font;
}

QSize SymbolNotice::sizeHint() const {
    const QFontMetrics metrics(textFont());
    const int content = style_.symbolSide + symbolNoticeSpacing + metrics.horizontalAdvance(text());
    const int height = std::max(style_.symbolSide, metrics.height());
    return {int(std::ceil(content + 2 * style_.padding.width())), int(std::ceil(height + 2 * style_.padding.height()))};
}

void SymbolNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = style_.background.resolved(this);
    tint.setAlphaF(float(tint.alphaF() * fillOpacity_));
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), style_.cornerRadius, style_.cornerRadius);
    painter.fillPath(box, tint);
    if (hasFocus()) {
        QPen focus(Appearance::accentColor(this), 2);
        painter.setPen(focus);
        painter.drawPath(box);
    }

    const QColor colour = style_.color.resolved(this);
    const QRectF content = QRectF(rect()).adjusted(style_.padding.width(), style_.padding.height(), -style_.padding.width(),
                                                   -style_.padding.height());
    const int side = style_.symbolSide;
    const QRectF symbolRect(content.left(), content.center().y() - side / 2.0, side, side);
    if (picture_ && !picture_->isNull()) {
        painter.drawPixmap(symbolRect, *picture_, QRectF(picture_->rect()));
    } else {
        const QPixmap symbol = Icons::pixmap(symbol_.toStdString(), colour, side, devicePixelRatioF());
        painter.drawPixmap(symbolRect, symbol, QRectF(symbol.rect()));
    }
    painter.setFont(textFont());
    painter.setPen(colour);
    const QRectF textRect = content.adjusted(side + symbolNoticeSpacing, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

void SymbolNotice::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void SymbolNotice::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void SymbolNotice::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? style_.hoveredOpacity : style_.opacity);
}

}  // namespace kn::ui
