#pragma once
// The look of menus of choices: only the chosen entries show a check mark (no empty boxes before
// the others), and an entry whose text holds a line feed shows its first line as usual and the
// rest below it in the caption font and a fainter colour.
#include <QProxyStyle>

class QMenu;

namespace kn {

class CaptionMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    CaptionMenuStyle();
    // Gives the menu this look for as long as it lives.
    static void apply(QMenu* menu);

    // The font of the second lines: two pixels smaller than the entry's font.
    static QFont captionFont(const QFont& entryFont);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace kn
