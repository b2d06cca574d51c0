"""A person's input, played on the object model: what a click, a typed text, a chosen item, a drag
or a key does, with the callbacks a real window would send. The renderer passes the input of its Qt
widgets through here, so both go the same way.

Input that no control could receive (a hidden or disabled control, a disabled segment) does nothing
and answers False; input that cannot apply to the control (a click on a list, a row out of range)
raises ValueError."""
from .vanillaBase import VanillaBaseObject, _Root, application
from .vanillaControls import (Button, CheckBox, EditText, PathControl, PopUpButton, RadioGroup,
                              SegmentedButton, TextEditor)
from .vanillaList import List, dropSetting
from .vanillaPopover import Popover

ESCAPE = chr(27)


def _receives(control):
    """Whether a person can reach the control: shown, enabled, in an open window or popover. Its
    window becomes the key window, and an open transient popover elsewhere closes."""
    if not control.isShown() or not control.isEnabled():
        return False
    root = control.root()
    for popover in list(application.popovers):
        if popover is not root and popover.getBehavior() == "transient" and popover._window() is root._window():
            popover.close()
    window = root._window()
    if window is not None:
        window.makeKey()
    return True


def frameOf(control):
    """(x, y, w, h) of a control in its window's content; a control in a popover is placed where the
    popover stands."""
    x, y, w, h = control.frameInRoot() if not isinstance(control, _Root) else (0.0, 0.0) + control.contentSize()
    root = control.root() if not isinstance(control, _Root) else control
    if isinstance(root, Popover):
        px, py = root._origin
        x, y = x + px, y + py
    return (x, y, w, h)


def click(control, segment=None):
    if isinstance(control, SegmentedButton):
        if segment is None or not 0 <= segment < control.segmentCount():
            raise ValueError("a click on a segmented button names one of its %d segments" % control.segmentCount())
        if not _receives(control) or not control.segmentEnabled(segment):
            return False
        style = control.getSelectionStyle()
        if style == "any":
            selected = set(control.get())
            selected ^= {segment}
            control.set(sorted(selected))
        else:
            control.set(segment)
        control._act()
        return True
    if isinstance(control, (List, PopUpButton, RadioGroup, EditText, TextEditor)):
        raise ValueError("%r is not clicked: select, type or check instead" % control)
    if not isinstance(control, Button):
        raise ValueError("%r cannot be clicked" % control)
    if not _receives(control):
        return False
    if isinstance(control, CheckBox):
        control.set(not control.get())
    control._act()
    return True


def typeText(control, text):
    """Replaces the control's text by `text` typed a character at a time, with one callback per
    character ("" is one edit that empties the field)."""
    if not isinstance(control, (EditText, TextEditor)):
        field = getattr(control, "field", None)
        if isinstance(field, (EditText, TextEditor)):
            return typeText(field, text)
        raise ValueError("%r takes no text" % control)
    if not _receives(control) or control.isReadOnly():
        return False
    if text == "":
        control.set("")
        control._act()
        return True
    typed = ""
    for character in text:
        typed += character
        control.set(typed)
        control._act()
    return True


def edit(control, text):
    """One edit of a text control that leaves `text` in it (a key typed, a paste): one callback."""
    if not isinstance(control, (EditText, TextEditor)):
        raise ValueError("%r takes no text" % control)
    if not _receives(control) or control.isReadOnly():
        return False
    control.set(text)
    control._act()
    return True


def select(control, item):
    """Chooses an item: of a pop-up or radio group (index or title), a segment, rows of a list (an
    index or a list of indexes) or a folder of a path control (its path)."""
    if isinstance(control, List):
        return selectRows(control, item if isinstance(item, (list, tuple)) else [item])
    if isinstance(control, PathControl):
        return _choosePath(control, item)
    if isinstance(control, SegmentedButton):
        return click(control, segment=item)
    if isinstance(control, (PopUpButton, RadioGroup)):
        titles = control.getItems() if isinstance(control, PopUpButton) else control.getTitles()
        index = item
        if isinstance(item, str):
            if item not in titles:
                raise ValueError("%r has no item %r" % (control, item))
            index = titles.index(item)
        if not isinstance(index, int) or not 0 <= index < len(titles):
            raise ValueError("%r has no item %r" % (control, item))
        if not _receives(control):
            return False
        control.set(index)
        control._act()
        return True
    raise ValueError("%r has no items to select" % control)


