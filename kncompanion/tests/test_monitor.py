import os

import pytest

from kncompanion import monitor, utilities
from kncompanion.monitor import Directory, FileMonitor

from .conftest import runLoopFor, runLoopUntil


class Calls(list):
    """A callback that records its calls."""

    def __call__(self, oldPath, newPath, wasModified):
        self.append((oldPath, newPath, wasModified))


def setModTime(path, seconds):
    os.utime(path, (seconds, seconds))


@pytest.fixture
def folder(tmp_path):
    path = tmp_path / "watched"
    path.mkdir()
    (path / "file.json").write_text("1")
    setModTime(path / "file.json", 1000)
    return path


def watch(folder, name="file.json"):
    directory = Directory(str(folder))
    calls = Calls()
    directory.addChildMonitor(name, calls)
    return directory, calls


def inodeOf(path):
    return os.stat(path).st_ino


# Directory: classifying a rescan

def test_change_in_place_is_a_modification_once(folder):
    directory, calls = watch(folder)
    setModTime(folder / "file.json", 2000)
    assert directory.directoryChangedEvent(None) == []
    assert directory.directoryChangedEvent(None) == []
    path = str(folder / "file.json")
    assert calls == [(path, path, True)]
    assert directory.children[inodeOf(path)].modTime == 2000


@pytest.mark.parametrize("newTime, modified", [(1000, False), (3000, True)])
def test_rename_inside_the_folder_keeps_the_entry(folder, newTime, modified):
    directory, calls = watch(folder)
    inode = inodeOf(folder / "file.json")
    os.rename(folder / "file.json", folder / "renamed.json")
    setModTime(folder / "renamed.json", newTime)
    assert directory.directoryChangedEvent(None) == []
    assert calls == [(str(folder / "file.json"), str(folder / "renamed.json"), modified)]
    assert directory.children[inode].name == "renamed.json"


def test_deleted_file_is_handed_back_without_a_path(folder):
    directory, calls = watch(folder)
    inode = inodeOf(folder / "file.json")
    entry = directory.children[inode]
    os.remove(folder / "file.json")
    assert directory.directoryChangedEvent(None) == [(inode, entry, None)]
    assert calls == [(str(folder / "file.json"), None, False)]
    assert entry.name is None and directory.children == {}


def test_moved_file_is_handed_back_with_its_new_path(folder, tmp_path):
    directory, calls = watch(folder)
    inode = inodeOf(folder / "file.json")
    entry = directory.children[inode]
    (tmp_path / "other").mkdir()
    os.rename(folder / "file.json", tmp_path / "other" / "moved.json")
    newPath = str(tmp_path / "other" / "moved.json")
    assert directory.directoryChangedEvent(None) == [(inode, entry, newPath)]
    assert calls == [(str(folder / "file.json"), newPath, False)]
    assert (entry.name, entry.modTime) == ("moved.json", 1000)


def test_file_replaced_under_its_name_follows_the_bookmark(folder):
    directory, calls = watch(folder)
    oldInode = inodeOf(folder / "file.json")
    (folder / "new.tmp").write_text("2")
    os.replace(folder / "new.tmp", folder / "file.json")
    path = str(folder / "file.json")
    moved = directory.directoryChangedEvent(None)
    assert [(inode, newPath) for inode, _, newPath in moved] == [(oldInode, path)]
    assert calls == [(path, path, True)]

    # Filed again under the old inode, as the file monitor does, it comes up at every rescan.
    directory.children[oldInode] = moved[0][1]
    directory.directoryChangedEvent(None)
    assert len(calls) == 2 and calls[1][:2] == (path, path)


def test_unwatched_files_and_unchanged_entries_make_no_calls(folder):
    directory, calls = watch(folder)
    (folder / "other.json").write_text("x")
    assert directory.directoryChangedEvent(None) == []
    assert directory.directoryChangedEvent("") == []
    assert calls == []


def test_changes_below_an_entry_are_reported_without_a_rescan(folder, logged, monkeypatch):
    (folder / "font.ufo").mkdir()
    directory, calls = watch(folder, "font.ufo")
    assert directory.directoryChangedEvent("font.ufo") is None
    path = str(folder / "font.ufo")
    assert calls == [(path, path, True)]

    monkeypatch.setattr(utilities, "verboseFileWatchLogging", True)
    assert directory.directoryChangedEvent("unknown") is None
    assert len(calls) == 1
    assert logged == ["Kerniva Companion: \U0001F441 nothing watched named 'unknown' in watched \u2014 dropping the event"]


def test_the_trash_is_never_rescanned(home):
    trash = home / ".Trash"
    trash.mkdir()
    (trash / "file.json").write_text("x")
    directory, calls = watch(trash)
    os.remove(trash / "file.json")
    assert directory.directoryChangedEvent(None) == []
    assert directory.directoryChangedEvent("file.json") is None
    assert len(calls) == 1


