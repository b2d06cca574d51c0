"""Files the programs write and load, under hostile conditions: an export into a disk that is full
keeps the PDF that was there and says the disk is full (a small tmpfs of the test's own; tests run
as root in CI, and the test is skipped where mounting is not allowed); a proof file far too large is
refused before it is read; a copied program loads its PDF module only from its own lib folder."""
import json
import os
import shutil
import subprocess

import pytest

from conftest import BUILD, ROOT, isolatedProbe

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def write_proof(path, text):
    proof = {"info": {"version": "5.3.1"},
             "sections": [{"active": True, "name": "Text", "layout": "simple", "design": {},
                           "content": {"recipe": {"textInput": text}}}],
             "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 612, "height": 792},
                          "exportedFiles": {"fileName": "Font Proof"}},
             "fonts": {"default": 0, "styles": [{"active": True, "filePath": DEJAVU}]}}
    path.write_text(json.dumps(proof))
    return path


@pytest.fixture
def small_disk(tmp_path):
    """Mounts a tmpfs of the given size on a new folder; skips where that is not allowed."""
    mounted = []

    def mount(size):
        folder = tmp_path / ("disk%d" % len(mounted))
        folder.mkdir()
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", str(folder)],
                                capture_output=True, text=True)
        if result.returncode != 0:
            pytest.skip("no tmpfs can be mounted here: " + result.stderr.strip())
        mounted.append(folder)
        return folder

    yield mount
    for folder in mounted:
        subprocess.run(["umount", "-l", str(folder)], capture_output=True)


def test_an_export_into_a_full_disk_keeps_the_old_pdf_and_says_the_disk_is_full(tmp_path, small_disk):
    probe = isolatedProbe(tmp_path / "home")
    proof = write_proof(tmp_path / "Proof.knproof", "Hamburgefonstiv " * 4000)
    free = tmp_path / "free"
    result = probe("export", proof, free, "--engine", "app")
    assert result.returncode == 0, result.stderr
    size = (free / "Font Proof.pdf").stat().st_size
    assert size > 40000
    # A disk that holds the old PDF and less than the new one beside it.
    disk = small_disk(size + size // 2)
    old = b"%PDF-1.5 the earlier proof " + b"x" * (size - 40)
    (disk / "Font Proof.pdf").write_bytes(old)

    result = probe("export", proof, disk, "--engine", "app")
    # A PDF kept beside the proof counts as made: the export ends well and says why and where.
    assert result.returncode == 0, result.stderr
    answer = json.loads(result.stdout)
    assert (disk / "Font Proof.pdf").read_bytes() == old
    assert os.listdir(disk) == ["Font Proof.pdf"], "no partial file stays"
    assert any("The disk is full" in line for line in answer["notice"]["details"]), answer["notice"]
    # The new PDF is kept beside the proof instead, whole.
    kept = answer["keptElsewhere"]
    assert kept == [str(tmp_path / "Font Proof.pdf")]
    assert subprocess.run(["pdfinfo", kept[0]], capture_output=True).returncode == 0


@pytest.mark.parametrize("size", [3 << 30, (64 << 20) + 1])
def test_a_proof_above_the_limit_is_refused_before_it_is_read(tmp_path, size):
    probe = isolatedProbe(tmp_path / "home")
    huge = tmp_path / "huge.knproof"
    with open(huge, "wb") as handle:
        handle.truncate(size)
    result = probe("proof", "read", huge)
    assert result.returncode != 0
    assert "too large to be a proof (proofs are at most 64 MB)" in result.stderr, result.stderr


def test_a_copied_program_loads_its_pdf_module_only_from_its_own_lib_folder(tmp_path):
    knprobe = BUILD / "bin" / "knprobe"
    module = BUILD / "lib" / "kerniva" / "kn_pdf_poppler.so"
    if not knprobe.exists() or not module.exists():
        pytest.skip("knprobe is not built")
    probe = isolatedProbe(tmp_path / "home")
    pdf = tmp_path / "page.pdf"
    assert probe("draw-text", "--font", DEJAVU, "--", "Hamburg", pdf).returncode == 0
    prefix = tmp_path / "apps"
    (prefix / "bin").mkdir(parents=True)
    shutil.copy2(knprobe, prefix / "bin" / "knprobe")
    # The program and its platform library, which it finds beside it (lib/kerniva), without the module.
    (prefix / "lib" / "kerniva").mkdir(parents=True)
    shutil.copy2(BUILD / "lib" / "kerniva" / "libkn_platform.so", prefix / "lib" / "kerniva" / "libkn_platform.so")
    # The module planted above the copy's prefix, and the build tree's own, are never loaded.
    shutil.copy2(module, tmp_path / "kn_pdf_poppler.so")
    env = dict(os.environ, LD_DEBUG="files", HOME=str(tmp_path / "home"),
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    result = subprocess.run([prefix / "bin" / "knprobe", "pdf-pages", pdf], capture_output=True, text=True, env=env)
    assert result.returncode != 0
    loaded = [line for line in result.stderr.splitlines() if "file=" in line and "kn_pdf_poppler.so" in line]
    assert loaded == [], loaded
    assert "The module kn_pdf_poppler.so is missing: there is no %s." % (prefix / "lib" / "kerniva" / "kn_pdf_poppler.so") \
        in result.stderr
    assert "The program is incomplete: its PDF module kn_pdf_poppler.so cannot be loaded from its lib/kerniva folder." in result.stderr

    # In its own lib folder it loads.
    shutil.copy2(module, prefix / "lib" / "kerniva" / "kn_pdf_poppler.so")
    result = subprocess.run([prefix / "bin" / "knprobe", "pdf-pages", pdf], capture_output=True, text=True,
                            env=dict(env, LD_DEBUG=""))
    assert result.returncode == 0, result.stderr
