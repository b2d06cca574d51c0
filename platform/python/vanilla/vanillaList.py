"""Lists: rows of dictionaries keyed by column (or plain values without columns), a selection, cells
edited in place, and drag and drop between rows by the drag and drop settings. Drop settings take
either spelling (`allowDropOnRow` or `allowsDropOnRows`, `allowDropBetweenRows` or
`allowsDropBetweenRows`); drops go between rows unless said otherwise."""
from .vanillaBase import VanillaBaseControl, application


class CheckBoxListCell(object):
    """A column cell drawn as a check box; its column's values are booleans."""

    kind = "checkbox"

    def __init__(self, title=None):
        self.title = title


class SliderListCell(object):
    kind = "slider"

    def __init__(self, minValue=0, maxValue=100, tickMarkCount=None, stopOnTickMarks=False):
        self.minValue, self.maxValue = minValue, maxValue


def dropSetting(settings, name):
    """A drop setting read in either spelling, with the toolkit's default."""
    spellings = {
        "allowDropOnRow": ("allowDropOnRow", "allowsDropOnRows", False),
        "allowDropBetweenRows": ("allowDropBetweenRows", "allowsDropBetweenRows", True),
    }
    first, second, default = spellings[name]
    if first in settings:
        return bool(settings[first])
    if second in settings:
        return bool(settings[second])
    return default


class List(VanillaBaseControl):
    nsViewKind = "NSScrollView"
    role = "list"

    def __init__(self, posSize, items, dataSource=None, columnDescriptions=None, showColumnTitles=True,
                 selectionCallback=None, doubleClickCallback=None, editCallback=None, menuCallback=None,
                 enableDelete=False, enableTypingSensitivity=False, allowsMultipleSelection=True,
                 allowsEmptySelection=True, allowsSorting=True, drawVerticalLines=False,
                 drawHorizontalLines=False, autohidesScrollers=True, drawFocusRing=True, rowHeight=17,
                 selfDropSettings=None, selfWindowDropSettings=None, selfDocumentDropSettings=None,
                 selfApplicationDropSettings=None, otherApplicationDropSettings=None, dragSettings=None):
        super().__init__(posSize, None, "regular")
        self._items = list(items or [])
        self._columns = []
        for description in columnDescriptions or []:
            column = dict(description)
            column.setdefault("key", column.get("title"))
            cell = column.get("cell")
            column.setdefault("editable", cell is not None and getattr(cell, "kind", None) == "checkbox")
            self._columns.append(column)
        self._showColumnTitles = showColumnTitles
        self._selection = []
        self._selectionCallback = selectionCallback
        self._doubleClickCallback = doubleClickCallback
        self._editCallback = editCallback
        self._allowsMultipleSelection = allowsMultipleSelection
        self._allowsEmptySelection = allowsEmptySelection
        self._drawVerticalLines = drawVerticalLines
        self._rowHeight = float(rowHeight)
        self._dragSettings = dragSettings
        self._selfDropSettings = selfDropSettings
        self._selfWindowDropSettings = selfWindowDropSettings
        self._selfDocumentDropSettings = selfDocumentDropSettings
        self._selfApplicationDropSettings = selfApplicationDropSettings
        self._otherApplicationDropSettings = otherApplicationDropSettings

    # Rows

    def get(self):
        """The rows: the row objects themselves, so that a change of a row's value shows in the list."""
        return list(self._items)

    def set(self, items):
        self._items = list(items)
        self._selection = []
        application.changed(self)

    def __len__(self):
        return len(self._items)

    def __getitem__(self, index):
        return self._items[index]

    def __setitem__(self, index, item):
        self._items[index] = item
        application.changed(self)

    def __delitem__(self, index):
        del self._items[index]
        self._selection = [row for row in self._selection if row < len(self._items)]
        application.changed(self)

    def __iter__(self):
        return iter(list(self._items))

    def __contains__(self, item):
        return item in self._items

    def append(self, item):
        self._items.append(item)
        application.changed(self)

    def extend(self, items):
        self._items.extend(items)
        application.changed(self)

    def insert(self, index, item):
        self._items.insert(index, item)
        application.changed(self)

    def remove(self, item):
        self._items.remove(item)
        self._selection = [row for row in self._selection if row < len(self._items)]
        application.changed(self)

    def index(self, item):
        return self._items.index(item)

    # Columns

    def getColumnDescriptions(self):
        return [dict(column) for column in self._columns]

    def columnKeys(self):
        return [column["key"] for column in self._columns]

    def showsColumnTitles(self):
        return self._showColumnTitles

    def getRowHeight(self):
        return self._rowHeight

    def cellValue(self, row, key):
        item = self._items[row]
        if isinstance(item, dict):
            return item.get(key)
        return item if key is None else getattr(item, key, None)

    # Selection

    def getSelection(self):
        return list(self._selection)

    def setSelection(self, selection):
        """Selects rows without calling the selection callback; rows out of range are left out."""
        rows = []
        for row in selection or []:
            if isinstance(row, int) and 0 <= row < len(self._items) and row not in rows:
                rows.append(row)
        self._selection = sorted(rows)
        application.changed(self)

    def scrollToSelection(self):
        pass

    def scrollToIndex(self, index):
        pass

    def allowsMultipleSelection(self):
        return self._allowsMultipleSelection

    # Native views

    def getNSTableView(self):
        return self._nsObject.child("NSTableView")

    def getNSScrollView(self):
        return self._nsObject

    def rowSpacing(self):
        spacing = self.getNSTableView().state.get("intercellSpacing")
        return float(spacing[1]) if spacing is not None else 2.0

    def rowRect(self, row):
        """(x, y, w, h) of a row in the list's own coordinates."""
        header = 17.0 if (self._showColumnTitles and self._columns) else 0.0
        pitch = self._rowHeight + self.rowSpacing()
        return (0.0, header + row * pitch, self.frame()[2], self._rowHeight)

    def _nativeKnows(self, native, key):
        return key in ("rowHeight", "numberOfRows", "intercellSpacing") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        from AppKit import NSSize

        if key == "rowHeight":
            return self._rowHeight
        if key == "numberOfRows":
            return len(self._items)
        if key == "intercellSpacing":
            return NSSize(3.0, 2.0)
        return super()._nativeValue(native, key, index)

    def _nativeMessage(self, native, name, args):
        if name == "rectOfRow_" and native is self.getNSTableView():
            from AppKit import NSMakeRect

            x, y, w, h = self.rowRect(args[0])
            return NSMakeRect(x, y - (17.0 if (self._showColumnTitles and self._columns) else 0.0), w, h)
        if name == "selectedRow" and native is self.getNSTableView():
            return self._selection[0] if self._selection else -1
        return super()._nativeMessage(native, name, args)

    def _nativeChanged(self, native, key, value):
        if key == "rowHeight":
            self._rowHeight = float(value)
        super()._nativeChanged(native, key, value)

    # Drag and drop

    def dragSettings(self):
        return self._dragSettings

    def dropSettingsFor(self, source):
        """The settings that a drag from `source` meets: the self-drop settings for this list, the
        same-application settings for another list; None otherwise."""
        if source is self:
            return self._selfDropSettings
        if isinstance(source, List):
            return self._selfApplicationDropSettings
        return None
