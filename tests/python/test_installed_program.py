"""The program installed into a prefix and started as a desktop starts it: by name through PATH, from
another working directory, and through a symbolic link to it. It finds its own modules (the PDF and
image readers), packages and resources from its executable, whatever argv[0] says; a proof with PDF,
HEIF and text sections and a glyph grid exports in both engines with its images drawn."""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

import pytest

from conftest import BUILD, ROOT
from test_knprobe_layout_config import png_of

sys.path.insert(0, str(ROOT / "platform" / "python" / "tests"))  # test helpers of the stand-ins
import sanitized_python  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
RED, BLUE = (220, 30, 30), (30, 30, 220)


def pdf_filled(colour):
    """A one-page PDF (200 × 100 pt) filled with one colour, its cross-reference table exact."""
    r, g, b = (c / 255 for c in colour)
    content = f"{r:.3f} {g:.3f} {b:.3f} rg 0 0 200 100 re f".encode()
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
               b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"]
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    """The build installed into a prefix of its own, with the developer tools beside the program."""
    if not (BUILD / "bin" / "knprobe").exists():
        pytest.skip("the programs are not built")
    prefix = tmp_path_factory.mktemp("installed") / "opt" / "kerniva"
    for component in ([], ["--component", "developer-tools"]):
        done = subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix), *component],
                              capture_output=True, text=True)
        assert done.returncode == 0, done.stdout + done.stderr
    return prefix


def starts(prefix, home, tmp_path):
    """The ways a desktop or a shell starts the installed programs: each a (PATH folder, working
    directory) pair in which the program is known only by its name."""
    links = tmp_path / "usr-local-bin"
    links.mkdir(exist_ok=True)
    for name in ("kerniva", "knprobe", "knui"):
        if not (links / name).exists():
            (links / name).symlink_to(prefix / "bin" / name)
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir(exist_ok=True)
    return {"by name": (prefix / "bin", home), "through a link": (links, elsewhere)}


def write_proof(path, sections, name):
    proof = {"info": {"version": "5.3.1"}, "sections": sections,
             "settings": {"units": {"layout": "pt", "typography": "pt"},
                          "exportedFiles": {"fileName": name, "multiplePDFs": False}},
             "fonts": {"default": 0, "styles": [{"active": True, "filePath": DEJAVU}]}}
    path.write_text(json.dumps(proof))
    return path


def text_section(name, text):
    return {"active": True, "name": name, "layout": "simple", "design": {}, "content": {"recipe": {"textInput": text}}}


def image_section(name, file):
    return {"active": True, "name": name, "layout": "image", "design": {},
            "content": {"image": {"file": str(file), "pages": "all"}}}