def _choosePath(control, path):
    from Foundation import NSURL

    if not _receives(control):
        return False

    class _PathItem(object):
        def __init__(self, url):
            self._url = url

        def URL(self):
            return self._url

        def title(self):
            return self._url.path().rstrip("/").split("/")[-1]

    url = NSURL.fileURLWithPath_(path)
    control._nsObject.state["clickedPathItem"] = _PathItem(url)
    control.set(url)
    control._act()
    return True


def selectRows(listControl, rows):
    rows = list(rows)
    for row in rows:
        if not isinstance(row, int) or not 0 <= row < len(listControl):
            raise ValueError("%r has no row %r" % (listControl, row))
    if not _receives(listControl):
        return False
    if len(rows) > 1 and not listControl.allowsMultipleSelection():
        rows = rows[-1:]
    before = listControl.getSelection()
    listControl.setSelection(rows)
    if listControl.getSelection() != before and listControl._selectionCallback is not None:
        application.call(listControl._selectionCallback, listControl)
    return True


def doubleClickRow(listControl, row):
    if not isinstance(listControl, List):
        raise ValueError("%r has no rows" % listControl)
    if not selectRows(listControl, [row]):
        return False
    if listControl._doubleClickCallback is not None:
        application.call(listControl._doubleClickCallback, listControl)
    return True


def check(control, on):
    """Sets a check box as a click would; nothing happens when it already is so."""
    if not isinstance(control, CheckBox):
        raise ValueError("%r is not a check box" % control)
    if bool(control.get()) == bool(on):
        return _receives(control) and False
    return click(control)


def setCell(listControl, row, column, value):
    """Edits a cell in place (a check box cell is clicked); the edit callback follows."""
    if not isinstance(listControl, List):
        raise ValueError("%r has no cells" % listControl)
    columns = {description["key"]: description for description in listControl.getColumnDescriptions()}
    if column not in columns:
        raise ValueError("%r has no column %r" % (listControl, column))
    if not isinstance(row, int) or not 0 <= row < len(listControl):
        raise ValueError("%r has no row %r" % (listControl, row))
    if not columns[column].get("editable"):
        raise ValueError("the column %r of %r is not editable" % (column, listControl))
    if not _receives(listControl):
        return False
    item = listControl[row]
    if isinstance(item, dict):
        item[column] = value
    else:
        setattr(item, column, value)
    application.changed(listControl)
    if listControl._editCallback is not None:
        application.call(listControl._editCallback, listControl)
    return True


def dragRows(source, rows, target, gap, copy=False):
    """Drags rows of `source` to the gap `gap` of `target` (0 before the first row): the source's drag
    callback, then the target's drop callback with a proposal and, when it accepts, the drop. Answers
    whether the drop was done."""
    from AppKit import NSDragOperationCopy, NSDragOperationMove

    rows = list(rows)
    if not isinstance(source, List) or not isinstance(target, List):
        raise ValueError("rows are dragged from a list to a list")
    for row in rows:
        if not isinstance(row, int) or not 0 <= row < len(source):
            raise ValueError("%r has no row %r" % (source, row))
    if not isinstance(gap, int) or not 0 <= gap <= len(target):
        raise ValueError("%r has no gap %r" % (target, gap))
    dragSettings = source.dragSettings()
    if not rows or not dragSettings or not _receives(source):
        return False
    if dragSettings.get("callback") is not None:
        application.call(dragSettings["callback"], source, rows)
    settings = target.dropSettingsFor(source)
    if not settings or not target.isShown() or not target.isEnabled():
        return False
    if settings.get("type") != dragSettings.get("type") or not dropSetting(settings, "allowDropBetweenRows"):
        return False
    callback = settings.get("callback")
    if callback is None:
        return False
    operation = NSDragOperationCopy if copy else NSDragOperationMove

    def information(isProposal):
        return {"source": source, "isProposal": isProposal, "rowIndex": gap, "operation": operation,
                "dropOnRow": False, "data": rows}

    if not application.call(callback, target, information(True)):
        return False
    return bool(application.call(callback, target, information(False)))


