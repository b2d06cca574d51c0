"""The desktop the suite runs the program on, and the ways it finds and acts on the program's windows.

A `Desktop` is an X server (Xvfb at 1366×768) with a window manager (openbox), a D-Bus session and
the accessibility bus (at-spi-bus-launcher). A `Program` is build/bin/kerniva on that desktop, with a
home and XDG folders of its own and Qt's AT-SPI bridge on. Windows and controls are found as a screen
reader finds them, through AT-SPI (libatspi through GObject introspection), by role and accessible
name; the suite acts on them with real X input (xdotool) or their AT-SPI actions. Every wait polls
AT-SPI or the file system against a deadline; nothing sleeps to let time pass.
"""
import contextlib
import json
import os
import pathlib
import shutil
import signal
import subprocess
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# libatspi 2.46 marks its action names deprecated in favour of names its introspection data does
# not offer yet.
warnings.filterwarnings("ignore", r"Atspi\.Action\..* is deprecated", DeprecationWarning)

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("KN_BUILD_DIR", ROOT / "build"))
KERNIVA = BUILD / "bin" / "kerniva"
FONTCONFIG = ROOT / "tests" / "fontconfig" / "fonts.conf"
SCREEN = (1366, 768)
TOOLS = ("Xvfb", "openbox", "xdotool", "dbus-daemon", "dbus-send", "xprop", "pdftotext", "pdftoppm")
BUS_LAUNCHER = pathlib.Path("/usr/libexec/at-spi-bus-launcher")

# The program runs under the sanitizers: its answers over the accessibility bus take longer than
# libatspi's default of 0.8 s while it starts or lays out a window.
DEFAULT_TIMEOUT = 20.0
POLL = 0.03


class Timeout(AssertionError):
    pass


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not BUS_LAUNCHER.exists():
        missing.append(str(BUS_LAUNCHER))
    return missing


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, what="the condition", program=None):
    """Polls the predicate (which may raise while the state is not there yet) until it returns a
    true value, which it returns; the GLib main context runs in between so that libatspi handles
    what arrived. Fails with `what` after the deadline, or at once when the program has ended."""
    deadline = time.monotonic() + timeout
    error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
            error = None
        except GLib.Error as exception:  # an object that went away while it was read
            error = exception
        except LookupError as exception:
            error = exception
        if program is not None:
            program.check_alive()
        if time.monotonic() > deadline:
            raise Timeout(f"timed out waiting for {what}" + (f" ({error})" if error else ""))
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        time.sleep(POLL)


