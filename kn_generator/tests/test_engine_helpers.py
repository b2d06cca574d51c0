"""The engine's general helpers: nested dictionaries and lists, numbers, time stamps, paths,
identifiers and the editors' dialogs."""
import re
import time

import pytest

from quillet import quillet as Q


def testPickingFromDictionaries(capsys):
    assert list(Q.subsetDict({"a": 1, "b": 2}, ["b", "c", "a"]).items()) == [("b", 2), ("a", 1)]
    assert Q.subsetDict({"a": 1}, []) == {}
    dicts = [{"active": True}, {}, {"active": False}]
    assert Q.subsetListOfDicts(dicts, "active", True) == [dicts[0]]
    assert Q.subsetListOfDicts(dicts, "active", None) == [dicts[1]]
    assert Q.listOfSubsetDicts([{"a": 1, "b": 2}, {"b": 3}], ["a"]) == [{"a": 1}, {}]
    assert Q.listOfDictsFindFirstDictWithMatchingKeyValue([], "a", 1) is None
    assert Q.listOfDictsFindFirstDictWithMatchingKeyValue([{"a": 2}, {"a": 1}, {"a": 1}], "a", 1) == 1
    three = [{"k": 1}, {"k": 2}, {"k": 3}]
    assert Q.listOfDictsConvertIndexToKeyValue(three, 3, "k") is None
    assert Q.listOfDictsConvertIndexToKeyValue(three, -1, "k") == 3
    assert Q.listOfDictsConvertIndexToKeyValue(three, 0, "x") is None
    with pytest.raises(IndexError):
        Q.listOfDictsConvertIndexToKeyValue(three, -4, "k")
    target = {"a": 1, "b": 2}
    Q.matchPartOfDict({"b": 3, "c": 4}, target)
    assert list(target.items()) == [("a", 1), ("b", 3), ("c", 4)]
    Q.subsetDict([("a", 1)], [])
    assert capsys.readouterr().out == "Error: subsetDict was passed a <class 'list'>, instead of a dict. Was given this:\n[('a', 1)]\n"


def testValuesAtTheEndOfAPath():
    assert Q.getValueInNestedDict({"a": [1]}, ["a", "b"]) is None
    assert Q.getValueInNestedDict(None, ["a"]) is None
    assert Q.getValueInNestedDict({"a": {"b": 2}}, ["a", "b"]) == 2
    for start in ({"a": 5}, {}):
        Q.setValueInNestedDict(start, ["a", "b"], 1)
        assert start == {"a": {"b": 1}}
    kept = {"settings": {"pageSize": {"width": 1, "height": 2}}}
    Q.setValueInNestedDict(kept, ["settings", "pageSize", "width"], 612)
    assert kept == {"settings": {"pageSize": {"width": 612, "height": 2}}}
    Q.deleteKeyInNestedDict(kept, ["settings", "pageSize", "height"])
    assert kept == {"settings": {"pageSize": {"width": 612}}}
    with pytest.raises(KeyError):
        Q.deleteKeyInNestedDict(kept, ["settings", "nothing", "x"])
    with pytest.raises(IndexError):
        Q.getValueInNestedDict({}, [])
    with pytest.raises(TypeError):
        Q.setValueInNestedDict(None, ["a"], 1)


@pytest.mark.parametrize(
    "operation, indexes, destination, after, result",
    [
        ("move", [1, 3], 4, "ACBDE", [2, 3]),
        ("move", [3, 1], 0, "DBACE", [0, 1]),
        ("move", [0, 4], 2, "BAECD", [1, 2]),
        ("move", [0], 5, "BCDEA", [4]),
        ("move", [4], 1, "AEBCD", [1]),
        ("move", [2], 2, "ABCDE", [2]),
        ("move", [2], 3, "ABCDE", [2]),
        ("move", [], 3, "ABCDE", []),
        ("copy", [0, 2], 1, "AACBCDE", [1, 2]),
        ("copy", [], 1, "ABCDE", []),
        ("insert", ["X", "Y"], 1, "AXYBCDE", [1, 2]),
        ("insert", ["X", "Y"], 5, "ABCDEXY", [5, 6]),
        ("insert", ["X"], 9, "ABCDEX", [9]),
    ],
)
def testListChanges(operation, indexes, destination, after, result):
    items = [{"n": letter} for letter in "ABCDE"]
    holder = {"sections": items}
    if operation == "move":
        answer = Q.moveItemsWithinList(items, indexes, destination)
    elif operation == "copy":
        answer = Q.copyItemsWithinList(targetList=items, indexesOfItemsCopying=indexes, destinationIndex=destination)
    else:
        answer = Q.insertItemsIntoList(items, [{"n": letter} for letter in indexes], destination)
    assert answer == result
    assert "".join(item["n"] for item in holder["sections"]) == after


