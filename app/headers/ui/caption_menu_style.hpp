#pragma once
// The look of menus whose entries carry an explanation: an entry whose text holds a line feed
// shows its first line as usual and the rest below it in the caption font and a fainter colour.
#include <QProxyStyle>

namespace kn {

class CaptionMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    CaptionMenuStyle();

    // The font of the second lines: two pixels smaller than the entry's font.
    static QFont captionFont(const QFont& entryFont);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace kn
