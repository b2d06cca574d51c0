"""Glyphs' fonts, masters, instances, properties and custom parameters, as views over glyphsLib's
objects: what a script changes through them is what glyphsLib writes when the font is saved.

Each glyphsLib object has one view, kept on it, so a font, master or instance read twice is the same
object (with the same temporary data). Changes to a font's own objects mark its document edited
while its undo manager registers changes, as a Glyphs document does.
"""
import copy
import numbers
import uuid

from glyphsLib import classes

from . import _fileformat

_fileformat.install()

INSTANCETYPESINGLE = 0
INSTANCETYPEVARIABLE = 1


class _MissingIsNone(dict):
    """A dictionary in which a missing key reads as None and deleting one is silent."""

    def __getitem__(self, key):
        return self.get(key)

    def __delitem__(self, key):
        self.pop(key, None)


def _view(raw, make):
    view = raw.__dict__.get("_knView")
    if view is None:
        view = make(raw)
        raw.__dict__["_knView"] = view
    return view


def _fontView(rawFont):
    return _view(rawFont, GSFont._fromRaw) if rawFont is not None else None


def _plainNumber(value):
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


class _UndoManager(object):

    def __init__(self):
        self._disabled = 0

    def disableUndoRegistration(self):
        self._disabled += 1

    def enableUndoRegistration(self):
        if self._disabled == 0:
            raise RuntimeError("enableUndoRegistration without disableUndoRegistration")
        self._disabled -= 1

    def isUndoRegistrationEnabled(self):
        return self._disabled == 0


class GSDocument(object):
    """The document window of an open font."""

    def __init__(self, font):
        self.font = font
        self._undoManager = _UndoManager()

    def isDocumentEdited(self):
        return self.font._edited

    @property
    def glyphsDocument(self):
        """The document itself: a close notification's object is read through this, as the window
        controller that it stands for."""
        return self

    def undoManager(self):
        return self._undoManager

    def __repr__(self):
        return "<GSDocument %s>" % self.font.familyName


class _ChangeNotingMixin(object):
    """Objects of a font note their changes on its document. An object belongs to the font that its
    glyphsLib object names in `_fontAttribute` while the font's list `_fontListName` holds it."""

    _fontAttribute = None
    _fontListName = None

    @classmethod
    def _fromRaw(cls, raw):
        return cls(_raw=raw)

    def _owningFont(self):
        font = getattr(self._raw, self._fontAttribute, None) if self._fontAttribute else None
        if font is not None and any(item is self._raw for item in getattr(font, self._fontListName)):
            return _fontView(font)
        return None

    def _noteChange(self):
        font = self._owningFont()
        if font is not None and font.undoManager().isUndoRegistrationEnabled():
            font._edited = True


def _changingAttribute(name):
    """An attribute of the glyphsLib object; setting it is a change of the font."""
    def setter(self, value):
        setattr(self._raw, name, value)
        self._noteChange()
    return property(lambda self: getattr(self._raw, name), setter)


def _fontProperty(rawAttribute):
    """The font that the object belongs to, kept by glyphsLib in `rawAttribute`."""
    return property(lambda self: _fontView(getattr(self._raw, rawAttribute, None)),
                    lambda self, value: setattr(self._raw, rawAttribute, value._raw if value is not None else None))


def _customParametersProperty():
    return property(lambda self: _CustomParameters(self),
                    lambda self, parameters: _CustomParameters(self)._assign(parameters))


def _userDataProperty(attribute):
    return property(lambda self: _UserData(self, attribute))


def _propertiesProperty():
    def setter(self, values):
        self._raw.properties = _rawProperties(values)
        self._noteChange()
    return property(lambda self: _propertyViews(getattr(self._raw, "properties", None)), setter)


# Properties

class _LocalizedValue(object):

    def __init__(self, languageTag, value):
        self.languageTag = languageTag
        self.value = value

    def __repr__(self):
        return "<GSFontInfoValue %s: %r>" % (self.languageTag, self.value)


