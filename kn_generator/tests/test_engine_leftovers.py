"""What killed exports leave in the temporary folder, swept when the engine starts."""
import os
import subprocess
import sys
import time

import enginerun
from quillet import leftovers

PROOF_ID = "6B1D9A52-0C2E-4F43-9A8E-1F2B3C4D5E6F"
SECTION_ID = "0F9E8D7C-6B5A-4938-8271-605F4E3D2C1B"
GRID_PDF = "%s 0 %s.pdf" % (PROOF_ID, SECTION_ID)


def deadProcessId():
    process = subprocess.Popen([sys.executable, "-c", "pass"])
    process.wait()
    return process.pid


def aged(path, seconds):
    moment = time.time() - seconds
    os.utime(path, (moment, moment), follow_symlinks=False)


def testOnlyStaleLeftoversOfExportsAreRemoved(tmp_path):
    outside = tmp_path / "outside"
    outside.mkdir()
    (outside / "keep.pdf").write_bytes(b"%PDF")
    folder = tmp_path / "tmp"
    folder.mkdir()
    names = {
        GRID_PDF: "file",
        "." + GRID_PDF + ".0123456789abcdef": "file",  # a write that never got its rename
        GRID_PDF + ".part3": "file",  # a part of a grid not yet joined
        "." + GRID_PDF + ".part3.0123456789abcdef": "file",
        "%s 3 %s.pdf" % (PROOF_ID.lower(), SECTION_ID): "file",
        "kn-drawbot-%d-a1B2c3" % deadProcessId(): "folder",
        "kn-drawbot-Xy12Zq": "folder",  # named before folders carried their process
        "kn-drawbot-%d-q9W8e7" % os.getpid(): "folder",  # its process still runs
        "notes.pdf": "file",
        "%s 0 %s.pdf.txt" % (PROOF_ID, SECTION_ID): "file",
        "%s 1 %s.pdf" % (PROOF_ID, SECTION_ID): "link",
        "%s 2 %s.pdf" % (PROOF_ID, SECTION_ID): "folder",
    }
    for name, kind in names.items():
        path = folder / name
        if kind == "file":
            path.write_bytes(b"%PDF")
        elif kind == "folder":
            path.mkdir()
            (path / "drawing-1.pdf").write_bytes(b"%PDF")
        else:
            path.symlink_to(outside / "keep.pdf")
        aged(path, leftovers.STALE_AGE + 60)
    fresh = folder / ("%s 0 %s.pdf" % (SECTION_ID, PROOF_ID))
    fresh.write_bytes(b"%PDF")
    aged(fresh, leftovers.STALE_AGE - 60)

    removed = leftovers.sweepStaleTemporaryFiles(str(folder))

    assert removed == sorted(name for name in list(names)[:7])
    assert sorted(os.listdir(folder)) == sorted(list(names)[7:] + [fresh.name])
    assert (outside / "keep.pdf").exists()
    assert leftovers.sweepStaleTemporaryFiles(str(folder / "missing")) == []


def testTheEngineSweepsWhenItStarts(tmp_path):
    folder = tmp_path / "tmp"
    folder.mkdir()
    stale = folder / GRID_PDF
    stale.write_bytes(b"%PDF")
    aged(stale, leftovers.STALE_AGE + 60)
    proof = tmp_path / "proof.json"
    proof.write_text("not a proof")
    result = enginerun.run("export", str(proof), str(proof), extra={"TMPDIR": str(folder)})
    assert result.returncode == 1 and "cannotDecodeProof" in result.stdout
    assert "Removed '%s', left over from an export that never finished." % GRID_PDF in result.stderr
    assert not stale.exists()


def testTheSweptFolderIsTheOneTheApplicationWritesInto(monkeypatch, tmp_path):
    # The order of the C++ library's temporary folder: TMPDIR, TMP, TEMP, TEMPDIR, else /tmp.
    for variable in ("TMPDIR", "TMP", "TEMP", "TEMPDIR"):
        monkeypatch.delenv(variable, raising=False)
    assert leftovers.temporaryFolder() == "/tmp"
    for variable in ("TEMPDIR", "TEMP", "TMP", "TMPDIR"):
        monkeypatch.setenv(variable, str(tmp_path / variable))
        assert leftovers.temporaryFolder() == str(tmp_path / variable)
    monkeypatch.setenv("TMPDIR", "")
    assert leftovers.temporaryFolder() == str(tmp_path / "TMP")
