"""Puts the platform stand-ins, RoboFont's `mojo` and Glyphs' `GlyphsApp` on the module path, gives every test its own
home and XDG folders, and starts editor hosts."""
import json
import os
import plistlib
import select
import subprocess
import sys
import time

import pytest

EDITORS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPOSITORY = os.path.dirname(os.path.dirname(EDITORS))
HOST = os.path.join(EDITORS, "kneditorhost")
MAKE_FAKE_EDITOR = os.path.join(EDITORS, "make-fake-editor")

for _path in (os.path.join(REPOSITORY, "platform", "python"), os.path.join(EDITORS, "shared"),
              os.path.join(EDITORS, "robofont"), os.path.join(EDITORS, "glyphs")):
    if _path not in sys.path:
        sys.path.insert(0, _path)


@pytest.fixture(autouse=True)
def home(tmp_path_factory, monkeypatch):
    """A temporary home folder with the XDG folders inside it."""
    homeFolder = tmp_path_factory.mktemp("home")
    monkeypatch.setenv("HOME", str(homeFolder))
    for variable, relative in (("XDG_DATA_HOME", ".local/share"), ("XDG_CONFIG_HOME", ".config"),
                               ("XDG_STATE_HOME", ".local/state"), ("XDG_CACHE_HOME", ".cache")):
        monkeypatch.setenv(variable, str(homeFolder / relative))
    monkeypatch.delenv("KN_MAIN_BUNDLE", raising=False)
    return homeFolder


@pytest.fixture(autouse=True)
def freshEditors():
    """No font open and no observer or callback left from another test."""
    yield
    if "GlyphsApp" in sys.modules:
        import GlyphsApp
        GlyphsApp.Glyphs._fonts[:] = []
        GlyphsApp.Glyphs._current = None
        GlyphsApp.Glyphs._callbacks[:] = []
        GlyphsApp._answers[:] = []
    if "mojo.roboFont" in sys.modules:
        from mojo import events, roboFont, UI
        roboFont._openFonts[:] = []
        roboFont._currentFont[0] = None
        events._observers[:] = []
        UI._answers[:] = []


def makeFakeEditor(path, kind="robofont4", version="4.5", build="2410"):
    subprocess.run([sys.executable, MAKE_FAKE_EDITOR, "--kind", kind, "--version", version, "--build", build,
                    str(path)], check=True)
    return str(path)


def makePluginBundle(folder, name, pluginSource, extension=".roboFontExt", resources=None):
    """A plug-in bundle `name + extension` in `folder` whose plugin.py is `pluginSource`."""
    bundle = os.path.join(str(folder), name + extension)
    os.makedirs(os.path.join(bundle, "Contents", "Resources"), exist_ok=True)
    with open(os.path.join(bundle, "Contents", "Info.plist"), "wb") as handle:
        plistlib.dump({"CFBundleIdentifier": "com.example." + name, "CFBundleVersion": "1"}, handle)
    with open(os.path.join(bundle, "Contents", "Resources", "plugin.py"), "w") as handle:
        handle.write(pluginSource)
    for fileName, text in (resources or {}).items():
        with open(os.path.join(bundle, "Contents", "Resources", fileName), "w") as handle:
            handle.write(text)
    return bundle


class HostProcess(object):
    """An editor host started with pipes; `send` writes one command and reads its answer."""

    def __init__(self, app, *arguments, env=None, timeout=30.0):
        self.timeout = timeout
        self.process = subprocess.Popen([sys.executable, HOST, "--app", str(app)] + [str(a) for a in arguments],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=env)
        self.buffer = b""

    def readLine(self):
        deadline = time.monotonic() + self.timeout
        fd = self.process.stdout.fileno()
        while b"\n" not in self.buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError("no answer from the editor host in time")
            ready, _, _ = select.select([fd], [], [], remaining)
            if ready:
                data = os.read(fd, 65536)
                if not data:
                    raise AssertionError("the editor host ended: " + self.stderr())
                self.buffer += data
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode("utf-8")

    def sendLine(self, line):
        self.process.stdin.write(line.encode("utf-8") + b"\n")
        self.process.stdin.flush()
        return json.loads(self.readLine())

    def send(self, **command):
        return self.sendLine(json.dumps(command))

    def quit(self):
        answer = self.send(cmd="quit")
        self.process.wait(timeout=self.timeout)
        return answer

    def stderr(self):
        if self.process.poll() is None:
            return ""
        return self.process.stderr.read().decode("utf-8", "replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()


@pytest.fixture
def hosts():
    """Starts editor hosts and ends whichever are still running after the test."""
    started = []

    def start(app, *arguments, **options):
        host = HostProcess(app, *arguments, **options)
        started.append(host)
        return host

    yield start
    for host in started:
        host.kill()
