"""Pictures of AppKit images in Qt: the named system images drawn here, PDF images rendered with
QtPdf; templates in the text colour, tinted images in their colour. Colours of AppKit named colours
from the widget palette."""
import math

from PyQt6.QtCore import QPointF, QRectF, QSize, Qt
from PyQt6.QtGui import QBrush, QColor, QIcon, QImage, QPainter, QPainterPath, QPalette, QPen, QPixmap

_NAMED_COLORS = {
    "red": "#ff3b30", "systemRed": "#ff3b30", "green": "#28cd41", "systemGreen": "#28cd41",
    "blue": "#007aff", "systemBlue": "#007aff", "orange": "#ff9500", "systemOrange": "#ff9500",
    "yellow": "#ffcc00", "systemYellow": "#ffcc00", "gray": "#8e8e93", "systemGray": "#8e8e93",
    "white": "#ffffff", "black": "#000000", "clear": "#00000000", "purple": "#af52de",
}


def qcolor(color, palette=None):
    """The Qt colour of an NSColor (components or a system colour name)."""
    if color is None:
        return None
    name = getattr(color, "name", None)
    if name:
        if name in _NAMED_COLORS:
            return QColor(_NAMED_COLORS[name])
        base = palette.color(QPalette.ColorRole.WindowText) if palette is not None else QColor("#000000")
        if name.startswith("secondary"):
            base.setAlphaF(0.55)
        elif name.startswith("tertiary"):
            base.setAlphaF(0.3)
        elif name.startswith("quaternary"):
            base.setAlphaF(0.18)
        return base
    red, green, blue, alpha = color.components
    result = QColor()
    result.setRgbF(max(0.0, min(1.0, red)), max(0.0, min(1.0, green)), max(0.0, min(1.0, blue)), max(0.0, min(1.0, alpha)))
    return result


def _status(painter, size, color):
    painter.setBrush(QBrush(QColor(color)))
    painter.setPen(QPen(QColor(color).darker(130), 0.8))
    inset = size * 0.2
    painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset))


def _drawNamed(painter, name, size, ink):
    pen = QPen(ink, max(1.2, size / 10.0))
    pen.setCapStyle(Qt.PenCapStyle.RoundCap)
    pen.setJoinStyle(Qt.PenJoinStyle.RoundJoin)
    painter.setPen(pen)
    painter.setBrush(Qt.BrushStyle.NoBrush)
    s = float(size)
    if name == "NSStatusNone":
        _status(painter, s, "#b0b0b0")
    elif name == "NSStatusAvailable":
        _status(painter, s, "#28cd41")
    elif name == "NSStatusUnavailable":
        _status(painter, s, "#ff3b30")
    elif name == "NSStatusPartiallyAvailable":
        _status(painter, s, "#ffcc00")
    elif name == "NSAddTemplate":
        painter.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.5, s * 0.78))
        painter.drawLine(QPointF(s * 0.22, s * 0.5), QPointF(s * 0.78, s * 0.5))
    elif name == "NSRemoveTemplate":
        painter.drawLine(QPointF(s * 0.22, s * 0.5), QPointF(s * 0.78, s * 0.5))
    elif name == "NSRefreshTemplate":
        rect = QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6)
        painter.drawArc(rect, 90 * 16, 290 * 16)
        tip = QPointF(s * 0.5, s * 0.2)
        path = QPainterPath(tip + QPointF(-s * 0.02, -s * 0.14))
        path.lineTo(tip + QPointF(s * 0.16, 0))
        path.lineTo(tip + QPointF(-s * 0.02, s * 0.14))
        path.closeSubpath()
        painter.setBrush(QBrush(ink))
        painter.drawPath(path)
    elif name in ("NSSmartBadgeTemplate", "NSActionTemplate"):
        centre = QPointF(s / 2, s / 2)
        for tooth in range(8):
            angle = tooth * math.pi / 4
            inner = centre + QPointF(math.cos(angle) * s * 0.24, math.sin(angle) * s * 0.24)
            outer = centre + QPointF(math.cos(angle) * s * 0.38, math.sin(angle) * s * 0.38)
            painter.drawLine(inner, outer)
        painter.drawEllipse(centre, s * 0.24, s * 0.24)
        painter.drawEllipse(centre, s * 0.08, s * 0.08)
    elif name == "NSGoRightTemplate":
        painter.drawPolyline([QPointF(s * 0.38, s * 0.2), QPointF(s * 0.65, s * 0.5), QPointF(s * 0.38, s * 0.8)])
    elif name == "NSGoLeftTemplate":
        painter.drawPolyline([QPointF(s * 0.62, s * 0.2), QPointF(s * 0.35, s * 0.5), QPointF(s * 0.62, s * 0.8)])
    elif name == "NSFolder":
        painter.setBrush(QBrush(QColor("#6cb4f0")))
        painter.setPen(QPen(QColor("#3d8fd6"), 0.8))
        path = QPainterPath(QPointF(s * 0.08, s * 0.25))
        path.lineTo(s * 0.4, s * 0.25)
        path.lineTo(s * 0.48, s * 0.33)
        path.lineTo(s * 0.92, s * 0.33)
        path.lineTo(s * 0.92, s * 0.82)
        path.lineTo(s * 0.08, s * 0.82)
        path.closeSubpath()
        painter.drawPath(path)
    elif name == "NSCaution":
        painter.setBrush(QBrush(QColor("#ffcc00")))
        painter.drawPolygon([QPointF(s * 0.5, s * 0.1), QPointF(s * 0.92, s * 0.88), QPointF(s * 0.08, s * 0.88)])
    elif name == "NSMenuOnStateTemplate":
        painter.drawPolyline([QPointF(s * 0.22, s * 0.52), QPointF(s * 0.42, s * 0.72), QPointF(s * 0.78, s * 0.28)])
    elif name == "NSStopProgressTemplate":
        painter.drawLine(QPointF(s * 0.28, s * 0.28), QPointF(s * 0.72, s * 0.72))
        painter.drawLine(QPointF(s * 0.72, s * 0.28), QPointF(s * 0.28, s * 0.72))
    else:
        painter.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6))
        painter.drawLine(QPointF(s * 0.5, s * 0.42), QPointF(s * 0.5, s * 0.66))


