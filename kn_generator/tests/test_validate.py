"""Path and size validation."""
import os

import pytest

from quillet import validate
from quillet.measurebox import Measurebox


@pytest.fixture
def home(tmp_path, monkeypatch):
    folder = tmp_path / "home"
    (folder / "Proofs").mkdir(parents=True)
    (folder / "Proofs" / "proof.pdf").write_bytes(b"%PDF-1.4\n")
    monkeypatch.setenv("HOME", str(folder))
    return folder


def testFileOrFolderPathExpandsTheHomeFolder(home):
    assert validate.fileOrFolderPath("~") == str(home)
    assert validate.fileOrFolderPath("~/Proofs") == str(home / "Proofs")
    assert validate.fileOrFolderPath(path="~/Proofs/proof.pdf") == str(home / "Proofs" / "proof.pdf")
    assert validate.fileOrFolderPath("~/Desktop") is None
    (home / "Desktop").mkdir()
    assert validate.fileOrFolderPath("~/Desktop") == str(home / "Desktop")


def testFileOrFolderPathKeepsTheTextItFound(home, monkeypatch):
    existing = str(home / "Proofs")
    assert validate.fileOrFolderPath(existing) == existing
    unnormalised = str(home) + "//Proofs/./proof.pdf"
    assert validate.fileOrFolderPath(unnormalised) == unnormalised
    monkeypatch.chdir(home)
    assert validate.fileOrFolderPath("Proofs/proof.pdf") == "Proofs/proof.pdf"
    assert validate.fileOrFolderPath("~nosuchuserhere/Proofs") is None


def testFileOrFolderPathDoesNotCountABrokenLink(home):
    link = home / "gone"
    link.symlink_to(home / "missing")
    assert validate.fileOrFolderPath(str(link)) is None
    (home / "there").symlink_to(home / "Proofs")
    assert validate.fileOrFolderPath(str(home / "there")) == str(home / "there")


@pytest.mark.parametrize("value", [None, "", 0, 5, [], ["/"], "bad\0path", {"path": "/"}])
def testFileOrFolderPathAnswersNoneWithoutRaising(value, capsys):
    assert validate.fileOrFolderPath(value) is None
    assert capsys.readouterr().out == ""


def testRegularFilePathRefusesWhatCouldBlockOrNeverEnd(home):
    proofs = home / "Proofs"
    os.mkfifo(proofs / "pipe.png")
    os.symlink("/dev/zero", proofs / "zero.ttf")
    os.symlink("proof.pdf", proofs / "link.pdf")
    (proofs / "four.png").write_bytes(b"1234")
    assert validate.regularFilePath("~/Proofs/proof.pdf") == str(proofs / "proof.pdf")
    assert validate.regularFilePath(str(proofs / "link.pdf")) == str(proofs / "link.pdf")
    for refused in ("~/Proofs", "~/Proofs/pipe.png", "~/Proofs/zero.ttf", "/dev/zero", "~/Proofs/missing.png", "", None, 3):
        assert validate.regularFilePath(refused) is None, refused
    assert validate.regularFilePath(str(proofs / "four.png"), maximumSize=4) is not None
    assert validate.regularFilePath(str(proofs / "four.png"), maximumSize=3) is None


def testFileOrFolderPathWithoutArgument():
    assert validate.fileOrFolderPath() is None


class Pair(list):
    pass


@pytest.mark.parametrize(
    "value, expected",
    [
        ([10, 20], (10.0, 20.0)),
        ([10, 20, 30], (10.0, 20.0)),
        ([12], (12.0, 12.0)),
        ((10, 20), (10.0, 20.0)),
        ((5.5,), (5.5, 5.5)),
        (7, (7.0, 7.0)),
        ("3.5", (3.5, 3.5)),
        (" 4 ", (4.0, 4.0)),
        (True, (1.0, 1.0)),
        (["1e1", False], (10.0, 0.0)),
        ([], (0, 0)),
        ((), (0, 0)),
        (None, (0, 0)),
        (["abc", 20], (0, 0)),
        ([20, None], (0, 0)),
        ({"w": 1}, (0, 0)),
        ("12,5", (0, 0)),
        (Pair([1, 2]), (0, 0)),
        (Measurebox({"pt": 5}, "lengthLayout"), (0, 0)),
    ],
)
def testWidthHeightValuePair(value, expected):
    result = validate.widthHeightValuePair(originalValue=value)
    assert result == expected
    assert [type(v) for v in result] == [type(v) for v in expected]

