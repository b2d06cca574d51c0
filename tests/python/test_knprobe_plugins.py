"""knprobe's external file monitor and open proofs commands, end to end."""
import json
import os
import subprocess
import time

import pytest

from conftest import BUILD, ROOT


def knprobe():
    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    return binary


def env_for(tmp_path):
    return dict(os.environ, HOME=str(tmp_path),
                LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))


def test_open_proofs_applies_operations_in_order_and_logs_to_stderr(tmp_path):
    a = "AAAAAAAA-0000-4000-8000-000000000000"
    b = "0BBBBBBB-0000-4000-8000-000000000000"
    done = subprocess.run([str(knprobe()), "open-proofs", "add", a, b, "remove", a, "add", a.lower()],
                          capture_output=True, text=True, env=env_for(tmp_path), timeout=60)
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout) == {"openProofIDs": [b, a]}
    lines = [line for line in done.stderr.splitlines() if line.startswith("Open proofs: ")]
    assert lines == [f'Open proofs: ["{a}"]', f'Open proofs: ["{b}", "{a}"]', f'Open proofs: ["{b}"]',
                     f'Open proofs: ["{b}", "{a}"]']


def test_watch_files_reports_a_rename(tmp_path):
    folder = tmp_path / "t"
    folder.mkdir()
    (folder / "a.txt").write_text("x")
    process = subprocess.Popen([str(knprobe()), "watch-files", "--kind", "textDocument", "--seconds", "3",
                                str(folder / "a.txt")], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, env=env_for(tmp_path))
    time.sleep(1)  # the watch has to be in place before the change
    os.rename(folder / "a.txt", folder / "b.txt")
    out, err = process.communicate(timeout=60)
    assert process.returncode == 0, err
    assert [json.loads(line) for line in out.splitlines()] == [
        {"url": str(folder / "b.txt"), "kind": "textDocument", "change": "renamed",
         "oldURL": str(folder / "a.txt")}]
