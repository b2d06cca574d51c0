"""Hostile files around the companion: links and special files at a write's target, temporary files
left by writes that never finished, request files that are pipes or too large, and JSON that is no
JSON (NaN, Infinity, numbers beyond a double) or opens with a byte order mark."""
import os
import time

import pytest

from kncompanion import utilities
from kncompanion.courier import Courier

from .test_courier import Handler, immediate  # noqa: F401


def test_text_is_written_only_to_regular_files_inside_the_folder(tmp_path, logged):
    folder, outside = tmp_path / "shared", tmp_path / "outside"
    folder.mkdir()
    outside.mkdir()
    (outside / "target.json").write_text("kept")
    os.symlink(outside / "target.json", folder / "link.json")
    os.symlink(outside / "nothing.json", folder / "dangling.json")
    os.mkfifo(folder / "pipe.json")
    for name in ("link.json", "dangling.json", "pipe.json"):
        assert utilities.textToFile("written", str(folder / name)) is False, name
    assert (outside / "target.json").read_text() == "kept"
    assert not (outside / "nothing.json").exists()
    assert os.path.islink(folder / "link.json") and os.path.islink(folder / "dangling.json")
    assert sorted(os.listdir(folder)) == ["dangling.json", "link.json", "pipe.json"]

    assert utilities.textToFile("written", str(folder / "new.json")) is True
    assert utilities.textToFile("again", str(folder / "new.json")) is True
    assert (folder / "new.json").read_text() == "again"


def test_stale_temporary_files_are_swept_when_the_request_link_starts(tmp_path, logged):
    now = time.time()
    names = {".kn-old.tmp": now - 3601, ".kn-recent.tmp": now - 600, ".kn-old.json": now - 7200,
             "other.tmp": now - 7200}
    for name, modified in names.items():
        (tmp_path / name).write_text("x")
        os.utime(tmp_path / name, (modified, modified))
    os.symlink(tmp_path / "other.tmp", tmp_path / ".kn-link.tmp")
    request = tmp_path / "request.json"
    request.write_text("")

    courier = Courier(Handler())
    courier.addMonitorsFor([str(request)])
    courier.removeAllMonitors()
    assert sorted(os.listdir(tmp_path)) == [".kn-link.tmp", ".kn-old.json", ".kn-recent.tmp", "other.tmp",
                                            "request.json"]
    assert "Kerniva Companion: Removed '.kn-old.tmp', left over from an unfinished write." in logged


def test_request_files_that_are_not_regular_files_or_too_large_are_skipped(tmp_path, immediate, logged):  # noqa: F811
    handler = Handler()
    courier = Courier(handler)
    pipe = tmp_path / "request.json"
    os.mkfifo(pipe)
    courier._fileChanged(str(pipe), str(pipe), True)  # would block if it were opened
    assert logged[-1] == "Kerniva Companion: ...but it is not a regular file, so it is left alone."

    large = tmp_path / "large.json"
    with open(large, "wb") as handle:
        handle.truncate(utilities.MAXIMUM_REQUEST_FILE_SIZE + 1)
    courier._fileChanged(str(large), str(large), True)
    assert logged[-1] == "Kerniva Companion: ...but it is larger than 16 MiB, so it is left alone."
    assert handler.values == []


@pytest.mark.parametrize("text, value", [
    ("NaN", None), ("[Infinity]", None), ('{"a": -Infinity}', None), ("[1e999]", None), ("-1e400", None),
    ("\ufeff[1, 2.5]", [1, 2.5]), (b"\xef\xbb\xbf{\"a\": 1}", {"a": 1}), ("[1e308, 5e-324]", [1e308, 5e-324]),
    ("12345678901234567890123", 12345678901234567890123),
])
def test_json_numbers_must_be_finite_and_a_byte_order_mark_is_accepted(text, value, logged):
    assert utilities.decodeJSON(text) == value
    if value is None:
        assert logged[0] == "Kerniva Companion: Error while decoding:"
