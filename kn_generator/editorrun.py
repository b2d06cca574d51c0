"""The engine's proof run inside a font editor, from the command line: `plugin-run`.

The editor stand-ins (Glyphs' `GlyphsApp`, RoboFont's `mojo`) go on the module path of this process
only, before the engine loads, so the engine takes this process for that editor. The source is opened
in the editor, the proof file is read as the plug-in window reads it, and `makeProof` runs with the
editor's message dialogs recorded."""
import json
import os
import sys
import traceback

_REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EDITORS_FOLDER = os.path.join(_REPOSITORY, "platform", "editors")

# host name -> (the editor's folder of modules, the sources it opens)
HOSTS = {"glyphs": ("glyphs", (".glyphs",)), "robofont": ("robofont", (".ufo",))}


class RunError(Exception):
    """A run that cannot start or that ended with an error; its text is one line."""


def _oneLine(error):
    text = str(error).strip() or type(error).__name__
    return text.splitlines()[0]


def _readProof(path):
    try:
        with open(path, "r", encoding="utf-8") as handle:
            proofData = json.load(handle)
    except (OSError, ValueError):
        raise RunError("cannot read %s" % path)
    if not isinstance(proofData, dict) or not isinstance(proofData.get("sections"), list):
        raise RunError("cannot read %s" % path)
    return proofData


def _loadEngineIn(host):
    """The engine module, loaded in the editor whose modules are put on the path first."""
    for folder in (os.path.join(EDITORS_FOLDER, "shared"), os.path.join(EDITORS_FOLDER, HOSTS[host][0])):
        if folder not in sys.path:
            sys.path.insert(0, folder)
    from kn_generator.quillet import quillet as engine

    if not (engine.GL if host == "glyphs" else engine.RF):
        raise RunError("the engine does not see the %s editor" % host)
    if engine.dependencyImportError is not None:
        raise RunError("the engine is missing a dependency: %s" % engine.dependencyImportError)
    return engine


def proofAsTheWindowHoldsIt(engine, proofData):
    """The proof as the plug-in window holds it after opening its file: converted to the latest file
    format, design attributes unwrapped, lengths from points to the proof's own units."""
    if engine.convertProofDataVersion(proofData, engine.latestProofFileFormatVersion) is None:
        raise RunError("cannot convert the proof to the current file format")
    engine.wrapOrUnwrapDictionaryDesignAttrs(proofData=proofData, wrap=False)
    engine.setTempData(
        proofData,
        "keysForEachUnitType",
        {unitType: engine.keyNamesOfAllProofValuesWithUnitType(unitType) for unitType in ("lengthFontSize", "lengthTypography", "lengthLayout")},
    )
    engine.convertStoredLengthsFromPoints(proofData)
    return proofData


def _recordMessages(engine, host, dialogs):
    """Puts a recorder in place of the editor's message dialog; the dialog itself still shows."""
    shown = engine.Message

    def Message(*args, **kwargs):
        if host == "glyphs":
            dialogs.append({"title": kwargs.get("title"), "message": args[0] if args else kwargs.get("message")})
        else:
            dialogs.append({"title": kwargs.get("title"), "message": kwargs.get("informativeText")})
        return shown(*args, **kwargs)

    engine.Message = Message


def _recordFolderRequests(engine, requests):
    """Notes each call of the editor's choose-folder dialog and its answer."""
    asked = engine.GetFolder

    def GetFolder(*args, **kwargs):
        answer = asked(*args, **kwargs)
        requests.append(answer)
        return answer

    engine.GetFolder = GetFolder


def _openSource(engine, host, source):
    try:
        if host == "glyphs":
            return engine.Glyphs.open(source)
        return engine.roboFont.OpenFont(source)
    except Exception as error:
        traceback.print_exc()
        raise RunError("cannot open %s in %s: %s" % (source, host, _oneLine(error)))


def _checkInstance(host, fontObj, instance):
    if instance is None:
        return
    if host != "glyphs":
        raise RunError("--instance is for Glyphs sources only")
    count = len(fontObj.instances)
    # A font without instances gets one from the run (its first master's), so 0 is always there.
    if instance < 0 or instance >= max(count, 1):
        raise RunError("there is no instance %d: the source has %d instance%s" % (instance, count, "" if count == 1 else "s"))


def _noFolderText(folder):
    if folder:
        return "the proof's folder %s does not exist and no other folder was chosen: nothing was exported" % folder
    return "the proof names no folder to export into and none was chosen: nothing was exported"


def pluginRun(host, source, proofPath, instance=None):
    """Runs `makeProof` on `source` open in the editor `host`; what the run left behind."""
    if host not in HOSTS:
        raise RunError("unknown host %s" % host)
    source = os.path.abspath(os.path.expanduser(source))
    if not source.rstrip("/").endswith(HOSTS[host][1]) or not os.path.exists(source):
        raise RunError("cannot open %s in %s" % (source, host))
    proofData = _readProof(proofPath)
    engine = _loadEngineIn(host)
    dialogs, folderRequests = [], []
    fontObj = _openSource(engine, host, source)
    _checkInstance(host, fontObj, instance)
    try:
        proofAsTheWindowHoldsIt(engine, proofData)
        folder = engine.getProofSetting(proofData, "exportedFilesProofFolder")
        engine.setTempData(proofData, "thisFont", fontObj)
        engine.setTempData(proofData, "useInstance", instance)
        _recordMessages(engine, host, dialogs)
        _recordFolderRequests(engine, folderRequests)
        engine.makeProof(proofData)
    except RunError:
        raise
    except Exception as error:
        # The traceback is for the console; the error's first line is the run's answer.
        traceback.print_exc()
        raise RunError(_oneLine(error))
    if folderRequests and not folderRequests[-1]:
        raise RunError(_noFolderText(folder))
    assetsFolder = engine.getTempData(proofData, "proofAssetsFolder")
    return {
        "lastExportedFiles": (proofData.get("info") or {}).get("lastExportedFiles"),
        "dialogs": dialogs,
        "assetsFolderLeft": bool(assetsFolder) and os.path.lexists(assetsFolder),
    }
