#!/usr/bin/python3
"""Builds the seed corpus of every fuzz target from the fixtures and the saved reproducers.

make_corpora.py FIXTURES_DIR OUT_DIR writes OUT_DIR/<target>/<name> for the targets font,
draw_text, true_type_copy, number_list, json_coding, pdf_pages, layout, proof_document and linked_document (see fuzz_<target>.cpp for each input's
layout). The fixtures are the fonts of tests/fixtures (damaged ones included) and its damaged PDFs;
reproducers/<target>/ holds inputs of the font, draw_text, proof_document and linked_document
targets that a fuzz run or a report found, taken as they are. The proof documents are the fixture
proofs of every file version; the linked documents small RTF, Word and plain text documents.
"""
import hashlib
import json
import pathlib
import shutil
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent
LINE = "fi AB \u00e1 a\u0301 \u0627\u0628\u0628 \U0001F600 xH\u200f\u202e".encode("utf-8")
LOCALES = ["en_US", "de_DE", "fr_CH", "ar_EG", "hi_IN", "fa_IR"]
ALIGNMENTS = ["left", "right", "center", "justified", "natural"]
LANGUAGES = ["en_US", "de_DE", "ar", "ja", "tr_TR"]
NUMBER_TEXTS = ["1, 2.5; -3", "1.234,5 6", "\u0661\u066b\u0662 \u06f3", "12 pt, 3.5mm", "1e-400 1e400",
                "-9223372036854775809 9223372036854775808", "9" * 400, "--1..2,,3", "\u2212 4 \u00a05\u202f000"]
JSON_TEXTS = [
    (0, '{"width": 595.28, "height": 841.89}'), (0, '{"width": 1e308, "height": -0.0}'), (0, '{"width": "a4"}'),
    (1, '{"overflowColumns": true, "avoidSplitRows": false}'), (1, '{"overflowToAdditionalPages": 1}'),
    (2, '[-9223372036854775809]'), (2, '[-9223372036854776832]'), (2, '[1e-400, 1.0000000000000001, 12345678901234567.0]'),
    (2, '[9223372036854775808, 1, "2", null, 3.5]'), (3, '[1e999, -1e999, 5e-324, NaN]'), (4, '["a", 1, "\\ud800"]'),
    (5, '[65535, 65536, -1]'),
]

WORD = b'<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
# (form, bytes) of fuzz_linked_document.cpp: 0 RTF, 1 the XML of a Word document, 2 a Word archive, 3 plain text.
LINKED_DOCUMENTS = [
    (0, rb"{\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Helvetica;}}Caf\'e9 \u8364? sum\line next\par {\*\x hidden}"
        rb"{\field{\*\fldinst HYPERLINK}{\fldrslt shown}}\tab end}"),
    (0, rb"{\rtf1\ansicpg1251 \'c0\'c1 {\pict 0102}{\header h}\sect x}"),
    (1, WORD + b'<w:p><w:r><w:t>A</w:t><w:tab/><w:t xml:space="preserve"> B </w:t><w:br/></w:r></w:p>'
        b'<w:p><w:del><w:r><w:t>gone</w:t></w:r></w:del><w:r><w:noBreakHyphen/><w:softHyphen/></w:r></w:p></w:body></w:document>'),
    (1, WORD + b'<!-- a=1 --><w:p a="=>"><w:r><w:t><![CDATA[x<y]]></w:t></w:r></w:p></w:body></w:document>'),
    (2, b"PK\x05\x06" + b"\0" * 18),
    (3, "Gr\u00fc\u00dfe\nline \u20ac".encode("utf-8")),
    (3, b"\xff\xfe" + "\u00c4 text".encode("utf-16-le")),
    (3, "Caf\u00e9 \u2013 cr\u00e8me".encode("cp1252")),
]

def write(folder, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)


def fonts(fixtures):
    found = []
    for folder in (fixtures, fixtures / "damaged", fixtures / "copies"):
        found += sorted(p for p in folder.glob("*") if p.suffix in (".ttf", ".otf", ".ttc") and p.stat().st_size < 400_000)
    return found


