"""knprobe over damaged and hostile inputs: fonts that crashed Cairo's subsetters, units per em out of
range, fonts that make the libraries print warnings, integers past 64 bits, sizes beyond what a
layout can hold, saved argument lists of odd texts and damaged PDFs. knprobe is the sanitizer build
of CI, so any report of AddressSanitizer or UndefinedBehaviorSanitizer fails the test."""
import json
import os
import subprocess

import pytest

from conftest import BUILD, ROOT, machine_font

REPRODUCERS = ROOT / "fuzz" / "reproducers"
LINE = "fi AB \u00e1 a\u0301 \u0627\u0628\u0628 \U0001F600 xH\u200f\u202e"
SANITIZER_REPORTS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")


def run_knprobe(arguments, environment=None):
    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    env.update(environment or {})
    return subprocess.run([binary] + [a if isinstance(a, bytes) else str(a) for a in arguments], capture_output=True,
                          text=not any(isinstance(a, bytes) for a in arguments), env=env, timeout=120)


def clean(result):
    for report in SANITIZER_REPORTS:
        assert report not in result.stderr, result.stderr
    return result


@pytest.fixture
def damaged(fixtures):
    return fixtures / "damaged"


@pytest.mark.parametrize("name, embedded", [
    ("name-storage-past-end.ttf", True), ("fuzzed-cff2.otf", True),
    ("cff-charstring-offset.otf", False), ("fuzzed-cff-a.otf", False), ("fuzzed-cff-b.otf", False),
    ("small.ttf", True), ("small.otf", True),
])
def test_damaged_fonts_export_a_pdf_that_pdffonts_reads(damaged, tmp_path, name, embedded):
    pdf = tmp_path / "out.pdf"
    environment = {}
    if name.startswith("fuzzed-cff2"):
        # Cairo 1.16 loses 32 bytes when it finishes a PDF with any CFF2 font (its fallback subsetter),
        # the original file's bytes as much as the re-written copy's.
        environment["ASAN_OPTIONS"] = "detect_leaks=0"
    result = clean(run_knprobe(["draw-text", "--font", damaged / name, "--width", 60, "--align", "justified", "--",
                                LINE, pdf], environment))
    assert result.returncode == 0, result.stderr
    fonts = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True)
    assert fonts.returncode == 0, fonts.stderr
    listed = fonts.stdout.splitlines()[2:]
    if embedded:
        assert listed and all(" yes yes " in line for line in listed), fonts.stdout
    else:
        # Never embedded raw: the glyphs are drawn as outlines, and the console says why.
        assert listed == [], fonts.stdout
        assert "its glyphs are drawn as outlines, not embedded" in result.stderr


def test_text_stays_extractable_from_the_rewritten_fonts(knprobe, tmp_path):
    pdf = tmp_path / "out.pdf"
    dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    assert clean(knprobe("draw-text", "--font", dejavu, "Hamburgefonstiv fi", pdf)).returncode == 0
    text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True).stdout
    assert "Hamburgefonstiv fi" in text
    # A subset of the font, as before the fonts were re-written: a few kilobytes, not the whole face.
    assert pdf.stat().st_size < 20_000


@pytest.mark.parametrize("upm", [0, 1, 15, 16385, 65535])
@pytest.mark.parametrize("extension", [".ttf", ".otf"])
def test_units_per_em_out_of_range_is_an_error_that_says_why(knprobe, damaged, upm, extension):
    font = damaged / ("upm%d%s" % (upm, extension))
    for command in (["fontinfo", font], ["lexicon", font], ["layout", "--font", font, "A"]):
        result = clean(knprobe(*command))
        assert result.returncode == 1 and result.stdout == ""
        assert result.stderr.endswith("unitsPerEm %d is outside 16 to 16384\n" % upm), result.stderr


@pytest.mark.parametrize("upm", [16, 16384])
def test_units_per_em_at_the_limits_is_read(knprobe, damaged, upm):
    result = clean(knprobe("fontinfo", damaged / ("upm%d.ttf" % upm)))
    assert json.loads(result.stdout)["upm"] == upm


