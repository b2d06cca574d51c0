"""The editor host: one process that plays a running font editor (RoboFont 4, Glyphs 3 or Glyphs 4).

It reads the editor's application bundle, registers as a running application, loads the plug-in
bundles of the editor's plug-in folder, opens fonts and takes commands, one JSON object a line,
each answered by one JSON line on its standard output. The editor's main thread is this process's
main thread; its run loop runs between commands.
"""
import argparse
import json
import os
import plistlib
import shutil
import sys
import time
import traceback
import uuid

_editorsFolder = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_repository = os.path.dirname(os.path.dirname(_editorsFolder))

KINDS = {
    "com.typemytype.robofont4": "robofont4",
    "com.glyphsapp.Glyphs3": "glyphs3",
    "com.glyphsapp.Glyphs4": "glyphs4",
}

_inboxInterval = 0.2


def log(*parts):
    sys.stderr.write("kneditorhost: " + " ".join(str(part) for part in parts) + "\n")
    sys.stderr.flush()


class CommandError(Exception):
    """A command that cannot be carried out; its text is the answer's error."""


def readBundleInfo(appPath):
    infoPath = os.path.join(appPath, "Contents", "Info.plist")
    with open(infoPath, "rb") as handle:
        info = plistlib.load(handle)
    if not isinstance(info, dict):
        raise ValueError("%s holds no dictionary" % infoPath)
    return info


def pluginsFolderOf(kind):
    support = os.path.join(os.path.expanduser("~"), "Library", "Application Support")
    return {
        "robofont4": os.path.join(support, "RoboFont", "plugins"),
        "glyphs3": os.path.join(support, "Glyphs 3", "Plugins"),
        "glyphs4": os.path.join(support, "Glyphs 4", "Plugins"),
    }[kind]


def editorAdapter(kind):
    """The editor's own operations behind the commands, after its modules are on the path."""
    if kind == "robofont4":
        sys.path.insert(0, os.path.join(_editorsFolder, "robofont"))
        import knhost_robofont
        return knhost_robofont.RoboFontAdapter()
    sys.path.insert(0, os.path.join(_editorsFolder, "glyphs"))
    import knhost_glyphs
    return knhost_glyphs.GlyphsAdapter()


def _removeWithoutFollowingLinks(path):
    if os.path.islink(path) or not os.path.isdir(path):
        os.remove(path)
    else:
        shutil.rmtree(path)


