"""The renderer: one top-level Qt window per open toolkit window or popover, one widget per view."""
from PyQt6.QtCore import QEvent, QItemSelection, QItemSelectionModel, QObject, QPoint, QRect, QSize, Qt, QTimer
from PyQt6.QtGui import QColor, QFont, QImage, QPainter, QPalette
from PyQt6.QtWidgets import (QAbstractItemView, QApplication, QButtonGroup, QCheckBox, QComboBox, QFrame,
                             QGraphicsOpacityEffect, QHBoxLayout, QHeaderView, QLabel, QLineEdit, QMenu,
                             QPlainTextEdit, QPushButton, QRadioButton, QTableWidget, QTableWidgetItem,
                             QToolButton, QVBoxLayout, QWidget)

import vanilla
from vanilla import simulate
from vanilla.vanillaBase import TITLE_BAR_HEIGHT, _Root
from vanilla.vanillaPopover import Popover

from . import images

ALIGNMENTS = {"left": Qt.AlignmentFlag.AlignLeft, "center": Qt.AlignmentFlag.AlignHCenter,
              "right": Qt.AlignmentFlag.AlignRight, "natural": Qt.AlignmentFlag.AlignLeft,
              "justified": Qt.AlignmentFlag.AlignJustify}


def qfont(pointSize, weight="regular"):
    font = QFont("DejaVu Sans Mono" if weight == "mono" else "DejaVu Sans")
    font.setPixelSize(max(1, int(round(pointSize))))
    font.setBold(weight == "bold")
    return font


def labelText(view):
    for name in ("getTitle", "get"):
        method = getattr(view, name, None)
        if method is not None and not isinstance(view, vanilla.List):
            value = method()
            if isinstance(value, str):
                return value
    return ""


class _RootWidget(QWidget):
    """A toolkit window or popover on screen."""

    def __init__(self, renderer, root):
        flags = Qt.WindowType.Window
        if isinstance(root, Popover):
            flags = Qt.WindowType.Tool | Qt.WindowType.FramelessWindowHint
        elif getattr(root, "floating", False):
            flags = Qt.WindowType.Tool | Qt.WindowType.WindowStaysOnTopHint
        closable = getattr(root, "isClosable", lambda: True)()
        miniaturizable = getattr(root, "isMiniaturizable", lambda: True)()
        if not isinstance(root, Popover) and not (closable and miniaturizable):
            # The title bar shows only the buttons the window has.
            flags |= Qt.WindowType.CustomizeWindowHint | Qt.WindowType.WindowTitleHint
            if closable:
                flags |= Qt.WindowType.WindowCloseButtonHint
            if miniaturizable:
                flags |= Qt.WindowType.WindowMinimizeButtonHint
        super().__init__(None, flags)
        self.renderer = renderer
        self.root = root
        self.setAttribute(Qt.WidgetAttribute.WA_DeleteOnClose, False)
        self.setAutoFillBackground(True)

    def closeEvent(self, event):
        root = self.root
        if isinstance(root, Popover) or not root.isVisible() or self.renderer.closing:
            event.accept()
            return
        if simulate.closeWindow(root):
            event.accept()
        else:
            event.ignore()
        self.renderer.sync()

    def moveEvent(self, event):
        root = self.root
        if not isinstance(root, Popover) and root.isVisible() and not self.renderer.syncing:
            position = root.position()
            moved = (event.pos().x() - position[0], event.pos().y() - position[1])
            if moved != (0, 0):
                simulate.moveWindow(root, *moved)
        super().moveEvent(event)

    def resizeEvent(self, event):
        root = self.root
        if not isinstance(root, Popover) and root.isVisible() and not self.renderer.syncing:
            size = event.size()
            if (size.width(), size.height()) != tuple(int(v) for v in root.contentSize()):
                simulate.resizeWindow(root, size.width(), size.height())
        super().resizeEvent(event)

    def paintEvent(self, event):
        if isinstance(self.root, Popover):
            painter = QPainter(self)
            painter.setPen(self.palette().color(QPalette.ColorRole.Mid))
            painter.drawRect(self.rect().adjusted(0, 0, -1, -1))
            painter.end()