def layout_options(size=12.0, width=0, height=0, alignment="natural", line_height=0.0, hyphenate=False,
                   tracking=0.0, language="en_US"):
    """The nine option bytes of fuzz_layout.cpp for these settings (values rounded to what they can say)."""
    def scaled(value, low, high):
        return struct.pack(">H", max(0, min(65535, round((value - low) / (high - low) * 65535))))
    return (scaled(min(max(size, 0.5), 200), 0.5, 200) + bytes([min(255, int(width // 4)), min(255, int(height // 8))]) +
            bytes([ALIGNMENTS.index(alignment)]) + scaled(min(line_height, 3), 0, 3) + bytes([int(hyphenate)]) +
            scaled(max(-20, min(20, tracking)), -20, 20) + bytes([LANGUAGES.index(language) if language in LANGUAGES else 0]))


def layout_seed(arguments):
    """Option bytes and text of a saved knprobe layout argument list."""
    options, text, i = {}, "", 0
    while i < len(arguments):
        a = arguments[i]
        if a == "--":
            text = arguments[i + 1] if i + 1 < len(arguments) else ""
            break
        if a == "--hyphenate":
            options["hyphenate"] = True
        elif a.startswith("--") and i + 1 < len(arguments):
            options[a[2:]] = arguments[i + 1]
            i += 1
        elif not a.startswith("--") and a != "layout":
            text = a
        i += 1

    def number(key, fallback):
        try:
            return float(options.get(key, fallback))
        except ValueError:
            return fallback
    alignment = options.get("align", "natural")
    return layout_options(size=number("size", 12), width=number("width", 0), height=number("height", 0),
                          alignment=alignment if alignment in ALIGNMENTS else "natural",
                          line_height=number("line-height-multiple", 0), hyphenate=options.get("hyphenate", False),
                          tracking=number("tracking", 0), language=options.get("language", "en_US")) + \
        text.encode("utf-8", "surrogateescape")


def main(argv):
    fixtures, out = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    if out.exists():
        shutil.rmtree(out)
    for font in fonts(fixtures):
        data = font.read_bytes()
        write(out / "font", data)
        write(out / "draw_text", bytes([len(LINE)]) + LINE + data)
        if data[:4] in (b"\0\1\0\0", b"true"):
            write(out / "true_type_copy", data)
    for i, text in enumerate(NUMBER_TEXTS):
        write(out / "number_list", bytes([i % len(LOCALES)]) + text.encode("utf-8"))
    for form, text in JSON_TEXTS:
        write(out / "json_coding", bytes([form]) + text.encode("utf-8"))
    for pdf in sorted((fixtures / "damaged").glob("*.pdf")):
        write(out / "pdf_pages", pdf.read_bytes())
    for proof in sorted((fixtures / "proofs").glob("*.knproof")):
        write(out / "proof_document", proof.read_bytes())
    for form, document in LINKED_DOCUMENTS:
        write(out / "linked_document", bytes([form]) + document)
    # Inputs a fuzz run found, kept as they were found (reproducers/<target>/<name>).
    for target in ("font", "draw_text", "true_type_copy", "proof_document", "linked_document"):
        for saved in sorted((HERE / "reproducers" / target).glob("*")):
            write(out / target, saved.read_bytes())
    for saved in sorted((HERE / "reproducers" / "text").glob("*.json")):
        write(out / "layout", layout_seed(json.loads(saved.read_text("utf-8", "surrogateescape"))))
    # Long words, runs of tabs and long clusters: the inputs whose cost must grow linearly.
    write(out / "layout", layout_options(width=100, hyphenate=True) + b"abcdefghij" * 200)
    write(out / "layout", layout_options(width=400, alignment="justified") + b"a\tb" * 1000)
    write(out / "layout", layout_options(width=100) + ("a" + "\u0301" * 2000).encode("utf-8"))
    write(out / "layout", layout_options(size=1e308, width=10) + b"AV AV")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
