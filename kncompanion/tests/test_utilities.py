import os
import re

import pytest

from kncompanion import utilities


# Logging

@pytest.mark.parametrize("args, message", [
    ((), "Kerniva Companion: "),
    (("text", 3, None, 1.5), "Kerniva Companion: text 3 None 1.5"),
    (("100% of %@ and %d",), "Kerniva Companion: 100% of %@ and %d"),
])
def test_log_prefixes_and_joins_its_arguments(logged, args, message):
    assert utilities.log(*args) is None
    assert logged == [message]


def test_log_writes_to_standard_error_without_foundation(monkeypatch, capsys):
    monkeypatch.setattr(utilities, "NSLog", None)
    utilities.log("one", 2)
    utilities.log()
    assert capsys.readouterr().err == "Kerniva Companion: one 2\nKerniva Companion: \n"


def test_log_reaches_the_system_log_file(home, capsys):
    utilities.log("through %@ NSLog")
    logText = (home / ".local/state/Kerniva/nslog.txt").read_text(encoding="utf-8")
    line = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S+\[%d:\d+\] Kerniva Companion: through %%@ NSLog\n" % os.getpid()
    assert re.fullmatch(line, logText)
    assert capsys.readouterr().err == logText


def test_debug_log_follows_the_switch_set_from_outside(logged, monkeypatch):
    utilities.debugLog("hidden")
    monkeypatch.setattr(utilities, "verboseFileWatchLogging", True)
    utilities.debugLog("shown", 1)
    utilities.debugLog()
    assert logged == ["Kerniva Companion: \U0001F441 shown 1", "Kerniva Companion: \U0001F441"]


class Unprintable:
    def __str__(self):
        raise RuntimeError("no text")


@pytest.mark.parametrize("path, name", [
    ("/a/b/file.json", "file.json"),
    ("/a/b/folder/", "folder"),
    ("/a/b/c/..", "b"),
    ("", "."),
    ("/", ""),
    (None, "None"),
    (Unprintable(), "?"),
])
def test_name_for_logging(path, name):
    assert utilities.nameForLogging(path) == name


def test_log_to_file_only_adds_to_an_existing_file(home):
    logFile = home / "testLog.txt"
    utilities.logToFile("nothing")
    assert not logFile.exists()

    logFile.write_text("")
    utilities.logToFile("first")
    utilities.logToFile(2)
    assert logFile.read_text() == "Started Log\n\nfirst\n\n2"

    logFile.write_bytes(b"one\r\ntwo")
    utilities.logToFile()
    assert logFile.read_bytes() == b"one\ntwo\n\n"


# Identifiers, files and folders

def test_generated_identifiers_are_upper_case_version_4_uuids():
    first, second = utilities.generateUUID(), utilities.generateUUID()
    assert first != second
    for identifier in (first, second):
        assert re.fullmatch(r"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}", identifier)


def test_file_or_folder_exists(tmp_path):
    (tmp_path / "file").write_text("x")
    os.symlink(tmp_path / "gone", tmp_path / "dangling")
    cases = {"": False, str(tmp_path): True, str(tmp_path / "file"): True,
             str(tmp_path / "dangling"): False, str(tmp_path / "missing"): False, "/a\0b": False}
    assert {path: utilities.fileOrFolderExists(path) for path in cases} == cases


def test_create_folder_if_missing(tmp_path):
    nested = str(tmp_path / "a" / "b" / "c")
    assert utilities.createFolderIfMissing(nested) is nested
    assert os.path.isdir(nested)

    (tmp_path / "file").write_text("kept")
    assert utilities.createFolderIfMissing(str(tmp_path / "file")) == str(tmp_path / "file")
    assert (tmp_path / "file").read_text() == "kept"

    utilities.createFolderIfMissing(str(tmp_path / "trailing") + "/")
    assert (tmp_path / "trailing").is_dir()

    with pytest.raises(OSError):
        utilities.createFolderIfMissing(str(tmp_path / "file" / "below"))