class _Segmented(QWidget):
    """A segmented button: a row of tool buttons."""

    def __init__(self, renderer, control):
        super().__init__()
        self.renderer = renderer
        self.control = control
        self.buttons = []

    def update_(self):
        control = self.control
        count = control.segmentCount()
        while len(self.buttons) < count:
            index = len(self.buttons)
            button = QToolButton(self)
            button.setCheckable(True)
            button.setToolButtonStyle(Qt.ToolButtonStyle.ToolButtonTextBesideIcon)
            button.clicked.connect(lambda checked=False, index=index: self.renderer.input(self._clicked, index))
            self.buttons.append(button)
        selected = control.get()
        selected = set(selected) if isinstance(selected, list) else {selected}
        frames = control.segmentFrames()
        height = int(round(control.frame()[3]))
        for index, button in enumerate(self.buttons):
            button.setVisible(index < count)
            if index >= count:
                continue
            x, width = frames[index]
            button.setGeometry(int(round(x)), 0, max(1, int(round(width))), height)
            button.setText(control.segmentTitle(index) or "")
            image = control.segmentImage(index)
            button.setIcon(images.icon(image, self.palette()) if image is not None else images.QIcon())
            if image is not None:
                button.setIconSize(QSize(*(int(round(v)) for v in image.size())))
            indicator = control._nsObject.state.get("showsMenuIndicatorForSegment_", {}).get(index)
            arrow = indicator and image is None and not button.text()
            button.setArrowType(Qt.ArrowType.DownArrow if arrow else Qt.ArrowType.NoArrow)
            button.blockSignals(True)
            button.setChecked(index in selected and control.getSelectionStyle() != "momentary")
            button.blockSignals(False)
            button.setEnabled(control.segmentEnabled(index))
            button.setFont(self.font())
            button.setAccessibleName(button.text() or "segment %d" % index)
            button.setObjectName("%s.segment%d" % (control.path(), index))

    def _clicked(self, index):
        menu = self.control._nsObject.state.get("menuForSegment_", {}).get(index)
        poppedUp = len(menu.popUps) if menu is not None else 0
        simulate.click(self.control, segment=index)
        # A segment whose action pops its menu up itself has shown it already.
        if menu is not None and self.renderer.interactive and len(menu.popUps) == poppedUp:
            self.renderer.popUpMenu(menu, self.buttons[index])


class _Radio(QWidget):
    def __init__(self, renderer, control):
        super().__init__()
        self.renderer = renderer
        self.control = control
        self.group = QButtonGroup(self)
        layout = QVBoxLayout(self) if control.isVertical() else QHBoxLayout(self)
        layout.setContentsMargins(0, 0, 0, 0)
        layout.setSpacing(2)
        for index, title in enumerate(control.getTitles()):
            button = QRadioButton(title, self)
            button.setObjectName("%s.radio%d" % (control.path(), index))
            self.group.addButton(button, index)
            layout.addWidget(button)
        layout.addStretch(1)
        self.group.idClicked.connect(lambda index: renderer.input(simulate.select, control, index))

    def update_(self):
        index = self.control.get()
        for button in self.group.buttons():
            button.blockSignals(True)
            button.setChecked(self.group.id(button) == index)
            button.blockSignals(False)
            button.setFont(self.font())


