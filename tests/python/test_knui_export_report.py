"""What the window says about an export once it has ended: why it failed, or what the PDF leaves
out, under the export button until the next export or a dismissal (the export button's value
carries the same text); the section editor's live preview says what the section's pages leave
out; the desktop's failure to open a PDF is an alert naming the file."""
import json


from conftest import knuiEnvironment, knuiRun, knuiWidget, machine_font

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
ARABIC = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"
LATIN_IN_ARABIC = "Office 1/2 3/4 0123456789 affine"


def writeProof(path, folder, text="Hamburgefonstiv", font=DEJAVU, design=None):
    section = {"active": True, "name": "Text", "layout": "simple", "design": design or {},
               "content": {"recipe": {"textInput": {"text": text}}}}
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": [section],
                                "settings": {"units": {"layout": "pt", "typography": "pt"},
                                             "pageSize": {"width": 612, "height": 792},
                                             "exportedFiles": {"exportFolder": str(folder)}},
                                "fonts": {"default": 0, "styles": [{"active": True, "filePath": font}]}}))
    return path


def environment(tmp_path):
    """A knui run whose desktop has no application at all and whose temporary files stay in view."""
    env = knuiEnvironment(tmp_path)
    (tmp_path / "tmp").mkdir(exist_ok=True)
    (tmp_path / "no-applications").mkdir(exist_ok=True)
    env.update(TMPDIR=str(tmp_path / "tmp"), XDG_DATA_DIRS=str(tmp_path / "no-applications"))
    return env


def settings(tmp_path, values):
    folder = tmp_path / "config" / "Kerniva"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "settings.json").write_text(json.dumps(values))


def export(tmp_path, proof, *after):
    """Exports from the export button, waits past the button's own two seconds, then the steps."""
    return knuiRun(environment(tmp_path), tmp_path, {"open": "coreControls", "proof": str(proof), "size": [380, 300],
                                                     "steps": [{"click": "exportButton"}, {"wait": 4000}, *after]})


def notice(document):
    return knuiWidget(document, "exportNotice")


def test_a_pdf_saved_elsewhere_is_said_alike_by_button_and_notice_until_dismissed(tmp_path):
    out = tmp_path / "out"
    (out / "Font Proof.pdf").mkdir(parents=True)  # the PDF's place is taken by a folder
    proof = writeProof(tmp_path / "p.knproof", out)
    settings(tmp_path, {"afterPDFExportAction": {"string": "doNothing"}})
    ended, shown = tmp_path / "ended.json", tmp_path / "shown.json"
    document = knuiRun(environment(tmp_path), tmp_path, {"open": "coreControls", "proof": str(proof), "size": [380, 300],
                                                         "steps": [{"click": "exportButton"}, {"wait": 1000},
                                                                   {"dump": str(ended)}, {"wait": 3000},
                                                                   {"dump": str(shown)}, {"click": "exportNoticeDetails"},
                                                                   {"wait": 200}, {"answer": "Show in Folder"},
                                                                   {"click": "exportNoticeDismiss"}, {"wait": 100}]})
    # The PDF was made: the button says so in its own two seconds, never "Export Failed".
    button = knuiWidget(json.loads(ended.read_text()), "exportButton")["value"]
    assert button["state"] == "exportJustCompletedSuccessfully" and button["text"] == "Exported", button
    during = json.loads(shown.read_text())
    kept = tmp_path / "Font Proof.pdf"
    value = notice(during)["value"]
    assert value["kind"] == "savedElsewhere"
    # Where, and why, in one line.
    assert value["text"] == (f"Exported \u2014 saved as \u201c{kept}\u201d instead. The PDF could not be placed in "
                             f"\u201c{out}\u201d: \u201c{out / 'Font Proof.pdf'}\u201d is a folder or link and was left in place.")
    assert value["keptFiles"] == [str(kept)]
    assert value["details"] == [f"The PDF could not be placed in \u201c{out}\u201d: \u201c{out / 'Font Proof.pdf'}\u201d is "
                                f"a folder or link and was left in place. The PDF was saved as \u201c{kept}\u201d instead."]
    assert notice(during)["visible"] is True
    button = knuiWidget(during, "exportButton")["value"]
    assert button["state"] == "idle" and button["text"] == "Export a PDF" and button["notice"] == value["text"]
    assert kept.is_file() and list((tmp_path / "tmp").iterdir()) == []
    # The details, and the kept PDF shown in its folder.
    assert document["alerts"][0]["title"] == "Where the PDF was saved"
    assert document["alerts"][0]["text"] == "\n".join(value["details"])
    assert {"reveal": [str(kept)]} in document["desktop"]
    # Dismissed: gone from the window and from the button's value.
    assert notice(document)["visible"] is False
    assert knuiWidget(document, "exportButton")["value"]["notice"] is None


