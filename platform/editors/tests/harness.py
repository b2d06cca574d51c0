"""Driving editor hosts from tests: fake editor applications, plug-in bundles and host processes."""
import json
import os
import plistlib
import select
import subprocess
import sys
import time

EDITORS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOST = os.path.join(EDITORS, "kneditorhost")
MAKE_FAKE_EDITOR = os.path.join(EDITORS, "make-fake-editor")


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