def run_by_name(path_folder, cwd, home, *args):
    env = dict(os.environ, PATH=f"{path_folder}:/usr/bin:/bin", HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
               XDG_DATA_HOME=str(home / "data"), XDG_STATE_HOME=str(home / "state"), LC_ALL="C.UTF-8", TZ="UTC",
               QT_QPA_PLATFORM="offscreen", LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    return subprocess.run(list(args), capture_output=True, text=True, env=env, cwd=cwd, timeout=300)


def colour_share(png, colour):
    """The share of a rendered page's pixels near `colour` (a PPM from pdftoppm)."""
    data = png.read_bytes()
    header, _, rest = data.partition(b"\n255\n")
    width, height = map(int, header.split()[1:3])
    pixels = rest[:width * height * 3]
    near = sum(1 for i in range(0, len(pixels), 3)
               if all(abs(pixels[i + k] - colour[k]) < 40 for k in range(3)))
    return near / (width * height)


def page_colour_shares(pdf, folder, colour):
    subprocess.run(["pdftoppm", "-r", "20", str(pdf), str(folder / "page")], check=True)
    return sorted(colour_share(page, colour) for page in folder.glob("page-*.ppm"))


@pytest.fixture(scope="module")
def images(tmp_path_factory):
    folder = tmp_path_factory.mktemp("images")
    (folder / "two.pdf").write_bytes(pdf_filled(RED))
    (folder / "blue.png").write_bytes(png_of(64, 32, BLUE))
    if shutil.which("heif-enc") is None:
        pytest.fail("this test needs heif-enc, of the Debian package libheif-examples (scripts/bootstrap installs it)")
    subprocess.run(["heif-enc", "-q", "95", str(folder / "blue.png"), "-o", str(folder / "blue.heic")],
                   check=True, capture_output=True)
    return folder


def test_the_installed_tools_read_pdfs_started_by_name_from_anywhere(prefix, images, tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    built = subprocess.run([str(BUILD / "bin" / "knprobe"), "pdf-pages", str(images / "two.pdf")],
                           capture_output=True, text=True)
    assert built.returncode == 0, built.stderr
    for way, (folder, cwd) in starts(prefix, home, tmp_path).items():
        answer = run_by_name(folder, cwd, home, "knprobe", "pdf-pages", str(images / "two.pdf"))
        assert answer.returncode == 0 and answer.stdout == built.stdout, (way, answer.stderr)
        assert "is missing" not in answer.stderr, (way, answer.stderr)


@pytest.mark.parametrize("engine", ["app", "python"])
def test_an_installed_export_draws_its_pdf_and_heif_images(prefix, images, tmp_path, engine):
    home = tmp_path / "home"
    home.mkdir()
    grid = dict(text_section("Cells", "Hfoi"), layout="glyphGrid")
    document = write_proof(tmp_path / "installed.knproof", [
        text_section("Words", "Hamburgefonstiv"), image_section("Red page", images / "two.pdf"),
        image_section("Blue picture", images / "blue.heic"), grid], "Installed")
    for way, (folder, cwd) in starts(prefix, home, tmp_path).items():
        out = tmp_path / f"out {way}"
        answer = run_by_name(folder, cwd, home, "knprobe", "export", str(document), str(out), "--engine", engine)
        assert answer.returncode == 0, (way, answer.stderr)
        result = json.loads(answer.stdout)
        assert result["status"] == "completedSuccessfully", (way, result, answer.stderr)
        pdf = out / "Installed.pdf"
        info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
        pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
        assert result["pageCounts"] == [pages] and pages >= 4, (way, result)
        assert "is missing" not in answer.stderr and "cannot be read" not in answer.stderr, (way, answer.stderr)
        text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
        assert "Hamburgefonstiv" in text and "Cells" in text, (way, text)
        renders = tmp_path / f"renders {way}"
        renders.mkdir()
        # One page each is mostly red (the PDF page) and mostly blue (the HEIF picture).
        assert page_colour_shares(pdf, renders, RED)[-1] > 0.2, way
        assert page_colour_shares(pdf, renders, BLUE)[-1] > 0.2, way


@pytest.mark.parametrize("engine", ["app", "python"])
def test_an_installation_without_its_pdf_module_says_the_program_is_incomplete(prefix, images, tmp_path, engine):
    broken = tmp_path / "broken"
    shutil.copytree(prefix, broken, symlinks=True)
    (broken / "lib" / "kerniva" / "kn_pdf_poppler.so").unlink()
    home = tmp_path / "home"
    home.mkdir()
    document = write_proof(tmp_path / "broken.knproof", [
        text_section("Words", "Hamburgefonstiv"), image_section("Red page", images / "two.pdf")], "Broken")
    answer = run_by_name(broken / "bin", home, home, "knprobe", "export", str(document), str(tmp_path / "out"),
                         "--engine", engine)
    assert answer.returncode == 0, answer.stderr
    result = json.loads(answer.stdout)
    said = result["leftOut"] if engine == "app" else [e for r in result["results"] for e in r["sectionGenerationErrors"]]
    said = " ".join(said)
    # The program's fault, named with its module, never the user's file.
    assert "the program is incomplete" in said.lower() and "kn_pdf_poppler.so" in said, said
    assert "cannot be read" not in said and "missing or cannot" not in said, said
    # A PDF the program cannot count has no count, never 0 pages.
    assert 0 not in result["pageCounts"], result


def test_a_moved_installation_uses_its_own_platform_library_in_programs_and_a_plain_python(prefix, images, tmp_path):
    """The programs and the drawing library's core find the platform library beside them, in a copy
    of the installation too, never the build's; so does Debian's Python importing the core, which
    then loads the PDF module of the same installation."""
    moved = tmp_path / "moved"
    shutil.copytree(prefix, moved, symlinks=True)
    library = str((moved / "lib" / "kerniva" / "libkn_platform.so").resolve())
    cores = sorted((moved / "lib" / "kerniva" / "python" / "drawBot").glob("_core*.so"))
    assert cores
    for path in [moved / "bin" / name for name in ("kerniva", "knprobe", "knui")] + cores:
        listed = subprocess.run(["ldd", str(path)], capture_output=True, text=True, check=True).stdout
        found = re.search(r"libkn_platform\.so => (\S+)", listed)
        assert found and os.path.realpath(found.group(1)) == library, (path, listed)

    environment = dict(os.environ, PYTHONPATH=str(moved / "lib" / "kerniva" / "python"), LC_ALL="C.UTF-8")
    runtimes = sanitized_python.neededRuntimes(cores[0])
    if runtimes:
        environment["LD_PRELOAD"] = " ".join(runtimes)
        environment["ASAN_OPTIONS"] = "detect_leaks=0"
    code = ("import drawBot\n"
            "assert drawBot.numberOfPages(%r) == 1\n"
            "print('\\n'.join(sorted({line.split()[-1] for line in open('/proc/self/maps') if 'kn_' in line})))\n"
            % str(images / "two.pdf"))
    result = subprocess.run(["/usr/bin/python3", "-c", code], capture_output=True, text=True, env=environment,
                            cwd=tmp_path, timeout=120)
    assert result.returncode == 0, result.stderr
    loaded = result.stdout.split()
    assert library in loaded and str((moved / "lib" / "kerniva" / "kn_pdf_poppler.so").resolve()) in loaded, loaded
    assert all(path.startswith(str(moved.resolve())) for path in loaded), loaded
