"""Proof files as the plug-in window reads and writes them: the file text, a replacing write that
never leaves a half-written file, the text read back in UTF-8 or the locale's encoding, and the
extension a saved proof gets."""
import json
import locale
import os
import tempfile

PROOF_EXTENSIONS = (".proof", ".json")
# As the application reads proofs: arrays and objects nested deeper than this are not valid JSON.
MAXIMUM_NESTING = 256
TOO_DEEP = "The given data was not valid JSON. Arrays and objects nest deeper than %d levels." % MAXIMUM_NESTING


def _nestsTooDeeply(value):
    """Whether arrays and objects in the value nest deeper than MAXIMUM_NESTING (the value itself is
    level 1), walked without recursion."""
    pending = [(value, 1)]
    while pending:
        item, depth = pending.pop()
        if isinstance(item, dict):
            children = item.values()
        elif isinstance(item, list):
            children = item
        else:
            continue
        if depth > MAXIMUM_NESTING:
            return True
        pending.extend((child, depth + 1) for child in children if isinstance(child, (dict, list)))
    return False


def parseProofText(text):
    """The JSON value of a proof file's text; ValueError for text that is not JSON or that nests
    deeper than the application reads."""
    try:
        value = json.loads(text)
    except RecursionError:
        raise ValueError(TOO_DEEP) from None
    if _nestsTooDeeply(value):
        raise ValueError(TOO_DEEP)
    return value


def proofFileText(value):
    """UTF-8 JSON text: sorted keys, two blanks per level, characters beyond ASCII as they are, no
    final line feed."""
    return json.dumps(value, sort_keys=True, indent=2, ensure_ascii=False)


def withProofExtension(path):
    """The path, with ".proof" added unless it already ends in ".proof" or ".json" (exactly, with
    case); dots at the start of the file name start no extension."""
    extension = os.path.splitext(path)[1]
    if extension not in PROOF_EXTENSIONS:
        return path + ".proof"
    return path


def _newFileMode():
    mask = os.umask(0)
    os.umask(mask)
    return 0o666 & ~mask


def writeTextReplacing(path, text):
    """Writes `text` in UTF-8 to a temporary file beside `path`, flushes it and renames it over
    `path`: a failure leaves the former file as it was and no temporary file behind. A replaced
    file keeps its permissions."""
    folder = os.path.dirname(os.path.abspath(path))
    data = text.encode("utf-8")
    if os.path.isdir(path):
        raise IsADirectoryError("Is a directory: %r" % path)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".", suffix=".tmp")
    try:
        with os.fdopen(handle, "wb") as stream:
            stream.write(data)
            stream.flush()
            os.fsync(stream.fileno())
        try:
            mode = os.stat(path).st_mode & 0o7777
        except FileNotFoundError:
            mode = _newFileMode()
        os.chmod(temporary, mode)
        os.replace(temporary, path)
    except BaseException:
        try:
            os.remove(temporary)
        except OSError:
            pass
        raise


def readProofFileText(path):
    """The file's text: UTF-8 (a byte order mark accepted), and only when that cannot be decoded,
    the locale's encoding."""
    with open(path, "rb") as stream:
        data = stream.read()
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return data.decode(locale.getpreferredencoding(False))
