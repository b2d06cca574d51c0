"""Writes the sample proof with absolute paths and the picture its image section shows.

make_sample.py TEMPLATE OUT_DIR FIXTURES_DIR
"""
import pathlib
import struct
import sys
import zlib

DEJAVU = "/usr/share/fonts/truetype/dejavu"


def gradient_png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes((x * 255 // width, y * 255 // height, 160))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def main(template, out_dir, fixtures):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    (out / "sample-image.png").write_bytes(gradient_png(480, 320))
    text = pathlib.Path(template).read_text()
    for key, value in {"@EXAMPLES@": str(out.resolve()), "@DEJAVU@": DEJAVU,
                       "@FIXTURES@": str(pathlib.Path(fixtures).resolve())}.items():
        text = text.replace(key, value)
    (out / "sample.knproof").write_text(text)


if __name__ == "__main__":
    main(*sys.argv[1:4])
