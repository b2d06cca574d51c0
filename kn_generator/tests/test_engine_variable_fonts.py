"""End to end: proof fonts that are named instances or locations of a variable font are drawn at
their own coordinates, and a variable font without either at its default; checked by the ink of
each row of the exported PDF."""
import json
import os

import pytest
from fontTools.ttLib import TTFont

import engineproofs as P
import enginerun
import layoutfixtures as L
from test_engine_image_grid_export import pixels

pytestmark = pytest.mark.skipif(enginerun.drawingLibraryMissing() is not None, reason=str(enginerun.drawingLibraryMissing()))

VARIABLE = os.path.join(enginerun.buildFolder(), "fixtures", "kn-variable.ttf")


def rowInk(pdf):
    """The dark pixels of each band of ink down the first page, below the header."""
    rows = pixels(pdf, 1, resolution=36)[40:]
    bands, current = [], 0
    for row in rows:
        dark = sum(1 for r, _, _ in row if r < 128)
        if dark:
            current += dark
        elif current:
            bands.append(current)
            current = 0
    return bands


@pytest.mark.skipif(not os.path.exists(VARIABLE), reason="the fixture fonts are not built")
def testStylesOfOneVariableFontKeepTheirWeights(tmp_path):
    # The same file with its heaviest named instance first: no instance chosen means the default.
    font = TTFont(VARIABLE)
    font["fvar"].instances.sort(key=lambda instance: -instance.coordinates["wght"])
    boldFirst = str(tmp_path / "bold-first.ttf")
    font.save(boldFirst)
    fonts = [dict(P.fontEntry(VARIABLE), namedInstance="Regular"), dict(P.fontEntry(VARIABLE), namedInstance="Bold"),
             dict(P.fontEntry(VARIABLE), axisValues="wght 900, wdth 100"), P.fontEntry(boldFirst),
             dict(P.fontEntry(VARIABLE), namedInstance="Ultra")]
    sections = [L.comparisonSection("HoHo", fontSize=48, overviewLabels=False)]
    home = tmp_path / "home"
    (home / "Proofs").mkdir(parents=True)
    labels = L.comparisonLabels(sections, [""] * len(fonts))
    proofPath, supplementalPath = P.write(str(tmp_path), P.proof("~/Proofs", fonts, sections),
                                          P.supplemental(sections, headersAndLabels=labels))
    result = enginerun.run("export", proofPath, supplementalPath, extra={"HOME": str(home)})
    assert result.returncode == 0, result.stderr
    assert json.loads(result.stdout)["type"] == {"success": {}}
    # A named instance the file lacks is said, and drawn at the default.
    assert "The named instance 'Ultra' is not in the font file:" in result.stderr
    regular, bold, black, default, unknown = rowInk(home / "Proofs" / "Font Proof.pdf")
    assert regular * 1.3 < bold < black, (regular, bold, black)
    assert default == pytest.approx(regular, rel=0.12) and unknown == pytest.approx(regular, rel=0.12), (regular, default, unknown)
    assert default < bold / 1.2