def test_relative_file_or_folder_path(home):
    cases = [(None, None), (42, 42), (str(home), "~"), (str(home / "Fonts/a.ufo"), "~/Fonts/a.ufo"),
             ("/elsewhere/a.ufo", "/elsewhere/a.ufo"), (str(home) + "/", "~/"),
             (str(home) + "2/a.ufo", str(home) + "2/a.ufo")]
    assert [utilities.relativeFileOrFolderPath(path) for path, _ in cases] == [result for _, result in cases]


@pytest.mark.parametrize("homeFolder, path, shortened", [
    ("/home/ann/", "/home/ann/Fonts", "~/Fonts"),
    ("/home/ann/", "/home/anne/Fonts", "/home/anne/Fonts"),
    ("/", "/Fonts/a.ufo", "/Fonts/a.ufo"),
])
def test_relative_paths_take_whole_folder_names_of_the_home_folder(monkeypatch, homeFolder, path, shortened):
    monkeypatch.setenv("HOME", homeFolder)
    assert utilities.relativeFileOrFolderPath(path) == shortened


def test_rename_replaces_files_and_folders(tmp_path):
    (tmp_path / "new").write_text("new")
    (tmp_path / "old").write_text("old")
    utilities.renameFileOrFolderAndReplace(str(tmp_path / "new"), str(tmp_path / "old"))
    assert (tmp_path / "old").read_text() == "new" and not (tmp_path / "new").exists()

    (tmp_path / "folder").mkdir()
    (tmp_path / "folder" / "inside").write_text("x")
    utilities.renameFileOrFolderAndReplace(str(tmp_path / "old"), str(tmp_path / "folder"))
    assert (tmp_path / "folder").read_text() == "new"

    with pytest.raises(OSError):
        utilities.renameFileOrFolderAndReplace(str(tmp_path / "missing"), str(tmp_path / "x"))


def test_rename_over_a_link_to_a_folder_removes_only_the_link(tmp_path):
    (tmp_path / "target").mkdir()
    (tmp_path / "target" / "precious").write_text("x")
    os.symlink(tmp_path / "target", tmp_path / "link")
    (tmp_path / "new").write_text("new")
    utilities.renameFileOrFolderAndReplace(str(tmp_path / "new"), str(tmp_path / "link"))
    assert (tmp_path / "link").read_text() == "new"
    assert (tmp_path / "target" / "precious").exists()


def test_text_from_file(tmp_path, logged):
    (tmp_path / "lines.txt").write_bytes(b"one\r\ntwo\rthree")
    (tmp_path / "bom.json").write_bytes(b"\xef\xbb\xbf{}")
    (tmp_path / "empty.txt").write_bytes(b"")
    assert utilities.textFromFile(str(tmp_path / "lines.txt")) == "one\ntwo\nthree"
    assert utilities.textFromFile(str(tmp_path / "bom.json")) == "\ufeff{}"
    assert utilities.textFromFile(str(tmp_path / "empty.txt")) == ""
    assert logged == []


@pytest.mark.parametrize("name, content", [("missing", None), ("folder", "folder"), ("latin1", b"caf\xe9")])
def test_text_from_unreadable_files_reports_twice(tmp_path, logged, name, content):
    if content == "folder":
        (tmp_path / name).mkdir()
    elif content is not None:
        (tmp_path / name).write_bytes(content)
    assert utilities.textFromFile(str(tmp_path / name)) is None
    assert logged[0] == "Kerniva Companion: Error while reading:"
    assert logged[1].startswith("Kerniva Companion: Traceback")
    assert len(logged) == 2