def testCopiesAreDeep():
    items = [{"design": {"fontSize": 12}}]
    Q.copyItemsWithinList(items, [0], 1)
    items[1]["design"]["fontSize"] = 24
    assert items[0]["design"]["fontSize"] == 12
    with pytest.raises(IndexError):
        Q.moveItemsWithinList(items, [5], 0)
    assert len(items) == 2


def testNumbers(capsys):
    assert Q.fallbackIfNone(0, 5) == 0 and Q.fallbackIfNone(None, 5) == 5 and Q.fallbackIfNone("", 5) == ""
    assert Q.inches(0.5) == 36.0 and Q.inches(2) == 144 and type(Q.inches(2)) is int
    assert Q.convertDimensionsToPoints(1, unit="centimeters") == 28.3465
    assert Q.convertDimensionsToPoints((1, 2), "inches") == (72.0, 144.0)
    assert Q.convertDimensionsToPoints([1, "a", 2], "points") == [1.0, 2.0]
    assert Q.convertDimensionsToPoints("12") is None
    assert capsys.readouterr().out == "Cannot convert a (a <class 'str'>) to points.\n"
    assert Q.trackingValuePerSideBearing(10, 12, 1000) == pytest.approx(0.24)
    assert Q.trackingValuePerSideBearing(0, 99, 1000) == 0.0
    with pytest.raises(ZeroDivisionError):
        Q.trackingValuePerSideBearing(1, 12, 0)
    for value, text in ((65, "0041"), (65535, "FFFF"), (65536, "10000"), (128512, "1F600"), (1114111, "10FFFF"), (0, "0000")):
        assert Q.convertUnicodeValueDecimalToHex(value) == text
    for value in (True, 10.0, "41", None):
        assert Q.convertUnicodeValueDecimalToHex(value) is value
    assert Q.ensureUnicode("é") == "é"


def testFormattedNumbers(useLocale):
    assert Q.formatListOfNumbersAsString([]) == "" and Q.formatListOfNumbersAsString(None) == ""
    assert Q.formatListOfNumbersAsString([12, 12.0, 12.5, 7.25, 3.14159, 11.999]) == "12, 12, 12.5, 7.25, 3.14, 12"
    assert Q.formatListOfNumbersAsString([2.5, -0.001], wholeNumberPrecision=2) == "2.5, 0"
    useLocale("de_DE.UTF-8")
    assert Q.formatListOfNumbersAsString([12.5, 3]) == "12,5, 3"
    with pytest.raises(TypeError):
        Q.formatListOfNumbersAsString(5)


MOMENT = time.struct_time((2024, 3, 3, 14, 5, 9, 6, 63, 0))


@pytest.fixture
def fixedClock(monkeypatch):
    monkeypatch.setattr(Q, "_localNow", lambda: MOMENT)


def testTimestamps(fixedClock, tmp_path, capsys):
    assert Q.appendTimestamp("Proof") == "Proof2024-03-03-14-05-09"
    assert Q.appendTimestamp(sourceString="Proof", separator="-", format="") == "Proof-2024-03-03-14-05-09"
    assert Q.appendTimestamp(sourceString="Proof", separator=" ", format="%Y") == "Proof 2024"
    for name, renamed in (
        ("Sans-Bold.otf", "Sans-Bold-2024-03-03-14-05-09.otf"),
        ("README", "README-2024-03-03-14-05-09"),
        (".proofassets", ".proofassets-2024-03-03-14-05-09"),
        ("a.b.ttf", "a.b-2024-03-03-14-05-09.ttf"),
    ):
        (tmp_path / name).write_text(name)
        assert Q.appendTimestampToFilePath(str(tmp_path / name)) == str(tmp_path / renamed)
        assert (tmp_path / renamed).read_text() == name and not (tmp_path / name).exists()
    missing = str(tmp_path / "missing.otf")
    assert Q.appendTimestampToFilePath(missing) == missing
    assert capsys.readouterr().out.startswith("ERROR: could not timestamp the string.\n")