class GSFontInfoProperty(object):
    """One font info property: `key`, and `value` (single) or `values` (localized entries)."""

    def __init__(self, key="", value=None, _raw=None):
        if _raw is None:
            _raw = classes.GSFontInfoValue(key, value if value is not None else "")
        self._raw = _raw

    @classmethod
    def localized(cls, key, entries):
        """A localized property from (language tag, value) pairs."""
        raw = classes.GSFontInfoValue(key, "")
        raw.localized_values = dict(entries)
        return cls(_raw=raw)

    @property
    def key(self):
        return self._raw.key

    @property
    def value(self):
        if self._raw.localized_values:
            return self._raw.defaultValue
        return self._raw.value

    @value.setter
    def value(self, newValue):
        self._raw.value = newValue

    @property
    def values(self):
        localized = self._raw.localized_values or {}
        return [_LocalizedValue(tag, value) for tag, value in localized.items()]

    def __repr__(self):
        return "<GSFontInfoProperty %s>" % self.key


def _propertyViews(rawList):
    return [_view(raw, lambda r: GSFontInfoProperty(_raw=r)) for raw in (rawList or [])]


def _rawProperties(properties):
    raws = []
    for entry in properties:
        if isinstance(entry, GSFontInfoProperty):
            raws.append(entry._raw)
        elif isinstance(entry, classes.GSFontInfoValue):
            raws.append(entry)
        else:
            raise TypeError("a property must be a GSFontInfoProperty, not %s" % type(entry).__name__)
    return raws


# Custom parameters

def _rawParameterOf(name, value):
    # The value as the script gives it: glyphsLib converts the texts of files to numbers, Glyphs keeps
    # what a script stores.
    raw = classes.GSCustomParameter.__new__(classes.GSCustomParameter)
    raw.name = name
    raw._value = value
    raw.disabled = False
    return raw


class GSCustomParameter(object):

    def __init__(self, name="", value=None, _raw=None):
        if _raw is None:
            _raw = _rawParameterOf(name, value)
        self._raw = _raw

    name = property(lambda self: self._raw.name)
    value = property(lambda self: self._raw.value)

    @property
    def active(self):
        return not getattr(self._raw, "disabled", False)

    @active.setter
    def active(self, value):
        self._raw.disabled = not value

    def __repr__(self):
        return "<GSCustomParameter %s: %r>" % (self.name, self.value)


def _rawParameter(parameter):
    if isinstance(parameter, GSCustomParameter):
        return parameter._raw
    if isinstance(parameter, classes.GSCustomParameter):
        return parameter
    raise TypeError("a custom parameter must be a GSCustomParameter, not %s" % type(parameter).__name__)


class _CustomParameters(object):
    """The custom parameters of a font, master or instance, in their order."""

    def __init__(self, owner):
        self._owner = owner

    @property
    def _list(self):
        return self._owner._raw._customParameters

    def __iter__(self):
        return iter([_view(raw, lambda r: GSCustomParameter(_raw=r)) for raw in self._list])

    def __len__(self):
        return len(self._list)

    def __getitem__(self, key):
        if isinstance(key, int):
            return _view(self._list[key], lambda r: GSCustomParameter(_raw=r))
        for raw in self._list:
            if raw.name == key:
                return raw.value
        return None

    def __setitem__(self, key, value):
        for raw in self._list:
            if raw.name == key:
                raw._value = value
                break
        else:
            self._list.append(_rawParameterOf(key, value))
        self._owner._noteChange()

    def __delitem__(self, key):
        remaining = [raw for raw in self._list if raw.name != key]
        if len(remaining) != len(self._list):
            self._list[:] = remaining
            self._owner._noteChange()

    def __contains__(self, key):
        return any(raw.name == key for raw in self._list)

    def append(self, parameter):
        self._list.append(_rawParameter(parameter))
        self._owner._noteChange()

    def _assign(self, parameters):
        # Parameters of another object are copied, so that changing them here leaves that object alone.
        assigned = []
        for parameter in parameters:
            raw = _rawParameter(parameter)
            copied = _rawParameterOf(raw.name, raw._value)
            copied.disabled = getattr(raw, "disabled", False)
            assigned.append(copied)
        self._owner._raw._customParameters = assigned
        self._owner._noteChange()

    def __repr__(self):
        return repr(list(self))


# User data

class _UserData(object):
    """User data saved with the font: a missing key reads as None; deleting one is silent."""

    def __init__(self, owner, attribute):
        self._owner = owner
        self._attribute = attribute

    def _store(self, create=False):
        store = getattr(self._owner._raw, self._attribute, None)
        if store is None and create:
            store = {}
            setattr(self._owner._raw, self._attribute, store)
        return store

    def __getitem__(self, key):
        store = self._store()
        return store.get(key) if store else None

    get = __getitem__

    def __setitem__(self, key, value):
        self._store(create=True)[key] = value
        self._owner._noteChange()

    def __delitem__(self, key):
        store = self._store()
        if store and key in store:
            del store[key]
            self._owner._noteChange()

    def __contains__(self, key):
        store = self._store()
        return bool(store) and key in store

    def keys(self):
        return list((self._store() or {}).keys())

    def items(self):
        return list((self._store() or {}).items())

    def __len__(self):
        return len(self._store() or {})

    def __repr__(self):
        return repr(dict(self._store() or {}))