class Desktop:
    """Xvfb, openbox, a D-Bus session and the accessibility bus, in a folder of their own."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.processes = []
        self.env = {}

    def _start(self, name, command, env, **kwargs):
        log = open(self.folder / f"{name}.log", "wb")
        process = subprocess.Popen(command, env=env, stdout=kwargs.pop("stdout", log), stderr=log,
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def start(self):
        runtime = self.folder / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        base = {key: value for key, value in os.environ.items()
                if key in ("PATH", "LANG", "LC_ALL", "TZ", "USER", "LOGNAME", "SHELL")}
        base.update(HOME=str(self.folder), XDG_RUNTIME_DIR=str(runtime), LC_ALL="C.UTF-8", TZ="UTC")

        read, write = os.pipe()
        self._start("xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                             "-nolisten", "tcp", "-noreset"], base, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start: " + (self.folder / "xvfb.log").read_text())
        base["DISPLAY"] = ":" + number

        bus = self._start("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"], base,
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start: " + (self.folder / "dbus.log").read_text())
        base["DBUS_SESSION_BUS_ADDRESS"] = address

        self._start("atspi", [str(BUS_LAUNCHER), "--launch-immediately"], base)
        a11y = wait_until(lambda: self._a11y_address(base), 20, "the accessibility bus")
        base["AT_SPI_BUS_ADDRESS"] = a11y

        self._start("openbox", ["openbox", "--sm-disable"], base)
        wait_until(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=base, capture_output=True, text=True).stdout,
            20, "the window manager")
        self.env = base
        # This process reads the same desktop through libatspi, which connects on first use.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            os.environ[key] = base[key]
        Atspi.init()
        Atspi.set_timeout(int(DEFAULT_TIMEOUT * 1000), int(DEFAULT_TIMEOUT * 1000))
        return self

    @staticmethod
    def _a11y_address(env):
        result = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env, capture_output=True,
                                text=True)
        return result.stdout.strip() if result.returncode == 0 and result.stdout.strip() else None

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
            if process.stdout:
                process.stdout.close()

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                                timeout=30)
        assert result.returncode == 0, f"xdotool {args}: {result.stderr}"
        return result.stdout

    def key(self, *keys):
        """Presses key combinations (xdotool names, "ctrl+e") on whatever has the X focus."""
        self.xdotool("key", "--delay", "40", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def click_at(self, x, y, button=1, count=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", "--repeat", count, "--delay", "80", button)

    def click(self, accessible, button=1, count=1):
        """Clicks the middle of a control once it is shown where it stays (a window that has just
        opened may still be placed by the window manager)."""
        x, y = settled_centre(accessible)
        self.click_at(x, y, button, count)

    def picture(self, accessible):
        """A digest of the pixels the control shows on the screen, as a person sees them."""
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        script = ("import sys, hashlib\nfrom PyQt6.QtGui import QGuiApplication\napp = QGuiApplication(sys.argv)\n"
                  "x, y, w, h = map(int, sys.argv[1:5])\n"
                  "image = QGuiApplication.primaryScreen().grabWindow(0, x, y, w, h).toImage()\n"
                  "bits = image.constBits(); bits.setsize(image.sizeInBytes())\n"
                  "print(hashlib.sha256(bytes(bits)).hexdigest())\n")
        result = subprocess.run(["/usr/bin/python3", "-c", script, str(extents.x), str(extents.y),
                                 str(extents.width), str(extents.height)],
                                env=dict(self.env, QT_QPA_PLATFORM="xcb"), capture_output=True, text=True, timeout=60)
        assert result.returncode == 0, result.stderr
        return result.stdout.strip()

    def settled_picture(self, accessible, timeout=DEFAULT_TIMEOUT):
        """The digest of what the control shows once two readings in a row agree."""
        last = [None]

        def settled():
            current = self.picture(accessible)
            same = current == last[0]
            last[0] = current
            return current if same else None

        return wait_until(settled, timeout, f"{accessible.get_name()!r} to stop changing")

    def screenshot(self, path):
        """The whole screen as a PNG, taken through Qt (for a look at what a scenario saw)."""
        script = ("import sys\nfrom PyQt6.QtGui import QGuiApplication\napp = QGuiApplication(sys.argv)\n"
                  "QGuiApplication.primaryScreen().grabWindow(0).save(sys.argv[1])\n")
        subprocess.run(["/usr/bin/python3", "-c", script, str(path)], env=dict(self.env, QT_QPA_PLATFORM="xcb"),
                       capture_output=True, timeout=60)


class User:
    """The folders of one user of the program: home, XDG folders and runtime folder, kept across the
    program's starts."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.home = self.folder / "home"
        for name in ("home", "config", "data", "cache", "state", "Applications"):
            (self.folder / name).mkdir(parents=True, exist_ok=True)
        self.runtime = self.folder / "runtime"
        self.runtime.mkdir(mode=0o700, exist_ok=True)
        self.documents = self.home / "Documents"
        self.documents.mkdir(exist_ok=True)
        # An export opens nothing afterwards: the suite's desktop has no PDF viewer, and a machine
        # that has one would start it.
        settings = self.folder / "config" / "Kerniva" / "settings.json"
        if not settings.exists():
            settings.parent.mkdir(parents=True, exist_ok=True)
            settings.write_text(json.dumps({"afterPDFExportAction": {"string": "doNothing"}}))

    def env(self, desktop):
        # Qt's bridge finds the accessibility bus through the session bus; given its address
        # directly it does not register the application.
        env = {key: value for key, value in desktop.env.items() if key != "AT_SPI_BUS_ADDRESS"}
        env.update(
            HOME=str(self.home), XDG_CONFIG_HOME=str(self.folder / "config"),
            XDG_DATA_HOME=str(self.folder / "data"), XDG_CACHE_HOME=str(self.folder / "cache"),
            XDG_STATE_HOME=str(self.folder / "state"), XDG_RUNTIME_DIR=str(self.runtime),
            KN_APPLICATION_FOLDERS=str(self.folder / "Applications"),
            FONTCONFIG_FILE=str(FONTCONFIG), LC_ALL="C.UTF-8", TZ="UTC",
            QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
            QT_QPA_PLATFORMTHEME="", QT_XCB_GL_INTEGRATION="none",
            ASAN_OPTIONS="detect_leaks=0:abort_on_error=0",
            UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1",
            PYTHONDONTWRITEBYTECODE="1")
        return env


