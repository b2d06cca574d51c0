"""NSBundle, NSRunningApplication and the registry of running applications."""
import json
import os
import subprocess
import sys

import pytest

from AppKit import NSBundle, NSRunningApplication, NSURL
from AppKit import _running

from .conftest import makeFakeEditor


def test_main_bundle_follows_the_environment(tmp_path, monkeypatch):
    app = makeFakeEditor(tmp_path / "RoboFont.app", version="4.5", build="2410")
    monkeypatch.setenv("KN_MAIN_BUNDLE", app)
    bundle = NSBundle.mainBundle()
    assert bundle.bundlePath() == app
    assert bundle.bundleIdentifier() == "com.typemytype.robofont4"
    assert bundle.objectForInfoDictionaryKey_("CFBundleVersion") == "2410"
    assert bundle.infoDictionary()["CFBundleShortVersionString"] == "4.5"
    assert bundle.objectForInfoDictionaryKey_("NoSuchKey") is None
    monkeypatch.delenv("KN_MAIN_BUNDLE")
    plain = NSBundle.mainBundle()
    assert plain.bundlePath() == os.path.dirname(os.path.abspath(sys.executable))
    assert plain.bundleIdentifier() is None


def test_bundle_with_path(tmp_path):
    assert NSBundle.bundleWithPath_(str(tmp_path / "missing.app")) is None
    (tmp_path / "Bare.app").mkdir()
    bare = NSBundle.bundleWithPath_(str(tmp_path / "Bare.app"))
    assert bare.bundleIdentifier() is None and bare.infoDictionary() == {}
    assert NSURL is not None and bare.bundleURL().path() == str(tmp_path / "Bare.app")


def _deadPid():
    child = subprocess.Popen([sys.executable, "-c", "pass"])
    child.wait()
    return child.pid


def test_live_entries_skip_and_remove_dead_and_reused_pids(tmp_path):
    app = str(tmp_path / "Kerniva.app")
    live = _running.register("com.kerniva.Kerniva", app)
    folder = _running.runningAppsFolder()
    dead = _deadPid()
    stale = {
        dead: {"bundleIdentifier": "com.kerniva.Kerniva", "bundlePath": app, "pid": dead, "startTime": "1"},
        # This process's pid, but another process's start time: the pid was given out again.
        1: {"bundleIdentifier": "com.kerniva.Kerniva", "bundlePath": app, "pid": 1, "startTime": "-1"},
    }
    for pid, entry in stale.items():
        with open(os.path.join(folder, "%d.json" % pid), "w") as handle:
            json.dump(entry, handle)
    os.makedirs(_running.inboxPath(dead))
    with open(os.path.join(folder, "77.json"), "w") as handle:
        handle.write("{not json")

    assert _running.liveEntries() == [live]
    assert os.listdir(folder) == ["%d.json" % os.getpid()], "stale entries and their inboxes are gone"
    running = NSRunningApplication.runningApplicationsWithBundleIdentifier_("com.kerniva.Kerniva")
    assert [(r.processIdentifier(), r.bundleIdentifier(), r.bundleURL().path()) for r in running] == \
        [(os.getpid(), "com.kerniva.Kerniva", app)]
    assert NSRunningApplication.runningApplicationsWithBundleIdentifier_("com.other") == []
    _running.unregister()
    assert NSRunningApplication.runningApplicationsWithBundleIdentifier_("com.kerniva.Kerniva") == []


@pytest.mark.parametrize("stat, startTime", [
    (b"12 (python3) S 1 12 12 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 4242 1000 0", "4242"),
    (b"12 (a) b) (c) S 1 12 12 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 99 1000 0", "99"),
    (b"12 (short) S 1", None),
])
def test_start_time_is_field_22(tmp_path, monkeypatch, stat, startTime):
    realOpen = open
    statFile = tmp_path / "stat"
    statFile.write_bytes(stat)

    def fakeOpen(path, *args, **kwargs):
        if path == "/proc/12/stat":
            path = str(statFile)
        return realOpen(path, *args, **kwargs)

    monkeypatch.setattr("builtins.open", fakeOpen)
    assert _running.processStartTime(12) == startTime