def test_hard_links_count_under_the_later_listed_name(folder):
    directory, calls = watch(folder)
    os.link(folder / "file.json", folder / "link.json")
    directory.directoryChangedEvent(None)
    listed = [name for name in os.listdir(folder) if name in ("file.json", "link.json")]
    entry = directory.children[inodeOf(folder / "file.json")]
    assert entry.name == listed[-1]


def test_registrations(folder):
    directory, calls = watch(folder)
    directory.addChildMonitor("file.json", calls)
    setModTime(folder / "file.json", 2000)
    directory.directoryChangedEvent(None)
    assert len(calls) == 2  # registered twice, called twice

    setModTime(folder / "file.json", 3000)
    with pytest.raises(AssertionError):
        directory.addChildMonitor("file.json", Calls())
    with pytest.raises(AssertionError):
        directory.addChildMonitor("missing.json", Calls())

    directory.removeChildMonitor("file.json", calls)
    assert len(directory.children) == 1
    with pytest.raises(ValueError):
        directory.removeChildMonitor("file.json", Calls())
    directory.removeChildMonitor("nothing.json", Calls())
    directory.removeChildMonitor("file.json", calls)
    assert directory.children == {}


# FileMonitor: routing without a stream

@pytest.fixture
def quietMonitor(monkeypatch):
    """A file monitor whose stream rebuilds are counted, not made."""
    fileMonitor = FileMonitor()
    fileMonitor.rebuilds = []
    monkeypatch.setattr(fileMonitor, "_update", lambda: fileMonitor.rebuilds.append(set(fileMonitor.directories)))
    return fileMonitor


def event(fileMonitor, *paths):
    fileMonitor._fsEventCallback(None, None, len(paths), [os.fsencode(p) for p in paths], [0] * len(paths),
                                 list(range(len(paths))))


def test_event_paths_find_the_nearest_watched_folder(tmp_path, quietMonitor, logged, monkeypatch):
    outer = tmp_path / "outer"
    inner = outer / "inner"
    (inner / "deep" / "er").mkdir(parents=True)
    (outer / "pkg.ufo").mkdir()
    (inner / "file.json").write_text("x")
    outerCalls, innerCalls = Calls(), Calls()
    quietMonitor.addMonitor(str(outer / "pkg.ufo"), outerCalls)
    quietMonitor.addMonitor(str(inner / "file.json"), innerCalls)
    monkeypatch.setattr(utilities, "verboseFileWatchLogging", True)

    event(quietMonitor, str(outer / "pkg.ufo" / "glyphs") + "/", "/elsewhere/", str(inner / "deep" / "er"))
    assert outerCalls == [(str(outer / "pkg.ufo"), str(outer / "pkg.ufo"), True)]
    assert innerCalls == []
    assert "Kerniva Companion: \U0001F441 ...not in a watched location, ignoring elsewhere" in logged
    assert ("Kerniva Companion: \U0001F441 nothing watched named 'deep' in inner \u2014 dropping the event") in logged


def test_moved_entries_follow_their_files_into_other_folders(tmp_path, quietMonitor):
    source, target = tmp_path / "source", tmp_path / "target"
    source.mkdir()
    target.mkdir()
    (source / "file.json").write_text("x")
    calls = Calls()
    quietMonitor.addMonitor(str(source / "file.json"), calls)
    inode = inodeOf(source / "file.json")
    os.rename(source / "file.json", target / "file.json")

    event(quietMonitor, str(source))
    assert set(quietMonitor.directories) == {str(target)}
    assert quietMonitor.directories[str(target)].children[inode].name == "file.json"
    assert quietMonitor.rebuilds[-1] == {str(target)}

    (target / "file.json").write_text("changed")
    os.utime(target / "file.json", (5000, 5000))
    event(quietMonitor, str(target))
    assert calls[-1] == (str(target / "file.json"), str(target / "file.json"), True)

    os.remove(target / "file.json")
    event(quietMonitor, str(target))
    assert calls[-1] == (str(target / "file.json"), None, False)
    assert quietMonitor.directories == {} and quietMonitor.rebuilds[-1] == set()


def test_a_file_replaced_at_its_path_stays_watched(folder, quietMonitor):
    calls = Calls()
    quietMonitor.addMonitor(str(folder / "file.json"), calls)
    for text in ("2", "3"):
        (folder / "temp").write_text(text)
        os.replace(folder / "temp", folder / "file.json")
        event(quietMonitor, str(folder))
    path = str(folder / "file.json")
    assert [call[:2] for call in calls] == [(path, path), (path, path)]
    assert set(quietMonitor.directories) == {str(folder)}


def test_failures_inside_event_handling_are_logged_not_raised(folder, quietMonitor, logged):
    def failing(oldPath, newPath, wasModified):
        raise RuntimeError("callback failed")

    quietMonitor.addMonitor(str(folder / "file.json"), failing)
    setModTime(folder / "file.json", 2000)
    event(quietMonitor, str(folder))
    assert logged[0] == "Kerniva Companion: Issue handling a file system event:"
    assert "RuntimeError: callback failed" in logged[1]


