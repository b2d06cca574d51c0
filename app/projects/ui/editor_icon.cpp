/*
 * Makes a font editor's picture at a logical size and a screen ratio, trying the icon file first
 * and drawing a letter in a square otherwise. A null pixmap from the file step is the signal to
 * fall back, and both public functions use that same step, so they agree.
 */
#include "app/projects/ui/editor_icon.hpp"

#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kn::ui {

namespace {

QPixmap iconFilePixmap(const FontEditorIcon& icon, int side, double ratio) {
    if (!icon.iconFile) return {};
    QImageReader reader(QString::fromStdString(icon.iconFile->string()));
    const QImage image = reader.read();
    if (image.isNull()) return {};
    // Side 16 at ratio 1.5 gives 24 device pixels, which the ratio set below turns back into 16
    // logical ones. An image that is not square comes out shorter on one side.
    const int pixels = int(std::lround(side * ratio));
    QPixmap pixmap = QPixmap::fromImage(image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap placeholder(FontEditor editor, int side, const QColor& colour, double ratio) {
    QPixmap pixmap(int(std::lround(side * ratio)), int(std::lround(side * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing uses logical units because the ratio is already set. Side 20 gives an inset of 2, a
    // 16-unit square, a pen of 1 and a 10-pixel letter.
    const double inset = side * 0.1;
    const QRectF square(inset, inset, side - 2 * inset, side - 2 * inset);
    QPen pen(colour, std::max(1.0, side / 20.0));
    painter.setPen(pen);
    painter.drawRoundedRect(square, side * 0.2, side * 0.2);
    QFont font;
    font.setPixelSize(std::max(6, int(side * 0.5)));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(square, Qt::AlignCenter, editor == FontEditor::robofont4 ? QStringLiteral("R") : QStringLiteral("G"));
    return pixmap;
}

}  // namespace

QPixmap editorIcon(FontEditor editor, int side, const QColor& templateColor, double devicePixelRatio) {
    const FontEditorIcon icon = font_editor::appIcon(editor, side);
    QPixmap pixmap = iconFilePixmap(icon, side, devicePixelRatio);
    if (!pixmap.isNull()) return pixmap;
    return placeholder(editor, side, templateColor, devicePixelRatio);
}

bool showsEditorPlaceholder(FontEditor editor, int side) {
    // Ratio 1 will do, as only the success of the read matters.
    return iconFilePixmap(font_editor::appIcon(editor, side), side, 1).isNull();
}

}  // namespace kn::ui