# Masters

class GSFontMaster(_ChangeNotingMixin):

    def __init__(self, _raw=None):
        if _raw is None:
            _raw = classes.GSFontMaster()
            _raw.id = str(uuid.uuid4()).upper()
        self._raw = _raw
        _raw.__dict__["_knView"] = self

    _fontAttribute = "font"
    _fontListName = "_masters"

    id = property(lambda self: self._raw.id)

    name = _changingAttribute("name")

    font = _fontProperty("font")

    @property
    def axes(self):
        return list(self._raw.axes)

    properties = _propertiesProperty()
    customParameters = _customParametersProperty()
    userData = _userDataProperty("_userData")

    ascender = property(lambda self: _plainNumber(self._raw.ascender))
    capHeight = property(lambda self: _plainNumber(self._raw.capHeight))
    xHeight = property(lambda self: _plainNumber(self._raw.xHeight))
    descender = property(lambda self: _plainNumber(self._raw.descender))
    italicAngle = property(lambda self: self._raw.italicAngle)

    def __repr__(self):
        return "<GSFontMaster \"%s\">" % self.name


class _InterpolatedMaster(GSFontMaster):
    """A master that the font interpolated for an instance; it belongs to no font."""

    _metricNames = ("ascender", "capHeight", "xHeight", "descender", "italicAngle")

    def __init__(self, name, axes, metrics, parameters):
        GSFontMaster.__init__(self)
        self._raw.axes = list(axes)
        self._raw._customParameters = [_rawParameterOf(n, v) for n, v in parameters if n != "Master Name"]
        self._name = name
        self._metrics = dict(metrics)
        self._font = None

    @property
    def name(self):
        return self._name

    ascender = property(lambda self: self._metrics["ascender"])
    capHeight = property(lambda self: self._metrics["capHeight"])
    xHeight = property(lambda self: self._metrics["xHeight"])
    descender = property(lambda self: self._metrics["descender"])
    italicAngle = property(lambda self: self._metrics["italicAngle"])

    @property
    def font(self):
        return self._font

    @font.setter
    def font(self, value):
        self._font = value


class _Views(object):
    """The views of a list of a font's glyphsLib objects, in order."""

    _rawListName = None
    _viewClass = None

    def __init__(self, font):
        self._font = font

    def _rawList(self):
        return getattr(self._font._raw, self._rawListName)

    def _views(self):
        return [_view(raw, self._viewClass._fromRaw) for raw in self._rawList()]

    def __iter__(self):
        return iter(self._views())

    def __len__(self):
        return len(self._rawList())

    def __getitem__(self, index):
        return self._views()[index]

    def __repr__(self):
        return repr(self._views())


class _Masters(_Views):
    """A font's masters: iterable in order; `masters[id]` gives the master or None."""

    _rawListName = "_masters"
    _viewClass = GSFontMaster

    def __getitem__(self, key):
        if isinstance(key, (int, slice)):
            return self._views()[key]
        for master in self._views():
            if master.id == key:
                return master
        return None


# Instances

def _weightsFromAxes(location, masters):
    """The share of each master in the instance at `location` (internal axis values), as Glyphs
    interpolates: linear between masters, the first master as the origin."""
    if not masters:
        return {}
    for master in masters:
        if list(master.axes) == list(location):
            return {master.id: 1}
    from fontTools.varLib.models import VariationModel

    axisCount = len(location)
    default = list(masters[0].axes)

    def normalize(values):
        normalized = {}
        for index in range(axisCount):
            column = [list(m.axes)[index] for m in masters]
            lowest, highest, origin = min(column), max(column), default[index]
            value = values[index]
            if value < origin:
                n = (value - origin) / (origin - lowest) if origin > lowest else 0.0
            elif value > origin:
                n = (value - origin) / (highest - origin) if highest > origin else 0.0
            else:
                n = 0.0
            n = max(-1.0, min(1.0, n))
            if n:
                normalized["a%d" % index] = n
        return normalized

    model = VariationModel([normalize(list(m.axes)) for m in masters],
                           axisOrder=["a%d" % index for index in range(axisCount)])
    target = normalize(list(location))
    weights = {}
    for position, master in enumerate(masters):
        oneHot = [1.0 if other == position else 0.0 for other in range(len(masters))]
        weight = model.interpolateFromMasters(target, oneHot)
        if abs(weight) > 1e-9:
            weights[master.id] = _plainNumber(round(weight, 12))
    return weights


