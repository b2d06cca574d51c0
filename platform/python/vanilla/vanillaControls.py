"""The toolkit's views and controls: containers (`Group`, `Box`), lines, text, buttons, check boxes,
pop-ups, segmented buttons, radio groups, path controls and image views."""
from . import _measure
from .vanillaBase import VanillaBaseControl, VanillaBaseObject, application


class Group(VanillaBaseObject):
    role = "group"

    def __init__(self, posSize, blendingMode=None, dropSettings=None):
        super().__init__(posSize)

    def getNSView(self):
        return self._nsObject


class Box(VanillaBaseObject):
    """A box; its children are placed in its whole frame (no inset)."""

    nsViewKind = "NSBox"
    role = "box"

    def __init__(self, posSize, title=None, fillColor=None, borderColor=None, borderWidth=None, cornerRadius=None, margins=None):
        super().__init__(posSize)
        self._title = title

    def getNSBox(self):
        return self._nsObject

    def setTitle(self, title):
        self._title = title
        application.changed(self)

    def getTitle(self):
        return self._title


class HorizontalLine(VanillaBaseObject):
    nsViewKind = "NSBox"
    role = "line"


class VerticalLine(HorizontalLine):
    pass


class TextBox(VanillaBaseControl):
    nsViewKind = "NSTextField"
    role = "label"

    def __init__(self, posSize, text="", alignment="natural", selectable=False, sizeStyle="regular"):
        super().__init__(posSize, None, sizeStyle)
        self._text = "" if text is None else text
        self._alignment = alignment
        self._selectable = selectable

    def get(self):
        return self._text

    def set(self, value):
        self._text = "" if value is None else value
        application.changed(self)

    def getNSTextField(self):
        return self._nsObject

    def getAlignment(self):
        return self._alignment

    def _plainText(self):
        text = self._text
        return text.string() if hasattr(text, "string") else str(text)

    def intrinsicSize(self):
        size, weight = self._font()
        return _measure.textSize(self._plainText(), size, weight)

    def fittingSize(self, width=None):
        size, weight = self._font()
        return _measure.textSize(self._plainText(), size, weight, width if width and width < 1e6 else None)

    def _nativeKnows(self, native, key):
        return key in ("alignment", "lineBreakMode") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        if key == "stringValue":
            return self._plainText()
        if key == "alignment":
            return {"left": 0, "center": 1, "right": 2, "justified": 3}.get(self._alignment, 4)
        return super()._nativeValue(native, key, index)

    def _nativeChanged(self, native, key, value):
        if native is self._nsObject and key in ("stringValue", "attributedStringValue"):
            self._text = value
        if native is self._nsObject and key == "alignment":
            self._alignment = {0: "left", 1: "center", 2: "right", 3: "justified"}.get(value, "natural")
        super()._nativeChanged(native, key, value)


class EditText(TextBox):
    """A one-line text field; the callback follows every edit."""

    role = "field"

    def __init__(self, posSize, text="", callback=None, continuous=True, readOnly=False, formatter=None,
                 placeholder=None, sizeStyle="regular"):
        super().__init__(posSize, text, "natural", True, sizeStyle)
        self._callback = callback
        self._readOnly = readOnly
        self._placeholder = placeholder
        self._continuous = continuous

    def intrinsicSize(self):
        return None

    def getPlaceholder(self):
        return self._placeholder

    def setPlaceholder(self, placeholder):
        self._placeholder = placeholder
        application.changed(self)

    def isReadOnly(self):
        return self._readOnly

    def selectAll(self):
        self._nsObject.calls.append(("selectText_", (None,)))

    def _nativeKnows(self, native, key):
        return key in ("placeholderString", "editable") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        if key == "placeholderString":
            return self._placeholder
        if key == "editable":
            return not self._readOnly
        return super()._nativeValue(native, key, index)

    def _nativeChanged(self, native, key, value):
        if native is self._nsObject and key == "placeholderString":
            self._placeholder = value
        if native is self._nsObject and key == "editable":
            self._readOnly = not value
        super()._nativeChanged(native, key, value)


