"""The toolkit's Qt renderer (platform/editors/shared/vanillaqt), offscreen: widgets stand at the
frames of the model, Qt input reaches the model through the simulated input, and changes of the
model reach the widgets."""
import os
import sys

import pytest

from conftest import REPOSITORY

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
QtWidgets = pytest.importorskip("PyQt6.QtWidgets")
from PyQt6.QtCore import QPoint, Qt  # noqa: E402
from PyQt6.QtTest import QTest  # noqa: E402

if REPOSITORY not in sys.path:
    sys.path.insert(0, REPOSITORY)


def _loadRenderer():
    """The renderer package, loaded from its folder without putting the editors' folder on the module
    path (the engine's tests run outside any editor)."""
    import importlib.util

    if "vanillaqt" not in sys.modules:
        folder = os.path.join(REPOSITORY, "platform", "editors", "shared", "vanillaqt")
        spec = importlib.util.spec_from_file_location("vanillaqt", os.path.join(folder, "__init__.py"),
                                                      submodule_search_locations=[folder])
        module = importlib.util.module_from_spec(spec)
        sys.modules["vanillaqt"] = module
        spec.loader.exec_module(module)
    return sys.modules["vanillaqt"]


_loadRenderer()

from vanilla import simulate  # noqa: E402
from vanilla.vanillaBase import application  # noqa: E402
from vanillaqt import Renderer  # noqa: E402
from kn_generator.windowgallery import Gallery  # noqa: E402


_qt = []


def qtApplication():
    """The one QApplication of these tests, kept alive for the whole run: one made and dropped at
    once is gone before the renderer looks for it."""
    if not _qt:
        _qt.append(QtWidgets.QApplication.instance() or QtWidgets.QApplication(["test"]))
    return _qt[0]


@pytest.fixture
def gallery():
    qt = qtApplication()
    qt.setStyle("Fusion")
    application.reset()
    renderer = Renderer(application)
    shown = Gallery()
    renderer.sync()
    yield renderer, shown
    renderer.detach()
    application.reset()


def views(root):
    found = []
    for name, child in root.children():
        found.append(child)
        found.extend(views(child))
    return found


def testEveryWidgetStandsAtItsControlsFrame(gallery):
    renderer, shown = gallery
    windowWidget = renderer.widgetFor(shown.w)
    assert (windowWidget.width(), windowWidget.height()) == (940, 400)
    for view in views(shown.w):
        widget = renderer.widgetFor(view)
        corner = widget.mapTo(windowWidget, QPoint(0, 0))
        frame = simulate.frameOf(view)
        assert (corner.x(), corner.y(), widget.width(), widget.height()) == tuple(int(round(v)) for v in frame), view
    assert renderer.widgetFor(shown.w.okButton).isDefault()


def testQtInputReachesTheModel(gallery):
    renderer, shown = gallery
    w = shown.w
    QTest.keyClicks(renderer.widgetFor(w.editText), "Hi")
    QTest.mouseClick(renderer.widgetFor(w.checkBox), Qt.MouseButton.LeftButton, pos=QPoint(8, 11))
    popUp = renderer.widgetFor(w.popUp)
    popUp.activated.emit(2)
    segment = renderer.widgetFor(w.segmented).buttons[1]
    QTest.mouseClick(segment, Qt.MouseButton.LeftButton)
    QTest.keyClick(renderer.widgetFor(w.editText), Qt.Key.Key_Return)
    assert w.editText.get() == "Hi" and w.editTextValue.get() == '"Hi"'
    assert w.checkBox.get() is True and w.checkBoxValue.get() == "true"
    assert w.popUp.getItem() == "Three" and w.segmented.get() == 1
    assert w.okValue.get() == "1"
    table = renderer.widgetFor(w.list)
    table.selectRow(3)
    assert w.list.getSelection() == [3]
    table.item(0, 0).setCheckState(Qt.CheckState.Unchecked)
    assert w.list[0]["active"] is False


def testModelChangesReachTheWidgets(gallery):
    renderer, shown = gallery
    w = shown.w
    w.editText.set("Set by code")
    w.okButton.enable(False)
    w.list.set([{"active": False, "name": "Only"}])
    w.popoverButton._nsObject.setToolTip_("Opens a popover")
    w.checkBox._nsObject.setAlphaValue_(0.2)
    renderer.sync()
    assert renderer.widgetFor(w.editText).text() == "Set by code"
    assert not renderer.widgetFor(w.okButton).isEnabled()
    table = renderer.widgetFor(w.list)
    assert table.rowCount() == 1 and table.item(0, 1).text() == "Only"
    assert renderer.widgetFor(w.popoverButton).toolTip() == "Opens a popover"
    assert renderer.widgetFor(w.checkBox).graphicsEffect().opacity() == pytest.approx(0.2)
    del w.checkBox
    renderer.sync()
    assert all(entry[0] is not None and entry[0]._attributeName != "checkBox" for entry in renderer.widgets.values())


