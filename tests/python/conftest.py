import os
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("KN_BUILD_DIR", ROOT / "build"))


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
