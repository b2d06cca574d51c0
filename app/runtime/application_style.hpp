#pragma once
// The application's style: the platform's own, but for the groove of a standing scroll bar, which
// it draws once for each size and look, keeps as an image and puts on the screen in strips.
// Qt's raster engine hands a fill or line of 96 rows or more to its global thread pool in pieces
// and waits for them. For a groove as tall as a list, waking those threads cost the painting
// thread more than the pixels: it was a third of a section list's repaint after a paste, and a
// list's scroll bar is painted again at each step of a scroll. Strips of fewer rows are drawn on
// the painting thread. The groove covers its rectangle with opaque paint, so its kept image, drawn
// over whatever lies below, gives the same pixels; a groove that is not opaque through (a
// translucent palette) is drawn as before.
#include <QImage>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace kn::ui {

class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

public:
    // A proxy of `base`, or of the application's style when there is none.
    explicit ApplicationStyle(QStyle* base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // The groove of the bar, drawn on its own, or a null image where it is not opaque through.
    const QImage& groove(const QStyleOptionSlider& bar, const QWidget* widget) const;

    struct Kept {
        QSize size;
        int orientation = 0;
        int state = 0;
        int active = 0;
        QPalette palette;
        QImage image;
    };
    mutable Kept kept_[8];
    mutable int next_ = 0;
};

// The name of the platform's style under the application's (for proxies of their own, which
// QStyleFactory makes from it).
QString platformStyleName();

// Makes the application's style an ApplicationStyle over the platform's; the application must exist.
void installApplicationStyle();

}  // namespace kn::ui