class Program:
    """One run of build/bin/kerniva on the desktop, as one user."""

    def __init__(self, desktop, user, *files, name="kerniva", command=None, path=None):
        """`command` starts the program otherwise (as a desktop entry's Exec line does, by name),
        with `path` ahead of the system's folders on PATH."""
        self.desktop = desktop
        self.user = user
        self.log = user.folder / f"{name}.log"
        self._log = open(self.log, "ab")
        env = user.env(desktop)
        if path is not None:
            env["PATH"] = f"{path}:/usr/bin:/bin"
        self.process = subprocess.Popen(command or [str(KERNIVA), *map(str, files)], env=env,
                                        stdout=self._log, stderr=subprocess.STDOUT, cwd=str(user.home),
                                        start_new_session=True)
        self._app = None

    def output(self):
        return self.log.read_text(errors="replace")

    def check_alive(self):
        if self.process.poll() is not None:
            raise AssertionError(f"kerniva ended (status {self.process.returncode}):\n" + self.output()[-6000:])

    def app(self, timeout=60):
        """The program's application object on the accessibility bus."""
        if self._app is not None:
            return self._app

        def find():
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_process_id() == self.process.pid:
                    return child
            return None

        self._app = wait_until(find, timeout, "kerniva on the accessibility bus", program=self)
        return self._app

    def window(self, name, role=None, timeout=DEFAULT_TIMEOUT):
        """A shown top-level window, popover or menu of the program by its accessible name (a
        document window's with or without the mark of unsaved changes)."""
        def find():
            for window in children(self.app()):
                # A document window's title ends in "*" while its proof has unsaved changes.
                if window.get_name() in (name, name + "*") and (role is None or window.get_role_name() == role) \
                        and showing(window):
                    return window
            return None

        try:
            return wait_until(find, timeout, f"the window {name!r}", program=self)
        except Timeout as error:
            raise Timeout(f"{error}; shown: {self.windows()}") from None

    def windows(self):
        return [(window.get_role_name(), window.get_name()) for window in children(self.app()) if showing(window)]

    def find(self, root, role=None, name=None, timeout=DEFAULT_TIMEOUT, **conditions):
        return wait_until(lambda: first(root, role, name, **conditions), timeout,
                          f"a {role or 'control'} {name!r} in {root.get_name()!r}", program=self)

    def popover(self, name, timeout=DEFAULT_TIMEOUT):
        """A shown popover (a dialog of the application) by its name."""
        return self.window(name, role="dialog", timeout=timeout)

    def shown(self, role, timeout=DEFAULT_TIMEOUT):
        """The first shown top-level child of that role ("dialog", "popup menu"), once there is one."""
        return wait_until(lambda: next((window for window in children(self.app())
                                        if window.get_role_name() == role and showing(window)), None),
                          timeout, f"a {role}", program=self)

    def gone(self, window, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: not _alive_and_showing(window) or window not in children(self.app()), timeout,
                          f"{window.get_name()!r} to close", program=self)

    def close(self, window):
        """Escape, as a user closes a popover or menu."""
        self.desktop.key("Escape")
        self.gone(window)

    def close_popovers(self):
        for window in children(self.app()):
            if window.get_role_name() in ("dialog", "popup menu") and _alive_and_showing(window):
                self.close(window)

    def rows(self, window):
        """The rows of the document window's section list."""
        sections = self.find(window, "list", "Sections")
        return [row for row in children(sections) if row.get_role_name() == "list item"]

    def open_editor(self, window, index):
        """The section editor of a row, opened by a double click on the row."""
        self.close_popovers()
        self.desktop.click(self.rows(window)[index], count=2)
        return self.popover("Edit Section")

    def choose_files(self, folder, names, before_return=None):
        """Answers the real file chooser now shown as a user does: the folder typed into its file
        name field and Return, then the names (quoted when there are several) and Return; the
        chooser closes. `before_return` runs before each Return (a screen reader's turn to catch
        up with what was typed, as it does at a person's pace)."""
        def name_field(window):
            # Qt's chooser labels its field "File name:", or "Directory:" when it chooses a folder.
            return first(window, "text", "File name:") or first(window, "text", "Directory:")

        dialog = wait_until(lambda: next((window for window in children(self.app())
                                          if window.get_role_name() == "dialog" and showing(window)
                                          and name_field(window)), None),
                            30, "the file chooser", program=self)
        # What is typed goes to the name field, which has the focus as the chooser opens.
        wait_until(lambda: has_state(name_field(dialog), Atspi.StateType.FOCUSED), DEFAULT_TIMEOUT,
                   "the chooser's name field to take the focus", program=self)
        look_in = first(dialog, "combo box")
        # A save chooser proposes a name: what is typed replaces it.
        self.desktop.key("ctrl+a")
        self.desktop.type(str(folder) + "/")
        if before_return:
            before_return()
        self.desktop.key("Return")

        def in_folder():
            if not _alive_and_showing(dialog) or dialog not in children(self.app()):
                return "chosen"  # a folder chooser takes the folder typed
            return (look_in.get_name() or "").rstrip("/") == str(folder).rstrip("/")

        if wait_until(in_folder, DEFAULT_TIMEOUT, f"the chooser to show {folder}", program=self) == "chosen":
            assert not names, "the chooser closed on its folder"
            return
        if names:
            self.desktop.key("ctrl+a")
            self.desktop.type(" ".join(f'"{name}"' for name in names) if len(names) > 1 else names[0])
        if before_return:
            before_return()
        self.desktop.key("Return")
        self.gone(dialog, 30)

    def set_field(self, editor, name, value):
        """Clicks a text field (or a number field, a spin button), selects what it holds and types
        the value, then Return."""
        field = wait_until(lambda: first(editor, "text", name) or first(editor, "spin button", name), DEFAULT_TIMEOUT,
                           f"a field {name!r} in {editor.get_name()!r}", program=self)
        self.desktop.click(field)
        wait_until(lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED), DEFAULT_TIMEOUT,
                   f"{name} to take the focus", program=self)
        self.desktop.key("ctrl+a")
        self.desktop.type(value)
        self.desktop.key("Return")
        return field

    def quit(self, timeout=60):
        """Ends the program as SIGTERM does (without save questions); returns its exit status."""
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
        try:
            return self.process.wait(timeout)
        finally:
            self._log.close()

    def wait_for_exit(self, timeout=60):
        status = self.process.wait(timeout)
        self._log.close()
        return status

    def kill(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self._log.close()

    def sanitizer_reports(self):
        text = self.output()
        return [line for line in text.splitlines()
                if "ERROR: AddressSanitizer" in line or "runtime error:" in line or "double free" in line
                or "free(): invalid" in line]


# Reading the accessibility tree.

def children(accessible):
    result = []
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            result.append(child)
    return result


def states(accessible):
    state_set = accessible.get_state_set()
    return {state for state in Atspi.StateType.__enum_values__.values() if state_set.contains(state)}


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def showing(accessible):
    return has_state(accessible, Atspi.StateType.SHOWING)


def _alive_and_showing(accessible):
    try:
        return showing(accessible)
    except GLib.Error:
        return False


def walk(root, include_hidden=False):
    """The accessibles under root, depth first (root included), leaving out what is not shown."""
    stack = [root]
    while stack:
        accessible = stack.pop()
        if accessible is not root and not include_hidden and not showing(accessible):
            continue
        yield accessible
        stack.extend(reversed(children(accessible)))


def first(root, role=None, name=None, include_hidden=False, **conditions):
    """The first accessible under root with that role name ("push button", "text"...) and
    accessible name, or None; `contains` matches a part of the name, `state` a state it has."""
    contains = conditions.get("contains")
    state = conditions.get("state")
    for accessible in walk(root, include_hidden):
        if role is not None and accessible.get_role_name() != role:
            continue
        current = accessible.get_name()
        if name is not None and current != name:
            continue
        if contains is not None and contains not in (current or ""):
            continue
        if state is not None and not has_state(accessible, state):
            continue
        return accessible
    return None


def every(root, role=None, name=None, include_hidden=False):
    return [accessible for accessible in walk(root, include_hidden)
            if (role is None or accessible.get_role_name() == role)
            and (name is None or accessible.get_name() == name)]


def text_of(accessible):
    """The text of an element with a text interface (a field, a text view), else None."""
    if "Text" not in accessible.get_interfaces():
        return None
    return accessible.get_text(0, accessible.get_character_count())


def has_value(accessible):
    return "Value" in accessible.get_interfaces()


def centre(accessible):
    extents = accessible.get_extents(Atspi.CoordType.SCREEN)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def settled_centre(accessible, timeout=DEFAULT_TIMEOUT):
    """The control's centre on the screen once it is showing, inside the screen and at the same
    place in two readings in a row."""
    last = [None]

    def settled():
        if not showing(accessible):
            return None
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        place = (extents.x, extents.y, extents.width, extents.height)
        inside = extents.width > 0 and extents.height > 0 and 0 <= extents.x + extents.width // 2 < SCREEN[0] \
            and 0 <= extents.y + extents.height // 2 < SCREEN[1]
        stable = inside and place == last[0]
        last[0] = place
        return (extents.x + extents.width // 2, extents.y + extents.height // 2) if stable else None

    return wait_until(settled, timeout, f"{accessible.get_name()!r} to settle on the screen")


def actions(accessible):
    """The names of the element's actions (none when it has no action interface)."""
    if "Action" not in accessible.get_interfaces():
        return []
    return [accessible.get_action_name(index) for index in range(accessible.get_n_actions())]


def do_action(accessible, name):
    for index, action in enumerate(actions(accessible)):
        if action == name:
            return accessible.do_action(index)
    raise AssertionError(f"{accessible.get_name()!r} has no action {name!r}: {actions(accessible)}")


def describe(root, depth=0, limit=6):
    """The tree under root as indented lines (for failure messages)."""
    lines = []

    def visit(accessible, level):
        if level > limit:
            return
        try:
            name = accessible.get_name()
            role = accessible.get_role_name()
            flags = sorted(state.value_nick for state in states(accessible)
                           if state in (Atspi.StateType.FOCUSABLE, Atspi.StateType.CHECKED,
                                        Atspi.StateType.SHOWING, Atspi.StateType.FOCUSED))
            lines.append("  " * level + f"{role} {name!r} {' '.join(flags)}")
            for child in children(accessible):
                visit(child, level + 1)
        except GLib.Error as error:
            lines.append("  " * level + f"(gone: {error})")

    visit(root, depth)
    return "\n".join(lines)


# What a screen reader cannot read.

WINDOW_ROLES = {"frame", "dialog", "window", "alert", "file chooser"}
# Roles that say nothing of what a control does: a focusable or acting element read as one of
# these is a control a screen reader cannot tell.
VAGUE_ROLES = {"filler", "panel", "unknown", "invalid", "redundant object", "frame", "layered pane", "section",
               "viewport"}
CHECKING_ROLES = {"check box", "toggle button", "radio button", "check menu item", "radio menu item", "switch"}
VALUE_ROLES = {"slider", "spin button", "scroll bar", "progress bar"}
# Items whose name is their text, read as part of the list they are in; an empty one is empty data
# (a blank cell), not a control without a name.
DATA_ROLES = {"table cell", "table column header", "table row header"}


def readability_faults(window):
    """What a screen reader cannot read in the window: one line for each fault."""
    found = []
    role, name = window.get_role_name(), window.get_name()
    if role not in WINDOW_ROLES and role != "popup menu":
        found.append(f"the window {name!r} is read as {role!r}")
    if role != "popup menu" and not (name or "").strip():
        found.append(f"a {role} without a name")
    for element in walk(window):
        if element is window:
            continue
        role = element.get_role_name()
        name = (element.get_name() or "").strip()
        state = element.get_state_set()
        acting = [action for action in actions(element) if action != "SetFocus"]
        if not (state.contains(Atspi.StateType.FOCUSABLE) or acting):
            continue
        if role in DATA_ROLES:
            continue
        where = f"{role} {name!r} (actions {acting})"
        if role in VAGUE_ROLES:
            found.append(f"{where}: focusable or acting, read as {role!r}")
        if not name:
            found.append(f"{where}: no name")
        # A check box tells its state when it says it is checkable or offers Qt's Toggle action
        # (the bridge reads "checked" from either); a toggle read as a plain button does not.
        toggles = state.contains(Atspi.StateType.CHECKABLE) or "Toggle" in acting
        # (Qt offers no action on a control that is off.)
        if role in CHECKING_ROLES and not toggles and state.contains(Atspi.StateType.ENABLED):
            found.append(f"{where}: does not tell whether it is on")
        if role == "push button" and "Toggle" in acting:
            found.append(f"{where}: a toggle read as a plain button")
        if role in VALUE_ROLES and not has_value(element):
            found.append(f"{where}: has no value")
    return found


def assert_readable(window, what):
    found = readability_faults(window)
    assert not found, f"{what}:\n  " + "\n  ".join(found) + "\n\n" + describe(window, limit=40)


# What a designer brings: font files and proofs.

DEJAVU = pathlib.Path("/usr/share/fonts/truetype/dejavu")
LAYOUTS = [("simple", "Simple"), ("waterfall", "Waterfall"), ("columns", "Columns"),
           ("styleComparison", "Style Comparison"), ("image", "Image/PDF"), ("glyphGrid", "Glyph Grid")]


def font_files(folder):
    """Two font files of a designer's: copies of DejaVu Sans and DejaVu Serif."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    files = []
    for name in ("DejaVuSans.ttf", "DejaVuSerif.ttf"):
        shutil.copy(DEJAVU / name, folder / name)
        files.append(folder / name)
    return files


def write_proof(path, fonts, layouts=LAYOUTS):
    """A proof with one section of each layout (named after it) in the fonts given."""
    import json

    sections = [{"active": True, "name": title, "layout": layout, "design": {},
                 "content": {"recipe": {"textInput": {"text": "Hamburgefonstiv"}}} if layout != "image" else {}}
                for layout, title in layouts]
    path = pathlib.Path(path)
    path.write_text(json.dumps({
        "info": {"version": "5.3.1"}, "sections": sections,
        "settings": {"units": {"layout": "pt", "typography": "pt"}},
        "fonts": {"default": 0, "styles": [{"active": True, "filePath": str(font)} for font in fonts]}}))
    return path


def write_png(path, width=120, height=80):
    """A PNG of a black square on white, written by hand."""
    import struct
    import zlib

    rows = b"".join(b"\x00" + bytes(0 if width // 4 <= x < 3 * width // 4 and height // 4 <= y < 3 * height // 4
                                    else 255 for x in range(width)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    path = pathlib.Path(path)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
                     chunk(b"IEND", b""))
    return path


def write_pdf(path, pages):
    """A PDF of US Letter pages, each with a filled box, written by hand."""
    box = b"0 0 0 rg 100 100 200 200 re f"
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [" + " ".join(f"{3 + 2 * i} 0 R" for i in range(pages)) + f"] /Count {pages} >>"]
    for index in range(pages):
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents {4 + 2 * index} 0 R >>")
        objects.append(f"<< /Length {len(box)} >>\nstream\n{box.decode()}\nendstream")
    data = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(data))
        data += f"{number} 0 obj\n{body}\nendobj\n".encode()
    xref = len(data)
    data += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    data += b"".join(f"{offset:010d} 00000 n \n".encode() for offset in offsets)
    data += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    path = pathlib.Path(path)
    path.write_bytes(data)
    return path


# Where the keyboard is, as a screen reader follows it.

class FocusTracker:
    """Follows the program's keyboard focus as a screen reader does: through the focus and window
    events of the accessibility bus. `focus` is the object that said last that it took the focus."""

    def __init__(self, program):
        self.program = program
        self.focus = None
        self.events = []
        self._listener = Atspi.EventListener.new(self._heard)
        for kind in ("object:state-changed:focused", "window:activate", "window:deactivate"):
            self._listener.register(kind)

    def _heard(self, event):
        try:
            if event.source is None or event.source.get_process_id() != self.program.process.pid:
                return
        except GLib.Error:
            return
        self.events.append((event.type, event.detail1, event.source))
        if event.type.startswith("object:state-changed:focused") and event.detail1:
            self.focus = event.source

    def stop(self):
        for kind in ("object:state-changed:focused", "window:activate", "window:deactivate"):
            self._listener.deregister(kind)


def window_of(accessible):
    """The top-level window (a child of the application) the object is in."""
    current = accessible
    while True:
        parent = current.get_parent()
        if parent is None or parent.get_role_name() == "application":
            return current
        current = parent


ITEM_ROLES = {"list item", "table cell", "tree item", "page tab"}
CONTAINER_ROLES = {"list", "table", "tree", "tree table", "page tab list"}


def focused_in(window):
    """Every object under the window that has the keyboard focus (a walk of what is shown). Qt says
    the current item of a list is focused also while the list is not: such an item counts only
    while its list has the focus, and then in its list's place."""
    found = [accessible for accessible in walk(window) if has_state(accessible, Atspi.StateType.FOCUSED)]
    result = []
    for accessible in found:
        role = accessible.get_role_name()
        if role in ITEM_ROLES:
            container = accessible.get_parent()
            if container is None or container not in found:
                continue
        elif role in CONTAINER_ROLES and any(child in found for child in children(accessible)
                                             if child.get_role_name() in ITEM_ROLES):
            continue
        elif role in ("popup menu", "menu") and any(child in found for child in children(accessible)):
            continue  # a menu is focused with its current item
        result.append(accessible)
    # A control's own parts (a text view's viewport, whose focus proxy the view is) say they are
    # focused with it: a part without a role of its own next to its focused control is that control.
    def related(a, b):
        for first_, second in ((a, b), (b, a)):
            current = first_.get_parent()
            while current is not None and current.get_role_name() not in WINDOW_ROLES | {"application"}:
                if current == second:
                    return True
                current = current.get_parent()
        return False

    return [accessible for accessible in result
            if not (accessible.get_role_name() in VAGUE_ROLES and not (accessible.get_name() or "").strip()
                    and any(other is not accessible and other.get_role_name() not in VAGUE_ROLES
                            and related(accessible, other) for other in result))]


def active_windows(program):
    return [window for window in children(program.app())
            if _alive_and_showing(window) and has_state(window, Atspi.StateType.ACTIVE)]


# The roles a control the keyboard stops on may have, by what it does.
FOCUS_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "text", "entry",
               "spin button", "slider", "list", "list item", "table", "table cell", "tree", "tree item",
               "menu item", "check menu item", "radio menu item", "page tab", "page tab list", "canvas",
               "password text", "link", "menu", "tree table", "paragraph", "document text"}


def keyboard_place(program):
    """The one object that has the keyboard focus, checked as a screen reader needs it: exactly one
    object is focused, it is in the only active window of the program, and it has a name and a role
    that says what it is. Returns (focused, window) once so; raises while it is not."""
    windows = active_windows(program)
    if not windows:
        raise LookupError("no window of the program is active")
    # A shown popover or menu is active with the window it is over: the keyboard is in one of the
    # popups then.
    found = [(focused, active) for active in windows for focused in focused_in(active)]
    # A split button's shown menu is found under the button too, and a menu of the menu bar under
    # the bar, which says it is focused with its current title while the menu is open: the
    # keyboard is in the menu.
    menus = [(focused, active) for focused, active in found if active.get_role_name() == "popup menu"]
    if len(found) > 1 and menus and all("menu item" in focused.get_role_name() or focused.get_role_name() == "menu bar"
                                        for focused, _ in found):
        found = menus
    if len(found) != 1:
        raise LookupError(f"focused with {[w.get_name() for w in windows]} active: "
                          f"{[(f.get_role_name(), f.get_name()) for f, _ in found]}")
    window = found[0][1]
    if len(windows) > 1 and window.get_role_name() not in ("dialog", "popup menu", "window"):
        raise LookupError(f"the focus is in {window.get_name()!r} under a popup: "
                          f"{[(w.get_role_name(), w.get_name()) for w in windows]}")
    focus = found[0][0]
    role, name = focus.get_role_name(), (focus.get_name() or "").strip()
    if role not in FOCUS_ROLES:
        raise LookupError(f"the focus is on a {role!r} {name!r}")
    if not name and role not in ("list item", "table cell"):
        raise LookupError(f"the focused {role} has no name")
    return focus, window


# A screen reader on the desktop: GNOME's Orca, whose every utterance the suite reads.

ORCA = pathlib.Path("/usr/bin/orca")
# Orca writes its debug file through a buffer; this runs the installed Orca unchanged with the file
# line-buffered, so that what it says can be read while it runs. Orca refuses to start beside
# another process named orca of the user; each desktop of the suite has its own bus and its own
# Orca, so the suite's Orcas are named "kn-orca" and look for none but themselves (the suite's own
# modules still take turns, below).
ORCA_LINE_BUFFERED = """import builtins, runpy, sys
_open = builtins.open
def _line_buffered(file, mode="r", *args, **kwargs):
    if isinstance(file, str) and file == sys.argv[-1].split("=", 1)[-1] and "w" in mode:
        return _open(file, mode, buffering=1)
    return _open(file, mode, *args, **kwargs)
builtins.open = _line_buffered
sys.argv[0] = "/usr/bin/orca"
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"].__globals__
_name = launcher["setProcessName"]
launcher["setProcessName"] = lambda name: _name("kn-orca")
launcher["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
"""


# The suite's modules that run Orca take turns across the pytest workers (Orca runs once a user):
# a module holds this file locked while its Orca runs.
ORCA_TURN = pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / f"kerniva-desktop-orca-{os.getuid()}.lock"
ORCA_TURN_TIMEOUT = 240.0


def _take_orca_turn(timeout=ORCA_TURN_TIMEOUT):
    """The turn file, locked once no other module of the suite runs its Orca."""
    import fcntl

    turn = open(ORCA_TURN, "a+")
    deadline = time.monotonic() + timeout
    while True:
        try:
            fcntl.flock(turn, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return turn
        except BlockingIOError:
            if time.monotonic() > deadline:
                turn.close()
                raise Timeout("another module's Orca did not end")
            time.sleep(0.2)


class ScreenReader:
    """Orca on the desktop, speaking through speech-dispatcher to no sound device, with a debug file
    in which every utterance is a line "SPEECH OUTPUT: '...'"."""

    def __init__(self, desktop, folder):
        self.desktop = desktop
        self.folder = pathlib.Path(folder)
        self.log = self.folder / "orca-debug.txt"
        self.process = None
        self.read_up_to = 0
        self._turn = None

    def start(self, timeout=60):
        self._turn = _take_orca_turn()
        folder = self.folder
        config = folder / "config"
        (config / "speech-dispatcher").mkdir(parents=True, exist_ok=True)
        # No sound server here: speech goes to libao's null device.
        (config / "speech-dispatcher" / "speechd.conf").write_text('AudioOutputMethod "libao"\n')
        (folder / ".libao").write_text("default_driver=null\n")
        (folder / "prefs").mkdir(exist_ok=True)
        runtime = folder / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        script = folder / "orca-line-buffered.py"
        script.write_text(ORCA_LINE_BUFFERED)
        env = dict(self.desktop.env, HOME=str(folder), XDG_CONFIG_HOME=str(config), XDG_RUNTIME_DIR=str(runtime),
                   XDG_DATA_HOME=str(folder / "data"), XDG_CACHE_HOME=str(folder / "cache"))
        self._output = open(folder / "orca-output.txt", "wb")
        # A session of its own: ending it ends the speech-dispatcher it spawned too.
        self.process = subprocess.Popen(["/usr/bin/python3", str(script), "-u", str(folder / "prefs"),
                                         f"--debug-file={self.log}"], env=env, stdout=self._output,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.wait_for("Screen reader on", timeout=timeout)
        return self

    def stop(self):
        if self.process is None:
            return
        group = self.process.pid
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # speech-dispatcher runs on in Orca's process group (or a session of its own, started with
        # --spawn, found by its socket folder): a left-over one hangs the next Orca.
        try:
            os.killpg(group, signal.SIGTERM)
        except ProcessLookupError:
            pass
        socket_folder = str(self.folder / "runtime" / "speech-dispatcher")
        for entry in pathlib.Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                command = (entry / "cmdline").read_bytes().split(b"\0")
                if any(part.decode(errors="replace").startswith(socket_folder) for part in command):
                    os.kill(int(entry.name), signal.SIGTERM)
            except (OSError, ProcessLookupError):
                continue
        self._output.close()
        self.process = None
        if self._turn is not None:
            self._turn.close()
            self._turn = None

    def utterances(self):
        """Everything Orca has said, one utterance a string."""
        if not self.log.exists():
            return []
        said = []
        for line in self.log.read_text(errors="replace").splitlines():
            marker = line.find("SPEECH OUTPUT: '")
            if marker >= 0:
                text = line[marker + len("SPEECH OUTPUT: '"):]
                # The text, then its voice's settings: "...'{'established': False}".
                end = text.rfind("'{")
                said.append(text[:end] if end >= 0 else text.rstrip("'"))
        return said

    def mark(self):
        """From now on: what `since()` and `wait_for()` read."""
        self.read_up_to = len(self.utterances())

    def since(self):
        return self.utterances()[self.read_up_to:]

    def wait_for(self, *words, timeout=DEFAULT_TIMEOUT):
        """Waits until Orca has said every one of the words (in one utterance or several since the
        mark); returns what it said since the mark."""
        def said():
            if self.process is not None and self.process.poll() is not None:
                raise AssertionError("Orca ended: " + (self.folder / "orca-output.txt").read_text(errors="replace")[-3000:])
            spoken = " ".join(self.since())
            return spoken if all(word in spoken for word in words) else None

        try:
            return wait_until(said, timeout, f"Orca to say {words}")
        except Timeout as error:
            raise Timeout(f"{error}; Orca said: {self.since()}") from None


@contextlib.contextmanager
def listened(desktop, user, proof, title, orca_folder):
    """The program with the proof open in its window (titled so) while Orca listens on the desktop;
    skipped without Orca. The program's sanitizer reports are checked once both have ended."""
    import pytest

    if not ORCA.exists():
        pytest.skip("Orca is not installed (scripts/bootstrap installs it)")
    program = Program(desktop, user, proof)
    program.window(title, role="frame", timeout=60)
    orca = ScreenReader(desktop, orca_folder)
    try:
        orca.start()
        yield program, orca
    finally:
        orca.stop()
        program.quit()
    assert not program.sanitizer_reports(), program.output()[-6000:]


def next_stop(desktop, program, key="Tab", what="the focus to move on"):
    """Presses Tab (or the key given) and returns the keyboard's place (focused object, window) once
    the focus has left the object it was on: a read before the program has handled the key gives
    the last stop again, and a loop of such reads can pass a stop by."""
    before = focus_where(program, lambda focus, window: True, "the focus")[0]
    desktop.key(key)
    return focus_where(program, lambda focus, window: focus != before, what)


class Listener:
    """A module's program on the desktop with Orca listening, and the keyboard's steps its
    scenarios take, each checked on the bus and in what Orca says."""

    def __init__(self, desktop, program, orca, user):
        self.desktop, self.program, self.orca, self.user = desktop, program, orca, user

    def focus(self, predicate, what):
        """The focused object once it is where a screen reader can read it and the predicate holds."""
        return focus_where(self.program, predicate, what)[0]

    def press(self, key, *words, timeout=30):
        """A key, then what Orca says until it has said every one of the words."""
        self.orca.mark()
        self.desktop.key(key)
        return self.orca.wait_for(*words, timeout=timeout)

    def tab_to(self, predicate, what, limit=40, back=False):
        """Tab (Shift+Tab) until the focus is where the predicate says; what Orca said since the
        last key is read from the mark made before it."""
        focus = self.focus(lambda focus, window: True, "the focus")
        for _ in range(limit):
            if predicate(focus):
                return focus
            self.orca.mark()
            focus = next_stop(self.desktop, self.program, "shift+Tab" if back else "Tab")[0]
        raise AssertionError(f"{what} is not in the Tab order")


def focus_where(program, predicate, what, timeout=30):
    """The keyboard's place (the focused object and its window) once the predicate of both holds;
    a wait that runs out says where the focus was."""
    seen = []

    def arrived():
        focus, window = keyboard_place(program)
        seen[:] = [(focus.get_role_name(), focus.get_name(), window.get_name())]
        return (focus, window) if predicate(focus, window) else None

    try:
        return wait_until(arrived, timeout, what, program=program)
    except AssertionError as error:
        raise AssertionError(f"{error}; the focus was on {seen}") from None
