"""Draws the engine's icons as one-page PDFs of 16 × 16 points beside this script, in black on a
clear ground (the engine shows them as templates, in the text colour or a tint).

    KN_BUILD_DIR=<a build folder> /usr/bin/python3 drawicons.py

with platform/python on the module path."""
import os

import drawBot as db

SIZE = 16
HERE = os.path.dirname(os.path.abspath(__file__))


def polygon(*points):
    path = db.BezierPath()
    path.moveTo(points[0])
    for point in points[1:]:
        path.lineTo(point)
    path.closePath()
    db.drawPath(path)


def goToDocument():
    # A page with a folded corner, and an arrow leaving it to the right.
    db.fill(None)
    db.stroke(0)
    db.strokeWidth(1.2)
    page = db.BezierPath()
    page.moveTo((11.4, 5.4))
    page.lineTo((11.4, 1.6))
    page.lineTo((2.6, 1.6))
    page.lineTo((2.6, 14.4))
    page.lineTo((8.4, 14.4))
    page.lineTo((11.4, 11.4))
    page.lineTo((11.4, 9.6))
    db.drawPath(page)
    db.line((8.4, 14.4), (8.4, 11.4))
    db.line((8.4, 11.4), (11.4, 11.4))
    db.stroke(None)
    db.fill(0)
    db.rect(6.0, 6.9, 6.0, 1.6)
    polygon((11.4, 4.6), (15.4, 7.7), (11.4, 10.8))


def doubleArrow():
    # Horizontal: a shaft with a head at each end.
    db.fill(0)
    db.stroke(None)
    db.rect(4.0, 7.2, 8.0, 1.6)
    polygon((0.8, 8.0), (5.0, 4.4), (5.0, 11.6))
    polygon((15.2, 8.0), (11.0, 4.4), (11.0, 11.6))


def arrowsHorizontal():
    doubleArrow()


def arrowsVertical():
    db.fill(0)
    db.stroke(None)
    db.rect(7.2, 4.0, 1.6, 8.0)
    polygon((8.0, 0.8), (4.4, 5.0), (11.6, 5.0))
    polygon((8.0, 15.2), (4.4, 11.0), (11.6, 11.0))


BAR_HEIGHT = 1.6
BAR_TOPS = (13.2, 9.6, 6.0, 2.4)
BAR_LENGTHS = (14.0, 9.0, 12.0, 7.0)


def alignedBars(alignment):
    db.fill(0)
    db.stroke(None)
    for index, (top, length) in enumerate(zip(BAR_TOPS, BAR_LENGTHS)):
        if alignment == "justified":
            length = 14.0 if index < len(BAR_TOPS) - 1 else 8.0
            left = 1.0
        elif alignment == "left":
            left = 1.0
        elif alignment == "right":
            left = 15.0 - length
        else:
            left = (SIZE - length) / 2.0
        db.rect(left, top, length, BAR_HEIGHT)


ICONS = {
    "go-to-document": goToDocument,
    "arrows-horizontal": arrowsHorizontal,
    "arrows-vertical": arrowsVertical,
    "text-align-left": lambda: alignedBars("left"),
    "text-align-center": lambda: alignedBars("center"),
    "text-align-right": lambda: alignedBars("right"),
    "text-align-justified": lambda: alignedBars("justified"),
}


def main():
    for codeName, draw in ICONS.items():
        db.newDrawing()
        db.newPage(SIZE, SIZE)
        draw()
        db.saveImage(os.path.join(HERE, codeName + ".pdf"))
        db.endDrawing()


if __name__ == "__main__":
    main()
