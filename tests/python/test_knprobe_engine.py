"""knprobe engine-call and engine-result: the application's road to the proof engine in its embedded
interpreter, against stand-in engines made here and against the real engine."""
import json
import os
import subprocess
import sys

import pytest

from conftest import BUILD, ROOT

SUCCESS = {"type": {"success": {}}, "didEncodeResult": True, "exportedFilePaths": ["/tmp/p/Font Proof.pdf"],
           "sectionGenerationErrors": []}
SETUP = "import sys\n"


def engine(folder, body, setup=SETUP):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "enginesetup.py").write_text(setup)
    (folder / "batchrun.py").write_text(body)
    return folder


def returning(expression):
    return "import json\ndef generatePDFs(proofJSON, supplementalJSON):\n    return %s\n" % expression


def call(tmp_path, *options, env=None, cwd=None):
    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    proof = tmp_path / "proof.json"
    supplemental = tmp_path / "supplemental.json"
    if not proof.exists():
        proof.write_text("{}")
        supplemental.write_text("{}")
    values = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    values.update(env or {})
    result = subprocess.run([str(binary), "engine-call", *map(str, options), "--", str(proof), str(supplemental)],
                            capture_output=True, text=True, env=values, cwd=cwd, timeout=300)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout), result.stderr


@pytest.mark.parametrize("body, error", [
    (returning("None"), {"noResult": {}}),
    (returning("b'{}'"), {"noResult": {}}),
    (returning("42"), {"noResult": {}}),
    (returning("{'type': {'success': {}}}"), {"noResult": {}}),
    ("def generatePDFs(a, b):\n    raise RuntimeError('engine broke')\n", {"noResult": {}}),
    ("def somethingElse():\n    pass\n", {"noResult": {}}),
    (returning("'not json'"), {"decodingError": {"description": None, "resultJSON": "not json"}}),
    (returning("''"), {"decodingError": {"description": None, "resultJSON": ""}}),
    (returning("json.dumps(%r)" % dict(SUCCESS, type={"failure": {"error": "exportPdf"}})), {"decodingError": None}),
])
def test_what_the_engine_returns_that_is_no_result(tmp_path, body, error):
    answer, stderr = call(tmp_path, "--engine-folder", engine(tmp_path / "engine", body))
    assert answer["outcome"] == "error"
    (case, payload), = answer["error"].items()
    assert case == next(iter(error))
    if case == "noResult":
        assert answer["description"] == "No result from proof generator."
        assert payload == {}
    else:
        assert list(payload) == ["description", "resultJSON"]
        expected = error[case]
        if expected and expected.get("resultJSON") is not None:
            assert payload["resultJSON"] == expected["resultJSON"]
        assert answer["description"] == "Error decoding result: \n" + payload["description"] + "\n" + payload["resultJSON"]
    if "raise" in body:
        assert "RuntimeError: engine broke" in stderr and "Traceback" in stderr
    assert "Missing Proof Engine" not in stderr


def test_missing_folder_and_failed_import_alert(tmp_path):
    failing = engine(tmp_path / "failing", returning("None"), setup="raise ImportError('no set-up here')\n")
    for folder in (tmp_path / "nowhere", failing):
        answer, stderr = call(tmp_path, "--engine-folder", folder, "--repeat", 2)
        assert answer == {"outcome": "error", "error": {"missingProofEngine": {}}, "description": "Missing proof engine"}
        assert stderr.count("Missing Proof Engine\nThe proof generation engine could not be found.") == 2
    assert "ImportError: no set-up here" in stderr


def test_results_and_failures_are_results_of_the_call(tmp_path):
    answer, _ = call(tmp_path, "--engine-folder", engine(tmp_path / "ok", returning("json.dumps(%r)" % SUCCESS)))
    assert answer["outcome"] == "result"
    assert answer["result"] == SUCCESS
    assert answer["failureMessage"] is None
    failure = dict(SUCCESS, type={"failure": {}}, exportedFilePaths=[])
    answer, _ = call(tmp_path, "--engine-folder", engine(tmp_path / "failed", returning("json.dumps(%r)" % failure)))
    assert answer["result"]["type"] == {"failure": {}}
    assert answer["failureMessage"] == ("Proof gen completed and returned a ProofGenResult with a failure type.  \u2014  "
                                        + answer["description"])


