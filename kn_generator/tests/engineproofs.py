"""Proofs as the application hands them to the engine: the proof JSON (lengths in points) and the
supplemental JSON, built for each test case and written beside its fonts."""
import copy
import json
import os

import enginefonts

LETTER = (612, 792)


def simpleSection(name="Simple", content="Hello", active=True, **design):
    values = {
        "textAlign": "left", "fontSize": 24, "lineHeight": 1.2, "yPosition": "auto", "tracking": 0, "kerning": True,
        "hyphenation": False, "openType": ["default"], "language": "NONE",
        "headerLabels": {"header": True, "overviewLabels": True},
    }
    values.update(design)
    return {"name": name, "active": active, "layout": "simple", "content": content, "design": values}


HEADER_LABELS = {"header": True, "overviewLabels": True}


def controlSection(fontSizes=(9, 10.5, 12)):
    return {"name": "Controls", "active": True, "layout": "controlCharacters", "content": "",
            "design": {"fontSizes": list(fontSizes), "tracking": 0, "kerning": True, "openType": ["default"], "language": "NONE",
                       "headerLabels": HEADER_LABELS}}


def waterfallSection(content, fontSizes, rowQuantity=0, **design):
    values = {"rowQuantity": rowQuantity, "textAlign": "left", "fontSizes": list(fontSizes), "lineHeight": 1.2, "yPosition": "auto",
              "tracking": 0, "kerning": True, "hyphenation": False, "openType": ["default"], "language": "NONE", "lineLimit": 0,
              "contentOverflow": {}, "headerLabels": HEADER_LABELS}
    values.update(design)
    return {"name": "Waterfall", "active": True, "layout": "waterfall", "content": content, "design": values}


def columnsSection(content, continuous=True, **design):
    values = {"textAlign": "left", "columnQuantity": 3, "fontSizes": [10], "columnWidths": [], "columnGutters": [],
              "yPosition": "auto", "lineHeight": 1.2, "trackingMultiple": [0], "kerning": True, "hyphenation": False,
              "openType": ["default"], "language": "NONE", "continuousContent": continuous, "contentOverflow": {},
              "headerLabels": HEADER_LABELS}
    values.update(design)
    return {"name": "Columns", "active": True, "layout": "columns", "content": content, "design": values}


def fontEntry(path, active=True, projectStyle=None, allGlyphsUsed=False):
    return {"filePath": path, "active": active, "fontProjectStyle": projectStyle, "allGlyphsUsed": allGlyphsUsed}


def proof(exportFolder, fonts, sections, multiplePDFs=False, default=0, pageSize=LETTER, units=("pt", "pt"), **settings):
    exportedFiles = {"exportFolder": exportFolder, "fileName": "Font Proof", "multiplePDFs": multiplePDFs}
    exportedFiles.update(settings.pop("exportedFiles", {}))
    values = {
        "exportedFiles": exportedFiles,
        "labels": {"currentFont": False, "font": "DejaVu Sans", "fontSize": 9},
        "header": {"showFileName": False, "showDesigner": True, "showVersion": False, "showSectionName": True,
                   "showPageNumber": True},
        "units": {"layout": units[0], "typography": units[1]},
        "pageSize": {"width": pageSize[0], "height": pageSize[1]},
        "fallbackFontName": "DejaVu Serif",
        "useCurrentFont": True,
        "removeEmptyGlyphs": True,
    }
    for key, value in settings.items():
        if isinstance(value, dict) and isinstance(values.get(key), dict):
            values[key].update(value)
        else:
            values[key] = value
    return {
        "info": {"version": 4.0},
        "settings": values,
        "sections": copy.deepcopy(sections),
        "fonts": {"styles": fonts, "default": default},
    }


def supplemental(sections, fontInfoHeaders=("Kerniva Test Regular",), dateTime="17 December 2026", headerHeight=24,
                 singleLine=True, **more):
    values = {
        "headerDateTime": dateTime,
        "headerLayout": "singleLine" if singleLine else "multiLine",
        "headerHeight": headerHeight,
        "headersAndLabels": [
            {"fontInfoHeaders": list(fontInfoHeaders), "sectionInfoHeader": section.get("name"), "otherLabels": {}}
            for section in sections
        ],
        "currentFontIndex": 0,
        "uniqueCharacters": "".join(sorted({c for s in sections for c in (s.get("content") or "")})),
        "removeEmptyGlyphs": [True for _ in sections],
    }
    values.update(more)
    return values


def write(folder, proofData, supplementalData, name="proof"):
    """Writes the two texts; answers their paths."""
    proofPath = os.path.join(folder, name + ".json")
    supplementalPath = os.path.join(folder, name + "-supplemental.json")
    with open(proofPath, "w", encoding="utf-8") as handle:
        json.dump(proofData, handle, ensure_ascii=False)
    with open(supplementalPath, "w", encoding="utf-8") as handle:
        json.dump(supplementalData, handle, ensure_ascii=False)
    return proofPath, supplementalPath


def testFont(folder, name="Regular", **options):
    return enginefonts.buildFont(os.path.join(folder, name + ".ttf"), style=options.pop("style", name), **options)
