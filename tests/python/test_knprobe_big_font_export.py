"""knprobe export of proofs in a big face (Noto Sans CJK, a collection face of 65,535 glyphs), which
the application draws from copies of the glyphs a proof draws: every section's glyphs are in the
one font the PDF embeds for the face, drawn (pdftoppm) and read back (pdftotext)."""
import json
import os
import subprocess

from conftest import BUILD, ROOT, machine_font, ok

CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def export(knprobe, tmp_path, sections):
    proof = tmp_path / "big.knproof"
    proof.write_text(json.dumps({
        "info": {"version": "5.3.1"}, "sections": sections,
        "settings": {"units": {"layout": "in", "typography": "pt"}, "pageSize": {"width": 792, "height": 612},
                     "exportedFiles": {"fileName": "big", "multiplePDFs": False}},
        "fonts": {"default": 0, "styles": [{"active": True, "filePath": str(machine_font(CJK))}]}}, ensure_ascii=False))
    out = tmp_path / "out"
    out.mkdir()
    # Cairo loses an array of its own while it embeds a CID-keyed CFF font; the sanitizer's full
    # stacks let its suppression (tests/lsan.supp) tell that apart from our own leaks.
    asan = os.environ.get("ASAN_OPTIONS", "")
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", LSAN_OPTIONS="suppressions=%s" % (ROOT / "tests" / "lsan.supp"),
               ASAN_OPTIONS=(asan + ":" if asan else "") + "fast_unwind_on_malloc=0")
    ok(subprocess.run([str(BUILD / "bin" / "knprobe"), "export", str(proof), str(out)], capture_output=True,
                      text=True, env=env, timeout=300))
    return out / "big.pdf"


def cjk_fonts(pdf):
    listed = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True, check=True).stdout
    return [line.split()[0] for line in listed.splitlines() if "NotoSansCJK" in line]


def inked_pixels(pdf, page):
    image = subprocess.run(["pdftoppm", "-r", "36", "-gray", "-f", str(page), "-l", str(page), str(pdf)],
                           capture_output=True, check=True).stdout
    # A binary PGM: the header's three lines, then one byte a pixel.
    pixels = image.split(b"\n", 3)[3]
    return sum(1 for value in pixels if value < 128)


def test_sections_of_other_glyphs_share_one_font_of_the_face(knprobe, tmp_path):
    sections = [
        {"active": True, "name": "Text", "layout": "simple", "design": {"fontSize": 24},
         "content": {"recipe": {"textInput": "漢字と仮名"}}},
        {"active": True, "name": "Waterfall", "layout": "waterfall", "design": {},
         "content": {"recipe": {"textInput": "永和九年 Hamburg"}}},
        {"active": True, "name": "Grid", "layout": "glyphGrid", "design": {"gridFontSize": 36},
         "content": {"recipe": {"textInput": "癸丑"}}},
    ]
    pdf = export(knprobe, tmp_path, sections)
    assert len(cjk_fonts(pdf)) == 1
    text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
    for expected in ["漢字と仮名", "永和九年", "Hamburg", "癸", "丑"]:
        assert expected in text, expected
    # Each page draws its glyphs: none of them is an empty glyph of the copy.
    pages = int(subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True)
                .stdout.split("Pages:")[1].split()[0])
    assert pages >= 3
    for page in range(1, pages + 1):
        assert inked_pixels(pdf, page) > 50, page