class TextEditor(VanillaBaseControl):
    """A multi-line text view in a scroll view."""

    nsViewKind = "NSScrollView"
    role = "field"

    def __init__(self, posSize, text="", callback=None, readOnly=False, checksSpelling=False, placeholder=None):
        super().__init__(posSize, callback, "regular")
        self._text = text or ""
        self._readOnly = readOnly
        self._placeholder = placeholder

    def get(self):
        return self._text

    def set(self, value):
        self._text = "" if value is None else value
        application.changed(self)

    def isReadOnly(self):
        return self._readOnly

    def getPlaceholder(self):
        return self._placeholder

    def getNSTextView(self):
        return self._nsObject.child("NSTextView")

    def getNSScrollView(self):
        return self._nsObject

    def selectAll(self):
        self.getNSTextView().calls.append(("selectAll_", (None,)))


class Button(VanillaBaseControl):
    nsViewKind = "NSButton"
    role = "button"

    def __init__(self, posSize, title, callback=None, sizeStyle="regular"):
        super().__init__(posSize, callback, sizeStyle)
        self._title = title
        self._keyBinding = None

    def getTitle(self):
        return self._title

    def setTitle(self, title):
        self._title = title
        application.changed(self)

    def bind(self, key, modifiers):
        """Presses the button when the key is typed in its window: a character (chr(27) is Escape,
        "\\r" Return) and a list of modifier keys."""
        self._keyBinding = (key, tuple(modifiers or ()))

    def getKeyBinding(self):
        return self._keyBinding

    def getNSButton(self):
        return self._nsObject

    def _image(self):
        return self._nsObject.state.get("image")

    def intrinsicSize(self):
        padding = {"regular": 14.0, "small": 12.0, "mini": 10.0}.get(self._sizeStyle, 14.0)
        width = self._textWidth(self._title) if self._title else 0.0
        image = self._image()
        if image is not None:
            width += image.size()[0] + (4.0 if self._title else 0.0)
        return (width + 2 * padding, self._controlHeight())

    def _nativeValue(self, native, key, index):
        if key == "title":
            return self._title
        return super()._nativeValue(native, key, index)

    def _nativeChanged(self, native, key, value):
        if native is self._nsObject and key == "title":
            self._title = value
        super()._nativeChanged(native, key, value)


class ImageButton(Button):
    def __init__(self, posSize, imagePath=None, imageNamed=None, imageObject=None, title=None, bordered=True,
                 imagePosition="top", callback=None, sizeStyle="regular"):
        super().__init__(posSize, title or "", callback, sizeStyle)
        from .vanillaImageView import imageFrom

        image = imageFrom(imagePath, imageNamed, imageObject)
        if image is not None:
            self._nsObject.state["image"] = image


class CheckBox(Button):
    role = "checkbox"

    def __init__(self, posSize, title, callback=None, value=False, sizeStyle="regular"):
        super().__init__(posSize, title, callback, sizeStyle)
        self._value = bool(value)

    def get(self):
        return self._value

    def set(self, value):
        self._value = bool(value)
        application.changed(self)

    def toggle(self):
        self.set(not self._value)

    def intrinsicSize(self):
        box = {"regular": 22.0, "small": 19.0, "mini": 16.0}.get(self._sizeStyle, 22.0)
        return (box + (self._textWidth(self._title) if self._title else 0.0), self._controlHeight())

    def _nativeKnows(self, native, key):
        return key == "state" or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        if key == "state":
            return 1 if self._value else 0
        return super()._nativeValue(native, key, index)


