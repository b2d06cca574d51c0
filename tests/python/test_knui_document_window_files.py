"""The proof window driven by knui: dropped images and PDF files become image sections after the
others, dropped fonts join the proof's fonts and open the font list, and the section list command
folds the window to its compact height with its top edge in place. The window's own resizes on X11
are checked by the shell tests' X11 case, run here under Xvfb."""
import json
import os
import shutil
import subprocess

import pytest

from conftest import BUILD, ROOT, knuiEnvironment, knuiRun, knuiWidget
from test_knui_section_list import proof, sectionNames  # noqa: F401 (the fixture)

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def window(document, name="documentWindow"):
    return next(entry for entry in document["windows"] if entry["name"] == name)


# The whole window takes files, the section rows too.
@pytest.mark.parametrize("target", ["documentWindow", "sectionList"])
def test_dropped_images_become_sections_after_the_others(tmp_path, proof, target):  # noqa: F811
    png, pdf, other = tmp_path / "a.png", tmp_path / "b.pdf", tmp_path / "c.zip"
    for each in (png, pdf, other):
        each.write_bytes(b"x")
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"drop": [str(png), str(pdf), str(other), "/nowhere/d.png"], "on": target}, {"wait": 300}]})
    sections = document["proof"]["sections"]
    assert sectionNames(document) == ["A", "B", "C", "a", "b"]
    assert [section["layout"] for section in sections[3:]] == ["image", "image"]
    assert document["proof"]["fonts"]["styles"] == []


def test_dropped_fonts_join_the_proof_and_open_the_font_list(tmp_path, proof):  # noqa: F811
    font = tmp_path / "Dropped.ttf"
    shutil.copy(DEJAVU, font)
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"drop": [str(font)], "on": "documentWindow"}, {"wait": 500}]})
    assert [os.path.basename(style["filePath"]) for style in document["proof"]["fonts"]["styles"]] == ["Dropped.ttf"]
    assert sectionNames(document) == ["A", "B", "C"]
    assert knuiWidget(document, "fontListView")["visible"]


def test_the_list_command_folds_the_window_with_its_top_edge_in_place(tmp_path, proof):  # noqa: F811
    dump = tmp_path / "full.json"
    document = knuiRun(knuiEnvironment(tmp_path), tmp_path, {"open": "document", "proof": str(proof), "steps": [
        {"dump": str(dump)}, {"key": "Ctrl+Alt+1"}, {"wait": 1000}]})
    full, compact = window(json.loads(dump.read_text()))["geometry"], window(document)["geometry"]
    assert compact[:3] == full[:3]
    assert compact[3] < full[3]
    assert not knuiWidget(document, "sectionList")["visible"]
    # The core controls still fit.
    controls = knuiWidget(document, "coreControls")["geometry"]
    assert controls[1] + controls[3] <= compact[3]


def test_the_window_resizes_on_x11(tmp_path):
    """The shell tests' X11 case: collapsing and expanding keep the top edge, and a compact window
    dragged 50 points taller grows to 600."""
    tests = BUILD / "bin" / "kn_shell_tests"
    if not tests.exists():
        pytest.skip("the shell tests are not built")
    if not shutil.which("xvfb-run"):
        pytest.skip("xvfb-run is not installed")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    result = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", str(tests),
                             "--gtest_filter=CompactWindowOnX11.*"], capture_output=True, text=True, env=env, timeout=180)
    assert result.returncode == 0, result.stdout[-4000:] + result.stderr[-2000:]
    assert "[  PASSED  ] 1 test" in result.stdout
    assert "SKIPPED" not in result.stdout