def testATimestampNeverReplacesAFile(fixedClock, tmp_path, capsys):
    (tmp_path / "Sans.otf").write_text("new")
    (tmp_path / "Sans-2024-03-03-14-05-09.otf").write_text("earlier")
    assert Q.appendTimestampToFilePath(str(tmp_path / "Sans.otf")) == str(tmp_path / "Sans.otf")
    assert (tmp_path / "Sans-2024-03-03-14-05-09.otf").read_text() == "earlier"
    assert (tmp_path / "Sans.otf").read_text() == "new"
    lines = capsys.readouterr().out.splitlines()
    assert lines[0] == "ERROR: could not timestamp the string." and len(lines) == 2


def testPathsAndIdentifiers(tmp_path, monkeypatch):
    home = tmp_path / "ada"
    monkeypatch.setenv("HOME", str(home))
    for path, relative in (
        (str(home / "Proofs"), "~/Proofs"),
        (str(home), "~"),
        (str(home) + "/", "~/"),
        (str(tmp_path / "adamant" / "Proofs"), str(tmp_path / "adamant" / "Proofs")),
        ("/elsewhere", "/elsewhere"),
        (None, None),
        (3, 3),
    ):
        assert Q.relativeFileOrFolderPath(path) == relative
    assert Q.filepathToURL() is None and Q.filepathToURL("") is None
    assert Q.filepathToURL("/tmp/a proof.pdf") == "file:///tmp/a%20proof.pdf"
    first, second = Q.generateUniqueFontID(), Q.generateUniqueFontID()
    assert first != second
    for identifier in (first, second):
        assert re.fullmatch(r"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}", identifier)


class Host:
    """Records each call of a host dialog function."""

    def __init__(self):
        self.calls = []

    def __getattr__(self, name):
        def function(*args, **kwargs):
            self.calls.append((name, args, kwargs))
            if name == "Message" and kwargs.get("OKButton") == "explode":
                raise RuntimeError("no dialog")
            return "/chosen"

        return function


@pytest.fixture
def playEditor(monkeypatch):
    def play(flag):
        host = Host()
        monkeypatch.setattr(Q, "GL", flag == "GL")
        monkeypatch.setattr(Q, "RF", flag == "RF")
        for name in ("GetOpenFile", "GetFolder", "GetSaveFile", "GetFile", "PutFile", "Message"):
            monkeypatch.setattr(Q, name, getattr(host, name), raising=False)
        return host

    return play


def testDialogsInGlyphs(playEditor):
    host = playEditor("GL")
    assert Q.universalDialog_ChooseFile("Open", fileTypes=["proof", "json"]) == "/chosen"
    Q.universalDialog_ChooseFolder(beginAtDirectory="/tmp")
    Q.universalDialog_SaveFile(message="Save", fileName="Font Proof", fileTypes=["proof"])
    assert Q.universalDialog_Message() is None
    assert host.calls == [
        ("GetOpenFile", (), {"message": "Open", "allowsMultipleSelection": False, "filetypes": ["proof", "json"], "path": None}),
        ("GetFolder", (), {"message": None, "allowsMultipleSelection": False, "path": "/tmp"}),
        ("GetSaveFile", (), {"message": "Save", "ProposedFileName": "Font Proof", "filetypes": ["proof"]}),
        ("Message", ("This is an alert.",), {"title": "Alert", "OKButton": None}),
    ]


def testDialogsInRoboFont(playEditor, capsys):
    host = playEditor("RF")
    Q.universalDialog_ChooseFile("Open", True, "/tmp", ["proof"])
    Q.universalDialog_ChooseFolder("Folder")
    Q.universalDialog_SaveFile(message="Save", fileName="Font Proof", fileTypes=["proof"])
    Q.universalDialog_Message(title="Hi", message="There", OKButton="OK")
    assert host.calls == [
        ("GetFile", (), {"message": "Open", "title": None, "directory": "/tmp", "fileName": None, "allowsMultipleSelection": True, "fileTypes": ["proof"]}),
        ("GetFolder", (), {"message": "Folder", "title": None, "directory": None, "allowsMultipleSelection": False}),
        ("PutFile", (), {"message": "Save", "fileName": "Font Proof"}),
        ("Message", ("Hi",), {"title": "Hi", "informativeText": "There"}),
    ]
    playEditor("GL")
    Q.universalDialog_Message("Title", "Text", "explode")
    assert capsys.readouterr().out == "Title\nText\n"


def testDialogsHeadless(playEditor, capsys):
    host = playEditor(None)
    assert Q.universalDialog_Message() is None and Q.universalDialog_ChooseFile() is None
    assert host.calls == [] and capsys.readouterr().out == ""
