"""knprobe over damaged and hostile proof documents and linked documents: nesting past the limit,
objects with many keys, links to files the user never chose, rich documents their readers refuse,
values past what the editors allow, page sizes no PDF can have and long documents. Every run must
end with the sound result or one clear error, without a report of the sanitizers (knprobe is CI's
sanitizer build)."""
import json
import os
import struct
import subprocess
import zipfile
import zlib

import pytest

from conftest import BUILD, ROOT

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SANITIZER_REPORTS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
WORD = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


@pytest.fixture
def home(tmp_path):
    """A home folder of the test's own, so that nothing of the user's is read or written."""
    folder = tmp_path / "home"
    (folder / "config").mkdir(parents=True)
    return folder


def run(home, *arguments, cwd=None):
    binary = BUILD / "bin" / "knprobe"
    if not binary.exists():
        pytest.skip("knprobe is not built")
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
               LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))
    result = subprocess.run([str(binary), *map(str, arguments)], capture_output=True, text=True, env=env,
                            cwd=cwd, timeout=120)
    for report in SANITIZER_REPORTS:
        assert report not in result.stderr, result.stderr
    return result


def succeeded(result):
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def proof(sections, settings=None):
    return {"info": {"version": "5.3.1"}, "sections": sections,
            "settings": settings or {"units": {"layout": "pt", "typography": "pt"},
                                     "pageSize": {"width": 792, "height": 612}},
            "fonts": {"default": 0, "styles": [{"active": True, "filePath": FONT}]}}


def section(name, layout="simple", design=None, content=None):
    return {"active": True, "name": name, "layout": layout, "design": design or {},
            "content": content or {"recipe": {"textInput": "Hamburgefonstiv"}}}


def linking(name, file):
    return section(name, content={"recipe": {"document": {"file": file, "interpretation": "text"}}})


def write(path, document):
    path.write_text(json.dumps(document) if not isinstance(document, str) else document)
    return path


def pdf_text(path):
    return subprocess.run(["pdftotext", str(path), "-"], capture_output=True, text=True, check=True).stdout


def nested(depth, where):
    text = json.dumps(proof([section("S", design={"fontSize": "@@"})]))
    if where == "design":
        return text.replace('"@@"', "[" * depth + "12" + "]" * depth)
    return text.replace('"@@"', "12").replace('{"version": "5.3.1"}',
                                               '{"version": "5.3.1", "x": ' + '{"a":' * depth + "1" + "}" * depth + "}")


@pytest.mark.parametrize("command", [["proof", "read", "{proof}"], ["proof", "resave", "{proof}", "{out}"],
                                     ["proof", "sections", "{proof}"], ["proof", "engine-json", "{proof}", "{out}"],
                                     ["export", "{proof}", "{out}"]])
def test_proofs_nested_past_the_limit_are_refused_by_every_reader(home, tmp_path, command):
    for depth, where in ((257, "design"), (10000, "design"), (100000, "info")):
        path = write(tmp_path / ("%s-%d.knproof" % (where, depth)), nested(depth, where))
        arguments = [a.replace("{proof}", str(path)).replace("{out}", str(tmp_path / "out")) for a in command]
        result = run(home, *arguments)
        assert result.returncode == 1, result.stdout
        assert "nest deeper than 256 levels" in result.stderr, result.stderr
        assert result.stderr.startswith("knprobe: ") and result.stderr.count("\n") == 1, result.stderr
    assert succeeded(run(home, "proof", "read", write(tmp_path / "250.knproof", nested(250, "design"))))


def test_an_object_of_many_keys_is_read_with_its_duplicates_resolved(home, tmp_path):
    text = json.dumps(proof([section("S")]))[:-1] + ', "extra": {' + \
        ", ".join('"k%d": %d' % (i, i) for i in range(160000)) + '}, "sections": []}'
    # The repeated "sections" replaces the earlier list: the proof has none.
    assert succeeded(run(home, "proof", "read", write(tmp_path / "keys.knproof", text)))["sections"] == []


