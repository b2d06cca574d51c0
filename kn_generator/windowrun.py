"""The plug-in window driver, `plugin-window`: opens the engine's plug-in window (or the toolkit
gallery, or the designer name window) inside a font editor stand-in, plays a script of a person's
input on it and describes the windows, the proof, the editor and what was asked and printed.

The editor stand-ins and the renderer go on the module path of this process only. Qt draws
offscreen unless a display is named. Every input goes through `vanilla.simulate`, the same way the
renderer's Qt widgets send theirs."""
import contextlib
import copy
import io
import json
import os
import sys
import time

_REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EDITORS_FOLDER = os.path.join(_REPOSITORY, "platform", "editors")
HOSTS = {"glyphs": ("glyphs", ".glyphs"), "robofont": ("robofont", ".ufo")}
OPENINGS = ("window", "gallery", "designerName")
SETTINGS_PREFIX = "com.Quillet."


class ScriptError(Exception):
    """A script that cannot be played; its text names the step and the target."""


def _json(value):
    """A JSON form of a value the toolkit holds: NSImages by name, colours and fonts by text."""
    if isinstance(value, dict):
        return {str(key): _json(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [_json(item) for item in value]
    if value is None or isinstance(value, (str, int, float, bool)):
        return value
    if hasattr(value, "isTemplate"):
        return _imageName(value)
    return str(value)


def _imageName(image):
    if image is None:
        return None
    name = image.name()
    if name:
        return name
    return os.path.splitext(os.path.basename(image.path or ""))[0] or None


# ---------------------------------------------------------------------------------------------------
# The run

class WindowRun(object):

    def __init__(self, host, source, proofPath=None):
        if host not in HOSTS:
            raise ScriptError("unknown host %s" % host)
        self.host = host
        self.source = os.path.abspath(os.path.expanduser(source))
        if not self.source.rstrip("/").endswith(HOSTS[host][1]) or not os.path.exists(self.source):
            raise ScriptError("cannot open %s in %s" % (source, host))
        self.proofPath = os.path.abspath(os.path.expanduser(proofPath)) if proofPath else None
        self.console = io.StringIO()
        self.alerts = []
        self.panels = []
        self.panelAnswers = []
        self.errors = []
        self.owners = []      # (kind, object) in opening order
        self.gallery = None
        self.focus = None

    # Set-up ----------------------------------------------------------------------------------------

    def start(self):
        for folder in (os.path.join(EDITORS_FOLDER, "shared"), os.path.join(EDITORS_FOLDER, HOSTS[self.host][0])):
            if folder not in sys.path:
                sys.path.insert(0, folder)
        if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
            os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
        from kn_generator.quillet import quillet as engine

        if not (engine.GL if self.host == "glyphs" else engine.RF):
            raise ScriptError("the engine does not see the %s editor" % self.host)
        self.engine = engine
        import vanilla

        self.vanilla = vanilla
        from PyQt6.QtCore import QtMsgType, qInstallMessageHandler
        from PyQt6.QtGui import QFont
        from PyQt6.QtWidgets import QApplication

        def qtMessage(kind, context, message):
            if kind in (QtMsgType.QtWarningMsg, QtMsgType.QtCriticalMsg, QtMsgType.QtFatalMsg):
                # The offscreen platform cannot raise the floating windows it shows; that is no fault.
                if ("propagateSizeHints" not in message and "does not support raise()" not in message
                        and not message.startswith("QStandardPaths:")):
                    self.errors.append(message)

        qInstallMessageHandler(qtMessage)
        self.qt = QApplication.instance() or QApplication(["kn_generator"])
        self.qt.setStyle("Fusion")
        font = QFont("DejaVu Sans")
        font.setPixelSize(13)
        self.qt.setFont(font)
        from vanillaqt import Renderer

        self.renderer = Renderer(vanilla.application, interactive=False)
        self._recordDialogs()
        self._trackOwners()
        self.hostFonts = self._adapter()
        self.hostFonts.openFont(self.source)

    def _adapter(self):
        if self.host == "glyphs":
            from knhost_glyphs import GlyphsAdapter

            return GlyphsAdapter()
        from knhost_robofont import RoboFontAdapter

        return RoboFontAdapter()

    def _recordDialogs(self):
        """The editor's message dialog and file panels, recorded; panels answer from the script."""
        engine = self.engine
        run = self

        def message(*args, **kwargs):
            if self.host == "glyphs":
                title, text = kwargs.get("title", args[1] if len(args) > 1 else None), args[0] if args else kwargs.get("message")
            else:
                title, text = kwargs.get("title", args[1] if len(args) > 1 else None), kwargs.get("informativeText", args[0] if args else None)
            run.alerts.append({"title": title, "text": text, "buttons": [kwargs.get("OKButton") or "OK"]})

        def panel(kind, nameKey=None, typesKey=None):
            def ask(*args, **kwargs):
                answer = run.panelAnswers.pop(0) if run.panelAnswers else None
                run.panels.append({"kind": kind, "fileName": kwargs.get(nameKey) if nameKey else None,
                                   "fileTypes": kwargs.get(typesKey) if typesKey else None, "answer": answer})
                if answer is not None and kwargs.get("allowsMultipleSelection") and kind != "save":
                    return [answer]
                return answer

            return ask

        engine.Message = message
        if self.host == "glyphs":
            engine.GetOpenFile = panel("open", None, "filetypes")
            engine.GetFolder = panel("folder")
            engine.GetSaveFile = panel("save", "ProposedFileName", "filetypes")
        else:
            engine.GetFile = panel("open", "fileName", "fileTypes")
            engine.GetFolder = panel("folder")
            engine.PutFile = panel("save", "fileName")

    def _trackOwners(self):
        """Notes each plug-in window and designer name window as it is made."""
        run = self
        for name, kind in (("QuilletWindow", "quillet"), ("askDesignerNameUI", "designerName")):
            cls = getattr(self.engine, name, None)
            if cls is None or getattr(cls, "_knTracked", False):
                continue
            original = cls.__init__

            def tracked(instance, *args, __original=original, __kind=kind, **kwargs):
                run.owners.append((__kind, instance))
                return __original(instance, *args, **kwargs)

            cls.__init__ = tracked
            cls._knTracked = True

    # Opening ---------------------------------------------------------------------------------------

    def open(self, what):
        engine = self.engine
        if what == "gallery":
            from kn_generator.windowgallery import Gallery

            self.gallery = Gallery()
            self.owners.append(("gallery", self.gallery))
        elif what == "window":
            for name in ("checkZuzurazLoadedCorrectly", "startPlugin"):
                if not callable(getattr(engine, name, None)):
                    raise ScriptError("the engine has no %s" % name)
            with self._capture():
                if engine.checkZuzurazLoadedCorrectly():
                    engine.startPlugin()
                    if self.host == "glyphs":
                        if self.proofPath:
                            self.panelAnswers.insert(0, self.proofPath)
                            self._chooseFileMenuItem("Open Proof...")
                        else:
                            self._chooseFileMenuItem("New Proof")
                    elif self.proofPath:
                        self.panelAnswers.insert(0, self.proofPath)
                        engine.quilletOpen()
        elif what == "designerName":
            if not callable(getattr(engine, "askDesignerNameUI", None)):
                raise ScriptError("the engine has no askDesignerNameUI")
            proofData = copy.deepcopy(engine.proofData_blank)
            fontObj = engine.Glyphs.font if self.host == "glyphs" else engine.roboFont.CurrentFont()
            engine.setTempData(proofData, "thisFont", fontObj)
            with self._capture():
                engine.askDesignerNameUI(proofData=proofData, callback=lambda: print("designer name window: continued"))
        else:
            raise ScriptError("cannot open %r: the windows are %s" % (what, ", ".join(OPENINGS)))
        self.renderer.sync()

    def _chooseFileMenuItem(self, title):
        from GlyphsApp import FILE_MENU, Glyphs
        from vanilla import simulate

        simulate.chooseMenuItem(Glyphs.menu[FILE_MENU], title)

    @contextlib.contextmanager
    def _capture(self):
        with contextlib.redirect_stdout(self.console):
            yield

    # Names -----------------------------------------------------------------------------------------

    def _ownerAttributes(self, kind, owner):
        """(attribute name, root) of the windows and popovers an owner holds."""
        from vanilla.vanillaBase import _Root

        names = ("w", "pop", "editSectionUI") if kind == "quillet" else ("w", "popover")
        result = []
        for name in names:
            root = getattr(owner, name, None)
            if isinstance(root, _Root):
                result.append((name, root))
        return result

    def _namedRoots(self):
        """(name, attribute name, root, owner kind, owner) of every window and popover in opening order,
        shown or not."""
        counters = {}
        entries = []
        for kind, owner in self.owners:
            roots = self._ownerAttributes(kind, owner)
            if not roots:
                continue
            number = counters.get(kind, 0)
            counters[kind] = number + 1
            base = "quillet:%d" % number if kind == "quillet" else kind
            for attribute, root in roots:
                name = base if attribute == "w" else "%s/%s" % (base, attribute)
                entries.append((name, attribute, root, kind, owner))
        return entries

    def _shownRoots(self):
        order = {id(window): index for index, window in enumerate(self.vanilla.application.windows)}
        shown = [entry for entry in self._namedRoots() if entry[2].isVisible()]
        return sorted(shown, key=lambda entry: (order.get(id(entry[2]._window()), 1 << 30), entry[1] != "w"))

    def _ownerOfKeyWindow(self):
        key = self.vanilla.application.keyWindow
        for name, attribute, root, kind, owner in self._namedRoots():
            if root is key:
                return owner
        shown = [entry for entry in self._shownRoots() if entry[1] == "w"]
        if shown:
            return shown[-1][4]
        raise ScriptError("no window is open")

    # Targets ---------------------------------------------------------------------------------------

    def target(self, spec):
        if isinstance(spec, str):
            return self._byPath(self._ownerOfKeyWindow(), spec)
        if isinstance(spec, dict) and "path" in spec:
            windows = [entry for entry in self._shownRoots() if entry[1] == "w"]
            index = spec.get("window", 0)
            if isinstance(index, str):
                chosen = [entry for entry in windows if entry[0] == index]
            else:
                chosen = windows[index:index + 1] if isinstance(index, int) and index >= 0 else []
            if not chosen:
                raise ScriptError("no window %r" % (index,))
            return self._byPath(chosen[0][4], spec["path"])
        if isinstance(spec, dict) and "text" in spec:
            found = []
            for name, attribute, root, kind, owner in self._shownRoots():
                for view in self._views(root):
                    description = self._describe(view, attribute)
                    texts = (description.get("text"), description.get("placeholder"), description.get("toolTip"))
                    if spec["text"] in texts and (spec.get("role") in (None, description["role"])):
                        found.append(view)
            index = spec.get("index", 0)
            if len(found) <= index:
                raise ScriptError("no control with the text %r" % spec["text"])
            return found[index]
        raise ScriptError("a target is a path, {\"window\", \"path\"} or {\"text\", \"role\"}, not %r" % (spec,))

    def _byPath(self, owner, path):
        thing = owner
        for part in str(path).split("."):
            thing = getattr(thing, part, None)
            if thing is None:
                raise ScriptError("no control %s" % path)
        return thing

    # Steps -----------------------------------------------------------------------------------------

    def play(self, steps):
        from vanilla import simulate

        for number, step in enumerate(steps, 1):
            if not isinstance(step, dict) or not step:
                raise ScriptError("step %d: a step is an object with one action" % number)
            kind = next((key for key in STEP_KINDS if key in step), None)
            if kind is None:
                raise ScriptError("step %d (%s): unknown step" % (number, ", ".join(sorted(step))))
            try:
                with self._capture():
                    getattr(self, "step_" + kind)(step, simulate)
            except ScriptError as error:
                raise ScriptError("step %d (%s): %s" % (number, kind, error))
            except (ValueError, TypeError, KeyError, IndexError, AttributeError, OSError) as error:
                raise ScriptError("step %d (%s): %s" % (number, kind, error))
            self.renderer.sync()
            self.qt.processEvents()

    def step_click(self, step, simulate):
        control = self.target(step["click"])
        self.focus = control
        if isinstance(control, self.vanilla.SegmentedButton):
            simulate.click(control, segment=step.get("segment", 0))
        else:
            simulate.click(control)

    def step_doubleClick(self, step, simulate):
        control = self.target(step["doubleClick"])
        simulate.doubleClickRow(control, step.get("row", 0))

    def step_type(self, step, simulate):
        control = self.target(step["into"]) if "into" in step else self.focus
        if control is None:
            raise ScriptError("nothing has the focus to type into")
        self.focus = control
        simulate.typeText(control, step["type"])

    def step_key(self, step, simulate):
        simulate.pressKey(step["key"])

    def step_select(self, step, simulate):
        control = self.target(step["select"])
        if "rows" in step:
            simulate.selectRows(control, step["rows"])
        else:
            simulate.select(control, step.get("item"))

    def step_check(self, step, simulate):
        control = self.target(step["check"])
        if "row" in step or "column" in step:
            simulate.setCell(control, step.get("row"), step.get("column"), bool(step.get("on", True)))
        else:
            simulate.check(control, bool(step.get("on", True)))

    def step_drag(self, step, simulate):
        source = self.target(step["drag"])
        target = self.target(step.get("to", step["drag"]))
        simulate.dragRows(source, step.get("rows", []), target, step.get("gap", 0), bool(step.get("copy", False)))

    def step_menu(self, step, simulate):
        if "of" in step:
            control = self.target(step["of"])
            getMenu = getattr(control, "getMenu", None)
            menu = getMenu() if callable(getMenu) else None
            if menu is None:
                menus = control._nsObject.state.get("menuForSegment_", {})
                menu = menus.get(1) or (next(iter(menus.values())) if menus else None)
            if menu is None:
                raise ScriptError("%s has no menu" % step["of"])
            simulate.chooseMenuItem(menu, step["menu"])
            return
        path = step["menu"]
        head, _, title = path.partition("/")
        if head != "File" or not title:
            raise ScriptError("the editor's menu is \"File/<item>\", not %r" % path)
        if self.host != "glyphs":
            raise ScriptError("RoboFont has no File menu of the plug-in")
        self._chooseFileMenuItem(title)

    def step_wait(self, step, simulate):
        deadline = time.monotonic() + float(step["wait"]) / 1000.0
        while time.monotonic() < deadline:
            self.qt.processEvents()
            time.sleep(0.005)

    def step_screenshot(self, step, simulate):
        key = self.vanilla.application.keyWindow
        windows = [entry[2] for entry in self._shownRoots() if entry[1] == "w"]
        window = key if key is not None and key.isVisible() else (windows[-1] if windows else None)
        if window is None:
            raise ScriptError("no window to take a picture of")
        picture = self.renderer.grab(window)
        if picture is None or not picture.save(step["screenshot"]):
            raise ScriptError("cannot write %s" % step["screenshot"])

    def step_dump(self, step, simulate):
        with open(step["dump"], "w", encoding="utf-8") as handle:
            json.dump(self.output(), handle, ensure_ascii=False, indent=1)

    def step_clickOutside(self, step, simulate):
        simulate.clickOutside()

    def step_panel(self, step, simulate):
        answer = step["panel"]
        self.panelAnswers.append(os.path.expanduser(answer) if isinstance(answer, str) else None)

    def step_host(self, step, simulate):
        action = step["host"]
        if not isinstance(action, dict) or len(action) != 1:
            raise ScriptError("a host step is one of open, close, closeSilently, activate, save, new")
        (verb, value), = action.items()
        adapter = self.hostFonts
        if verb == "open":
            adapter.openFont(os.path.abspath(os.path.expanduser(value)))
        elif verb == "new":
            adapter.newFont()
        elif verb in ("close", "closeSilently", "activate", "save"):
            fonts = adapter.openFonts()
            if not isinstance(value, int) or not 0 <= value < len(fonts):
                raise ScriptError("no open font %r" % (value,))
            font = fonts[value]
            if verb == "close":
                adapter.close(font)
            elif verb == "closeSilently":
                self._closeSilently(font)
            elif verb == "activate":
                adapter.activate(font)
            else:
                adapter.save(font, None)
        else:
            raise ScriptError("unknown host action %r" % verb)

    def _closeSilently(self, font):
        """The font leaves the editor without any notification."""
        if self.host == "glyphs":
            from GlyphsApp import Glyphs

            with Glyphs._lock:
                Glyphs._fonts.remove(font)
                if Glyphs._current is font:
                    Glyphs._current = Glyphs._fonts[-1] if Glyphs._fonts else None
        else:
            from mojo import roboFont

            with roboFont._lock:
                roboFont._openFonts[:] = [other for other in roboFont._openFonts if other is not font]
                if roboFont._currentFont[0] is font:
                    roboFont._currentFont[0] = roboFont._openFonts[-1] if roboFont._openFonts else None

    def _window(self, spec):
        from vanilla.vanillaBase import VanillaBaseObject, _Root

        if isinstance(spec, (int, str)) and not (isinstance(spec, str) and "." in spec):
            windows = [entry for entry in self._shownRoots() if entry[1] == "w"]
            chosen = windows[spec:spec + 1] if isinstance(spec, int) else [entry for entry in windows if entry[0] == spec]
            if chosen:
                return chosen[0][2]
            if isinstance(spec, int):
                raise ScriptError("no window %d" % spec)
        thing = self.target(spec)
        if isinstance(thing, _Root):
            return thing._window()
        if isinstance(thing, VanillaBaseObject):
            return thing.root()._window()
        raise ScriptError("%r is not a window" % (spec,))

    def step_move(self, step, simulate):
        window = self._window(step["move"])
        dx, dy = step.get("by", [0, 0])
        simulate.moveWindow(window, dx, dy)

    def step_close(self, step, simulate):
        simulate.closeWindow(self._window(step["close"]))

    def step_remove(self, step, simulate):
        os.remove(os.path.expanduser(step["remove"]))

    # Output ----------------------------------------------------------------------------------------

    def _views(self, root):
        result = []

        def walk(view):
            for name, child in view.children():
                result.append(child)
                walk(child)

        walk(root)
        return result

    def _describe(self, view, prefix):
        from vanilla import simulate

        vanilla = self.vanilla
        native = view._nsObject.state
        entry = {"name": "%s.%s" % (prefix, view.path()), "role": view.role, "text": "",
                 "enabled": view.isEnabled(), "visible": view.isShown()}
        try:
            entry["geometry"] = [round(value, 2) for value in simulate.frameOf(view)]
        except ValueError as error:
            entry["geometry"] = None
            entry["layoutError"] = str(error)
        posSize = view.getPosSize()
        entry["posSize"] = posSize if posSize == "auto" else list(posSize)
        if isinstance(view, vanilla.Button):
            entry["text"] = view.getTitle() or ""
        elif isinstance(view, (vanilla.TextBox, vanilla.TextEditor)):
            text = view.get()
            entry["text"] = text.string() if hasattr(text, "string") else str(text or "")
        elif isinstance(view, vanilla.PopUpButton):
            entry["text"] = view.getItem() or ""
        elif isinstance(view, vanilla.Box):
            entry["text"] = view.getTitle() or ""
        if isinstance(view, vanilla.CheckBox):
            entry["checked"] = bool(view.get())
        if isinstance(view, (vanilla.EditText, vanilla.TextEditor, vanilla.PopUpButton, vanilla.SegmentedButton,
                             vanilla.RadioGroup, vanilla.PathControl, vanilla.CheckBox)):
            entry["value"] = _json(view.get())
        if isinstance(view, vanilla.PopUpButton):
            entry["items"] = _json(view.getItems())
            entry["selection"] = view.get()
        elif isinstance(view, vanilla.SegmentedButton):
            entry["items"] = [view.segmentTitle(index) for index in range(view.segmentCount())]
            entry["selection"] = view.get()
        elif isinstance(view, vanilla.RadioGroup):
            entry["items"] = view.getTitles()
        elif isinstance(view, vanilla.List):
            entry["items"] = _json(view.get())
            entry["selection"] = view.getSelection()
        if isinstance(view, (vanilla.EditText, vanilla.TextEditor)):
            entry["placeholder"] = view.getPlaceholder()
            entry["readOnly"] = view.isReadOnly()
        if native.get("toolTip") is not None:
            entry["toolTip"] = native.get("toolTip")
        image = native.get("image") if not isinstance(view, vanilla.ImageView) else view.getImage()
        if image is not None:
            entry["image"] = _imageName(image)
        if isinstance(view, vanilla.SegmentedButton) and callable(getattr(view, "getMenu", None)):
            # A button with a drop-down part reads as its main part.
            entry["text"] = view.segmentTitle(0) or ""
            if view.segmentImage(0) is not None:
                entry["image"] = _imageName(view.segmentImage(0))
        if native.get("alphaValue") is not None:
            entry["alpha"] = native.get("alphaValue")
        menus = native.get("menuForSegment_") or {}
        menu = next(iter(menus.values())) if menus else None
        getMenu = getattr(view, "getMenu", None)
        if callable(getMenu):
            menu = getMenu()
        if menu is not None:
            entry["menu"] = ["----" if item.isSeparatorItem() else item.title() for item in simulate.menuItems(menu)]
        return entry

    def _windowEntry(self, name, attribute, root, kind, owner):
        from vanilla import simulate
        from vanilla.vanillaBase import TITLE_BAR_HEIGHT

        application = self.vanilla.application
        if attribute == "w":
            x, y = root.position()
            geometry = [x, y] + list(root.contentSize())
            native = root._nsObject.state
            entry = {"name": name, "title": root.getTitle(), "geometry": geometry, "key": application.keyWindow is root,
                     "closable": root.isClosable(),
                     "minSize": list(native["minSize"]) if native.get("minSize") else None,
                     "maxSize": list(native["maxSize"]) if native.get("maxSize") else None}
            default = root.getDefaultButton()
        else:
            window = root._window()
            wx, wy = window.position() if window is not None else (0.0, 0.0)
            fx, fy, fw, fh = simulate.frameOf(root)
            entry = {"name": name, "title": None, "geometry": [wx + fx, wy + TITLE_BAR_HEIGHT + fy, fw, fh],
                     "key": False, "closable": False, "minSize": None, "maxSize": None,
                     "behavior": root.getBehavior()}
            default = None
        entry["defaultButton"] = None if default is None else self._nameOf(default)
        entry["widgets"] = [self._describe(view, attribute) for view in self._views(root)]
        if kind == "quillet" and attribute == "w":
            entry["proof"] = self._savedProof(owner)
            entry["temp"] = self._temp(owner)
        return entry

    def _nameOf(self, view):
        root = view.root()
        for name, attribute, candidate, kind, owner in self._namedRoots():
            if candidate is root:
                return "%s.%s" % (attribute, view.path())
        return view.path()

    def _savedProof(self, owner):
        proofData = getattr(owner, "proofData", None)
        if not isinstance(proofData, dict):
            return None
        try:
            with self._capture():
                prepared = self.engine.prepareProofDataForFile(proofData)
        except Exception as error:
            return {"error": str(error)}
        return _json(prepared)

    def _temp(self, owner):
        proofData = getattr(owner, "proofData", None)
        if not isinstance(proofData, dict):
            return None
        temp = proofData.get("temp") or {}
        font = temp.get("thisFont")
        family = None
        if font is not None:
            # A family name "" is a font all the same: only a missing name falls back to the info's.
            family = getattr(font, "familyName", None)
            if family is None:
                family = getattr(getattr(font, "info", None), "familyName", None)
            if family is None:
                family = ""
        instance = temp.get("useInstance")
        return {"unsavedChanges": temp.get("unsavedChanges"), "proofFilePath": temp.get("proofFilePath"),
                "thisFont": family, "useInstance": getattr(instance, "name", instance),
                "pgDims": _json(temp.get("pgDims"))}

    def _hostState(self):
        state = {"fileMenu": None, "registrations": [], "fonts": []}
        if self.host == "glyphs":
            from GlyphsApp import FILE_MENU, Glyphs

            state["fileMenu"] = Glyphs.menu[FILE_MENU].titles()
            state["registrations"] = [[getattr(function, "__name__", str(function)), event] for function, event in Glyphs._callbacks]
            current = Glyphs.font
            for font in Glyphs.fonts:
                state["fonts"].append({"familyName": font.familyName, "styleName": None, "designer": font.designer,
                                       "current": font is current})
        else:
            from mojo import events, roboFont

            state["registrations"] = [[methodName, event] for observer, methodName, event in events._observers]
            current = roboFont.CurrentFont()
            for font in roboFont.AllFonts():
                state["fonts"].append({"familyName": font.info.familyName, "styleName": font.info.styleName,
                                       "designer": font.info.openTypeNameDesigner,
                                       "current": current is not None and font.naked() is current.naked()})
        return state

    def _settings(self):
        values = {}
        if self.host == "glyphs":
            from GlyphsApp import Glyphs

            stored = Glyphs.defaults._load()
        else:
            from mojo.extensions import _defaults

            stored = _defaults()._load()
        for key, value in stored.items():
            if key.startswith(SETTINGS_PREFIX):
                values[key] = _json(value)
        return values

    def output(self):
        windows = [self._windowEntry(*entry) for entry in self._shownRoots()]
        owner = None
        try:
            owner = self._ownerOfKeyWindow()
        except ScriptError:
            pass
        quillets = [entry[4] for entry in self._namedRoots() if entry[3] == "quillet" and entry[1] == "w"]
        proofOwner = owner if owner in quillets else (quillets[-1] if quillets else None)
        errors = list(self.errors) + list(self.vanilla.application.callbackErrors)
        return {
            "windows": windows,
            "alerts": list(self.alerts),
            "proof": self._savedProof(proofOwner) if proofOwner is not None else None,
            "settings": self._settings(),
            "console": [line for line in self.console.getvalue().splitlines()],
            "errors": errors,
            "host": self._hostState(),
            "panels": list(self.panels),
        }

    def finish(self):
        self.renderer.detach()


STEP_KINDS = ("click", "doubleClick", "type", "key", "select", "check", "drag", "menu", "wait", "screenshot",
              "dump", "clickOutside", "panel", "host", "move", "close", "remove")


def runScript(host, source, script, proofPath=None):
    """Plays `script` (the parsed JSON) and answers the output document."""
    if not isinstance(script, dict) or not isinstance(script.get("steps", []), list):
        raise ScriptError("a script is {\"open\": ..., \"steps\": [...]}")
    what = script.get("open")
    if what not in OPENINGS:
        raise ScriptError("cannot open %r: the windows are %s" % (what, ", ".join(OPENINGS)))
    run = WindowRun(host, source, proofPath)
    run.start()
    try:
        run.open(what)
        run.play(script.get("steps", []))
        return run.output()
    finally:
        run.finish()


def register(command, InputError):
    def pluginWindow(arguments):
        try:
            with open(arguments.script, "r", encoding="utf-8") as handle:
                script = json.load(handle)
        except (OSError, ValueError):
            raise InputError("cannot read %s" % arguments.script)
        try:
            return runScript(arguments.host, arguments.source, script, arguments.proof)
        except ScriptError as error:
            raise InputError(str(error))

    sub = command("plugin-window", pluginWindow, "play a script on the plug-in window inside a font editor stand-in")
    sub.add_argument("--host", required=True, choices=sorted(HOSTS))
    sub.add_argument("--proof", default=None, help="a proof file that the window opens")
    sub.add_argument("--script", required=True)
    sub.add_argument("source")
