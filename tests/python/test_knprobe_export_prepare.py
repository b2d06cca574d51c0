"""knprobe export: the run's milestones on the console and the fonts as the export arranges them."""
import json
import re

from conftest import BUILD, isolatedProbe, ok
from test_knprobe_export_run import pdf_text, text_section

DEJAVU = "/usr/share/fonts/truetype/dejavu/"


def test_the_sample_proof_prints_its_milestones(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    sample = BUILD / "share" / "kerniva" / "examples" / "sample.knproof"
    result = probe("export", sample, tmp_path / "out")
    assert json.loads(result.stdout)["status"] == "completedSuccessfully", result.stderr
    lines = result.stderr
    start = lines.index("\U0001F40E starting to export PDF...\n")
    fonts = lines.index("\nFonts In Use:\n\tDejaVuSans.ttf\n")
    sent = lines.index("Sent to generate.\n")
    assert start < fonts < sent


def test_several_pdfs_follow_the_sort_criteria(tmp_path):
    probe = isolatedProbe(tmp_path / "home")
    proof = {"info": {"version": "5.3.1"}, "sections": [text_section("Plain", "simple", "Hoof")],
             "settings": {"units": {"layout": "in", "typography": "pt"}, "pageSize": {"width": 792, "height": 612},
                          "labels": {"fontSize": 9, "font": "AvenirNext-Regular", "currentFont": True},
                          "exportedFiles": {"fileName": "Font Proof", "multiplePDFs": True}},
             "fonts": {"default": 0, "sortActively": False,
                       "sortCriteria": [{"attribute": "familyName", "order": "descending", "missingValuesOrder": "before"}],
                       "styles": [{"active": True, "filePath": DEJAVU + name}
                                  for name in ("DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf")]}}
    path = tmp_path / "Sorted.knproof"
    path.write_text(json.dumps(proof))
    result = ok(probe("export", path, tmp_path / "out"))
    files = result["exportedFiles"]
    assert [f.rsplit("/", 1)[1] for f in files] == ["Font Proof 1.pdf", "Font Proof 2.pdf", "Font Proof 3.pdf"]
    families = [re.search(r"DejaVu (Serif|Sans Mono|Sans)", pdf_text(f)).group(0) for f in files]
    assert families == ["DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans"]
