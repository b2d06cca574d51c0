"""Small fakes of the two font editors, installed on the engine module as a host would provide them:
Glyphs' application object, fonts, instances, `Message` and `GetFolder`; RoboFont's `roboFont`,
fonts, extension defaults, `Message` and `GetFolder`. Dialogs are recorded; folder choices answer
from a queue."""
import shutil


class Defaults(dict):
    """A defaults mapping in which a missing key reads as None."""

    def __getitem__(self, key):
        return self.get(key)


class Dialogs:
    def __init__(self):
        self.messages = []  # (title, message, button)
        self.folderAnswers = []
        self.folderRequests = []


class Master:
    def __init__(self, name):
        self.name = name


class Instances(list):
    def __init__(self, items=(), failAppend=False):
        super().__init__(items)
        self.failAppend = failAppend

    def append(self, item):
        if self.failAppend:
            raise RuntimeError("the font is locked")
        super().append(item)


class GlyphsInstance:
    """An instance whose export copies `binary` into the folder as its file name, or fails as told:
    `outcome` is True (write and succeed), "raise", "nothing" (succeed without writing) or a text."""

    def __init__(self, name="Regular", binary=None, outcome=True):
        self.name = name
        self.binary = binary
        self.outcome = outcome
        self.generated = []

    def fileName(self):
        return "Quire-%s.otf" % self.name

    def generate(self, exportFormat, folder, **options):
        self.generated.append((exportFormat, folder, options))
        if self.outcome == "raise":
            raise RuntimeError("the outlines do not compatibly interpolate")
        if self.outcome == "nothing":
            return True
        if self.outcome is True:
            shutil.copyfile(self.binary, folder + "/" + self.fileName())
        return self.outcome


class GlyphsFont:
    def __init__(self, instances=(), masters=("Regular",), designer="Ada Lovelace", failAppend=False, familyName=None):
        self.familyName = familyName
        self.instances = Instances(instances, failAppend)
        self.masters = [Master(name) for name in masters]
        self.designer = designer
        self.tempData = Defaults()

    def setTempData_forKey_(self, value, key):
        self.tempData[key] = value


class GlyphsApplication:
    def __init__(self, fonts=()):
        self.fonts = list(fonts)
        self.defaults = Defaults()

    @property
    def font(self):
        return self.fonts[0] if self.fonts else None


class NewInstance:
    def __init__(self):
        self.name = None


class Info:
    def __init__(self, designer, familyName=None, styleName=None):
        self.openTypeNameDesigner = designer
        self.familyName = familyName
        self.styleName = styleName


class Naked:
    pass


class RoboFontFont:
    """A RoboFont font; its export copies `binary` to the path asked for unless `writes` is false,
    and raises when `raises` is set (after writing, if it writes)."""

    def __init__(self, path="/Fonts/Sans-Bold.ufo", designer="Ada Lovelace", binary=None, writes=True, raises=False, result=None):
        self.path = path
        self.info = Info(designer)
        self._naked = Naked()
        self.binary = binary
        self.writes = writes
        self.raises = raises
        self.result = result
        self.generated = []

    def naked(self):
        return self._naked

    def wrapper(self):
        """Another wrapper of the same open font, as every `AllFonts()` call gives."""
        other = RoboFontFont(self.path, self.info.openTypeNameDesigner)
        other._naked = self._naked
        other.info = self.info
        return other

    def __eq__(self, other):
        return isinstance(other, RoboFontFont) and other._naked is self._naked

    def __hash__(self):
        return id(self._naked)

    def generate(self, **options):
        self.generated.append(options)
        if self.writes:
            shutil.copyfile(self.binary, options["path"])
        if self.raises:
            raise RuntimeError("the glyph a has an open contour")
        return self.result


class RoboFontModule:
    def __init__(self, fonts=()):
        self.fonts = list(fonts)

    def CurrentFont(self):
        return self.fonts[0] if self.fonts else None

    def AllFonts(self):
        return [font.wrapper() for font in self.fonts]


def installGlyphs(monkeypatch, engine, fonts=()):
    """Plays Glyphs on the engine module; answers (application, dialogs)."""
    application = GlyphsApplication(fonts)
    dialogs = Dialogs()

    def Message(message, title="Alert", OKButton=None):
        dialogs.messages.append((title, message, OKButton))

    def GetFolder(message=None, allowsMultipleSelection=False, path=None):
        dialogs.folderRequests.append((message, allowsMultipleSelection, path))
        return dialogs.folderAnswers.pop(0) if dialogs.folderAnswers else None

    for name, value in (("GL", True), ("RF", False), ("Glyphs", application), ("GSInstance", NewInstance), ("OTF", "OTF"),
                        ("Message", Message), ("GetFolder", GetFolder)):
        monkeypatch.setattr(engine, name, value, raising=False)
    return application, dialogs


def installRoboFont(monkeypatch, engine, fonts=()):
    """Plays RoboFont on the engine module; answers (roboFont module, extension defaults, dialogs)."""
    module = RoboFontModule(fonts)
    defaults = Defaults()
    dialogs = Dialogs()

    def Message(message, title=None, informativeText=None):
        dialogs.messages.append((title, informativeText, None))

    def GetFolder(message=None, title=None, directory=None, allowsMultipleSelection=False):
        dialogs.folderRequests.append((message, allowsMultipleSelection, directory))
        return dialogs.folderAnswers.pop(0) if dialogs.folderAnswers else None

    for name, value in (("GL", False), ("RF", True), ("roboFont", module), ("getExtensionDefault", defaults.__getitem__),
                        ("setExtensionDefault", defaults.__setitem__), ("Message", Message), ("GetFolder", GetFolder)):
        monkeypatch.setattr(engine, name, value, raising=False)
    return module, defaults, dialogs


class Button:
    def __init__(self):
        self.states = []

    def enable(self, state):
        self.states.append(state)


class Window:
    """The plug-in window as far as the wrap-up touches it: `w.buttonRevealInFinder`."""

    def __init__(self):
        self.w = type("W", (), {})()
        self.w.buttonRevealInFinder = Button()
