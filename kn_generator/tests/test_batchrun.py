"""The headless entry `batchrun`, loaded both ways, each in a process of its own."""
import json
import os
import subprocess
import sys
import textwrap

from conftest import ENGINE_FOLDER, PLATFORM_PYTHON, REPOSITORY


def run(code, pythonPath, cwd):
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment.update(PYTHONPATH=os.pathsep.join(pythonPath), PYTHONDONTWRITEBYTECODE="1")
    result = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], cwd=cwd, env=environment, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return result.stdout


ENTRY = """
import json
{load}
print("RESULT", batchrun.generatePDFs("not json", "{{}}"))
print("RESULT", batchrun.generatePDFs(proofJSON="{{}}", supplementalJSON="[]"))
batchrun.testHello()
"""


def lines(output):
    printed = [line for line in output.splitlines() if not line.startswith(("Error while checking dependencies", "\t"))]
    results = [json.loads(line[len("RESULT "):]) for line in printed if line.startswith("RESULT ")]
    return printed, results


def testLoadedFromItsPackage():
    printed, results = lines(run(ENTRY.format(load="from kn_generator import batchrun"), [PLATFORM_PYTHON], REPOSITORY))
    assert printed[0] == "Zuzuraz engine relative imported"
    assert "Zuzuraz engine standard imported" not in printed and "Hello from Headless Quillet" in printed
    assert len(results) == 2 and all(list(r) == ["didEncodeResult", "exportedFilePaths", "sectionGenerationErrors", "type"] for r in results)


def testLoadedByItsOwnName(tmp_path):
    printed, results = lines(run(ENTRY.format(load="import batchrun"), [PLATFORM_PYTHON, ENGINE_FOLDER], str(tmp_path)))
    assert printed[0] == "Zuzuraz engine standard imported"
    assert "Zuzuraz engine relative imported" not in printed and len(results) == 2


def testWithoutAnEngine(tmp_path):
    (tmp_path / "batchrun.py").write_text(open(os.path.join(ENGINE_FOLDER, "batchrun.py"), encoding="utf-8").read())
    code = """
    import batchrun
    print("RESULT", batchrun.generatePDFs("{}", "{}"))
    batchrun.testHeadlessProofGen("/nowhere/proof.json")
    """
    output = run(code, [], str(tmp_path))
    printed, results = lines(output)
    assert printed[0] == "Zuzuraz engine standard import also failed"
    assert printed[1] == "Some other generation error:" and "NameError" in output
    assert results == [{"type": {"failure": {"error": "otherGenerateError"}}, "didEncodeResult": False, "exportedFilePaths": [], "sectionGenerationErrors": []}]
    assert "running testHeadlessProofGen...\nError while opening the file:\nTraceback" in output
