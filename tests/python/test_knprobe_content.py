"""knprobe document-text: the text of linked documents through the document text cache."""
import json
import zipfile

import pytest


def document_text(knprobe, *files):
    result = knprobe("document-text", "--", *files)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout), result.stderr


def write_docx(path, body):
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr(
            "word/document.xml",
            '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
            'wordprocessingml/2006/main"><w:body>' + body + "</w:body></w:document>")


@pytest.fixture
def documents(tmp_path):
    (tmp_path / "utf8.txt").write_bytes("Grüße\nline".encode())
    (tmp_path / "utf16.txt").write_bytes(b"\xff\xfe" + "Ä text".encode("utf-16-le"))
    (tmp_path / "utf16-nobom.txt").write_bytes("Plain".encode("utf-16-le"))
    (tmp_path / "cp1252.txt").write_bytes("Café – crème brûlée €".encode("cp1252"))
    (tmp_path / "a.rtf").write_bytes(rb"{\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Helvetica;}}"
                                     rb"Caf\'e9 \u8364? sum\line next\par end}")
    (tmp_path / "b.rtfd").mkdir()
    (tmp_path / "b.rtfd" / "TXT.rtf").write_bytes(rb"{\rtf1 Folder text}")
    write_docx(tmp_path / "c.docx", "<w:p><w:r><w:t>A</w:t><w:tab/><w:t>B</w:t><w:br/>"
                                    "<w:t>C</w:t></w:r></w:p><w:p><w:r><w:t>D</w:t></w:r></w:p>")
    (tmp_path / "d.doc").write_bytes(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 600)
    (tmp_path / "e.html").write_text("<p>Hi &amp; bye</p>")
    (tmp_path / "f.png").write_bytes(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + b"\0" * 20)
    return tmp_path


def test_texts_of_every_format(knprobe, documents):
    names = ["utf8.txt", "utf16.txt", "utf16-nobom.txt", "cp1252.txt", "a.rtf", "b.rtfd",
             "c.docx", "d.doc", "e.html", "f.png", "missing.txt"]
    out, console = document_text(knprobe, *[documents / n for n in names])
    texts = {entry["path"].rsplit("/", 1)[-1]: entry["text"] for entry in out[:-1]}
    assert texts == {
        "utf8.txt": "Grüße\nline",
        "utf16.txt": "Ä text",
        "utf16-nobom.txt": None,
        "cp1252.txt": "Café – crème brûlée €",
        "a.rtf": "Café € sum\u2028next\nend",
        "b.rtfd": "Folder text",
        "c.docx": "A\tB\u2028C\nD",
        "d.doc": None,
        "e.html": "<p>Hi &amp; bye</p>",
        "f.png": None,
        "missing.txt": None,
    }
    types = {entry["path"].rsplit("/", 1)[-1]: entry["contentType"] for entry in out[:-1]}
    assert types["a.rtf"] == "public.rtf" and types["c.docx"] == "org.openxmlformats.wordprocessingml.document"
    assert types["missing.txt"] is None
    assert out[-1] == {"extractions": len(names)}
    assert "Issue creating a plain text version of a com.microsoft.word.doc document." in console
    assert "Issue getting public.png Document content.\n\t" in console


def test_same_file_twice_is_extracted_once(knprobe, documents):
    out, _ = document_text(knprobe, documents / "utf8.txt", str(documents) + "/./utf8.txt",
                           documents / "b.rtfd")
    assert [e["text"] for e in out[:-1]] == ["Grüße\nline", "Grüße\nline", "Folder text"]
    assert out[-1] == {"extractions": 2}


def test_no_file_is_an_error(knprobe):
    result = knprobe("document-text")
    assert result.returncode == 1
    assert result.stderr.count("\n") == 1