def test_a_head_table_of_another_version_is_refused_not_read_as_1000_units(knprobe, damaged):
    for command in ("fontinfo", "lexicon"):
        result = clean(knprobe(command, damaged / "head-version0-dejavu.ttf"))
        assert result.returncode == 1
        assert result.stderr.endswith(": the head table has version 0.0, not 1.0\n")


@pytest.mark.parametrize("name, warning", [
    ("no-names.ttf", "Missing style name"), ("short-os2.ttf", "failed to read sTypoAscender"),
])
def test_standard_output_holds_the_json_document_alone(knprobe, damaged, name, warning):
    result = clean(knprobe("fontinfo", damaged / name))
    assert result.returncode == 0
    assert json.loads(result.stdout)["upm"] == 1000
    assert result.stdout.count("\n") == 1
    assert warning in result.stderr


@pytest.mark.parametrize("text, expected, warned", [
    ("[-9223372036854775809]", [], True),
    ("[-9223372036854776832]", [], True),
    ("[1e-400, 1.0000000000000001, 12345678901234567.0]", [], True),
    ("[9223372036854775808]", [], True),
    ("[-9223372036854775808, 2.0, 1e3]", [-9223372036854775808, 2, 1000], False),
])
def test_integers_are_read_exactly_or_refused(knprobe, text, expected, warned):
    result = clean(knprobe("lossy-list", text))
    assert json.loads(result.stdout) == expected
    assert ("LossyDecodingError error 1" in result.stderr) == warned


def test_a_run_of_digits_beyond_a_double_is_no_number(knprobe):
    result = clean(knprobe("numbers", "9" * 400 + " 2.5"))
    assert json.loads(result.stdout) == [2.5]


@pytest.mark.parametrize("arguments, message", [
    (["--size", "1e308", "AV AV"], "the size must not be above 1000000"),
    (["--tracking", "-1e308", "--width", "50", "--align", "justified", "office AV office AV"],
     "the tracking must be between -1000000 and 1000000"),
    (["--size", "1e308", "--width", "10", "AV"], "the size must not be above 1000000"),
])
def test_sizes_and_tracking_beyond_a_layout_are_refused(knprobe, arguments, message):
    result = clean(knprobe("layout", "--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", *arguments))
    assert result.returncode == 1 and result.stdout == ""
    assert result.stderr == "knprobe: %s\n" % message


def replayed(arguments, damaged):
    """A saved knprobe argument list with its fonts taken from the fixtures, as bytes."""
    fonts = {"../seeds/small.otf": damaged / "small.otf", "../seeds/small.ttf": damaged / "small.ttf",
             "../seeds/var.ttf": damaged / "var.ttf", "../seeds/var2.otf": damaged / "var2.otf"}
    # Fonts of the machine the saved runs name (Debian's Inter) must be there.
    for option, value in zip(arguments, arguments[1:]):
        if option == "--font" and value.startswith("/usr/"):
            machine_font(value)
    return [str(fonts.get(a, a)).encode("utf-8", "surrogateescape") for a in arguments]


@pytest.mark.parametrize("saved", sorted(p.name for p in (REPRODUCERS / "text").glob("*.json")))
def test_saved_layouts_of_odd_texts_give_numbers_or_an_error(damaged, saved):
    arguments = json.loads((REPRODUCERS / "text" / saved).read_text("utf-8", "surrogateescape"))
    # Each was saved with --size 1e308; the same texts at a size a layout can hold must give numbers.
    for size in ("1e308", "12"):
        command = list(arguments)
        command[command.index("--size") + 1] = size
        result = run_knprobe(replayed(command, damaged))
        stderr = result.stderr.decode("utf-8", "replace")
        for report in SANITIZER_REPORTS:
            assert report not in stderr, stderr
        if size == "1e308":
            assert result.returncode == 1 and stderr.startswith("knprobe: the size must not be above")
        else:
            assert result.returncode == 0, stderr
            assert b"null" not in result.stdout
            json.loads(result.stdout)