def test_failed_traceback_logging_is_replaced_by_a_dash(tmp_path, monkeypatch):
    messages = []

    def failingOnTracebacks(fmt, message):
        if "Traceback" in message:
            raise RuntimeError("log full")
        messages.append(message)

    monkeypatch.setattr(utilities, "NSLog", failingOnTracebacks)
    assert utilities.decodeJSON("{") is None
    assert messages == ["Kerniva Companion: Error while decoding:", "Kerniva Companion: \u2014"]


def test_text_to_file_replaces_the_file_whole(tmp_path, logged):
    target = tmp_path / "record.json"
    target.write_text("old")
    os.chmod(target, 0o640)
    oldInode = os.stat(target).st_ino
    assert utilities.textToFile("caf\u00e9\nnew", str(target)) is True
    assert target.read_bytes() == "caf\u00e9\nnew".encode("utf-8")
    # Renamed into place, never rewritten in place, and the file keeps its permissions.
    assert os.stat(target).st_ino != oldInode
    assert os.stat(target).st_mode & 0o777 == 0o640
    assert sorted(os.listdir(tmp_path)) == ["record.json"]
    assert logged == []


def test_text_to_file_writes_through_to_new_files(tmp_path):
    assert utilities.textToFile(text="", filePath=str(tmp_path / "new.json")) is True
    assert (tmp_path / "new.json").read_text() == ""


@pytest.mark.parametrize("text, relative", [
    ("text", "missing/file.json"),
    (b"bytes", "file.json"),
    (None, "file.json"),
])
def test_text_to_file_failures_keep_the_old_file_and_leave_nothing_behind(tmp_path, logged, text, relative):
    (tmp_path / "file.json").write_text("old")
    assert utilities.textToFile(text, str(tmp_path / relative)) is False
    assert logged[0] == "Kerniva Companion: Error while logging:"
    assert (tmp_path / "file.json").read_text() == "old"
    assert sorted(os.listdir(tmp_path)) == ["file.json"]


# JSON

@pytest.mark.parametrize("text, value", [
    ('{"a": [1, 2.5, true, null]}', {"a": [1, 2.5, True, None]}),
    ('{"a": 1, "a": 2}', {"a": 2}),
    ('"text"', "text"),
    ("\ufeff{}", {}),
    (b'{"b": 1}', {"b": 1}),
    ('{"x": 1}'.encode("utf-16"), {"x": 1}),
])
def test_decode_json(text, value, logged):
    assert utilities.decodeJSON(text) == value
    assert logged == []


@pytest.mark.parametrize("text", ["", None, "{", "[NaN]", "   "])
def test_decode_json_failures_are_reported(text, logged):
    assert utilities.decodeJSON(text) is None
    assert logged[0] == "Kerniva Companion: Error while decoding:"


def test_decode_json_null_is_none_without_a_report(logged):
    assert utilities.decodeJSON("null") is None
    assert logged == []


def test_encode_json_keeps_order_indents_and_writes_non_ascii():
    data = {"b": "Caf\u00e9 \u201cquoted\u201d", "a": [1, 2], "empty": {}, "none": [], 1: None, "esc": "\"\\\n"}
    assert utilities.encodeJSON(data) == (
        '{\n'
        '  "b": "Caf\u00e9 \u201cquoted\u201d",\n'
        '  "a": [\n'
        '    1,\n'
        '    2\n'
        '  ],\n'
        '  "empty": {},\n'
        '  "none": [],\n'
        '  "1": null,\n'
        '  "esc": "\\"\\\\\\n"\n'
        '}')
    assert utilities.encodeJSON({}) == "{}"
    assert utilities.encodeJSON([float("nan"), float("inf")]) == "[\n  NaN,\n  Infinity\n]"


@pytest.mark.parametrize("value", [{1, 2}, {"a": object()}, {(1, 2): "tuple key"}])
def test_encode_json_failures_are_reported(value, logged):
    assert utilities.encodeJSON(value) is None
    assert logged[0] == "Kerniva Companion: Error while encoding:"
    assert len(logged) == 2
