"""Typesets the legal documents (Markdown) into PDF files: make_legal_pdfs.py OUT_DIR SOURCE=NAME...

Each SOURCE (a Markdown file) becomes OUT_DIR/NAME, an A4 PDF in DejaVu Sans with 20 mm margins,
through Qt's text document and PDF writer (offscreen, no window system needed)."""

import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt6.QtCore import QMarginsF, QSizeF
from PyQt6.QtGui import QFont, QGuiApplication, QPageLayout, QPageSize, QPdfWriter, QTextDocument


def typeset(source, target):
    with open(source, encoding="utf-8") as handle:
        text = handle.read()
    title = text.splitlines()[0].lstrip("# ").strip() if text else ""
    partial = target + ".part"
    writer = QPdfWriter(partial)
    writer.setTitle(title)
    writer.setCreator("Kerniva")
    writer.setResolution(72)
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize.PageSizeId.A4), QPageLayout.Orientation.Portrait,
                                     QMarginsF(20 / 25.4 * 72, 20 / 25.4 * 72, 20 / 25.4 * 72, 20 / 25.4 * 72),
                                     QPageLayout.Unit.Point))
    document = QTextDocument()
    document.setDefaultFont(QFont("DejaVu Sans", 10))
    document.setMarkdown(text)
    document.setPageSize(QSizeF(writer.width(), writer.height()))
    document.print(writer)
    del writer
    os.replace(partial, target)


def main(arguments):
    if len(arguments) < 2:
        sys.exit("usage: make_legal_pdfs.py OUT_DIR SOURCE=NAME...")
    application = QGuiApplication(["make_legal_pdfs"])
    out = arguments[0]
    os.makedirs(out, exist_ok=True)
    for pair in arguments[1:]:
        source, _, name = pair.partition("=")
        typeset(source, os.path.join(out, name))
    del application


if __name__ == "__main__":
    main(sys.argv[1:])