class _InterpolatedFont(object):
    """A font made for one instance: its one master is the instance's interpolation."""

    def __init__(self, instance):
        font = instance.font
        self.masters = font.interpolateFontMaster_interpolation_scale_thin_error_(
            instance, instance.instanceInterpolations, 1, True, None)
        self.familyName = instance.preferredFamily or font.familyName
        self.upm = font.upm


class GSInstance(_ChangeNotingMixin):

    def __init__(self, _raw=None):
        if _raw is None:
            _raw = classes.GSInstance()
        self._raw = _raw
        _raw.__dict__["_knView"] = self
        self.tempData = _MissingIsNone()
        self._interpolationsGiven = False

    _fontAttribute = "parent"
    _fontListName = "_instances"

    def copy(self):
        """A copy of the instance, with the same font but in none of its instances."""
        detached = {key: self._raw.__dict__.pop(key) for key in ("parent", "_knView") if key in self._raw.__dict__}
        try:
            raw = copy.deepcopy(self._raw)
        finally:
            self._raw.__dict__.update(detached)
        if "parent" in detached:
            raw.parent = detached["parent"]
        duplicate = GSInstance(_raw=raw)
        duplicate._interpolationsGiven = self._interpolationsGiven
        return duplicate

    def _setRaw(self, attribute, value):
        setattr(self._raw, attribute, value)
        self._noteChange()

    name = _changingAttribute("name")

    font = _fontProperty("parent")

    @property
    def axes(self):
        return list(self._raw.axes)

    @axes.setter
    def axes(self, values):
        self._setRaw("axes", list(values))

    properties = _propertiesProperty()
    customParameters = _customParametersProperty()
    userData = _userDataProperty("userData")

    @property
    def type(self):
        return _fileformat.instanceTypeFromFile(getattr(self._raw, "type", None))

    @type.setter
    def type(self, number):
        fileValue = _fileformat.instanceTypeForFile(number)
        if fileValue is None:
            self._raw.__dict__.pop("type", None)
            self._noteChange()
        else:
            self._setRaw("type", fileValue)

    @property
    def active(self):
        return bool(self._raw.active)

    @active.setter
    def active(self, value):
        self._setRaw("active", bool(value))

    @property
    def weightClass(self):
        return _classNumber(self._raw.weight, classes.WEIGHT_CODES)

    @weightClass.setter
    def weightClass(self, value):
        self._setRaw("weight", value)

    @property
    def widthClass(self):
        return _classNumber(self._raw.width, classes.WIDTH_CODES)

    @widthClass.setter
    def widthClass(self, value):
        self._setRaw("width", value)

    isItalic = _changingAttribute("isItalic")
    isBold = _changingAttribute("isBold")
    linkStyle = _changingAttribute("linkStyle")
    manualInterpolation = _changingAttribute("manualInterpolation")

    def _named(name):  # noqa: N805
        def getter(self):
            try:
                return getattr(self._raw, name)
            except AttributeError:  # no font yet
                return None

        def setter(self, value):
            setattr(self._raw, name, value)
            self._noteChange()
        return property(getter, setter)

    preferredFamily = _named("preferredFamily")
    windowsFamily = _named("windowsFamily")
    fontName = _named("fontName")
    fullName = _named("fullName")
    del _named

    @property
    def instanceInterpolations(self):
        if self.manualInterpolation or self._interpolationsGiven or self.font is None:
            return dict(self._raw.instanceInterpolations or {})
        return _weightsFromAxes(self.axes, list(self.font.masters))

    @instanceInterpolations.setter
    def instanceInterpolations(self, weights):
        self._interpolationsGiven = True
        self._setRaw("instanceInterpolations", dict(weights))

    @property
    def interpolatedFontProxy(self):
        return _InterpolatedFont(self)

    @property
    def interpolatedFont(self):
        return _InterpolatedFont(self)

    def fileName(self, format=None):
        """The name of the file that `generate` writes for this instance."""
        from . import _generate
        return _generate.outputFileName(self, format)

    def generate(self, *args, **kwargs):
        from . import _generate
        return _generate.generate(self, *args, **kwargs)

    def __repr__(self):
        return "<GSInstance \"%s\">" % self.name


