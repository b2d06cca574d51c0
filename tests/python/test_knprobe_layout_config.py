"""knprobe commands of the section layout builder: row gaps, text processed for a font, thumbnail pages."""
import pytest

from conftest import ok


@pytest.mark.parametrize("args, gaps", [
    (["--preset", "legacy", "--scale", "1.5", "10", "20"], [19]),
    (["--preset", "medium", "--labels", "12", "24", "48"], [16.08, 14.16]),
    (["--preset", "legacy", "12", "24", "48"], [18.4, 20.8]),
    (["--preset", "none", "12", "24", "48"], [0, 0]),
    (["--preset", "medium", "12"], []),
    (["--preset", "large", "100", "200"], [10]),
])
def test_row_gaps(knprobe, args, gaps):
    assert ok(knprobe("row-gaps", *args)) == pytest.approx(gaps)


def test_row_gaps_rejects_an_unknown_preset(knprobe):
    result = knprobe("row-gaps", "--preset", "huge", "12", "24")
    assert result.returncode == 1
    assert "huge" in result.stderr


@pytest.mark.parametrize("count, selection, pages", [
    (10, '"8-"', [8, 9, 10]),
    (10, "3", [3]),
    (10, "12", [10]),
    (10, "0", [1]),  # the stored form reads page 0 as page 1
    (10, '"2-4"', [2, 3, 4]),
    (10, '"-3"', [1, 2, 3]),
    (10, '"5-3"', [3, 4, 5]),  # and a reversed range in order
    (3, '"all"', [1, 2, 3]),
    (0, '"all"', []),
    (0, '"-"', []),
])
def test_thumbnail_pages(knprobe, count, selection, pages):
    assert ok(knprobe("thumbnail-pages", count, selection)) == pages


def test_thumbnail_pages_rejects_a_bad_selection(knprobe):
    assert knprobe("thumbnail-pages", 10, "{").returncode == 1


@pytest.mark.parametrize("text, remove, expected", [
    ("x\U0001F600y", False, {"text": "xy", "mapping": [0, 3]}),
    ("a\u00a0b", True, {"text": "a\u00a0b", "mapping": [0, 1, 2]}),
    ("a\tb", True, {"text": "a\tb", "mapping": [0, 1, 2]}),
    ("a\u4e00b", False, {"text": "ab", "mapping": [0, 2]}),
])
def test_process_text(knprobe, fixtures, text, remove, expected):
    args = ["process-text", fixtures / "KnTextTest.ttf", "--size", "24"]
    if remove:
        args.append("--remove-empty")
    assert ok(knprobe(*args, "--", text)) == expected


def test_process_text_of_a_file_that_is_no_font(knprobe, tmp_path):
    (tmp_path / "x.ttf").write_text("no font")
    result = knprobe("process-text", tmp_path / "x.ttf", "abc")
    assert result.returncode == 1
