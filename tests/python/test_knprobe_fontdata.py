"""knprobe font-data: the proof font manager run through scripts on a real main loop."""
import hashlib
import json
import os
import shutil
import time

import pytest

from conftest import isolatedProbe, ok

DEJAVU = "/usr/share/fonts/truetype/dejavu"
PROJECT = "11111111-2222-3333-4444-555555555555"


@pytest.fixture
def run(tmp_path):
    """Runs a script of steps in tmp_path with its own home; gives the printed document."""
    probe = isolatedProbe(tmp_path)

    def script(steps, *options):
        path = tmp_path / "steps.json"
        path.write_text(json.dumps(steps))
        return ok(probe("font-data", *options, path))

    return script


@pytest.fixture
def shared(tmp_path):
    """The companion link's shared folder under the probe's home."""
    return tmp_path / ".local" / "share" / "Kerniva" / ".Kerniva"


def copy_font(tmp_path, name, source="DejaVuSans.ttf"):
    path = tmp_path / name
    shutil.copy(os.path.join(DEJAVU, source), path)
    return str(path)


def test_font_used_by_two_proofs_is_evicted_after_both_close(run, tmp_path):
    font = copy_font(tmp_path, "A.ttf")
    steps = [{"register": {"proof": "one", "fonts": [{"path": font}]}},
             {"register": {"proof": "two", "fonts": [{"path": font}]}},
             {"settle": True}, {"mark": "both loaded"},
             {"unregister": "one"}, {"unregister": "two"}, {"settle": True}]
    result = run(steps, "--troubleshoot")
    loads = sorted(["Loaded source data for binaryFile(A.ttf)",
                    "Loaded variant data for FontVariant(binaryFile(A.ttf))"])
    assert sorted(result["log"][:2]) == loads
    assert result["log"][2:] == ["both loaded", "Evicted variant data for FontVariant(binaryFile(A.ttf))",
                                 "Evicted source data for binaryFile(A.ttf)"]
    assert {key: result[key] for key in result if key != "log"} == {
        "sourceData": {}, "variantData": {}, "generations": {}, "availability": {}, "watched": {}, "results": []}


def test_change_reloads_with_one_generation_and_rename_loads_nothing(run, tmp_path):
    font = copy_font(tmp_path, "Trio.ttf")
    renamed = str(tmp_path / "Renamed.ttf")
    steps = [{"register": {"proof": "p", "fonts": [{"path": font}, {"path": font, "axes": {"wght": 700}}]}},
             {"settle": True},
             {"event": {"kind": "fontBinary", "change": "modified", "path": font}}, {"settle": True},
             {"mark": "renaming"}]
    result = run(steps + [{"event": {"kind": "fontBinary", "change": "renamed", "path": renamed, "oldPath": font}}],
                 "--troubleshoot")
    assert result["generations"] == {"binaryFile(Renamed.ttf)": 1}
    assert result["sourceData"] == {"binaryFile(Renamed.ttf)": "loaded"}
    assert set(result["variantData"].values()) == {"loaded"}
    assert len(result["variantData"]) == 2
    assert result["log"].count("🔄 Source generation for binaryFile(Trio.ttf) → 1") == 1
    after = result["log"][result["log"].index("renaming") + 1:]
    assert after == ["📁 Re-keyed font data: Trio.ttf → Renamed.ttf"]
    assert result["watched"] == {"p": [os.path.realpath(font)]}

    missing = run([{"register": {"proof": "p", "fonts": [{"path": str(tmp_path / "None.ttf")}]}},
                   {"settle": True}])
    assert missing["sourceData"]["binaryFile(None.ttf)"].startswith("failed: Font file not found at ")
    assert missing["log"] == []  # not troubleshooting