class _ListTable(QTableWidget):
    """A list: rows and columns of the model, selection, check box cells, and row drags between lists."""

    def __init__(self, renderer, control):
        super().__init__()
        self.renderer = renderer
        self.control = control
        self.setSelectionBehavior(QAbstractItemView.SelectionBehavior.SelectRows)
        self.setSelectionMode(QAbstractItemView.SelectionMode.ExtendedSelection if control.allowsMultipleSelection()
                              else QAbstractItemView.SelectionMode.SingleSelection)
        self.setEditTriggers(QAbstractItemView.EditTrigger.NoEditTriggers)
        self.verticalHeader().setVisible(False)
        self.setShowGrid(False)
        self.setDragEnabled(control.dragSettings() is not None)
        self.setAcceptDrops(True)
        self.setDragDropMode(QAbstractItemView.DragDropMode.DragDrop)
        self.setDropIndicatorShown(True)
        self.itemSelectionChanged.connect(self._selectionChanged)
        self.cellDoubleClicked.connect(lambda row, column: renderer.input(simulate.doubleClickRow, control, row))
        self.itemChanged.connect(self._itemChanged)
        self.setAlternatingRowColors(False)

    def update_(self):
        control = self.control
        keys = control.columnKeys() or [None]
        columns = control.getColumnDescriptions()
        self.blockSignals(True)
        self.setColumnCount(len(keys))
        self.setRowCount(len(control))
        header = self.horizontalHeader()
        header.setVisible(control.showsColumnTitles() and bool(columns))
        for index, key in enumerate(keys):
            description = columns[index] if columns else {}
            self.setHorizontalHeaderItem(index, QTableWidgetItem(str(description.get("title") or "")))
            width = description.get("width")
            if width:
                header.setSectionResizeMode(index, QHeaderView.ResizeMode.Fixed)
                self.setColumnWidth(index, int(width))
            else:
                header.setSectionResizeMode(index, QHeaderView.ResizeMode.Stretch)
        for row in range(len(control)):
            self.setRowHeight(row, int(round(control.getRowHeight() + control.rowSpacing())))
            for index, key in enumerate(keys):
                description = columns[index] if columns else {}
                value = control.cellValue(row, key)
                cell = description.get("cell")
                item = self.item(row, index)
                fresh = item is None
                if fresh:
                    item = QTableWidgetItem()
                flags = Qt.ItemFlag.ItemIsEnabled | Qt.ItemFlag.ItemIsSelectable | Qt.ItemFlag.ItemIsDragEnabled
                if cell is not None and getattr(cell, "kind", None) == "checkbox":
                    item.setText("")
                    if description.get("editable"):
                        flags |= Qt.ItemFlag.ItemIsUserCheckable
                    item.setCheckState(Qt.CheckState.Checked if value else Qt.CheckState.Unchecked)
                else:
                    item.setText("" if value is None else str(value))
                item.setFlags(flags)
                item.setFont(self.font())
                if fresh:
                    self.setItem(row, index, item)
        chosen = QItemSelection()
        for row in control.getSelection():
            chosen.select(self.model().index(row, 0), self.model().index(row, len(keys) - 1))
        self.selectionModel().select(chosen, QItemSelectionModel.SelectionFlag.ClearAndSelect)
        self.blockSignals(False)

    def _selectionChanged(self):
        rows = sorted({index.row() for index in self.selectedIndexes()})
        if rows != self.control.getSelection():
            self.renderer.input(simulate.selectRows, self.control, rows)

    def _itemChanged(self, item):
        keys = self.control.columnKeys()
        if not keys:
            return
        value = item.checkState() == Qt.CheckState.Checked
        self.renderer.input(simulate.setCell, self.control, item.row(), keys[item.column()], value)

    # Drags: rows go to the gap under the pointer through the model's drag and drop.
    def startDrag(self, actions):
        self.renderer.dragSource = self.control
        self.renderer.dragRows = self.control.getSelection()
        super().startDrag(actions)

    def dragEnterEvent(self, event):
        if self.renderer.dragSource is not None:
            event.acceptProposedAction()
        else:
            event.ignore()

    def dragMoveEvent(self, event):
        if self.renderer.dragSource is not None:
            event.acceptProposedAction()
        else:
            event.ignore()

    def dropEvent(self, event):
        source, rows = self.renderer.dragSource, self.renderer.dragRows
        self.renderer.dragSource = None
        if source is None or not rows:
            event.ignore()
            return
        position = event.position().toPoint()
        row = self.rowAt(position.y())
        if row < 0:
            gap = len(self.control)
        else:
            rect = self.visualRect(self.model().index(row, 0))
            gap = row + (1 if position.y() > rect.center().y() else 0)
        copy = bool(event.modifiers() & Qt.KeyboardModifier.ControlModifier)
        event.setDropAction(Qt.DropAction.IgnoreAction)
        event.accept()
        self.renderer.input(simulate.dragRows, source, rows, self.control, gap, copy)