class Host(object):

    def __init__(self, kind):
        self.adapter = editorAdapter(kind)
        self.pluginsFolder = pluginsFolderOf(kind)
        self.plugins = []  # (bundle path, module)
        self.fonts = {}  # number -> the editor's font object
        self.nextNumber = 0
        self.quitting = False

    # Plug-ins

    def isPluginBundle(self, path):
        return (path.endswith(self.adapter.bundleExtension)
                and os.path.isfile(os.path.join(path, "Contents", "Info.plist")))

    def loadPlugins(self):
        try:
            names = sorted(os.listdir(self.pluginsFolder))
        except OSError:
            return
        for name in names:
            bundle = os.path.join(self.pluginsFolder, name)
            if self.isPluginBundle(bundle):
                self.loadPlugin(bundle)

    def loadPlugin(self, bundle):
        import importlib.util
        resources = os.path.join(bundle, "Contents", "Resources")
        script = os.path.join(resources, "plugin.py")
        sys.path.insert(0, resources)
        try:
            moduleName = "_knplugin_%d" % len(self.plugins)
            spec = importlib.util.spec_from_file_location(moduleName, script)
            module = importlib.util.module_from_spec(spec)
            sys.modules[moduleName] = module
            spec.loader.exec_module(module)
        except BaseException:
            log("couldn't load the plug-in %s:\n%s" % (bundle, traceback.format_exc()))
            sys.modules.pop(moduleName, None)
            if resources in sys.path:
                sys.path.remove(resources)
            return False
        self.plugins.append((bundle, module))
        log("loaded the plug-in", os.path.basename(bundle))
        return True

    def installPlugin(self, source):
        """Copies a bundle into the plug-in folder, over an older copy; RoboFont loads it at once."""
        if not os.path.isdir(source):
            raise CommandError("Not a plug-in bundle: %s" % source)
        os.makedirs(self.pluginsFolder, exist_ok=True)
        destination = os.path.join(self.pluginsFolder, os.path.basename(source.rstrip("/")))
        if os.path.realpath(source) != os.path.realpath(destination):
            temporary = os.path.join(self.pluginsFolder, ".%s.%s.tmp" % (os.path.basename(destination),
                                                                          uuid.uuid4().hex))
            try:
                shutil.copytree(source, temporary, symlinks=True)
                if os.path.lexists(destination):
                    _removeWithoutFollowingLinks(destination)
                os.rename(temporary, destination)
            except BaseException:
                if os.path.lexists(temporary):
                    _removeWithoutFollowingLinks(temporary)
                raise
        if self.adapter.loadsPluginsAtOnce:
            self.loadPlugin(destination)
        return destination

    def stopPlugins(self):
        for bundle, module in self.plugins:
            stop = getattr(module, "stop", None)
            if callable(stop):
                try:
                    stop()
                except Exception:
                    log("the plug-in %s failed to stop:\n%s" % (bundle, traceback.format_exc()))

    # Fonts

    def numberOf(self, font):
        for number, known in self.fonts.items():
            if self.adapter.sameFont(known, font):
                return number
        number = self.nextNumber
        self.nextNumber += 1
        self.fonts[number] = font
        return number

    def openPath(self, path):
        """Opens a font of this editor or installs a bundle of it; the command's answer."""
        if not isinstance(path, str) or not path:
            raise CommandError("No path given.")
        path = os.path.abspath(path)
        if path.rstrip("/").endswith(self.adapter.bundleExtension):
            return {"ok": True, "installed": self.installPlugin(path)}
        if not path.rstrip("/").endswith(self.adapter.fontExtensions):
            raise CommandError("Not a font of this editor: %s" % path)
        if not os.path.exists(path):
            raise CommandError("No such file: %s" % path)
        return {"ok": True, "font": self.numberOf(self.adapter.openFont(path))}

    def font(self, command):
        number = command.get("font")
        if not isinstance(number, int) or isinstance(number, bool) or number not in self.fonts:
            raise CommandError("No open font %r." % (number,))
        font = self.fonts[number]
        if not self.adapter.isOpen(font):
            del self.fonts[number]
            raise CommandError("No open font %r." % (number,))
        return font

    def openFontsInOrder(self):
        numbered = []
        for font in self.adapter.openFonts():
            numbered.append((self.numberOf(font), font))
        for number in list(self.fonts):
            if not any(number == n for n, _ in numbered):
                del self.fonts[number]
        return numbered

    # Commands

    def handle(self, command):
        try:
            if not isinstance(command, dict):
                raise CommandError("A command is a JSON object.")
            name = command.get("cmd")
            handler = getattr(self, "command_%s" % name, None) if isinstance(name, str) else None
            if handler is None:
                raise CommandError("Unknown command: %r" % (name,))
            return handler(command)
        except CommandError as error:
            return {"ok": False, "error": str(error)}
        except Exception as error:
            log("command failed:\n" + traceback.format_exc())
            return {"ok": False, "error": "".join(traceback.format_exception_only(type(error), error)).strip()}

    def command_open(self, command):
        return self.openPath(command.get("path"))

    def command_new(self, command):
        return {"ok": True, "font": self.numberOf(self.adapter.newFont())}

    def command_edit(self, command):
        """{"cmd": "edit", "font": N}: the editor's stock change of the first glyph; with "glyph"
        (a name), "point" (its point's number, 0 by default), "by" ([dx, dy], [10, 0] by default)
        and "advance" (a width, optional): that point moved and that advance set."""
        glyph = command.get("glyph")
        if glyph is None:
            self.adapter.edit(self.font(command))
            return {"ok": True}
        point = command.get("point", 0)
        by = command.get("by", [10, 0])
        advance = command.get("advance")
        number = (int, float)
        if not isinstance(glyph, str):
            raise CommandError("glyph is a glyph name.")
        if not isinstance(point, int) or isinstance(point, bool):
            raise CommandError("point is a point's number.")
        if (not isinstance(by, list) or len(by) != 2
                or not all(isinstance(each, number) and not isinstance(each, bool) for each in by)):
            raise CommandError("by is [dx, dy].")
        if advance is not None and (not isinstance(advance, number) or isinstance(advance, bool)):
            raise CommandError("advance is a width.")
        font = self.font(command)
        try:
            self.adapter.edit(font, glyph=glyph, point=point, by=by, advance=advance)
        except LookupError as error:
            raise CommandError(str(error).strip("'\""))
        return {"ok": True}

    def command_save(self, command):
        """{"cmd": "save", "font": N}, with "path" for a font never saved; "notify": false saves
        without telling the plug-ins (the editor's notification lost), where the editor can."""
        font = self.font(command)
        notify = command.get("notify", True)
        if not isinstance(notify, bool):
            raise CommandError("notify is true or false.")
        path = command.get("path")
        if path is not None:
            if not isinstance(path, str) or not path.rstrip("/").endswith(self.adapter.fontExtensions):
                raise CommandError("Not a font path of this editor: %r" % (path,))
            path = os.path.abspath(path)
        elif not self.adapter.fontPath(font):
            raise CommandError("The font was never saved: give a path.")
        try:
            return {"ok": True, "path": self.adapter.save(font, path, notify=notify)}
        except LookupError as error:
            raise CommandError(str(error).strip("'\""))

    def command_close(self, command):
        self.adapter.close(self.font(command))
        return {"ok": True}

    def command_activate(self, command):
        self.adapter.activate(self.font(command))
        return {"ok": True}

    def command_wait(self, command):
        seconds = command.get("seconds", 0)
        if not isinstance(seconds, (int, float)) or isinstance(seconds, bool) or seconds < 0:
            raise CommandError("seconds must be a number of seconds.")
        path = command.get("path")
        condition = (lambda: os.path.exists(path)) if isinstance(path, str) else (lambda: False)
        runLoop(seconds, condition)
        if isinstance(path, str):
            return {"ok": True, "exists": os.path.exists(path)}
        return {"ok": True}

    def command_state(self, command):
        fonts = []
        for number, font in self.openFontsInOrder():
            entry = {"font": number}
            entry.update(self.adapter.describe(font))
            fonts.append(entry)
        return {"ok": True, "fonts": fonts}

    def command_quit(self, command):
        self.quitting = True
        return {"ok": True}

    # The inbox: files opened with the application while it runs

    def readInbox(self):
        from AppKit import _running
        inbox = _running.inboxPath(os.getpid())
        try:
            names = sorted(name for name in os.listdir(inbox) if name.endswith(".json") and not name.startswith("."))
        except OSError:
            return
        for name in names:
            messagePath = os.path.join(inbox, name)
            try:
                with open(messagePath, "r", encoding="utf-8") as handle:
                    message = json.load(handle)
            except (OSError, ValueError):
                message = None
            try:
                os.remove(messagePath)
            except OSError:
                pass
            paths = message.get("open") if isinstance(message, dict) else None
            if not isinstance(paths, list):
                log("ignored a message without paths to open:", name)
                continue
            for path in paths:
                if not isinstance(path, str) or not os.path.isabs(path):
                    log("ignored a path to open that is not absolute:", repr(path))
                    continue
                try:
                    self.openPath(path)
                except CommandError as error:
                    log(error)
                except Exception:
                    log("couldn't open %s:\n%s" % (path, traceback.format_exc()))


