"""knprobe export --engine python: a proof document exported through the proof engine, against a
stand-in engine folder made here and against the application's engine with the sample proof."""
import json
import subprocess

import pytest

from conftest import BUILD, ROOT, isolatedProbe, ok

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

# Records the texts of each call and writes a one-page PDF named by the proof's file name.
STAND_IN = ROOT / "app" / "export" / "tests" / "standin_batchrun.py"


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, text=True).stdout


def write_proof(path, sections, fonts, multiple=False):
    proof = {"info": {"version": "5.3.1"}, "sections": sections,
             "settings": {"units": {"layout": "pt", "typography": "pt"},
                          "exportedFiles": {"fileName": "Font Proof", "multiplePDFs": multiple}},
             "fonts": {"default": 0, "styles": [{"active": True, "filePath": f} for f in fonts]}}
    path.write_text(json.dumps(proof))
    return path


def test_export_through_a_stand_in_engine(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    engine = tmp_path / "standin"
    engine.mkdir()
    (engine / "enginesetup.py").write_text("")
    (engine / "batchrun.py").write_text(STAND_IN.read_text())
    out = tmp_path / "out"
    out.mkdir()
    (engine / "plan.json").write_text(json.dumps({"out": str(out), "calls": []}))
    grid = {"active": True, "name": "Grid", "layout": "glyphGrid", "design": {"gridFontSize": 36},
            "content": "Hamburg"}
    text = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": "Hello"}
    proof = write_proof(tmp_path / "grid.knproof", [grid, text], [DEJAVU + "DejaVuSans.ttf", DEJAVU + "DejaVuSerif.ttf"],
                        multiple=True)

    result = ok(probe("export", proof, out, "--engine", "python", "--engine-folder", engine))
    files = [str(out / "Font Proof 1.pdf"), str(out / "Font Proof 2.pdf")]
    assert sorted(result["exportedFiles"]) == sorted(files) and len(result["exportedFiles"]) == 2
    assert result["engine"] == "python" and result["status"] == "completedSuccessfully"
    assert result["pageCounts"] == [1, 1] and result["lastExportedFiles"] == result["exportedFiles"]
    assert result["proofGenInProgress"] is False and result["afterExportAction"] == "doNothing"
    assert [r["type"] for r in result["results"]] == [{"success": {}}] * 2
    assert [r["exportedFilePaths"] for r in result["results"]] == [[f] for f in result["exportedFiles"]]
    assert all(r["didEncodeResult"] is True for r in result["results"])
    calls = [json.loads((engine / "calls" / f"{n}.json").read_text()) for n in range(2)]
    assert [[s["layout"] for s in call["proof"]["sections"]] for call in calls] == [["image", "simple"]] * 2
    assert [call["supplemental"]["currentFontIndex"] for call in calls] == [0, 1]
    assert all(list(call["files"].values()) == [True] for call in calls)


def test_a_missing_engine_fails_the_export(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    text = {"active": True, "name": "Text", "layout": "simple", "design": {}, "content": "Hello"}
    proof = write_proof(tmp_path / "p.knproof", [text], [DEJAVU + "DejaVuSans.ttf"])
    result = probe("export", proof, tmp_path / "out", "--engine", "python", "--engine-folder", tmp_path / "nowhere")
    assert result.returncode != 0
    answer = json.loads(result.stdout)
    assert answer["status"] == "completeFailure" and answer["results"] == [] and answer["exportedFiles"] == []
    assert "export ended with completeFailure" in result.stderr


def test_the_sample_proof_through_the_application_engine(tmp_path):
    sample = BUILD / "share" / "kerniva" / "examples" / "sample.knproof"
    engine = BUILD / "lib" / "kerniva" / "python" / "kn_generator" / "batchrun.py"
    if not engine.exists():
        pytest.skip("the proof engine's headless entry (lib/kerniva/python/kn_generator/batchrun.py) is not built")
    if not sample.exists():
        pytest.skip("the sample proof (share/kerniva/examples/sample.knproof) is not built")
    probe = isolatedProbe(tmp_path / "home")
    out = tmp_path / "out"
    result = ok(probe("export", sample, out, "--engine", "python"))
    assert result["status"] == "completedSuccessfully" and len(result["exportedFiles"]) == 1
    assert [r["type"] for r in result["results"]] == [{"success": {}}]
    text = " ".join(pdf_text(result["exportedFiles"][0]).split())
    sections = json.loads(sample.read_text())["sections"]
    for section in sections:
        recipe = section["content"].get("recipe", {}) if isinstance(section["content"], dict) else {}
        if section["layout"] in ("simple", "columns", "waterfall", "styleComparison"):
            words = recipe["textInput"].split()
            assert " ".join(words[:3]) in text, section["name"]
        elif section["layout"] == "glyphGrid":
            assert recipe["textInput"][:9] in text.replace(" ", "")
        assert section["name"] in text, section["name"]
    # The glyph grid section was drawn by the application and its temporary PDF removed.
    assert not list(tmp_path.glob("*.pdf"))