def test_a_proof_reads_no_file_that_is_hidden_or_not_a_document(home, tmp_path):
    secret = "SECRET KEY 0123456789"
    (home / ".ssh").mkdir()
    (home / ".ssh" / "id_rsa").write_text(secret + "\n")
    (home / ".private").mkdir()
    (home / ".private" / "notes.txt").write_text(secret + " in notes\n")
    (home / "secret").write_text(secret + " without an extension\n")
    (home / ".secret.txt").write_text(secret + " hidden file\n")
    folder = tmp_path / "received"
    folder.mkdir()
    (folder / "words.txt").write_text("Relative words of the proof's own folder\n")
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    (elsewhere / "words.txt").write_text(secret + " beside the working folder\n")
    (home / "Documents").mkdir()
    (home / "Documents" / "passwords.txt").write_text(secret + " in a visible text file\n")
    received = write(folder / "received.knproof", proof([
        linking("Key", "~/.ssh/id_rsa"), linking("Notes", "~/.private/notes.txt"),
        linking("Plain", str(home / "secret")), linking("Hidden", "~/.secret.txt"),
        linking("Climbing", "../home/.ssh/id_rsa"), linking("Own", "words.txt"),
        linking("Visible", "~/Documents/passwords.txt")]))

    # Opened and saved, from another working folder.
    saved = folder / "saved.knproof"
    succeeded(run(home, "proof", "resave", received, saved, cwd=elsewhere))
    text = saved.read_text()
    assert "SECRET" not in text
    files = {s["name"]: s["content"]["recipe"]["document"]["file"] for s in json.loads(text)["sections"]}
    assert files["Own"] == str(folder / "words.txt")
    assert files["Climbing"] == "~/.ssh/id_rsa"
    assert "Relative words" in text

    # Exported: the linked documents that may not be read show nothing.
    result = succeeded(run(home, "export", received, tmp_path / "out", cwd=elsewhere))
    assert result["status"] == "completedSuccessfully", result
    printed = "".join(pdf_text(pdf) for pdf in result["exportedFiles"])
    assert "SECRET" not in printed
    assert "Relative words" in printed


def test_rich_documents_their_readers_refuse_give_no_text(home, tmp_path):
    (tmp_path / "deep.rtf").write_bytes(b"{\\rtf1" + b"{" * 513 + b"Hello" + b"}" * 513 + b"}")
    (tmp_path / "short.docx").write_bytes(b"PK\x03\x04")
    with zipfile.ZipFile(tmp_path / "attributes.docx", "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("word/document.xml", '<?xml version="1.0"?><w:document %s><w:body><w:p %s><w:r><w:t>x</w:t>'
                         '</w:r></w:p></w:body></w:document>' % (WORD, " ".join('a%d="1"' % i for i in range(100000))))
    result = run(home, "document-text", "--", tmp_path / "deep.rtf", tmp_path / "short.docx", tmp_path / "attributes.docx")
    texts = [entry["text"] for entry in succeeded(result)[:-1]]
    assert texts == [None, None, None]
    assert "An element has more than 1024 attributes." in result.stderr


def test_columns_and_font_sizes_past_the_editors_are_held_within_them(home, tmp_path):
    written = succeeded(run(home, "design", "--layout", "columns", "--engine", '{"columnQuantity": 1000000000}'))["written"]
    assert written["columnQuantity"] == 20
    path = write(tmp_path / "columns.knproof", proof([
        section("C", "columns", {"columnQuantity": 1000000000}), section("T", "simple", {"fontSize": 1e-9})]))
    assert succeeded(run(home, "export", path, tmp_path / "out"))["status"] == "completedSuccessfully"