def test_the_pdf_and_the_preview_say_which_characters_are_left_out(tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    proof = writeProof(tmp_path / "p.knproof", out, LATIN_IN_ARABIC, str(machine_font(ARABIC)))
    settings(tmp_path, {"afterPDFExportAction": {"string": "doNothing"}})
    document = export(tmp_path, proof)
    value = notice(document)["value"]
    # "Office", "/" twice and "affine": 8 different characters of the text, each counted once, as
    # the details list them (and as the proof engine counts them).
    assert value == {"kind": "leftOut", "text": "Exported \u2014 8 characters left out", "keptFiles": [],
                     "details": ["Section \u201cText\u201d: characters the font Noto Sans Arabic Regular cannot show "
                                 "are left out: O f i c e / a n"]}
    assert knuiWidget(document, "exportButton")["value"]["notice"] == value["text"]
    assert (out / "Font Proof.pdf").is_file()

    edited = knuiRun(environment(tmp_path), tmp_path, {"open": "sectionEditor:0", "proof": str(proof),
                                                        "steps": [{"wait": 1000}]})
    preview = knuiWidget(edited, "previewNotice")
    assert preview["visible"] is True
    assert preview["value"] == "Characters the font Noto Sans Arabic Regular cannot show are left out: O f i c e / a n"


def test_an_empty_glyph_is_said_as_empty_in_the_notice_and_the_preview(tmp_path):
    """A font whose "B" lost its outline: "ABC ABBA" shows as "AC AA", and the window says the font's
    glyph for B is empty, not that the font cannot show B."""
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.tables._g_l_y_f import Glyph
    font = TTFont(DEJAVU)
    font["glyf"]["B"] = Glyph()
    font.save(str(tmp_path / "EmptyB.ttf"))
    out = tmp_path / "out"
    out.mkdir()
    proof = writeProof(tmp_path / "p.knproof", out, "ABC ABBA", str(tmp_path / "EmptyB.ttf"))
    settings(tmp_path, {"afterPDFExportAction": {"string": "doNothing"}})
    value = notice(export(tmp_path, proof))["value"]
    said = "characters whose glyphs in the font DejaVu Sans Book are empty are left out: B"
    assert value["text"] == "Exported \u2014 1 character left out"  # B, counted once as its repeats are
    assert value["details"] == ["Section \u201cText\u201d: " + said]
    edited = knuiRun(environment(tmp_path), tmp_path, {"open": "sectionEditor:0", "proof": str(proof),
                                                        "steps": [{"wait": 1000}]})
    assert knuiWidget(edited, "previewNotice")["value"] == said[0].upper() + said[1:]


def test_an_unreadable_font_and_a_font_without_the_script_are_said(tmp_path, fixtures):
    out = tmp_path / "out"
    out.mkdir()
    damaged = writeProof(tmp_path / "d.knproof", out, font=str(fixtures / "kn-not-a-font.ttf"))
    value = notice(export(tmp_path, damaged))["value"]
    assert value["kind"] == "failed"
    assert value["text"] == "Export failed: The font file \u201ckn-not-a-font.ttf\u201d cannot be read as a font."
    # Arabic in a font without Arabic: a blank page, and the preview says why.
    arabic = writeProof(tmp_path / "a.knproof", out, "\u0627\u0644\u0633\u0644\u0627\u0645", str(fixtures / "kn-static.ttf"))
    edited = knuiRun(environment(tmp_path), tmp_path, {"open": "sectionEditor:0", "proof": str(arabic),
                                                        "steps": [{"wait": 1000}]})
    shown = knuiWidget(edited, "previewNotice")["value"]
    assert shown.startswith("The font Kerniva Static") and shown.endswith(" has none of the text\u2019s characters; the text is left out."), shown


def test_text_too_large_for_a_page_is_said_in_the_preview_and_the_result(tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    proof = writeProof(tmp_path / "p.knproof", out, design={"fontSize": 5000})
    settings(tmp_path, {"afterPDFExportAction": {"string": "doNothing"}})
    document = export(tmp_path, proof)
    value = notice(document)["value"]
    assert value["text"] == "Exported \u2014 text too large for the page"
    assert value["details"] == ["Section \u201cText\u201d: The font size or line height is too large to fit on a page."]
    edited = knuiRun(environment(tmp_path), tmp_path, {"open": "sectionEditor:0", "proof": str(proof),
                                                        "steps": [{"wait": 1000}]})
    assert knuiWidget(edited, "previewNotice")["value"] == "The font size or line height is too large to fit on a page."
    # A size that fits shows no notice.
    fitting = writeProof(tmp_path / "q.knproof", out, design={"fontSize": 72})
    edited = knuiRun(environment(tmp_path), tmp_path, {"open": "sectionEditor:0", "proof": str(fitting),
                                                        "steps": [{"wait": 1000}]})
    assert knuiWidget(edited, "previewNotice")["visible"] is False


def test_a_pdf_the_desktop_cannot_open_is_an_alert_naming_it(tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    proof = writeProof(tmp_path / "p.knproof", out)
    settings(tmp_path, {"afterPDFExportAction": {"string": "openInPreview"}})
    document = export(tmp_path, proof)
    assert document["desktop"] == []
    assert [alert["title"] for alert in document["alerts"]] == ["The file \u201cFont Proof.pdf\u201d could not be opened."]
    assert document["alerts"][0]["text"] == "No application on this desktop opens files of this kind."
    # A clean export says nothing more.
    assert notice(document)["visible"] is False


def test_quitting_during_an_export_leaves_no_temporary_file(tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    proof = writeProof(tmp_path / "p.knproof", out, "Sphinx of black quartz, judge my vow. " * 20000)
    knuiRun(environment(tmp_path), tmp_path, {"open": "coreControls", "proof": str(proof),
                                              "steps": [{"click": "exportButton"}, {"wait": 500}]})
    # Stopped when the application quit, or finished before: never a file left in TMPDIR.
    assert list((tmp_path / "tmp").iterdir()) == []


def writeSections(path, folder, sections, font=DEJAVU):
    path.write_text(json.dumps({"info": {"version": "5.3.1"}, "sections": sections,
                                "settings": {"units": {"layout": "pt", "typography": "pt"},
                                             "pageSize": {"width": 612, "height": 792},
                                             "exportedFiles": {"exportFolder": str(folder)}},
                                "fonts": {"default": 0, "styles": [{"active": True, "filePath": font}]}}))
    return path


def textSection(name, content, layout="simple", design=None):
    return {"active": True, "name": name, "layout": layout, "design": design or {}, "content": content}


def test_what_cannot_be_drawn_is_said_in_the_notice_and_the_preview(tmp_path):
    """Content that cannot be read or held by a page: the notice after the export counts it, its
    details name each section, and the section editor's preview says it for its section."""
    from pdf_ink import text

    out = tmp_path / "out"
    out.mkdir()
    settings(tmp_path, {"afterPDFExportAction": {"string": "doNothing"}})
    emoji = str(machine_font("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"))
    cases = [
        ("files", [textSection("Doc", {"recipe": {"document": {"file": str(tmp_path / "moved.txt")}}}),
                   textSection("Picture", {"image": {"file": str(tmp_path / "gone.png"), "pages": "all"}}, "image"),
                   textSection("Words", {"recipe": {"textInput": "Hamburg"}})], DEJAVU,
         "Exported \u2014 2 linked files missing or unreadable",
         ["Section \u201cDoc\u201d: the document \u201cmoved.txt\u201d is missing; the section is left out.",
          "Section \u201cPicture\u201d: the image file \u201cgone.png\u201d is missing; the section is left out."],
         ["The document \u201cmoved.txt\u201d is missing; the section is left out.",
          "The image file \u201cgone.png\u201d is missing; the section is left out."]),
        ("rows", [textSection("Fall", {"recipe": {"textInput": "Hamburg"}}, "waterfall", {"fontSizes": [5000, 72]})],
         DEJAVU, "Exported \u2014 1 row too large for the page",
         ["Section \u201cFall\u201d: the row at 5000 pt is too large to fit on a page; it is left out."],
         ["The row at 5000 pt is too large to fit on a page; it is left out."]),
        ("size", [textSection("Cols", {"recipe": {"textInput": "Hamburgefonstiv " * 50}}, "columns",
                              {"fontSizes": [999999]})], DEJAVU,
         "Exported \u2014 text too large for the page",
         ["Section \u201cCols\u201d: The font size or line height is too large to fit on a page."],
         ["The font size or line height is too large to fit on a page."]),
        ("emoji", [textSection("Faces", {"recipe": {"textInput": "\U0001F600\U0001F680"}})], emoji,
         "Exported \u2014 2 characters left out, 1 font shows none of the text",
         ["Section \u201cFaces\u201d: the font Noto Color Emoji Regular has only colour bitmap glyphs, and colour "
          "bitmap glyphs are not drawn; the text is left out."],
         ["The font Noto Color Emoji Regular has only colour bitmap glyphs, and colour bitmap glyphs are not drawn; "
          "the text is left out."]),
    ]
    for name, sections, font, summary, details, previews in cases:
        folder = out / name
        folder.mkdir()
        proof = writeSections(tmp_path / (name + ".knproof"), folder, sections, font)
        value = notice(export(tmp_path, proof))["value"]
        assert value["kind"] == "leftOut" and value["text"] == summary, (name, value)
        assert value["details"] == details, (name, value)
        pdf = folder / "Font Proof.pdf"
        assert pdf.is_file(), name
        if name in ("files", "rows"):
            assert text(pdf).count("Hamburg") == 1, name
        for index, shown in enumerate(previews):
            edited = knuiRun(environment(tmp_path), tmp_path, {"open": "sectionEditor:%d" % index, "proof": str(proof),
                                                                "steps": [{"wait": 1000}]})
            assert knuiWidget(edited, "previewNotice")["value"] == shown, (name, index)
