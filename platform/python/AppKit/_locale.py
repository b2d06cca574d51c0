"""NSLocale over the process locale.

The current locale is named by the environment, read anew whenever `NSLocale.currentLocale()` is
called: `KN_LOCALE` (set by tests and by anyone who wants another locale for the engine alone), then
LC_ALL, LC_NUMERIC and LANG, the first that is set and not empty; "C" when none is. A name is a
POSIX locale name ("de_DE.UTF-8", "sr_RS@latin") or a language and region joined by an underscore or
a hyphen ("de_DE", "ja-JP").

The facts of a locale come from the C library's locale data: a compiled locale when the system has
generated it, otherwise the locale's definition file under /usr/share/i18n/locales (Debian's
`locales` package), so that a locale that was never generated still answers truthfully. Nothing here
changes the process locale.
"""
import functools
import os
import re

LOCALE_OVERRIDE_VARIABLE = "KN_LOCALE"
_LOCALE_VARIABLES = (LOCALE_OVERRIDE_VARIABLE, "LC_ALL", "LC_NUMERIC", "LANG")
LOCALE_DEFINITIONS_FOLDER = "/usr/share/i18n/locales"

# glibc's category numbers and the items read from them (<langinfo.h>, <locale.h>).
_LC_NUMERIC = 1
_LC_MEASUREMENT = 11
_CODESET = 14
_RADIXCHAR = _LC_NUMERIC << 16
_NL_MEASUREMENT_MEASUREMENT = _LC_MEASUREMENT << 16
_MEASUREMENT_US = 2

_NAME_PATTERN = re.compile(
    r"^(?P<language>[A-Za-z]+)(?:[_-](?P<region>[A-Za-z]{2}|[0-9]{3}))?"
    r"(?:\.(?P<codeset>[^@]*))?(?:@(?P<modifier>.*))?$"
)


def _currentLocaleName():
    for variable in _LOCALE_VARIABLES:
        value = os.environ.get(variable)
        if value:
            return value
    return "C"


def _parseName(name):
    """(language, region, modifier) of a locale name; region and modifier may be None."""
    match = _NAME_PATTERN.match(name or "")
    if not match:
        return None, None, None
    language = match.group("language")
    region = match.group("region")
    if language in ("C", "POSIX"):
        return language, None, None
    return language.lower(), region.upper() if region else None, match.group("modifier") or None


@functools.lru_cache(maxsize=1)
def _libc():
    # ctypes is imported by the first locale that needs the C library's data, not by every start.
    import ctypes

    try:
        libc = ctypes.CDLL("libc.so.6")
        libc.newlocale.restype = ctypes.c_void_p
        libc.newlocale.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p]
        libc.nl_langinfo_l.restype = ctypes.c_char_p
        libc.nl_langinfo_l.argtypes = [ctypes.c_int, ctypes.c_void_p]
        libc.freelocale.restype = None
        libc.freelocale.argtypes = [ctypes.c_void_p]
        return libc
    except (OSError, AttributeError):
        return None


def _compiledItems(name, category, items):
    """The raw values of glibc items of one category of a generated locale, or None when the system
    has no such locale."""
    libc = _libc()
    if libc is None:
        return None
    try:
        encodedName = name.encode("utf-8")
    except UnicodeError:
        return None
    handle = libc.newlocale(1 << category, encodedName, None)
    if not handle:
        return None
    try:
        return [libc.nl_langinfo_l(item, handle) for item in items]
    finally:
        libc.freelocale(handle)


def _definitionFileNames(name):
    language, region, modifier = _parseName(name)
    if language is None:
        return []
    if language in ("C", "POSIX"):
        return ["C"]
    base = language + ("_" + region if region else "")
    names = []
    if modifier:
        names.append(base + "@" + modifier)
    names.append(base)
    return names


_UNICODE_ESCAPE = re.compile(r"<U([0-9A-Fa-f]{4,8})>")
_QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def _decodeDefinitionString(text):
    return _UNICODE_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


@functools.lru_cache(maxsize=256)
def _definitionCategory(folder, fileName, category):
    """The keyword lines of one category of a locale definition file, following `copy` lines to the
    definition they name. A dictionary from keyword to its raw value text; empty when unknown."""
    found = {}
    seen = set()
    while fileName and fileName not in seen and len(seen) < 16:
        seen.add(fileName)
        if os.sep in fileName or fileName.startswith("."):
            break
        path = os.path.join(folder, fileName)
        try:
            with open(path, encoding="utf-8", errors="replace") as handle:
                lines = handle.read().splitlines()
        except OSError:
            break
        inside = False
        copied = None
        for line in lines:
            stripped = line.strip()
            if not inside:
                inside = stripped == category
                continue
            if stripped.startswith("END"):
                break
            if not stripped or stripped.startswith("%"):
                continue
            keyword, _, value = stripped.partition(" ")
            if "\t" in keyword:
                keyword, _, rest = keyword.partition("\t")
                value = rest + " " + value
            value = value.strip()
            if keyword == "copy":
                quoted = _QUOTED.search(value)
                copied = quoted.group(1) if quoted else None
            else:
                found.setdefault(keyword, value)
        fileName = copied
    return found


def _definitionDecimalSeparator(name, folder):
    for fileName in _definitionFileNames(name):
        value = _definitionCategory(folder, fileName, "LC_NUMERIC").get("decimal_point")
        if value:
            quoted = _QUOTED.search(value)
            if quoted:
                return _decodeDefinitionString(quoted.group(1))
    return None


def _definitionMeasurement(name, folder):
    for fileName in _definitionFileNames(name):
        value = _definitionCategory(folder, fileName, "LC_MEASUREMENT").get("measurement")
        if value:
            try:
                return int(value)
            except ValueError:
                return None
    return None


@functools.lru_cache(maxsize=64)
def _decimalSeparator(name, folder):
    compiled = _compiledItems(name, _LC_NUMERIC, [_RADIXCHAR, _CODESET])
    if compiled and compiled[0]:
        codeset = (compiled[1] or b"").decode("ascii", "replace") or "utf-8"
        try:
            return compiled[0].decode(codeset)
        except (LookupError, UnicodeError):
            pass
    return _definitionDecimalSeparator(name, folder) or "."


@functools.lru_cache(maxsize=64)
def _usesMetricSystem(name, folder):
    compiled = _compiledItems(name, _LC_MEASUREMENT, [_NL_MEASUREMENT_MEASUREMENT])
    if compiled and compiled[0]:
        measurement = compiled[0][0]
    else:
        measurement = _definitionMeasurement(name, folder)
    return measurement != _MEASUREMENT_US


class NSLocale:
    """A locale named by a POSIX locale name; `currentLocale()` gives the process's current one."""

    def __init__(self, identifier):
        self._identifier = identifier

    @classmethod
    def currentLocale(cls):
        return cls(_currentLocaleName())

    @classmethod
    def localeWithLocaleIdentifier_(cls, identifier):
        return cls(identifier)

    def localeIdentifier(self):
        return self._identifier

    def decimalSeparator(self):
        return _decimalSeparator(self._identifier, LOCALE_DEFINITIONS_FOLDER)

    def countryCode(self):
        return _parseName(self._identifier)[1]

    def usesMetricSystem(self):
        return _usesMetricSystem(self._identifier, LOCALE_DEFINITIONS_FOLDER)

    def __repr__(self):
        return "<NSLocale %s>" % self._identifier
