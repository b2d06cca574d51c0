"""The proof engine's command line: `python3 -m kn_generator COMMAND ...`.

Each command prints one JSON document on standard output; whatever the engine prints goes to
standard error. Input that cannot be read ends the run with one line on standard error and exit 1;
so does an export that failed, after its result document."""
import argparse
import contextlib
import json
import os
import sys


class InputError(Exception):
    pass


class CommandFailed(Exception):
    """The command answered, but what it was asked to do failed: the answer is printed, the reason
    goes to standard error and the run exits 1."""

    def __init__(self, answer, reason):
        super().__init__(reason)
        self.answer = answer


def _readText(path):
    try:
        with open(path, "r", encoding="utf-8") as handle:
            return handle.read()
    except (OSError, UnicodeDecodeError):
        raise InputError("cannot read %s" % path)


def _hasLoneSurrogate(value):
    """Whether a text of the value holds half of a surrogate pair (JSON lets "\\ud800" stand
    alone): such a text can be neither written as UTF-8 nor shown."""
    try:
        json.dumps(value, ensure_ascii=False).encode("utf-8")
    except UnicodeEncodeError:
        return True
    except (ValueError, TypeError, RecursionError):
        pass
    return False


def _readJSON(path):
    try:
        value = json.loads(_readText(path))
    except (ValueError, RecursionError):
        raise InputError("cannot read %s" % path)
    if _hasLoneSurrogate(value):
        raise InputError("cannot read %s: a text holds a lone surrogate" % path)
    return value


def _readEngineText(path):
    """The text of a JSON file handed to the engine as it is; the engine itself tells a text that
    is no JSON. Only a text that the engine could read but never write back is refused here."""
    text = _readText(path)
    try:
        value = json.loads(text)
    except (ValueError, RecursionError):
        return text
    if _hasLoneSurrogate(value):
        raise InputError("cannot read %s: a text holds a lone surrogate" % path)
    return text


def _engine():
    from kn_generator.quillet import quillet

    return quillet