class _PathWidget(QComboBox):
    """A path control in the pop-up style: the folder, its parents, and "Choose..."."""

    def __init__(self, renderer, control):
        super().__init__()
        self.renderer = renderer
        self.control = control
        self.paths = []
        self.activated.connect(self._chosen)

    def update_(self):
        import os

        path = self.control.getPath()
        self.blockSignals(True)
        self.clear()
        self.paths = []
        while path and path not in self.paths:
            self.paths.append(path)
            parent = os.path.dirname(path.rstrip("/"))
            if parent == path:
                break
            path = parent
        folder = images.pixmap(__import__("AppKit").NSImage.imageNamed_("NSFolder"), self.palette())
        for entry in self.paths:
            self.addItem(images.QIcon(folder), os.path.basename(entry.rstrip("/")) or entry)
        self.insertSeparator(self.count())
        self.addItem("Choose\u2026")
        self.setCurrentIndex(0 if self.paths else -1)
        self.blockSignals(False)

    def _chosen(self, index):
        if index < len(self.paths):
            self.renderer.input(simulate.select, self.control, self.paths[index])
        elif index == self.count() - 1:
            from PyQt6.QtWidgets import QFileDialog

            folder = QFileDialog.getExistingDirectory(self, "Choose a Folder", self.control.getPath() or "")
            if folder:
                self.renderer.input(simulate.select, self.control, folder)
            else:
                self.update_()


class _Line(QFrame):
    def __init__(self, vertical):
        super().__init__()
        self.setFrameShape(QFrame.Shape.VLine if vertical else QFrame.Shape.HLine)
        self.setFrameShadow(QFrame.Shadow.Sunken)