class PopUpButton(VanillaBaseControl):
    nsViewKind = "NSPopUpButton"
    role = "popup"

    def __init__(self, posSize, items, callback=None, sizeStyle="regular"):
        super().__init__(posSize, callback, sizeStyle)
        self._items = list(items)
        self._index = 0 if self._items else -1

    def get(self):
        return self._index

    def set(self, value):
        if isinstance(value, int) and 0 <= value < len(self._items):
            self._index = value
        elif value == -1 or value is None:
            self._index = -1
        application.changed(self)

    def getItems(self):
        return list(self._items)

    def setItems(self, items):
        self._items = list(items)
        self._index = 0 if self._items else -1
        application.changed(self)

    def getItem(self):
        return self._items[self._index] if 0 <= self._index < len(self._items) else None

    def setItem(self, item):
        if item in self._items:
            self._index = self._items.index(item)
        application.changed(self)

    def getNSPopUpButton(self):
        return self._nsObject

    def intrinsicSize(self):
        widest = max([self._textWidth(str(item)) for item in self._items] or [0.0])
        return (widest + 30.0, self._controlHeight() + 1.0)

    def _nativeKnows(self, native, key):
        return key in ("titleOfSelectedItem", "indexOfSelectedItem", "numberOfItems") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        if key == "titleOfSelectedItem":
            return self.getItem()
        if key == "indexOfSelectedItem":
            return self._index
        if key == "numberOfItems":
            return len(self._items)
        return super()._nativeValue(native, key, index)


class ComboBox(EditText):
    def __init__(self, posSize, items, completes=True, continuous=False, callback=None, formatter=None, sizeStyle="regular"):
        super().__init__(posSize, "", callback, continuous, False, formatter, None, sizeStyle)
        self._items = list(items)

    def getItems(self):
        return list(self._items)

    def setItems(self, items):
        self._items = list(items)
        application.changed(self)


class SegmentedButton(VanillaBaseControl):
    """Segments from descriptions (`title`, `imageNamed`/`imageObject`/`imagePath`, `width`,
    `enabled`); `selectionStyle` "one" (`get` the selected index), "any" (`get` the selected indexes) or
    "momentary"."""

    nsViewKind = "NSSegmentedControl"
    role = "segmented"

    def __init__(self, posSize, segmentDescriptions, callback=None, selectionStyle="one", sizeStyle="small"):
        super().__init__(posSize, callback, sizeStyle)
        from .vanillaImageView import imageFrom

        self._segments = []
        for description in segmentDescriptions:
            description = dict(description)
            description["image"] = imageFrom(description.get("imagePath"), description.get("imageNamed"), description.get("imageObject"))
            self._segments.append(description)
        self._selectionStyle = selectionStyle
        self._selected = set()

    def getSelectionStyle(self):
        return self._selectionStyle

    def segmentCount(self):
        return len(self._segments)

    def get(self):
        if self._selectionStyle == "any":
            return sorted(self._selected)
        return min(self._selected) if self._selected else -1

    def set(self, value):
        if self._selectionStyle == "any":
            self._selected = {index for index in (value or []) if 0 <= index < len(self._segments)}
        else:
            self._selected = {value} if isinstance(value, int) and 0 <= value < len(self._segments) else set()
        application.changed(self)

    def getNSSegmentedButton(self):
        return self._nsObject

    def segmentTitle(self, index):
        label = self._nsObject.state.get("labelForSegment_", {}).get(index)
        return label if label is not None else self._segments[index].get("title", "")

    def segmentImage(self, index):
        image = self._nsObject.state.get("imageForSegment_", {}).get(index)
        return image if image is not None else self._segments[index].get("image")

    def segmentEnabled(self, index):
        enabled = self._nsObject.state.get("enabledForSegment_", {}).get(index)
        return self._segments[index].get("enabled", True) if enabled is None else bool(enabled)

    def segmentWidth(self, index):
        width = self._nsObject.state.get("widthForSegment_", {}).get(index) or self._segments[index].get("width")
        if width:
            return float(width)
        title = self.segmentTitle(index)
        image = self.segmentImage(index)
        content = self._textWidth(title) if title else 0.0
        if image is not None:
            content += image.size()[0] + (4.0 if title else 0.0)
        return content + 16.0

    def intrinsicSize(self):
        return (sum(self.segmentWidth(index) for index in range(len(self._segments))), self._controlHeight())

    def segmentFrames(self):
        """(x, width) of each segment within the control: the given widths, the rest shared out."""
        frame = self.frame()
        widths = [self.segmentWidth(index) for index in range(len(self._segments))]
        total = sum(widths)
        extra = frame[2] - total
        if extra > 0 and widths:
            fixedCount = sum(1 for index in range(len(widths)) if self._hasFixedWidth(index))
            spread = [index for index in range(len(widths)) if not self._hasFixedWidth(index)] or []
            if spread and fixedCount < len(widths):
                for index in spread:
                    widths[index] += extra / len(spread)
        result, x = [], 0.0
        for width in widths:
            result.append((x, width))
            x += width
        return result

    def _hasFixedWidth(self, index):
        return bool(self._nsObject.state.get("widthForSegment_", {}).get(index) or self._segments[index].get("width"))

    def _nativeKnows(self, native, key):
        return key in ("segmentCount", "selectedSegment") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        if key == "segmentCount":
            return len(self._segments)
        if key == "selectedSegment":
            return self.get() if self._selectionStyle != "any" else -1
        if key == "labelForSegment_":
            return self._segments[index].get("title", "")
        if key == "imageForSegment_":
            return self._segments[index].get("image")
        if key == "widthForSegment_":
            return float(self._segments[index].get("width") or 0.0)
        if key == "isSelectedForSegment_":
            return index in self._selected
        if key == "menuForSegment_":
            return None
        if key == "isEnabledForSegment_":
            return self.segmentEnabled(index)
        return super()._nativeValue(native, key, index)