def test_a_proof_opened_and_saved_unchanged_keeps_its_bytes(home, tmp_path):
    settings = {"units": {"layout": "in", "typography": "mm"}, "pageSize": {"width": 792, "height": 612},
                "labels": {"fontSize": 9, "font": "DejaVuSans", "currentFont": False}}
    first = write(tmp_path / "r0.knproof", proof([
        section("C", "columns", {"columnWidths": [100.5, 7.2], "columnGutters": [12], "fontSize": [12, 0.1],
                                 "yPosition": 36, "imageMargin": 18}),
        section("G", "glyphGrid", {"gridFontSize": 72})], settings))
    succeeded(run(home, "proof", "resave", first, tmp_path / "r1.knproof"))
    saved = (tmp_path / "r1.knproof").read_bytes()
    assert json.loads(saved)["settings"]["pageSize"] == {"width": 792, "height": 612}
    for cycle in (2, 3, 4):
        succeeded(run(home, "proof", "resave", tmp_path / ("r%d.knproof" % (cycle - 1)), tmp_path / ("r%d.knproof" % cycle)))
        assert (tmp_path / ("r%d.knproof" % cycle)).read_bytes() == saved, cycle


@pytest.mark.parametrize("width", ["0", "-0", "1e-400", "123456789012345678901234567890"])
def test_a_page_size_no_pdf_can_have_ends_the_export_as_a_failure(home, tmp_path, width):
    path = write(tmp_path / "width.knproof",
                 json.dumps(proof([section("T")])).replace('"width": 792', '"width": ' + width))
    result = run(home, "export", path, tmp_path / "out")
    assert result.returncode == 1
    answer = json.loads(result.stdout)
    assert answer["status"] == "completeFailure" and answer["exportedFiles"] == [], answer
    assert "is not valid for drawing" in result.stderr
    # The failure carries its reason for the window that reports it.
    assert len(answer["failures"]) == 1 and "is not valid for drawing" in answer["failures"][0], answer
    assert result.stderr.splitlines()[-1] == "knprobe: export ended with completeFailure"


def broken_png(path):
    """A PNG whose header reads (a 4 by 4 picture) and whose pixel data is no zlib stream."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", b"\x13\x37not deflate data at all") + chunk(b"IEND", b""))
    return str(path)


@pytest.mark.parametrize("kind", ["unreadable", "undecodable"])
def test_an_image_that_fails_to_read_leaves_its_section_out(home, tmp_path, kind):
    file = "/proc/self/mem" if kind == "unreadable" else broken_png(tmp_path / "broken.png")
    path = write(tmp_path / "image.knproof", proof([
        section("T"), section("I", "image", content={"image": {"file": file, "pages": "all"}})]))
    answer = succeeded(run(home, "export", path, tmp_path / "out"))
    assert answer["status"] == "completedSuccessfully", answer
    assert len(answer["leftOut"]) == 1 and answer["leftOut"][0].startswith("Section \u201cI\u201d: "), answer
    assert "Hamburgefonstiv" in pdf_text(answer["exportedFiles"][0])
    assert answer["pageCounts"] == [1], answer


def test_a_long_document_is_exported_whole(home, tmp_path):
    words = ["lorem", "ipsum", "dolor", "Hamburgefonstiv", "quartz"]
    lines = [" ".join(words[(i * 7 + j) % 5] for j in range(12)) + " line%d" % i for i in range(2000)]
    (tmp_path / "long.txt").write_text("\n".join(lines) + "\n")
    path = write(tmp_path / "long.knproof", proof([linking("Long", str(tmp_path / "long.txt"))]))
    answer = succeeded(run(home, "export", path, tmp_path / "out"))
    assert answer["status"] == "completedSuccessfully"
    printed = pdf_text(answer["exportedFiles"][0])
    for number in (0, 999, 1999):
        assert "line%d" % number in printed
    assert answer["pageCounts"][0] > 100


@pytest.mark.parametrize("font", ["text", "upm0"])
def test_a_proof_whose_font_cannot_be_read_is_not_exported_in_a_substitute(home, tmp_path, fixtures, font):
    path = tmp_path / "not-a-font.ttf"
    if font == "text":
        path.write_text("This is not a font.\n")
    else:
        path = fixtures / "damaged" / "upm0.ttf"
    document = proof([section("S")])
    document["fonts"]["styles"][0]["filePath"] = str(path)
    result = run(home, "export", write(tmp_path / "font.knproof", document), tmp_path / "out")
    assert result.returncode == 1
    answer = json.loads(result.stdout)
    assert answer["status"] == "completeFailure" and answer["exportedFiles"] == [], answer
    assert "\u201c%s\u201d cannot be read as a font" % path.name in result.stderr