class Renderer(QObject):
    """Keeps Qt widgets in step with the toolkit's application: open windows and popovers shown,
    closed ones hidden, every view at its frame with its content."""

    def __init__(self, application=None, interactive=True):
        """`interactive` False (a script plays the input) shows no menu that waits for a choice."""
        super().__init__()
        self.interactive = interactive
        self.application = application or vanilla.application
        self.qt = QApplication.instance()
        if self.qt is None:
            raise RuntimeError("the renderer needs a QApplication")
        self.roots = {}     # id(root) -> _RootWidget
        self.widgets = {}   # id(view) -> (view, widget)
        self.syncing = False
        self.closing = False
        self.scheduled = False
        self.dragSource = None
        self.dragRows = []
        self.application.listeners.append(self._changed)
        self.qt.installEventFilter(self)
        if interactive:
            from AppKit import NSMenu

            NSMenu.popUpHandler = self._menuPoppedUp
        self.sync()

    def detach(self):
        from AppKit import NSMenu

        if NSMenu.popUpHandler == self._menuPoppedUp:
            NSMenu.popUpHandler = None
        if self._changed in self.application.listeners:
            self.application.listeners.remove(self._changed)
        self.qt.removeEventFilter(self)
        self.closing = True
        for widget in self.roots.values():
            widget.close()
            widget.deleteLater()
        self.roots.clear()
        self.widgets.clear()

    def _changed(self, thing=None):
        if not self.scheduled and not self.syncing:
            self.scheduled = True
            QTimer.singleShot(0, self.sync)

    def input(self, function, *args):
        """Runs a simulated input from a Qt widget, then brings the widgets in step."""
        try:
            function(*args)
        except ValueError:
            pass
        self.sync()

    # -----------------------------------------------------------------------------------------------

    def openRoots(self):
        roots = [window for window in self.application.windows if window.isVisible()]
        roots += [popover for popover in self.application.popovers if popover.isOpen()]
        return roots

    def sync(self):
        """Brings every Qt widget in step with the model."""
        self.scheduled = False
        if self.syncing:
            return
        self.syncing = True
        try:
            alive = set()
            live = set()
            for root in self.openRoots():
                alive.add(id(root))
                widget = self.roots.get(id(root))
                if widget is None:
                    widget = self.roots[id(root)] = _RootWidget(self, root)
                self._syncRoot(root, widget)
                self._syncChildren(root, widget, live)
            for key in list(self.roots):
                if key not in alive:
                    widget = self.roots.pop(key)
                    self.closing = True
                    widget.hide()
                    widget.deleteLater()
                    self.closing = False
            for key in list(self.widgets):
                if key not in live:
                    view, widget = self.widgets.pop(key)
                    widget.hide()
                    widget.setParent(None)
                    widget.deleteLater()
            key = self.application.keyWindow
            if key is not None and id(key) in self.roots and self.qt.platformName() != "offscreen":
                self.roots[id(key)].activateWindow()
        finally:
            self.syncing = False

    def _syncRoot(self, root, widget):
        width, height = (int(round(value)) for value in root.contentSize())
        if isinstance(root, Popover):
            window = root._window()
            x, y = (window.position() if window is not None else (0.0, 0.0))
            ox, oy = root._origin
            widget.setGeometry(int(round(x + ox)), int(round(y + TITLE_BAR_HEIGHT + oy)), width, height)
            widget.setObjectName(root.path() or "popover")
        else:
            x, y = root.position()
            widget.setWindowTitle(root.getTitle() or "")
            native = root._nsObject.state
            minimum, maximum = native.get("minSize"), native.get("maxSize")
            if minimum is not None:
                widget.setMinimumSize(int(minimum[0]), int(max(0, minimum[1] - TITLE_BAR_HEIGHT)))
            if maximum is not None:
                widget.setMaximumSize(int(maximum[0]), int(max(1, maximum[1] - TITLE_BAR_HEIGHT)))
            widget.setGeometry(int(round(x)), int(round(y + TITLE_BAR_HEIGHT)), width, height)
            widget.setObjectName(root.getAutosaveName() or "window")
        widget.setFont(qfont(13))
        if not widget.isVisible():
            widget.show()

    def _syncChildren(self, parentView, parentWidget, live):
        for name, view in parentView.children():
            widget = self._widget(view, parentWidget)
            live.add(id(view))
            try:
                x, y, w, h = view.frame()
            except ValueError:
                x, y, w, h = 0.0, 0.0, 0.0, 0.0
            widget.setGeometry(QRect(int(round(x)), int(round(y)), max(0, int(round(w))), max(0, int(round(h)))))
            self._update(view, widget)
            widget.setVisible(view.isVisible())
            widget.setEnabled(view.isEnabled())
            widget.raise_()
            self._syncChildren(view, widget, live)

    def _widget(self, view, parentWidget):
        entry = self.widgets.get(id(view))
        if entry is not None and entry[0] is view:
            widget = entry[1]
            if widget.parentWidget() is not parentWidget:
                widget.setParent(parentWidget)
            return widget
        widget = self._make(view)
        widget.setParent(parentWidget)
        widget.setObjectName(view.path())
        self.widgets[id(view)] = (view, widget)
        return widget

    def _make(self, view):
        if isinstance(view, vanilla.List):
            return _ListTable(self, view)
        if isinstance(view, vanilla.CheckBox):
            widget = QCheckBox()
            widget.clicked.connect(lambda checked=False: self.input(simulate.click, view))
            return widget
        if isinstance(view, vanilla.Button):
            widget = QPushButton()
            widget.clicked.connect(lambda checked=False: self.input(simulate.click, view))
            widget.setAutoDefault(False)
            return widget
        if isinstance(view, vanilla.EditText):
            widget = QLineEdit()
            widget.textEdited.connect(lambda text: self.input(simulate.edit, view, text))
            return widget
        if isinstance(view, vanilla.TextBox):
            widget = QLabel()
            widget.setTextFormat(Qt.TextFormat.PlainText)
            return widget
        if isinstance(view, vanilla.TextEditor):
            widget = QPlainTextEdit()
            widget.textChanged.connect(lambda: None if self.syncing else self.input(simulate.edit, view, widget.toPlainText()))
            return widget
        if isinstance(view, vanilla.PopUpButton):
            widget = QComboBox()
            widget.activated.connect(lambda index: self.input(simulate.select, view, index))
            return widget
        if isinstance(view, vanilla.SegmentedButton):
            return _Segmented(self, view)
        if isinstance(view, vanilla.RadioGroup):
            return _Radio(self, view)
        if isinstance(view, vanilla.PathControl):
            return _PathWidget(self, view)
        if isinstance(view, vanilla.ImageView):
            widget = QLabel()
            widget.setAlignment(Qt.AlignmentFlag.AlignCenter)
            return widget
        if isinstance(view, vanilla.VerticalLine):
            return _Line(True)
        if isinstance(view, vanilla.HorizontalLine):
            return _Line(False)
        if isinstance(view, vanilla.Box):
            widget = QFrame()
            widget.setFrameShape(QFrame.Shape.StyledPanel)
            return widget
        return QWidget()

    def _update(self, view, widget):
        native = view._nsObject.state
        size, weight = view._font()
        widget.setFont(qfont(size, weight))
        tip = native.get("toolTip")
        widget.setToolTip(tip or "")
        alpha = native.get("alphaValue")
        if alpha is not None and float(alpha) < 1.0:
            effect = widget.graphicsEffect()
            if not isinstance(effect, QGraphicsOpacityEffect):
                effect = QGraphicsOpacityEffect(widget)
                widget.setGraphicsEffect(effect)
            effect.setOpacity(float(alpha))
        elif isinstance(widget.graphicsEffect(), QGraphicsOpacityEffect):
            widget.setGraphicsEffect(None)
        palette = widget.palette()
        color = images.qcolor(native.get("textColor"), palette)
        if color is not None:
            palette.setColor(QPalette.ColorRole.WindowText, color)
            palette.setColor(QPalette.ColorRole.Text, color)
            widget.setPalette(palette)
        background = images.qcolor(native.get("backgroundColor"), palette)
        if background is not None:
            widget.setAutoFillBackground(True)
            palette.setColor(QPalette.ColorRole.Window, background)
            widget.setPalette(palette)
        accessible = labelText(view) or tip or view.path()
        widget.setAccessibleName(accessible)
        if isinstance(widget, (_ListTable, _Segmented, _Radio, _PathWidget)):
            widget.update_()
            return
        if isinstance(view, vanilla.CheckBox):
            widget.setText(view.getTitle() or "")
            widget.setChecked(bool(view.get()))
        elif isinstance(view, vanilla.Button):
            image = native.get("image")
            # An image-only button (AppKit's NSImageOnly) keeps its title for its accessible name alone.
            imageOnly = image is not None and native.get("imagePosition") == 1
            widget.setText("" if imageOnly else (view.getTitle() or ""))
            widget.setIcon(images.icon(image, widget.palette()) if image is not None else images.QIcon())
            if image is not None:
                frameHeight = view.frame()[3]
                imageSize = image.size()
                side = min(imageSize[1] or 16.0, max(8.0, frameHeight - 4.0))
                widget.setIconSize(QSize(int(round(imageSize[0] * side / (imageSize[1] or 16.0))), int(round(side))))
            bordered = native.get("bordered")
            widget.setFlat(bordered is False)
            window = view.root()._window() if view.root() is not None else None
            isDefault = window is not None and window.getDefaultButton() is view
            widget.setDefault(isDefault)
        elif isinstance(view, vanilla.EditText):
            if widget.text() != view.get():
                widget.setText(str(view.get()))
            widget.setPlaceholderText(view.getPlaceholder() or "")
            widget.setReadOnly(view.isReadOnly())
            widget.setAlignment(ALIGNMENTS.get(view.getAlignment(), Qt.AlignmentFlag.AlignLeft) | Qt.AlignmentFlag.AlignVCenter)
        elif isinstance(view, vanilla.TextBox):
            text = view._plainText()
            widget.setText(text)
            widget.setAlignment(ALIGNMENTS.get(view.getAlignment(), Qt.AlignmentFlag.AlignLeft) | Qt.AlignmentFlag.AlignTop)
            widget.setWordWrap(view.frame()[3] > view._lineHeight() * 1.6)
        elif isinstance(view, vanilla.TextEditor):
            if widget.toPlainText() != view.get():
                widget.blockSignals(True)
                widget.setPlainText(view.get())
                widget.blockSignals(False)
            widget.setReadOnly(view.isReadOnly())
        elif isinstance(view, vanilla.PopUpButton):
            items = [str(item) for item in view.getItems()]
            if [widget.itemText(index) for index in range(widget.count())] != items:
                widget.blockSignals(True)
                widget.clear()
                widget.addItems(items)
                widget.blockSignals(False)
            widget.blockSignals(True)
            widget.setCurrentIndex(view.get())
            widget.blockSignals(False)
        elif isinstance(view, vanilla.ImageView):
            picture = images.pixmap(view.getImage(), widget.palette())
            widget.setPixmap(picture if picture is not None else images.QPixmap())

    # -----------------------------------------------------------------------------------------------

    def widgetFor(self, view):
        """The Qt widget that shows a view (or the window of a window or popover)."""
        if isinstance(view, _Root):
            return self.roots.get(id(view))
        entry = self.widgets.get(id(view))
        return None if entry is None else entry[1]

    def _menuPoppedUp(self, menu, item, location, view):
        """An NSMenu popped up at a view: shown under the view's widget."""
        owner = getattr(view, "owner", view)
        anchor = self.widgetFor(owner) if owner is not None else None
        if anchor is None:
            return False
        point = QPoint(int(round(location[0])), int(round(location[1]))) if location is not None else None
        self.popUpMenu(menu, anchor, point)
        return True

    def popUpMenu(self, menu, anchor, point=None):
        """Shows an NSMenu at a point of a widget (under it when none is given); the item chosen runs
        through the model."""
        qmenu = self._qmenu(menu, [])
        chosen = qmenu.exec(anchor.mapToGlobal(point if point is not None else QPoint(0, anchor.height())))
        if chosen is not None and chosen.data() is not None:
            self.input(simulate.chooseMenuItem, menu, chosen.data())

    def _qmenu(self, menu, path):
        qmenu = QMenu()
        for item in simulate.menuItems(menu):
            if item.isHidden():
                continue
            if item.isSeparatorItem():
                qmenu.addSeparator()
                continue
            title = item.title()
            if item.submenu() is not None:
                sub = self._qmenu(item.submenu(), path + [title])
                sub.setTitle(title)
                qmenu.addMenu(sub)
                continue
            action = qmenu.addAction(title)
            action.setData("/".join(path + [title]))
            action.setEnabled(item.isEnabled())
            action.setCheckable(bool(item.state()))
            action.setChecked(item.state() == 1)
        return qmenu

    def eventFilter(self, watched, event):
        kind = event.type()
        if kind == QEvent.Type.MouseButtonPress and isinstance(watched, QWidget) and watched.isWidgetType():
            top = watched.window()
            if isinstance(top, _RootWidget) and not isinstance(top.root, Popover):
                if any(p.getBehavior() == "transient" and p._window() is top.root for p in self.application.popovers):
                    simulate.clickOutside(top.root)
                    self.sync()
        elif kind == QEvent.Type.KeyPress and isinstance(watched, QWidget) and watched.isWidgetType():
            top = watched.window()
            if isinstance(top, _RootWidget) and (watched is QApplication.focusWidget() or watched is top):
                key = event.key()
                window = top.root._window()
                if window is not None and key in (Qt.Key.Key_Return, Qt.Key.Key_Enter) and not isinstance(watched, QPlainTextEdit):
                    self.input(simulate.pressKey, "Return", window)
                    return True
                if window is not None and key == Qt.Key.Key_Escape:
                    self.input(simulate.pressKey, "Escape", window)
                    return True
        return False

    def grab(self, root):
        """A picture of a window with its open popovers drawn where they stand."""
        self.sync()
        self.qt.processEvents()
        widget = self.roots.get(id(root))
        if widget is None:
            return None
        base = widget.grab().toImage()
        popovers = [p for p in self.application.popovers if p._window() is root and id(p) in self.roots]
        left, top = 0, 0
        right, bottom = base.width(), base.height()
        placed = []
        for popover in popovers:
            picture = self.roots[id(popover)].grab().toImage()
            x, y = (int(round(v)) for v in popover._origin)
            placed.append((x, y, picture))
            left, top = min(left, x), min(top, y)
            right, bottom = max(right, x + picture.width()), max(bottom, y + picture.height())
        if not placed:
            return base
        canvas = QImage(right - left, bottom - top, QImage.Format.Format_ARGB32)
        canvas.fill(QColor(0, 0, 0, 0))
        painter = QPainter(canvas)
        painter.drawImage(-left, -top, base)
        for x, y, picture in placed:
            painter.drawImage(x - left, y - top, picture)
        painter.end()
        return canvas
