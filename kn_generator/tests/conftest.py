"""Test set-up of the proof engine: the engine folder and the platform stand-ins on the module path,
as the application's interpreter has them. The font editors' stand-ins stay off the path, so the
engine runs headless."""
import os
import sys

import pytest

TESTS_FOLDER = os.path.dirname(os.path.abspath(__file__))
ENGINE_FOLDER = os.path.dirname(TESTS_FOLDER)
REPOSITORY = os.path.dirname(ENGINE_FOLDER)
PLATFORM_PYTHON = os.path.join(REPOSITORY, "platform", "python")
# The project's own fonts only (DejaVu): fonts installed on the machine change nothing.
os.environ["FONTCONFIG_FILE"] = os.path.join(REPOSITORY, "tests", "fontconfig", "fonts.conf")

for folder in (PLATFORM_PYTHON, ENGINE_FOLDER):
    if folder not in sys.path:
        sys.path.insert(0, folder)


def pytest_configure(config):
    """drawBot's compiled core of a sanitized build needs the sanitizer runtimes preloaded: the
    interpreter is started again with them before any test imports drawBot."""
    import importlib.util

    location = os.path.join(PLATFORM_PYTHON, "tests", "sanitized_python.py")
    spec = importlib.util.spec_from_file_location("sanitized_python", location)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    module.ensureRuntimes(config)


@pytest.fixture(autouse=True)
def fixedLocale(monkeypatch):
    """Every test starts in the C locale; `useLocale` switches to another one."""
    monkeypatch.setenv("KN_LOCALE", "C.UTF-8")


@pytest.fixture
def useLocale(monkeypatch):
    def use(name):
        monkeypatch.setenv("KN_LOCALE", name)

    return use
