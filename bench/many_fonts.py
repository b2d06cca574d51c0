"""many_fonts.py FOLDER COUNT: COUNT small TrueType fonts with names of their own (four styles a
family), made from DejaVu Sans cut down to a few glyphs; fonts already there are kept."""
import io
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

STYLES = ["Regular", "Bold", "Italic", "Bold Italic"]


def main(folder, count):
    os.makedirs(folder, exist_ok=True)
    seed = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    options = subset.Options()
    options.name_IDs = ["*"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="Aa")
    subsetter.subset(seed)
    data = io.BytesIO()
    seed.save(data)
    for index in range(count):
        path = os.path.join(folder, "many%05d.ttf" % index)
        if os.path.exists(path):
            continue
        font = TTFont(io.BytesIO(data.getvalue()))
        family, style = "Many Bench %05d" % (index // 4), STYLES[index % 4]
        names = {1: family, 2: style, 4: family + " " + style, 6: (family + "-" + style).replace(" ", "")}
        for record in font["name"].names:
            if record.nameID in names:
                record.string = names[record.nameID]
        font.save(path + ".part")
        os.replace(path + ".part", path)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
