"""knprobe's text commands read long texts from a file as well as from the command line."""
import shutil
import subprocess

import pytest

from conftest import ok




def test_a_text_file_lays_out_as_the_same_text_given_inline(knprobe, fixtures, tmp_path):
    font = ["--font", fixtures / "KnTextTest.ttf", "--size", "10", "--width", "100"]
    text = "Grüße aus \u05D0\u05D1\u05D2 und mehr\nzweiter Absatz"
    path = tmp_path / "text.txt"
    path.write_text(text, encoding="utf-8")
    assert ok(knprobe("layout", *font, "--text-file", path)) == ok(knprobe("layout", *font, text))


def test_a_text_beyond_the_command_line_limit_passes_through_a_file(knprobe, fixtures, tmp_path):
    # One paragraph of 300,000 characters: more than one command-line argument may hold.
    words = ("lorem ipsum dolor sit amet " * 12000)[:300000]
    path = tmp_path / "long.txt"
    path.write_text(words, encoding="utf-8")
    layout = ok(knprobe("layout", "--font", fixtures / "KnTextTest.ttf", "--size", "10", "--width", "300",
                        "--text-file", path))
    position = 0
    for line in layout["lines"]:
        assert line["range"][0] == position
        position += line["range"][1]
    assert position == len(words)


@pytest.mark.parametrize("args, message", [
    (["--text-file", "/nonexistent/text.txt"], "knprobe: cannot read the text file /nonexistent/text.txt"),
    (["--text-file", "/dev/null", "extra"], "knprobe: wrong number of arguments"),
])
def test_text_file_errors(knprobe, fixtures, args, message):
    result = knprobe("layout", "--font", fixtures / "KnTextTest.ttf", *args)
    assert result.returncode == 1
    assert result.stderr.strip() == message


@pytest.mark.skipif(shutil.which("pdftotext") is None, reason="poppler-utils missing")
def test_draw_text_reads_its_text_from_a_file(knprobe, tmp_path):
    path = tmp_path / "text.txt"
    path.write_text("Proofs of fonts from a file", encoding="utf-8")
    out = tmp_path / "text.pdf"
    result = ok(knprobe("draw-text", "--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--width", "300",
                        "--text-file", path, out))
    assert result["path"] == str(out)
    extracted = subprocess.run(["pdftotext", str(out), "-"], capture_output=True, text=True).stdout
    assert "Proofs of fonts from a file" in extracted