def _transientPopovers(window):
    return [popover for popover in application.popovers
            if popover._window() is window and popover.getBehavior() == "transient"]


def clickOutside(window=None):
    """A click in the window outside its popovers: transient ones close, pressing no button."""
    window = window or application.keyWindow
    for popover in _transientPopovers(window):
        popover.close()
    return True


def _buttons(root):
    for name, child in root.children():
        if isinstance(child, Button):
            yield child
        yield from _buttons(child)


def pressKey(key, window=None):
    """"Return" presses the key window's default button; "Escape" closes the window's front popover
    that closes by itself, else presses a button bound to Escape."""
    window = window or application.keyWindow
    if window is None:
        return False
    if key == "Return":
        # The window keeps its default button even after the popover holding it has closed.
        button = window.getDefaultButton()
        if button is None or not button.isVisible() or not button.isEnabled():
            return False
        button._act()
        return True
    if key == "Escape":
        popovers = [popover for popover in application.popovers
                    if popover._window() is window and popover.getBehavior() in ("transient", "semitransient")]
        if popovers:
            popovers[-1].close()
            return True
        roots = [popover for popover in application.popovers if popover._window() is window] + [window]
        for root in roots:
            for button in _buttons(root):
                binding = button.getKeyBinding()
                if binding and binding[0] in (ESCAPE, 27) and button.isShown() and button.isEnabled():
                    button._act()
                    return True
        return False
    raise ValueError("the keys are \"Return\" and \"Escape\", not %r" % key)


def moveWindow(window, dx, dy):
    window.makeKey()
    window.move(dx, dy)
    return True


def resizeWindow(window, width, height):
    """Drags the window's corner to make its content `width` × `height`, within its limits."""
    window.makeKey()
    window.resizeByUser(width, height)
    return True


def closeWindow(window):
    """The window's close button; a window without one stays open."""
    if not window.isClosable() or not window.isVisible():
        return False
    window.close()
    return True


def menuItems(menu):
    """The items of an NSMenu or of a list of items."""
    if hasattr(menu, "itemArray"):
        return menu.itemArray()
    return list(menu)


def chooseMenuItem(menu, title):
    """Chooses the item `title` ("Part/Item" for a submenu's item) of a menu; answers whether an
    enabled item was found and run."""
    parts = title.split("/") if isinstance(title, str) else [title]
    items = menuItems(menu)
    for depth, part in enumerate(parts):
        found = [item for item in items if not item.isSeparatorItem() and item.title() == part]
        if not found:
            raise ValueError("the menu has no item %r" % part)
        item = found[0]
        if depth < len(parts) - 1:
            if item.submenu() is None:
                raise ValueError("the item %r has no submenu" % part)
            items = menuItems(item.submenu())
            continue
        if not item.isEnabled() or item.isHidden():
            return False
        result = application.call(item.performAction)
        return True if result is None else result
    return False


def windowOf(control):
    """The window that a control is shown in."""
    root = control if isinstance(control, _Root) else control.root()
    return None if root is None else root._window()


__all__ = [
    "frameOf", "click", "typeText", "edit", "select", "selectRows", "doubleClickRow", "check", "setCell",
    "dragRows", "clickOutside", "pressKey", "moveWindow", "resizeWindow", "closeWindow", "chooseMenuItem", "windowOf",
    "VanillaBaseObject",
]
