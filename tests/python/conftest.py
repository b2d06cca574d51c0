import json
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The project's own fonts only (DejaVu): fonts installed on the machine change nothing.
os.environ["FONTCONFIG_FILE"] = str(ROOT / "tests" / "fontconfig" / "fonts.conf")
BUILD = pathlib.Path(os.environ.get("KN_BUILD_DIR", ROOT / "build"))
NAMED_FONTS = ROOT / "tests" / "fontconfig" / "named-fonts.txt"


def named_fonts():
    """The machine's fonts that tests may read by file: path → Debian package (a folder ends with "/")."""
    found = {}
    for line in NAMED_FONTS.read_text().splitlines():
        if line.strip() and not line.startswith("#"):
            path, package = line.split()
            found[path] = package
    return found


def machine_font(path):
    """A font of the machine that a test reads by file, as a path; the test fails, naming the Debian
    package, when it is not installed. Only fonts listed in tests/fontconfig/named-fonts.txt."""
    path = str(path)
    package = next((p for listed, p in named_fonts().items()
                    if path == listed or (listed.endswith("/") and path.startswith(listed))), None)
    assert package is not None, "%s is not in %s: list it with its Debian package" % (path, NAMED_FONTS)
    if not os.path.exists(path):
        pytest.fail("this test needs %s, of the Debian package %s (scripts/bootstrap installs it)" % (path, package))
    return pathlib.Path(path)


@pytest.fixture(scope="session")
def knprobe():
    """Runs build/bin/knprobe; skips when the C++ build is not there."""
    import subprocess

    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC",
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))

    def run(*args):
        return subprocess.run([str(binary), *map(str, args)], capture_output=True, text=True,
                              env=env, timeout=120)

    return run


@pytest.fixture(scope="session")
def fixtures():
    return BUILD / "fixtures"


def ok(result):
    """The JSON document of a knprobe run that must succeed."""
    import json

    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def isolatedProbe(home, locale="C.UTF-8"):
    """Runs build/bin/knprobe with a home and configuration folder of its own; skips when the C++
    build is not there. `extra_env` adds variables to one run."""
    import subprocess

    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    env = dict(os.environ, LC_ALL=locale, TZ="UTC", HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))

    def run(*args, extra_env=None):
        return subprocess.run([str(binary), *map(str, args)], capture_output=True, text=True,
                              env=dict(env, **(extra_env or {})), timeout=120)

    return run


KNUI = BUILD / "bin" / "knui"


FIXTURE_PROOF = BUILD / "fixtures" / "proofs" / "v5.0.0.knproof"


def pointsProofDocument():
    """The fixture proof as a current proof in points, to give sections of its own; skips when the
    fixture proofs are not built."""
    if not FIXTURE_PROOF.exists():
        pytest.skip("the fixture proofs are not built")
    document = json.loads(FIXTURE_PROOF.read_text())
    document["info"] = {"version": "5.3.1"}
    document["settings"]["units"] = {"layout": "pt", "typography": "pt"}
    return document


def knuiEnvironment(tmp_path):
    """The environment of a knui run in a home of its own; skips when knui is not built."""
    if not KNUI.exists():
        pytest.skip("knui is not built")
    return dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", HOME=str(tmp_path / "home"),
                XDG_CONFIG_HOME=str(tmp_path / "config"), XDG_DATA_HOME=str(tmp_path / "data"),
                QT_QPA_PLATFORM="offscreen",
                LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))


def knuiRun(env, tmp_path, script):
    """Plays one knui script; returns its output document, which must report no errors."""
    path = tmp_path / "script.json"
    path.write_text(json.dumps(script))
    result = subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True, env=env, timeout=60)
    assert result.returncode == 0, result.stderr
    document = json.loads(result.stdout)
    assert document["errors"] == []
    return document


def knuiWidget(document, name):
    """The entry of the widget with that object name, in whichever window of the output it is."""
    for window in document["windows"]:
        for entry in window["widgets"]:
            if entry["name"] == name:
                return entry
    raise AssertionError(f"no widget {name}")