def test_ufo_style_compiled_awaited_and_its_build_folder_kept(run, tmp_path, shared):
    ufo = tmp_path / "Family.ufo"
    ufo.mkdir()
    projects = tmp_path / "projects.json"
    projects.write_text(json.dumps({"open": [{"id": PROJECT, "type": "UFO", "familyName": "Family",
                                              "fileURL": str(ufo), "hasUnsavedChanges": False,
                                              "styles": [{"id": "Bold", "parentID": PROJECT, "styleName": "Bold",
                                                          "type": "generic", "active": True}]}]}))
    exports = shared / "Exports from KN"
    stale = exports / "OLD-Gone"
    stale.mkdir(parents=True)
    old = time.time() - 40 * 86400
    os.utime(stale, (old, old))
    style = {"project": PROJECT, "style": "Bold"}
    steps = [{"ufoSources": {"proof": "p", "styles": [dict(style, path=str(ufo))]}},
             {"settle": True},
             {"waitForBinary": dict(style, timeout=1)},
             {"sweepBuildFolders": True},
             {"waitForBinary": {"project": "99999999-2222-3333-4444-555555555555", "style": "X", "timeout": 0}}]
    result = run(steps, "--troubleshoot", "--projects", projects, "--compile-with",
                 os.path.join(DEJAVU, "DejaVuSans.ttf"))
    # A project with a file builds in a folder named by the digest of its canonical path.
    digest = hashlib.sha256(os.path.realpath(ufo).encode()).hexdigest()[:16]
    binary = str(exports / (digest + "-Bold") / "current.ttf")
    key = "projectStyle(11111111..., style: Bold)"
    assert result["availability"] == {key: {"binaryURL": binary, "isCompiling": False, "lastError": None}}
    assert result["results"] == [{"binaryURL": binary}, {"binaryURL": None}]
    assert f"✅ Compiled font source {key} → current.ttf" in result["log"]
    assert "🧹 Swept 1 unused font build folder(s)" in result["log"]
    assert not stale.exists() and os.path.exists(binary)
    assert result["watched"] == {"p": [str(ufo)]}

    # Without the compiler the style keeps no binary and shows why.
    failed = run(steps[:2], "--projects", projects)
    assert failed["availability"][key]["lastError"] == "The bundled font compiler could not be found."


def test_glyphs_style_takes_the_live_export_the_plugin_writes(run, tmp_path, shared):
    projects = tmp_path / "projects.json"
    projects.write_text(json.dumps({"open": [{"id": PROJECT, "type": "GlyphsFormat3", "familyName": "Family",
                                              "fileURL": str(tmp_path / "Family.glyphs"), "styles": []}]}))
    live = shared / "Live Font Exports"
    live.mkdir(parents=True)
    name = PROJECT + " Bold Italic 700.5.otf"
    style = {"project": PROJECT, "style": "Bold Italic"}
    steps = [{"glyphsStyles": {"proof": "p", "styles": [style]}},
             {"copy": {"from": os.path.join(DEJAVU, "DejaVuSans.ttf"), "to": str(live / name)}},
             {"wait": 1.5},
             {"waitForBinary": dict(style, timeout=1)},
             {"writeFontsInUse": True}]
    result = run(steps, "--troubleshoot", "--projects", projects)
    key = "projectStyle(11111111..., style: Bold Italic)"
    assert result["availability"][key] == {"binaryURL": str(live / name), "isCompiling": False, "lastError": None}
    assert result["results"] == [{"binaryURL": str(live / name)}]
    assert f"📥 Live font export for {key} → {name}" in result["log"]
    written = json.loads((shared / "Requests from KN" / "fontsInUse.json").read_text())
    assert written["prioritizedStyles"] == [{"project": PROJECT, "style": "Bold Italic"}]


def test_lexicons_backfill_once(run, tmp_path):
    font = copy_font(tmp_path, "Sans.ttf")
    other = copy_font(tmp_path, "Serif.ttf", "DejaVuSerif.ttf")
    steps = [{"register": {"proof": "p", "fonts": [{"path": font}]}}, {"settle": True},
             {"lexicon": {"path": font, "size": 12}}, {"mark": "second"},
             {"lexicon": {"path": font, "size": 24}},
             {"lexicon": {"path": other, "size": 10, "content": "AB"}}]
    result = run(steps)
    # A lexicon for some characters knows the emptiness of their glyphs only: no file's set is stored.
    assert result["log"] == ["Backfilled glyphMetrics for Optional(binaryFile(Sans.ttf))", "second",
                             "Backfilled characterMap for binaryFile(Serif.ttf)"]
    first, second, partial = result["results"]
    assert first["glyphCount"] == second["glyphCount"] > 3000
    assert (first["unitsPerEm"], first["size"], second["size"]) == (2048, 12, 24)
    assert partial["glyphCount"] < 10


def test_bad_scripts_are_refused(tmp_path):
    probe = isolatedProbe(tmp_path)
    path = tmp_path / "steps.json"
    for steps in ['{"settle": true}', '[{"fly": 1}]', '[{"register": {"proof": "p"}}]', "not json"]:
        path.write_text(steps)
        result = probe("font-data", path)
        assert result.returncode == 1, steps
        assert result.stderr.splitlines()[-1].startswith("knprobe: ")