COUNTING = """import json, sys
sys._knImports = getattr(sys, "_knImports", 0) + 1
calls = []

def generatePDFs(proofJSON, supplementalJSON):
    calls.append(1)
    try:
        import mojo
        editor = True
    except ImportError:
        editor = False
    import builtins
    facts = [str(sys._knImports), str(len(calls)), str(editor), str(getattr(builtins, "KN_STARTUP", False)),
             str(sum(1 for p in sys.path if p.rstrip("/").endswith("counting")))]
    return json.dumps({"type": {"success": {}}, "didEncodeResult": True, "exportedFilePaths": facts,
                       "sectionGenerationErrors": [proofJSON, supplementalJSON]})
"""


def test_imported_once_and_the_environment_does_not_reach_the_interpreter(tmp_path):
    planted = tmp_path / "planted"
    (planted / "mojo").mkdir(parents=True)
    (planted / "mojo" / "__init__.py").write_text("")
    (planted / "startup.py").write_text("import builtins\nbuiltins.KN_STARTUP = True\n")
    folder = engine(tmp_path / "counting", COUNTING)
    (tmp_path / "proof.json").write_text('{"proof": "/a/b"}')
    (tmp_path / "supplemental.json").write_text('{"currentFontIndex": 0}')
    answer, _ = call(tmp_path, "--engine-folder", folder, "--repeat", 3, cwd=planted,
                     env={"PYTHONPATH": str(planted), "PYTHONSTARTUP": str(planted / "startup.py"),
                          "PYTHONHOME": str(planted)})
    # one import, three calls, no font editor, no start-up file, the folder on the path once
    assert answer["result"]["exportedFilePaths"] == ["1", "3", "False", "False", "1"]
    assert answer["result"]["sectionGenerationErrors"] == ['{"proof": "/a/b"}', '{"currentFontIndex": 0}']


def test_engine_result(tmp_path, knprobe):
    ok = tmp_path / "ok.json"
    ok.write_text(json.dumps(SUCCESS))
    result = knprobe("engine-result", ok)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout) == {
        "result": SUCCESS,
        "description": "Result: success\n\tdidEncodeResult: true\n\texportedFilePaths: \n\t\t/tmp/p/Font Proof.pdf\n\t"
                       "problematicFontBinary: none\n\tsectionGenerationErrors: none\n\tremovedGlyphs: none",
        "failureMessage": None,
    }
    bad = tmp_path / "bad.json"
    bad.write_text(json.dumps({"type": {"success": {}, "failure": {}}, "didEncodeResult": True, "exportedFilePaths": [],
                               "sectionGenerationErrors": []}))
    result = knprobe("engine-result", bad)
    assert result.returncode == 1
    assert "Invalid number of keys found, expected one." in result.stderr
    assert knprobe("engine-result", tmp_path / "missing.json").returncode == 1
    assert knprobe("engine-call", tmp_path / "missing.json", ok).returncode == 1


def test_the_real_engine_writes_a_pdf(tmp_path):
    if not (BUILD / "lib" / "kerniva" / "python" / "kn_generator" / "batchrun.py").exists():
        pytest.skip("the engine folder is not built")
    sys.path.insert(0, str(ROOT / "kn_generator" / "tests"))
    import engineproofs

    out = tmp_path / "out"
    out.mkdir()
    sections = [engineproofs.simpleSection(content="Hello proof")]
    proofData = engineproofs.proof(str(out), [engineproofs.fontEntry("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")],
                                   sections)
    (tmp_path / "proof.json").write_text(json.dumps(proofData))
    (tmp_path / "supplemental.json").write_text(json.dumps(engineproofs.supplemental(sections)))
    answer, _ = call(tmp_path)
    assert answer["outcome"] == "result", answer
    assert answer["result"]["type"] == {"success": {}}
    pdf = out / "Font Proof.pdf"
    assert answer["result"]["exportedFilePaths"] == [str(pdf)]
    text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
    assert "Hello proof" in text