def runLoop(seconds, condition=lambda: False):
    """Runs the main run loop for `seconds` (at least one pass over what is due), or until
    `condition()` holds."""
    from CoreFoundation import CFRunLoopRunInMode, kCFRunLoopDefaultMode, kCFRunLoopRunFinished
    deadline = time.monotonic() + seconds
    while not condition():
        remaining = max(0.0, deadline - time.monotonic())
        if CFRunLoopRunInMode(kCFRunLoopDefaultMode, min(0.05, remaining), True) == kCFRunLoopRunFinished:
            time.sleep(min(0.01, remaining))
        if remaining <= 0:
            return


class _LineReader(object):
    """Standard input as a source of the main run loop: bytes are gathered while the loop runs and
    handed out line by line between its runs."""

    def __init__(self, fd):
        from CoreFoundation import CFRunLoopGetMain
        self.fd = fd
        self.buffer = b""
        self.ended = False
        os.set_blocking(fd, False)
        self.loop = CFRunLoopGetMain()
        self.source = self.loop.addFileDescriptorSource(fd, self._readable)

    def _readable(self):
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return
        if data:
            self.buffer += data
        else:
            self.ended = True
            self.loop.removeFileDescriptorSource(self.source)

    def nextLine(self):
        from CoreFoundation import CFRunLoopRunInMode, kCFRunLoopDefaultMode
        while b"\n" not in self.buffer:
            if self.ended:
                if self.buffer:
                    line, self.buffer = self.buffer, b""
                    return line
                return None
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, True)
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line