class RadioGroup(VanillaBaseControl):
    role = "radio"

    def __init__(self, posSize, titles, isVertical=True, callback=None, sizeStyle="regular"):
        super().__init__(posSize, callback, sizeStyle)
        self._titles = list(titles)
        self._isVertical = isVertical
        self._index = -1

    def getTitles(self):
        return list(self._titles)

    def isVertical(self):
        return self._isVertical

    def get(self):
        return self._index

    def set(self, index):
        self._index = index if isinstance(index, int) and 0 <= index < len(self._titles) else -1
        application.changed(self)

    def intrinsicSize(self):
        box = {"regular": 22.0, "small": 19.0, "mini": 16.0}.get(self._sizeStyle, 22.0)
        widths = [box + self._textWidth(title) for title in self._titles] or [0.0]
        if self._isVertical:
            return (max(widths), self._controlHeight() * len(self._titles))
        return (sum(widths) + 8.0 * max(0, len(widths) - 1), self._controlHeight())


class PathControl(VanillaBaseControl):
    """A path control: `set` with a file URL (an `NSURL` or its text), `get` the URL text."""

    nsViewKind = "NSPathControl"
    role = "path"

    def __init__(self, posSize, url, editable=False, callback=None, pathStyle="standard", sizeStyle="regular"):
        super().__init__(posSize, callback, sizeStyle)
        self._url = None
        self._pathStyle = pathStyle
        self.set(url)

    def set(self, url):
        if url is not None and not isinstance(url, str):
            url = url.absoluteString() if hasattr(url, "absoluteString") else str(url)
        self._url = url
        application.changed(self)

    def get(self):
        return self._url

    def getPath(self):
        """The file-system path of the URL, or None."""
        if not self._url:
            return None
        from Foundation import NSURL

        return NSURL.URLWithString_(self._url).path() if self._url.startswith("file:") else self._url

    def getPathStyle(self):
        return self._pathStyle

    def getNSPathControl(self):
        return self._nsObject

    def _nativeKnows(self, native, key):
        return key in ("URL", "clickedPathItem") or super()._nativeKnows(native, key)

    def _nativeValue(self, native, key, index):
        if key == "URL":
            from Foundation import NSURL

            return None if not self._url else NSURL.URLWithString_(self._url)
        return super()._nativeValue(native, key, index)