def testPopoversShowBesideTheirAnchorAndCloseOnAClickOutside(gallery):
    renderer, shown = gallery
    QTest.mouseClick(renderer.widgetFor(shown.w.popoverButton), Qt.MouseButton.LeftButton)
    popover = shown.popover
    assert popover.isOpen() and shown.w.popoverValue.get() == "open"
    widget = renderer.widgetFor(popover)
    window = renderer.widgetFor(shown.w)
    x, y, width, height = simulate.frameOf(popover)
    assert (widget.width(), widget.height()) == (170, 90)
    offset = widget.geometry().topLeft() - window.geometry().topLeft()
    assert (offset.x(), offset.y()) == (int(round(x)), int(round(y)))
    picture = renderer.grab(shown.w)
    assert picture.width() >= int(x + width) and picture.height() == 400
    QTest.mouseClick(renderer.widgetFor(shown.w.group), Qt.MouseButton.LeftButton)
    renderer.sync()
    assert not popover.isOpen() and shown.w.popoverValue.get() == "closed"
    assert renderer.widgetFor(popover) is None


def testPDFImagesAreSizedByTheirPageAndDrawnAsTemplatesOrTinted(tmp_path, gallery):
    from AppKit import NSColor, NSImage
    from Foundation import NSURL
    from PyQt6.QtCore import QMarginsF, QRectF
    from PyQt6.QtGui import QPageLayout, QPageSize, QPainter, QPdfWriter, QPalette
    from PyQt6.QtCore import QSizeF
    from vanillaqt import images

    path = str(tmp_path / "arrow.pdf")
    writer = QPdfWriter(path)
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(16, 16), QPageSize.Unit.Point), QPageLayout.Orientation.Portrait, QMarginsF()))
    painter = QPainter(writer)
    painter.fillRect(QRectF(0, 0, writer.width() / 2, writer.height()), Qt.GlobalColor.black)
    painter.end()
    image = NSImage.alloc().initByReferencingURL_(NSURL.fileURLWithPath_(path))
    assert tuple(image.size()) == (16, 16)
    image.setTemplate_(True)
    palette = QPalette()
    palette.setColor(QPalette.ColorRole.WindowText, Qt.GlobalColor.blue)
    drawn = images.pixmap(image, palette).toImage()
    assert drawn.width() == 32 and drawn.pixelColor(4, 16).blue() > 200 and drawn.pixelColor(28, 16).alpha() == 0
    red = images.pixmap(image.tintedImageWithColor_(NSColor.redColor()), palette).toImage()
    assert red.pixelColor(4, 16).red() > 200 and red.pixelColor(4, 16).blue() < 100
    assert images.pixmap(NSImage.imageNamed_("NSAddTemplate"), palette) is not None


def testTheControlKitIsDrawnWithItsIconsAndMenu(gallery, monkeypatch):
    renderer, shown = gallery
    w = shown.w
    shownMenus = []
    monkeypatch.setattr(renderer, "popUpMenu", lambda menu, anchor, point=None: shownMenus.append((menu, anchor, point)))
    segments = renderer.widgetFor(w.kitSplitButton).buttons
    assert segments[1].arrowType() == Qt.ArrowType.DownArrow and segments[0].arrowType() == Qt.ArrowType.NoArrow
    QTest.mouseClick(segments[1], Qt.MouseButton.LeftButton)
    width, height = simulate.frameOf(w.kitSplitButton)[2:]
    assert shownMenus == [(w.kitSplitButton.getMenu(), renderer.widgetFor(w.kitSplitButton),
                           QPoint(int(width - 18 - 4), int(height + 1)))]
    QTest.mouseClick(segments[0], Qt.MouseButton.LeftButton)
    assert len(shownMenus) == 1 and w.kitSplitButtonValue.get() == '"main"'

    assert renderer.widgetFor(w.kitToggle.textInput.field).alignment() & Qt.AlignmentFlag.AlignRight
    QTest.mouseClick(renderer.widgetFor(w.kitToggle.checkbox), Qt.MouseButton.LeftButton, pos=QPoint(8, 13))
    assert w.kitToggleValue.get() == '"auto"'
    assert renderer.widgetFor(w.kitToggle.textInput).graphicsEffect().opacity() == 0

    def ink(name):
        """The darkest or most saturated pixel of an icon's picture."""
        picture = renderer.widgetFor(getattr(w.kitIcons, name)).grab().toImage()
        colours = [picture.pixelColor(x, y) for x in range(picture.width()) for y in range(picture.height())]
        return min(colours, key=lambda colour: colour.lightness() - colour.saturation())

    text = renderer.widgetFor(w).palette().color(renderer.widgetFor(w).palette().ColorRole.WindowText)
    arrow, page = ink("arrowsHorizontal"), ink("goToDocument")
    assert arrow.red() > 200 and arrow.green() < 120 and arrow.blue() < 120
    assert abs(page.lightness() - text.lightness()) < 40 and page.saturation() < 40


@pytest.mark.parametrize("closable, miniaturizable", [(False, False), (True, False), (True, True)])
def testTheTitleBarShowsOnlyTheWindowsButtons(closable, miniaturizable):
    import vanilla

    qtApplication()
    application.reset()
    renderer = Renderer(application)
    window = vanilla.Window((200, 100), "Ask", closable=closable, miniaturizable=miniaturizable)
    window.open()
    renderer.sync()
    flags = renderer.widgetFor(window).windowFlags()
    if not (closable and miniaturizable):
        assert bool(flags & Qt.WindowType.CustomizeWindowHint)
        assert bool(flags & Qt.WindowType.WindowCloseButtonHint) is closable
        assert bool(flags & Qt.WindowType.WindowMinimizeButtonHint) is miniaturizable
    renderer.widgetFor(window).close()
    assert window.isVisible() is not closable
    renderer.detach()
    application.reset()