def _scriptLines(path):
    with open(path, "rb") as handle:
        for line in handle:
            runLoop(0)
            yield line.rstrip(b"\n")


def forward(appPath, paths):
    """Hands the paths to a live host of the same bundle; whether there was one."""
    from AppKit import _running
    for entry in _running.liveEntries():
        if entry["bundlePath"] != appPath or entry["pid"] == os.getpid():
            continue
        inbox = _running.inboxPath(entry["pid"])
        if not os.path.isdir(inbox):
            continue
        name = "%020d-%s.json" % (time.time_ns(), uuid.uuid4().hex)
        _running.writeJSONAtomically(os.path.join(inbox, name), {"open": [os.path.abspath(p) for p in paths]})
        return True
    return False


def main(argv=None):
    parser = argparse.ArgumentParser(prog="kneditorhost", description="Plays a running font editor.")
    parser.add_argument("--app", required=True, help="the editor's application bundle (.app)")
    parser.add_argument("--script", help="a file of commands, one JSON object a line (default: standard input)")
    parser.add_argument("--forward", action="store_true",
                        help="hand the paths to a running host of the same application, if there is one")
    parser.add_argument("paths", nargs="*")
    arguments = parser.parse_args(argv)

    for folder in (os.path.join(_repository, "platform", "python"),):
        if folder not in sys.path:
            sys.path.insert(0, folder)

    appPath = os.path.abspath(arguments.app)
    try:
        info = readBundleInfo(appPath)
    except Exception as error:
        log("can't read the application bundle %s: %s" % (appPath, error))
        return 2
    kind = KINDS.get(info.get("CFBundleIdentifier"))
    if kind is None:
        log("%s is no editor this host plays (%r)" % (appPath, info.get("CFBundleIdentifier")))
        return 2

    if arguments.forward and forward(appPath, arguments.paths):
        return 0

    # Answers go to the original standard output; everything else printed goes to standard error.
    answersFile = os.fdopen(os.dup(1), "w", encoding="utf-8", buffering=1)
    os.dup2(2, 1)

    os.environ["KN_MAIN_BUNDLE"] = appPath
    import kneditorkit
    kneditorkit.hostIsRunning = True
    from AppKit import _running
    from CoreFoundation import (CFAbsoluteTimeGetCurrent, CFRunLoopAddTimer, CFRunLoopGetMain,
                                CFRunLoopTimerCreate, kCFRunLoopCommonModes)

    _running.register(info["CFBundleIdentifier"], appPath)
    os.makedirs(_running.inboxPath(os.getpid()), exist_ok=True)
    try:
        host = Host(kind)
        host.loadPlugins()
        for path in arguments.paths:
            try:
                host.openPath(path)
            except CommandError as error:
                log(error)

        inboxTimer = CFRunLoopTimerCreate(None, CFAbsoluteTimeGetCurrent() + _inboxInterval, _inboxInterval,
                                          0, 0, lambda _timer, _info: host.readInbox(), None)
        CFRunLoopAddTimer(CFRunLoopGetMain(), inboxTimer, kCFRunLoopCommonModes)

        if arguments.script:
            lines = _scriptLines(arguments.script)
        else:
            reader = _LineReader(sys.stdin.fileno())
            lines = iter(reader.nextLine, None)
        for line in lines:
            if not line.strip():
                continue
            try:
                command = json.loads(line.decode("utf-8"))
            except ValueError as error:
                answer = {"ok": False, "error": "Not a JSON command: %s" % error}
            else:
                answer = host.handle(command)
            answersFile.write(json.dumps(answer, ensure_ascii=False, default=str) + "\n")
            answersFile.flush()
            if host.quitting:
                break
        host.stopPlugins()
    finally:
        _running.unregister()
        inbox = _running.inboxPath(os.getpid())
        if os.path.isdir(inbox):
            shutil.rmtree(inbox, ignore_errors=True)
    return 0