@pytest.mark.parametrize("name, pages", [
    ("cycle.pdf", 1), ("deep-tree.pdf", 1), ("rotate-real.pdf", 1), ("mediabox-indirect-loop.pdf", 1),
    ("flate-bomb.pdf", 1),
])
def test_pdf_pages_counts_the_pages_that_can_be_read(knprobe, damaged, name, pages):
    result = clean(knprobe("pdf-pages", damaged / name))
    facts = json.loads(result.stdout)
    assert facts["pageCount"] == pages == len(facts["pages"])
    assert all(width > 0 and height > 0 for width, height in (page["size"] for page in facts["pages"]))


@pytest.mark.parametrize("name, message", [
    ("count-huge.pdf", "The file is not a readable PDF document."),
    ("same-page-200k.pdf", "The file is not a readable PDF document."),
    ("encrypted.pdf", "The PDF document is protected by a password."),
    ("empty.pdf", "The file is not a readable PDF document."),
    ("header-only.pdf", "The file is not a readable PDF document."),
    ("garbage.pdf", "The file is not a readable PDF document."),
])
def test_pdf_pages_of_unreadable_documents_is_an_error(knprobe, damaged, name, message):
    result = clean(knprobe("pdf-pages", damaged / name))
    assert result.returncode == 1 and result.stdout == ""
    assert result.stderr.startswith("knprobe: " + message)


def test_special_files_are_refused_before_they_are_read(knprobe, tmp_path):
    pipe = tmp_path / "pipe.ttf"
    os.mkfifo(pipe)
    # Opening a pipe for reading would block until the timeout.
    for command in (["fontinfo", pipe], ["pdf-pages", pipe], ["layout", "--font", pipe, "A"]):
        result = clean(knprobe(*command))
        assert result.returncode == 1, command
    assert knprobe("fontinfo", pipe).stderr.endswith(": not a regular file\n")


def watch_until_ready(folder, quiet=1.0):
    """A running `knprobe watch FOLDER`, once it reports a file made in the folder and the events of
    that write have settled: like the watcher's users, it waits until `quiet` seconds pass without
    an event (the write of a marker goes on reporting after its "created" line). Its output is
    unbuffered bytes, so that no line waits unseen in a buffer."""
    import select
    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    process = subprocess.Popen([str(binary), "watch", str(folder)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               bufsize=0, env=dict(os.environ, LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp")))
    for attempt in range(100):
        marker = folder / ("ready-%d.ttf" % attempt)
        marker.write_text("x")
        readable, _, _ = select.select([process.stdout], [], [], 0.2)
        if readable:
            # A watch that starts while a marker is being written first sees that write's change.
            first = json.loads(process.stdout.readline())
            assert first["kind"] in ("created", "modified") and first["path"].startswith(str(folder / "ready-")), first
            while select.select([process.stdout], [], [], quiet)[0]:
                line = process.stdout.readline()
                if not line:
                    break
                assert json.loads(line)["path"].startswith(str(folder / "ready-")), line
            return process
    process.kill()
    pytest.fail("knprobe watch reported nothing")


@pytest.mark.parametrize("change, kind, message", [
    ("rename", "renamed", "moved away"), ("delete", "removed", "deleted"),
])
def test_watch_ends_with_an_error_when_its_folder_goes(tmp_path, change, kind, message):
    import shutil
    folder = tmp_path / "watched"
    (folder / "sub").mkdir(parents=True)
    process = watch_until_ready(folder)
    if change == "rename":
        folder.rename(tmp_path / "moved")
    else:
        shutil.rmtree(folder)
    out, err = process.communicate(timeout=30)
    assert process.returncode == 1
    assert err.decode().endswith("knprobe: the folder was %s: %s\n" % (message, folder))
    lines = [json.loads(line) for line in out.decode().splitlines()]
    assert lines[-1] == {"kind": kind, "path": str(folder)}
    # Nothing is reported under the old path for what happens in the moved folder.
    assert all(line["path"] == str(folder) or line["kind"] in ("created", "removed") for line in lines)
