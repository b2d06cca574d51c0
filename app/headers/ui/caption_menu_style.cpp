/*
 * Lays out and paints menu entries whose text has several lines, and drops the empty boxes of
 * unchecked entries. sizeFromContents() makes room for the caption lines and drawControl() fills
 * it, first with a frame without text and then line by line. Both pass altered copies of the
 * option to the base style, which does the actual measuring and painting. They share captionFont()
 * and captionGap, so the reserved and the painted heights agree only as long as both use the same
 * values.
 */
#include "app/headers/ui/caption_menu_style.hpp"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>

#include "app/runtime/application_style.hpp"

namespace kn {

namespace {

// Pixels added to the height of each caption line, in measuring and in drawing alike.
constexpr int captionGap = 1;

// Accepts null, which qstyleoption_cast returns for options of another kind, so callers can pass
// the cast's result unchecked.
bool hasCaption(const QStyleOptionMenuItem* item) {
    return item &&
           (item->menuItemType == QStyleOptionMenuItem::Normal || item->menuItemType == QStyleOptionMenuItem::SubMenu) &&
           item->text.contains(QLatin1Char('\n'));
}

}  // namespace

// QProxyStyle takes ownership of its base style, so it gets a newly created one and not the style
// the application is using.
CaptionMenuStyle::CaptionMenuStyle() : QProxyStyle(QStyleFactory::create(ui::platformStyleName())) {}

void CaptionMenuStyle::apply(QMenu* menu) {
    auto* style = new CaptionMenuStyle;
    // QWidget::setStyle does not take ownership; with the menu as parent the style is deleted
    // along with it.
    style->setParent(menu);
    menu->setStyle(style);
}

QFont CaptionMenuStyle::captionFont(const QFont& entryFont) {
    QFont font = entryFont;
    // A font sized in points reports a pixel size of -1, so each unit has its own branch and lower
    // limit. 13 pixels become 11 and 9 become 8; 10 points become 8.5 and 7 become 6.
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(font.pixelSize() - 2, 8));
    } else {
        font.setPointSizeF(std::max(font.pointSizeF() - 1.5, 6.0));
    }
    return font;
}

QSize CaptionMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !hasCaption(item)) return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QString first = item->text.section(QLatin1Char('\n'), 0, 0);
    // Takes everything after the first line feed, with later ones kept: "A\nB\nC" gives "B\nC",
    // which the split below turns into two captions.
    const QString caption = item->text.section(QLatin1Char('\n'), 1);
    const QFontMetrics entry(item->font);
    const QFontMetrics small(captionFont(item->font));
    QStyleOptionMenuItem single = *item;
    single.text = first;
    // Each further line feed starts another caption line.
    const QStringList captions = caption.split(QLatin1Char('\n'));
    int textWidth = entry.horizontalAdvance(first);
    for (const QString& line : captions) textWidth = std::max(textWidth, small.horizontalAdvance(line));
    // The width the caller added beyond the text is kept. With a size of 150 and a text advance of
    // 120 it is 30, so a widest line of 80 asks for 110. A negative difference counts as zero.
    const int extra = size.width() - entry.horizontalAdvance(item->text);
    // The base style sees a one-line entry and adds its usual padding once; the caption lines are
    // added to its result.
    QSize result = QProxyStyle::sizeFromContents(type, &single, QSize(textWidth + std::max(extra, 0), entry.height()), widget);
    result.setHeight(result.height() + int(captions.size()) * (small.height() + captionGap));
    return result;
}

void CaptionMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // The copy is no longer checkable, so the nested call skips this branch and the recursion ends
    // after one step.
    if (element == CE_MenuItem && item && item->checkType != QStyleOptionMenuItem::NotCheckable && !item->checked) {
        QStyleOptionMenuItem unchecked = *item;
        unchecked.checkType = QStyleOptionMenuItem::NotCheckable;
        drawControl(element, &unchecked, painter, widget);
        return;
    }
    if (element != CE_MenuItem || !hasCaption(item)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QString first = item->text.section(QLatin1Char('\n'), 0, 0);
    const QString caption = item->text.section(QLatin1Char('\n'), 1);
    const QFont small = captionFont(item->font);
    const QStringList captions = caption.split(QLatin1Char('\n'));
    const int lineHeight = QFontMetrics(small).height() + captionGap;
    // Matches the height that sizeFromContents() added for the captions.
    const int captionHeight = lineHeight * int(captions.size());

    // The entry's background, highlight and check mark over the whole height.
    QStyleOptionMenuItem frame = *item;
    frame.text.clear();
    // The check mark goes with the first line, the submenu arrow once for the whole entry.
    frame.checked = false;
    frame.checkType = QStyleOptionMenuItem::NotCheckable;
    QProxyStyle::drawControl(element, &frame, painter, widget);

    // Each line where the style puts an entry's text, in a band of its own.
    const bool selected = item->state & State_Selected;
    const bool enabled = item->state & State_Enabled;
    QColor textColor = selected ? item->palette.color(QPalette::HighlightedText) : item->palette.color(QPalette::Text);
    // Set last, so that a disabled entry looks disabled even while it is selected.
    if (!enabled) textColor = item->palette.color(QPalette::Disabled, QPalette::Text);
    auto drawLine = [&](const QString& text, const QRect& band, const QFont& font, const QColor& color, bool first = false) {
        QStyleOptionMenuItem line = *item;
        line.rect = band;
        line.text = text;
        line.font = font;
        // The frame has already painted the highlight, the icon and any submenu arrow. Each line
        // leaves them out, or they would appear again in every band.
        line.state &= ~State_Selected;
        line.menuItemType = QStyleOptionMenuItem::Normal;
        line.checked = first && item->checked;
        if (!line.checked) line.checkType = QStyleOptionMenuItem::NotCheckable;
        line.icon = QIcon();
        // The colour goes into several roles and groups, so it holds whichever of them the base
        // style reads for the entry's state.
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            line.palette.setColor(QPalette::Active, role, color);
            line.palette.setColor(QPalette::Inactive, role, color);
            line.palette.setColor(QPalette::Disabled, role, color);
        }
        QProxyStyle::drawControl(element, &line, painter, widget);
    };
    QRect top = item->rect;
    // For an entry 55 pixels high at y 0 with two captions of line height 15, the bottom is 54 -
    // 30 + 1 = 25.
    top.setBottom(item->rect.bottom() - captionHeight + 1);
    drawLine(first, top.adjusted(0, 1, 0, 0), item->font, textColor, true);
    QColor faint = textColor;
    faint.setAlphaF(selected ? 0.8f : 0.55f);
    // The caption lines below, one band each, the first drawn up into the title's band as before.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QRect band = item->rect;
        // With that bottom of 25 and line height of 15, the first caption's band runs from 17 to
        // 38 and the second's from 32 to 53. Neighbouring bands overlap, but their starts are one
        // line height apart.
        band.setTop(top.bottom() + int(i) * lineHeight - lineHeight / 2 - 1);
        band.setBottom(top.bottom() + int(i + 1) * lineHeight - 2);
        drawLine(captions[i], band, small, faint);
    }
}

}  // namespace kn