_pdfCache = {}


def _pdfImage(path, pixels):
    from PyQt6.QtPdf import QPdfDocument

    key = (path, pixels.width(), pixels.height())
    if key not in _pdfCache:
        document = QPdfDocument(None)
        document.load(path)
        image = QImage()
        if document.pageCount() > 0:
            image = document.render(0, pixels)
        document.close()
        _pdfCache[key] = image
    return _pdfCache[key]


def _inked(image, color):
    """The image's shape filled with `color`."""
    result = QImage(image.size(), QImage.Format.Format_ARGB32_Premultiplied)
    result.fill(Qt.GlobalColor.transparent)
    painter = QPainter(result)
    painter.drawImage(0, 0, image)
    painter.setCompositionMode(QPainter.CompositionMode.CompositionMode_SourceIn)
    painter.fillRect(result.rect(), color)
    painter.end()
    return result


def pixmap(image, palette, scale=2.0, enabled=True):
    """A QPixmap of an NSImage at its size (device pixel ratio `scale`), or None."""
    if image is None:
        return None
    width, height = image.size()
    width, height = width or 16.0, height or 16.0
    pixels = QSize(max(1, int(round(width * scale))), max(1, int(round(height * scale))))
    ink = palette.color(QPalette.ColorGroup.Active if enabled else QPalette.ColorGroup.Disabled, QPalette.ColorRole.WindowText)
    tint = qcolor(getattr(image, "tint", None), palette)
    if image.path:
        picture = _pdfImage(image.path, pixels) if image.path.lower().endswith(".pdf") else QImage(image.path)
        if picture.isNull():
            return None
        picture = picture.scaled(pixels, Qt.AspectRatioMode.KeepAspectRatio, Qt.TransformationMode.SmoothTransformation)
        if tint is not None:
            picture = _inked(picture, tint)
        elif image.isTemplate():
            picture = _inked(picture, ink)
        result = QPixmap.fromImage(picture)
    else:
        picture = QImage(pixels, QImage.Format.Format_ARGB32_Premultiplied)
        picture.fill(Qt.GlobalColor.transparent)
        painter = QPainter(picture)
        painter.setRenderHint(QPainter.RenderHint.Antialiasing)
        painter.scale(pixels.width() / width, pixels.height() / height)
        _drawNamed(painter, image.name(), min(width, height), tint if tint is not None else ink)
        painter.end()
        result = QPixmap.fromImage(picture)
    result.setDevicePixelRatio(scale)
    return result


def icon(image, palette):
    normal = pixmap(image, palette, enabled=True)
    if normal is None:
        return QIcon()
    result = QIcon(normal)
    disabled = pixmap(image, palette, enabled=False)
    if disabled is not None:
        result.addPixmap(disabled, QIcon.Mode.Disabled)
    return result
