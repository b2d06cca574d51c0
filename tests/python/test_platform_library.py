"""One copy of the platform layer in a process: the programs, knprobe, the tests and the drawing
library's core link the one shared library lib/kerniva/libkn_platform.so, each finding it relative to
its own file; the core holds its binding code only, and no program exports a function for it."""
import glob
import os
import re
import subprocess

import pytest

from conftest import BUILD, ROOT

LIBRARY = BUILD / "lib" / "kerniva" / "libkn_platform.so"


def core():
    found = sorted(glob.glob(str(BUILD / "lib" / "kerniva" / "python" / "drawBot" / "_core*.so")))
    return found[0] if found else None


@pytest.fixture(scope="module")
def built():
    if not LIBRARY.exists() or core() is None or not (BUILD / "bin" / "knprobe").exists():
        pytest.skip("the platform library, the drawing library's core or knprobe is not built")


def defined(path, dynamic=False):
    """The functions the file defines, as {name: nm's type letter}, names demangled."""
    arguments = ["nm", "-C", "--defined-only"] + (["-D"] if dynamic else []) + [str(path)]
    listed = subprocess.run(arguments, capture_output=True, text=True, check=True).stdout
    functions = {}
    for line in listed.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "TtWw":
            functions[parts[2]] = parts[1]
    return functions


def dynamic_section(path):
    return subprocess.run(["readelf", "-d", str(path)], capture_output=True, text=True, check=True).stdout


def resolved_library(path, environment=None):
    """Where the dynamic loader finds libkn_platform.so for the file."""
    listed = subprocess.run(["ldd", str(path)], capture_output=True, text=True, check=True, env=environment).stdout
    found = re.search(r"libkn_platform\.so => (\S+)", listed)
    return found and os.path.realpath(found.group(1))


def test_the_core_holds_its_binding_code_only(built):
    library = defined(LIBRARY, dynamic=True)
    module = defined(core())
    if not module:
        pytest.skip("the core is stripped (a release build): its functions cannot be listed")
    # None of the library's own functions is compiled into the core again.
    again = sorted(name for name, kind in module.items() if library.get(name) == "T")
    assert again == [], again[:20]
    # The rest of the platform's names in the core are the few inline functions of its headers
    # that the compiler kept as local copies: none is a function of the core's own.
    others = sorted(name for name, kind in module.items() if name.startswith("kn::") and not name.startswith("kn::drawbot"))
    assert all(module[name] in "tW" for name in others), [name for name in others if module[name] == "T"]
    assert len(others) <= 50, others


def test_the_programs_and_the_core_find_the_library_beside_them(built):
    files = [BUILD / "bin" / "knprobe", BUILD / "bin" / "kn_native_fonts_tests", core()]
    if (BUILD / "bin" / "kerniva").exists():
        files.append(BUILD / "bin" / "kerniva")
    for path in files:
        section = dynamic_section(path)
        assert "Shared library: [libkn_platform.so]" in section, path
        runpath = re.search(r"\((?:RUNPATH|RPATH)\)\s+Library r\w*path: \[([^\]]*)\]", section).group(1)
        assert runpath.startswith("$ORIGIN/") and str(BUILD) not in runpath, (path, runpath)
        assert resolved_library(path) == os.path.realpath(LIBRARY), path


def test_no_program_exports_a_function_for_the_core(built):
    programs = [BUILD / "bin" / name for name in ("knprobe", "kerniva", "knui") if (BUILD / "bin" / name).exists()]
    for path in programs + [LIBRARY, core()]:
        exported = defined(path, dynamic=True)
        assert not any("kn_draw_written_pdf_page" in name for name in exported), path


def test_a_plain_python_loads_one_copy_from_the_build(built, tmp_path):
    """The drawing library's core in Debian's Python: the library comes from the core's own tree,
    once, and draws with the fonts it finds there."""
    import sys
    sys.path.insert(0, str(ROOT / "platform" / "python" / "tests"))
    import sanitized_python

    environment = dict(os.environ, PYTHONPATH=str(BUILD / "lib" / "kerniva" / "python"))
    runtimes = sanitized_python.neededRuntimes(core())
    if runtimes:
        environment["LD_PRELOAD"] = " ".join(runtimes)
        environment["ASAN_OPTIONS"] = "detect_leaks=0"
    output = tmp_path / "drawn.pdf"
    code = ("import drawBot\n"
            "drawBot.newDrawing(); drawBot.newPage(200, 100); drawBot.font('DejaVu Sans', 20)\n"
            "drawBot.text('Hamburg', (10, 10)); drawBot.saveImage(%r)\n"
            "print('\\n'.join(sorted({line.split()[-1] for line in open('/proc/self/maps') if 'libkn_platform' in line})))\n"
            % str(output))
    result = subprocess.run(["/usr/bin/python3", "-c", code], capture_output=True, text=True, env=environment,
                            cwd=tmp_path, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == [os.path.realpath(LIBRARY)]
    assert output.read_bytes().startswith(b"%PDF-")