def _plainJSON(value):
    """Sets as sorted lists, tuples as lists; anything else the JSON writer cannot take as its text."""
    if isinstance(value, dict):
        return {str(key): _plainJSON(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [_plainJSON(item) for item in value]
    if isinstance(value, (set, frozenset)):
        return [_plainJSON(item) for item in sorted(value)]
    if value is None or isinstance(value, (str, int, float, bool)):
        return value
    return str(value)


def blankProof(arguments):
    return _engine().proofData_blank


def _readProof(path):
    proofData = _readJSON(path)
    if not isinstance(proofData, dict):
        raise InputError("cannot read %s" % path)
    if not isinstance(proofData.get("info", {}), (dict, type(None))):
        raise InputError("cannot read %s: its \"info\" is not an object" % path)
    return proofData


def settings(arguments):
    proofData = _readProof(arguments.file)
    engine = _engine()
    values = {}
    for name in engine.settingsLexicon:
        try:
            values[name] = engine.getProofSetting(proofData, name)
        except Exception as error:
            values[name] = {"error": type(error).__name__}
    return values


def convertProof(arguments):
    proofData = _readProof(arguments.file)
    engine = _engine()
    result = engine.convertProofDataVersion(proofData, arguments.target)
    proofData.pop("temp", None)
    return {"result": result, "proof": proofData}


def fontFacts(arguments):
    if not os.path.isfile(os.path.expanduser(arguments.font)):
        raise InputError("cannot read %s" % arguments.font)
    engine = _engine()
    proofFont = {"allGlyphsUsed": False} if arguments.used_only else None
    facts = engine.charsets.DavuvirOzizUzeduz(arguments.font, proofFont=proofFont, charactersUsed=arguments.characters)
    answer = {"complete": facts.complete}
    if facts.complete:
        answer.update(
            {
                "upm": facts.upm,
                "familyName": facts.familyName,
                "styleName": facts.styleName,
                "designer": facts.designer,
                "version": [facts.versionMajor, facts.versionMinor],
                "formattedVersion": facts.formattedVersion(),
                "openTypeFeatures": facts.openTypeFeatures,
                "glyphOrder": facts.glyphOrder,
                "emptyGlyphs": sorted(facts.emptyGlyphs),
                "characterOrder": facts.characterOrder,
            }
        )
    return answer


def export(arguments):
    proofJSON = _readEngineText(arguments.proof)
    supplementalJSON = _readEngineText(arguments.supplemental)
    from kn_generator import batchrun

    answer = batchrun.generatePDFs(proofJSON, supplementalJSON)
    try:
        failure = json.loads(answer)["type"].get("failure")
    except (ValueError, TypeError, KeyError, AttributeError):
        raise CommandFailed(answer, "export failed: the engine's result cannot be read")
    if failure is not None:
        reason = "export failed: %s" % (failure.get("error") if isinstance(failure, dict) else failure,)
        problematic = json.loads(answer).get("problematicFontBinary")
        if problematic:
            reason += " (%s)" % problematic
        raise CommandFailed(answer, reason)
    return answer


_TRACED_MEMBERS = ("numberOfCompletedFontSizes", "pageToUse", "imgPageCount", "lastPage", "remainder", "currentItemIndex")


def _returnedSummary(value):
    """What a layout handed back for the next page, in brief."""
    if value is None:
        return None
    from kn_generator.quillet.textrest import TextRest

    if isinstance(value, (str, TextRest)) or hasattr(value, "getNSObject"):
        return {"kind": "text", "length": len(value)}
    if isinstance(value, list):
        return {"kind": "records", "count": len(value)}
    if isinstance(value, dict):
        summary = {"kind": "record", "keys": sorted(str(key) for key in value)}
        summary.update({key: value[key] for key in _TRACED_MEMBERS if key in value})
        return summary
    return {"kind": type(value).__name__}


def trace(arguments):
    """Runs the generation as `export` does, noting every page that a layout drew."""
    proofJSON = _readEngineText(arguments.proof)
    supplementalJSON = _readEngineText(arguments.supplemental)
    from kn_generator import batchrun
    from kn_generator.quillet import quillet as engine

    pages = []
    position = {"pdf": 0, "page": 0}
    startDrawing = getattr(engine, "newDrawing", None)

    def newDrawing(*args, **kwargs):
        position["pdf"] += 1
        position["page"] = 0
        return startDrawing(*args, **kwargs)

    def traced(codeName, layout):
        def tracedLayout(**inputs):
            position["page"] += 1
            entry = {"pdf": position["pdf"], "page": position["page"], "section": inputs.get("sectionIndex"), "layout": codeName, "returned": None}
            pages.append(entry)
            returned = layout(**inputs)
            entry["returned"] = _returnedSummary(returned)
            return returned

        return tracedLayout

    if startDrawing is not None:
        engine.newDrawing = newDrawing
    for codeName, entry in engine.layoutFunctionsLexicon.items():
        entry["func"] = traced(codeName, entry["func"])
    result = json.loads(batchrun.generatePDFs(proofJSON, supplementalJSON))
    return {"result": result, "pages": pages}


def pluginRun(arguments):
    from kn_generator import editorrun

    try:
        return editorrun.pluginRun(arguments.host, arguments.source, arguments.proof, arguments.instance)
    except editorrun.RunError as error:
        raise InputError(str(error))


def _parser():
    parser = argparse.ArgumentParser(prog="kn_generator", description="Kerniva's proof engine.")
    parser.add_argument("--locale", help="the locale to run in (sets KN_LOCALE)")
    commands = parser.add_subparsers(dest="command", required=True)

    def command(name, function, helpText):
        sub = commands.add_parser(name, help=helpText)
        sub.add_argument("--locale", dest="subLocale", help="the locale to run in (sets KN_LOCALE)")
        sub.set_defaults(function=function)
        return sub

    command("blank-proof", blankProof, "the data of a new proof")
    command("settings", settings, "every setting of a proof file as the engine reads it").add_argument("file")
    convert = command("convert-proof", convertProof, "convert a proof file to a newer format version")
    convert.add_argument("file")
    convert.add_argument("--target", type=float, default=4.0)
    facts = command("font-facts", fontFacts, "what the engine reads from a font file")
    facts.add_argument("font")
    facts.add_argument("--characters", default="")
    facts.add_argument("--used-only", action="store_true")
    exporting = command("export", export, "export a proof's PDFs as the application hands them over")
    exporting.add_argument("proof")
    exporting.add_argument("supplemental")
    tracing = command("trace", trace, "export as `export` does and list what each page's layout handed on")
    tracing.add_argument("proof")
    tracing.add_argument("supplemental")
    pluginRunning = command("plugin-run", pluginRun, "make a proof inside a font editor stand-in, as its plug-in does")
    pluginRunning.add_argument("--host", required=True, help="glyphs or robofont")
    pluginRunning.add_argument("--instance", type=int, default=None, help="the Glyphs instance to proof")
    pluginRunning.add_argument("source")
    pluginRunning.add_argument("proof")
    for extra in _extraCommands:
        extra(command)
    return parser


# Further commands register themselves here: each a function that takes `command(name, function,
# helpText)` and adds its parser.
_extraCommands = []


def _gridCommand(command):
    from kn_generator import gridcommand

    gridcommand.register(command, InputError)


_extraCommands.append(_gridCommand)


def _windowCommand(command):
    from kn_generator import windowrun

    windowrun.register(command, InputError)


_extraCommands.append(_windowCommand)


def main(argv=None):
    arguments = _parser().parse_args(argv)
    locale = getattr(arguments, "subLocale", None) or arguments.locale
    if locale:
        os.environ["KN_LOCALE"] = locale
    output = sys.stdout
    try:
        with contextlib.redirect_stdout(sys.stderr):
            answer = arguments.function(arguments)
    except InputError as error:
        print("kn_generator: %s" % error, file=sys.stderr)
        return 1
    except CommandFailed as failure:
        _writeAnswer(output, failure.answer)
        print("kn_generator: %s" % failure, file=sys.stderr)
        return 1
    except Exception as error:
        # Whatever else stops a command ends it in the same form: one line, exit 1.
        print("kn_generator: %s failed: %s" % (arguments.command, _oneLine(error)), file=sys.stderr)
        return 1
    if not _writeAnswer(output, answer if isinstance(answer, str) else json.dumps(_plainJSON(answer), ensure_ascii=False)):
        print("kn_generator: %s failed: the answer holds a text that cannot be written as UTF-8" % (arguments.command,), file=sys.stderr)
        return 1
    return 0


def _oneLine(error):
    text = " ".join(str(error).split())
    return "%s: %s" % (type(error).__name__, text) if text else type(error).__name__


def _writeAnswer(output, text):
    """Writes the answer and a line end in UTF-8, whatever the locale; False, with nothing written,
    when the text cannot be encoded."""
    try:
        data = (text + "\n").encode("utf-8")
    except UnicodeEncodeError:
        return False
    output.flush()
    buffer = getattr(output, "buffer", None)
    if buffer is not None:
        buffer.write(data)
        buffer.flush()
    else:
        output.write(text + "\n")
        output.flush()
    return True


if __name__ == "__main__":
    sys.exit(main())