def _classNumber(value, names):
    if isinstance(value, numbers.Number):
        return value
    if isinstance(value, str) and value.strip().isdigit():
        return int(value)
    return names.get(value, names.get(None))


class _Instances(_Views):
    """A font's instances, in order."""

    _rawListName = "_instances"
    _viewClass = GSInstance

    def append(self, instance):
        instance._raw.parent = self._font._raw
        self._font._raw._instances.append(instance._raw)
        self._font._noteChange()

    def remove(self, instance):
        self._font._raw._instances.remove(instance._raw)
        self._font._noteChange()


# Fonts

class GSFont(_ChangeNotingMixin):

    def __init__(self, _raw=None):
        if _raw is None:
            _raw = classes.GSFont()
            _raw.format_version = 3
            _raw.familyName = "New Font"
            master = classes.GSFontMaster()
            master.name = "Regular"
            _raw.masters.append(master)
        self._raw = _raw
        _raw.__dict__["_knView"] = self
        self.tempData = _MissingIsNone()
        self._document = None
        self._ownUndoManager = _UndoManager()
        self._edited = False

    def _owningFont(self):
        return self

    @property
    def parent(self):
        return self._document

    def undoManager(self):
        return self._document.undoManager() if self._document is not None else self._ownUndoManager

    def setTempData_forKey_(self, value, key):
        self.tempData[key] = value

    @property
    def filepath(self):
        return self._raw.filepath

    familyName = _changingAttribute("familyName")

    @property
    def designer(self):
        for prop in self.properties:
            if prop.key == "designers":
                return prop.value
        return getattr(self._raw, "designer", None) or None

    @designer.setter
    def designer(self, value):
        self._raw.properties = [p for p in self._raw.properties if p.key != "designers"]
        if value:
            self._raw.properties.append(GSFontInfoProperty.localized("designers", [("dflt", value)])._raw)
        self._raw.designer = value
        self._noteChange()

    masters = property(lambda self: _Masters(self))
    instances = property(lambda self: _Instances(self))

    @property
    def axes(self):
        return list(self._raw.axes)

    properties = _propertiesProperty()
    customParameters = _customParametersProperty()
    userData = _userDataProperty("_userData")

    versionMajor = property(lambda self: self._raw.versionMajor)
    versionMinor = property(lambda self: self._raw.versionMinor)
    upm = property(lambda self: self._raw.upm)
    glyphs = property(lambda self: self._raw.glyphs)

    def save(self, path=None):
        from . import _app
        _app.Glyphs._save(self, path)

    def close(self):
        from . import _app
        _app.Glyphs._close(self)

    def interpolateFontMaster_interpolation_scale_thin_error_(self, instance, interpolations, scale, thin, error):
        """`[master]`: the master interpolated with `interpolations` (master id to weight)."""
        weighted = []
        for masterID, weight in dict(interpolations).items():
            master = self.masters[masterID]
            if master is None:
                raise KeyError("No master with the id %s" % masterID)
            weighted.append((master, weight))
        if not weighted:
            raise ValueError("No masters to interpolate")
        weighted.sort(key=lambda pair: [m.id for m in self.masters].index(pair[0].id))

        def mix(values):
            return _plainNumber(sum(w * v for (m, w), v in zip(weighted, values)) * scale)

        metrics = {name: mix([getattr(m, name) for m, w in weighted]) for name in _InterpolatedMaster._metricNames}
        metrics["italicAngle"] = sum(w * m.italicAngle for m, w in weighted)
        axisCount = min(len(m.axes) for m, w in weighted)
        axes = [_plainNumber(sum(w * m.axes[i] for m, w in weighted)) for i in range(axisCount)]

        first = weighted[0][0]
        parameters = []
        for parameter in first.customParameters:
            values = [m.customParameters[parameter.name] for m, w in weighted]
            if all(isinstance(v, numbers.Number) and not isinstance(v, bool) for v in values):
                parameters.append((parameter.name, mix(values)))
            else:
                parameters.append((parameter.name, parameter.value))
        name = instance.name if instance is not None else first.name
        return [_InterpolatedMaster(name, axes, metrics, parameters)]

    def __repr__(self):
        return "<GSFont \"%s\" v%s.%s with %d masters and %d instances>" % (
            self.familyName, self.versionMajor, self.versionMinor, len(self.masters), len(self.instances))
