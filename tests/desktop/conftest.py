"""The desktop suite: the real program on Xvfb with openbox, found through AT-SPI. One desktop for
each pytest process (each xdist worker), since libatspi connects once a process; every module starts
its own program as its own user."""
import os
import sys
import pathlib

import pytest

# Every program the suite starts sees the project's own fonts only.
os.environ["FONTCONFIG_FILE"] = str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "fontconfig" / "fonts.conf")

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import desktop as kn_desktop  # noqa: E402


@pytest.fixture(scope="session")
def desktop(tmp_path_factory):
    missing = kn_desktop.missing_tools()
    if missing:
        pytest.skip("the desktop suite needs " + ", ".join(missing))
    if not kn_desktop.KERNIVA.exists():
        pytest.skip("kerniva is not built")
    session = kn_desktop.Desktop(tmp_path_factory.mktemp("desktop"))
    try:
        session.start()
        yield session
    finally:
        session.stop()


@pytest.hookimpl(tryfirst=True, hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    # A scenario that failed keeps the later scenarios of its module from running on a broken state.
    if report.when == "call" and report.failed and "incremental" in item.keywords:
        item.parent._failed_step = item


def pytest_runtest_setup(item):
    if "incremental" in item.keywords:
        failed = getattr(item.parent, "_failed_step", None)
        if failed is not None:
            pytest.xfail(f"an earlier scenario failed ({failed.name})")


def pytest_configure(config):
    config.addinivalue_line("markers", "incremental: each test continues from the state of the one before")
    # libatspi's action names, deprecated for names its introspection data does not offer yet.
    config.addinivalue_line("filterwarnings", r"ignore:Atspi\.Action\..* is deprecated:DeprecationWarning")
