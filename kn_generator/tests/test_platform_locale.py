"""The NSLocale stand-in: the process locale read from the environment and the C library's data."""
import json
import os
import subprocess
import sys

import pytest

import AppKit
from AppKit import _locale
from conftest import PLATFORM_PYTHON


@pytest.mark.parametrize(
    "name, separator, region, metric",
    [
        ("C.UTF-8", ".", None, True),
        ("POSIX", ".", None, True),
        ("de_DE.UTF-8", ",", "DE", True),
        ("de_DE", ",", "DE", True),
        ("de-AT", ",", "AT", True),
        ("de_CH.UTF-8", ".", "CH", True),
        ("fr_CH", ".", "CH", True),  # LC_NUMERIC copied from de_CH
        ("en_US.UTF-8", ".", "US", False),
        ("es_US", ".", "US", False),  # LC_MEASUREMENT copied from en_US
        ("ja_JP.UTF-8", ".", "JP", True),
        ("ps_AF", "\u066b", "AF", True),  # written as <U066B> in the definition
        ("sr_RS@latin", ",", "RS", True),
        ("en", ".", None, True),
        ("xx_YY", ".", "YY", True),
        ("not a locale", ".", None, True),
    ],
)
def testLocaleFactsFromTheSystemLocaleData(useLocale, name, separator, region, metric):
    useLocale(name)
    locale = AppKit.NSLocale.currentLocale()
    assert locale.localeIdentifier() == name
    assert locale.decimalSeparator() == separator
    assert locale.countryCode() == region
    assert locale.usesMetricSystem() is metric


def testCurrentLocaleIsReadAnewFromTheEnvironmentInItsOrder(monkeypatch):
    for variable in ("KN_LOCALE", "LC_ALL", "LC_NUMERIC", "LANG"):
        monkeypatch.delenv(variable, raising=False)
    current = AppKit.NSLocale.currentLocale
    assert current().localeIdentifier() == "C"
    monkeypatch.setenv("LANG", "en_US.UTF-8")
    assert current().countryCode() == "US"
    monkeypatch.setenv("LC_NUMERIC", "de_DE.UTF-8")
    assert current().decimalSeparator() == ","
    monkeypatch.setenv("LC_ALL", "")  # empty counts as unset
    assert current().localeIdentifier() == "de_DE.UTF-8"
    monkeypatch.setenv("LC_ALL", "ja_JP.UTF-8")
    assert current().countryCode() == "JP"
    monkeypatch.setenv("KN_LOCALE", "fr_FR")
    assert (current().countryCode(), current().decimalSeparator()) == ("FR", ",")


def testCompiledLocaleIsUsedWhereTheSystemHasOne(monkeypatch, tmp_path):
    # With no definition files at all, the generated C.UTF-8 locale still answers.
    monkeypatch.setattr(_locale, "LOCALE_DEFINITIONS_FOLDER", str(tmp_path))
    locale = AppKit.NSLocale.localeWithLocaleIdentifier_("C.UTF-8")
    assert locale.decimalSeparator() == "."
    assert locale.usesMetricSystem() is True


def testDefinitionFilesFollowCopiesAndStayInTheirFolder(monkeypatch, tmp_path):
    (tmp_path / "aa_BB").write_text(
        "LC_NUMERIC\ncopy \"aa_CC\"\nEND LC_NUMERIC\n\nLC_MEASUREMENT\n% US units\nmeasurement 2\nEND LC_MEASUREMENT\n"
    )
    (tmp_path / "aa_CC").write_text('LC_NUMERIC\ndecimal_point\t"<U066B>"\nthousands_sep "."\nEND LC_NUMERIC\n')
    (tmp_path / "aa_DD").write_text('LC_NUMERIC\ncopy "aa_DD"\nEND LC_NUMERIC\n')  # copies itself
    (tmp_path / "aa_EE").write_text('LC_NUMERIC\ncopy "../aa_CC"\nEND LC_NUMERIC\n')
    monkeypatch.setattr(_locale, "LOCALE_DEFINITIONS_FOLDER", str(tmp_path))
    make = AppKit.NSLocale.localeWithLocaleIdentifier_
    assert make("aa_BB.UTF-8").decimalSeparator() == "\u066b"
    assert make("aa_BB").usesMetricSystem() is False
    assert make("aa_DD").decimalSeparator() == "."
    assert make("aa_EE").decimalSeparator() == "."
    assert make("aa_BB@../../aa_CC").decimalSeparator() == "\u066b"  # falls back to aa_BB
    assert make("aa_BB@../../aa_CC").countryCode() == "BB"


def testStandInsOfTheFontEditorsAreNotReachable():
    import importlib.util

    assert importlib.util.find_spec("GlyphsApp") is None
    assert importlib.util.find_spec("mojo") is None
    assert os.path.join("platform", "editors") not in " ".join(map(str, __import__("sys").path))


def testAppKitGivesItsOtherNamesWhenTheyAreAskedFor():
    # A fresh interpreter: importing the package brings the locale alone; every listed name is then
    # the one of its own module, `import *` gives them all and a name the bridge lacks is refused.
    code = (
        "import json, sys\n"
        "import AppKit\n"
        "loaded = sorted(m for m in sys.modules if m.split('.')[0] in ('AppKit', 'Foundation'))\n"
        "from AppKit import _bundle, _date, _interface\n"
        "from Foundation import NSURL\n"
        "homes = {'NSLocale': AppKit._locale, 'NSDate': _date, 'NSBundle': _bundle, 'NSRunningApplication': _bundle}\n"
        "same = all(getattr(AppKit, n) is (NSURL if n == 'NSURL' else getattr(homes.get(n, _interface), n)) for n in AppKit.__all__)\n"
        "star = {}\n"
        "exec('from AppKit import *', star)\n"
        "try:\n"
        "    AppKit.NSNoSuchName\n"
        "    refused = False\n"
        "except AttributeError:\n"
        "    refused = True\n"
        "print(json.dumps([loaded, same, set(AppKit.__all__) <= set(star), 'NSColor' in AppKit.__all__, 'NSColor' in dir(AppKit), refused]))\n"
    )
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment.update(PYTHONPATH=PLATFORM_PYTHON, PYTHONDONTWRITEBYTECODE="1")
    result = subprocess.run([sys.executable, "-c", code], env=environment, capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout) == [["AppKit", "AppKit._locale"], True, True, True, True, True]
