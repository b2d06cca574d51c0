#pragma once
// A notice that shows a symbol before its text in a tinted rounded box: the plug-in manager's
// green "Installed" and the start screen's offer of the Glyphs 4 plug-in. It is a button, so that
// a notice that offers something can be clicked and reached with the keyboard; a notice that only
// tells something takes no clicks and no focus (setInformational). Under the pointer its tint
// grows to the hovered opacity over a short animation.
#include <QAbstractButton>
#include <QPixmap>
#include <QSizeF>

#include <optional>

#include "app/controls/colors.hpp"


namespace kn::ui {

class EasedValue;

struct SymbolNoticeStyle {
    // The text and symbol colour, and the tint.
    DynamicColor color = StandardColor::green;
    DynamicColor background = StandardColor::green;
    double opacity = 0.1;
    double hoveredOpacity = 0.1;
    // Around the content: width left and right, height above and below.
    QSizeF padding{6, 4};
    double cornerRadius = 6;
    // The symbol's side and the font's pixel size.
    int symbolSide = 13;
    double fontSize = 13;
    bool boldSymbol = true;
};

class SymbolNotice : public QAbstractButton {
    Q_OBJECT
public:
    SymbolNotice(const QString& symbol, const QString& text, SymbolNoticeStyle style, QWidget* parent = nullptr);

    // A picture in place of the symbol (drawn as it is, not tinted); none: the symbol again.
    void setPicture(std::optional<QPixmap> picture);
    // Takes no clicks and no focus.
    void setInformational();

    const SymbolNoticeStyle& noticeStyle() const { return style_; }
    bool isHovered() const { return hovered_; }
    double fillOpacity() const { return fillOpacity_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    QFont textFont() const;

    QString symbol_;
    SymbolNoticeStyle style_;
    std::optional<QPixmap> picture_;
    EasedValue* hover_;
    bool hovered_ = false;
    double fillOpacity_;
};

}  // namespace kn::ui