def test_monitor_registration_errors_reach_the_caller(folder, quietMonitor):
    with pytest.raises(AssertionError):
        quietMonitor.addMonitor(str(folder / "missing"), Calls())
    with pytest.raises(AssertionError):
        quietMonitor.removeMonitor(str(folder / "gone" / "file.json"), Calls())
    assert quietMonitor.directories == {}
    quietMonitor.removeMonitor(str(folder / "never.json"), Calls())
    assert quietMonitor.directories == {}


# FileMonitor: the stream

def test_stream_is_rebuilt_only_when_the_folders_change(tmp_path, freshMonitor, logged, monkeypatch):
    monkeypatch.setattr(utilities, "verboseFileWatchLogging", True)
    (tmp_path / "a").mkdir()
    (tmp_path / "b").mkdir()
    for name in ("a/1", "a/2", "b/1"):
        (tmp_path / name).write_text("x")
    fileMonitor = freshMonitor()
    assert fileMonitor is monitor.getMonitor() and fileMonitor.latency == 0.25
    calls = Calls()

    fileMonitor.addMonitor(str(tmp_path / "a" / "1"), calls)
    firstStream = fileMonitor.eventStreamRef
    fileMonitor.addMonitor(str(tmp_path / "a" / "2"), calls)
    assert fileMonitor.eventStreamRef is firstStream
    fileMonitor.addMonitor(str(tmp_path / "b" / "1"), calls)
    assert fileMonitor.eventStreamRef is not firstStream
    assert fileMonitor.observedFolders == {str(tmp_path / "a"), str(tmp_path / "b")}

    for name in ("a/1", "a/2", "b/1"):
        fileMonitor.removeMonitor(str(tmp_path / name), calls)
    assert fileMonitor.eventStreamRef is None and fileMonitor.directories == {}
    assert [line for line in logged if "location(s)" in line] == [
        "Kerniva Companion: \U0001F441 now watching 1 location(s): a",
        "Kerniva Companion: \U0001F441 now watching 2 location(s): a, b",
        "Kerniva Companion: \U0001F441 now watching 1 location(s): b",
        "Kerniva Companion: \U0001F441 now watching 0 location(s): ",
    ]


def test_a_stream_that_cannot_be_made_is_not_started_and_tried_again(folder, freshMonitor, logged, monkeypatch):
    fileMonitor = freshMonitor()
    realCreate = monitor.FSEventStreamCreate
    monkeypatch.setattr(monitor, "FSEventStreamCreate", lambda *args: None)
    fileMonitor.addMonitor(str(folder / "file.json"), Calls())
    assert fileMonitor.eventStreamRef is None
    assert logged == ["Kerniva Companion: Issue starting to watch files for changes: no event stream."]

    monkeypatch.setattr(monitor, "FSEventStreamCreate", realCreate)
    (folder / "second.json").write_text("x")
    fileMonitor.addMonitor(str(folder / "second.json"), Calls())
    assert fileMonitor.eventStreamRef is not None


def test_a_stream_that_does_not_start_is_not_kept(folder, freshMonitor, logged, monkeypatch):
    fileMonitor = freshMonitor()
    monkeypatch.setattr(monitor, "FSEventStreamStart", lambda streamRef: False)
    fileMonitor.addMonitor(str(folder / "file.json"), Calls())
    assert fileMonitor.eventStreamRef is None
    assert logged == ["Kerniva Companion: Issue starting to watch files for changes: the event stream didn't start."]


def test_real_events_reach_the_callbacks(folder, tmp_path, freshMonitor):
    fileMonitor = freshMonitor()
    calls = Calls()
    path = str(folder / "file.json")
    fileMonitor.addMonitor(path, calls)

    with open(path, "w") as handle:
        handle.write("changed in place")
    os.utime(path, (2000, 2000))
    assert runLoopUntil(lambda: calls)
    assert calls[0] == (path, path, True)

    os.rename(path, str(folder / "renamed.json"))
    assert runLoopUntil(lambda: len(calls) == 2)
    assert calls[1] == (path, str(folder / "renamed.json"), False)

    (tmp_path / "elsewhere").mkdir()
    moved = str(tmp_path / "elsewhere" / "moved.json")
    os.rename(str(folder / "renamed.json"), moved)
    assert runLoopUntil(lambda: len(calls) == 3)
    assert calls[2][:2] == (str(folder / "renamed.json"), moved)
    assert fileMonitor.observedFolders == {str(tmp_path / "elsewhere")}

    os.remove(moved)
    assert runLoopUntil(lambda: len(calls) == 4)
    assert calls[3] == (moved, None, False)
    assert fileMonitor.eventStreamRef is None
    runLoopFor(0.3)
    assert len(calls) == 4
