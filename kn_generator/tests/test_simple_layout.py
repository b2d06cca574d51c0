"""The text layout frame and the simple layout, over a recording stand-in of the drawing library."""
import pytest

from fakedrawing import FakeDrawing
from fakedrawing import FontFacts
from quillet import quillet as Q
from quillet import textlayouts
from quillet.measurebox import Measurebox


@pytest.fixture
def drawing(monkeypatch):
    return FakeDrawing().install(monkeypatch, Q)


def proofData(headerHeight=30, removeEmptyGlyphs=None, layout="pt"):
    temp = {"pgDims": [612, 792], "headerHeight": headerHeight, "currentFontBinaryFilePath": "A", "fontBinaries": {"A": FontFacts("Hello world")},
            "removedMissingCharacters": set(), "removedInvalidlyEmptyCharacters": set()}
    if removeEmptyGlyphs is not None:
        temp["removeEmptyGlyphs"] = removeEmptyGlyphs
    return {"settings": {"units": {"layout": layout, "typography": "pt"}, "labels": {"fontSize": 9}}, "temp": temp}


def design(**values):
    attributes = {
        "textAlign": "left", "fontSize": Measurebox({"pt": 12}, "lengthFontSize"), "lineHeight": 1.5, "yPosition": "auto",
        "tracking": 10, "hyphenation": False, "openType": ["liga"], "language": None, "kerning": True,
        "headerLabels": {"header": True, "overviewLabels": True},
    }
    attributes.update(values)
    return attributes


LABELS = {"overviewLeading": ["Twelve char", "Six ch"], "overviewTrailing": ["Tenletters"]}


def textBoxes(drawing):
    return [(call[1][0], call[1][1], call[2]["align"]) for call in drawing.named("textBox")]


@pytest.mark.parametrize(
    "headerLabels, labels, layout, yPos, labelsTop",
    [
        ({"header": True, "overviewLabels": True}, LABELS, "pt", 83, 738),
        ({"header": False, "overviewLabels": None}, LABELS, "pt", 48, 765),
        ({"header": True}, {}, "pt", 70, None),
        ({"header": True, "overviewLabels": False}, LABELS, "pt", 70, None),
        ({"header": False, "overviewLabels": True}, {}, "in", 28.8, None),
    ],
)
def testTextArea(drawing, headerLabels, labels, layout, yPos, labelsTop):
    Q.LAYOUT_simple(content="Hello", design=design(headerLabels=headerLabels), labels=labels, sectionIndex=0, proofData=proofData(layout=layout))
    boxes = textBoxes(drawing)
    text, box, align = boxes[-1]
    assert (text, align) == ("Hello", "left")
    # The box reaches 2 points below the text area: a last line may end there.
    assert box == (36, 14.4 - 2, 540, pytest.approx(792 - 14.4 - yPos + 2))
    if labelsTop is None:
        assert len(boxes) == 1
    else:
        # Labels are set solid at 9 pt and measured as half an em per character: 4.5 points each.
        assert [b[1] for b in boxes[:-1]] == [
            (36, labelsTop - 9 - 10, 59.5, 19), (36 + 49.5 + 20, labelsTop - 19, 37, 19), (612 - 36 - 45 - 10, labelsTop - 19, 55, 19),
        ]
        assert [b[2] for b in boxes[:-1]] == ["left", "left", "right"]


def testAGivenYPosition(drawing):
    Q.LAYOUT_simple(content="Hello", design=design(yPosition=Measurebox({"in": 1}, "lengthLayout")), labels=LABELS, sectionIndex=0, proofData=proofData())
    assert textBoxes(drawing)[-1][1] == (36, 14.4 - 2, 540, 792 - 14.4 - 72 + 2)


def testTextStyle(drawing):
    attributes = design(language="tr", textAlign="justified")
    Q.LAYOUT_simple(content="Hello", design=attributes, labels={}, sectionIndex=0, proofData=proofData())
    names = [call[0] for call in drawing.calls]
    styleStart = names.index("fallbackFont")
    assert names[styleStart:styleStart + 9] == ["fallbackFont", "font", "fontSize", "lineHeight", "hyphenation", "tracking", "tabs", "openTypeFeatures", "language"]
    call = dict((name, args) for name, args, _ in drawing.calls[styleStart:])
    assert call["lineHeight"] == (18,) and call["tracking"] == (pytest.approx(0.24),) and call["language"] == ("tr",)
    assert drawing.named("openTypeFeatures")[-1][2] == {"liga": True, "kern": True}
    assert attributes["openType"] == ["liga", "kern"]
    assert textBoxes(drawing)[-1][2] == "justified"


@pytest.mark.parametrize(
    "kerning, before, after",
    [(True, ["liga"], ["liga", "kern"]), (True, ["kern", "liga"], ["kern", "liga"]), (False, ["kern", "liga", "kern"], ["liga", "kern"]),
     (None, ["kern"], ["kern"]), (1, [], ["kern"]), (0, ["kern"], [])],
)
def testKernRule(kerning, before, after):
    textlayouts.applyKernRule(before, kerning)
    assert before == after


def testCharacterRemovalAndContinuation(drawing, monkeypatch):
    data = proofData(removeEmptyGlyphs=[True])
    remaining = Q.LAYOUT_simple(content="Hello, world! Zz", design=design(), labels={}, sectionIndex=0, proofData=data)
    assert remaining == "" and textBoxes(drawing)[-1][0] == "Hello world "
    assert data["temp"]["removedMissingCharacters"] == set(map(ord, ",!Zz"))
    long = "Hello " * 4200
    taken = []

    def takeThree(text, box, align=None):
        taken.append(len(text))
        return text[3000:]

    monkeypatch.setattr(Q, "textBox", takeThree)
    remaining = Q.LAYOUT_simple(content=long[:25000], design=design(), labels={}, sectionIndex=0, proofData=data)
    assert taken == [10000] and len(remaining) == 22000 and remaining == long[3000:25000]
    monkeypatch.setattr(Q, "textBox", lambda text, box, align=None: "")
    assert Q.LAYOUT_simple(content=long[:10001], design=design(), labels={}, sectionIndex=0, proofData=data) == long[10000]


def testLongTextIsCleanedOncePerSectionAndPagesFollowAsStrings(drawing, monkeypatch):
    # A page sets 3,000 of its 10,000-character window (the box's rest is what it leaves): the pages
    # of a 100,000-character text hand on exactly what plain strings would, while the characters the
    # font lacks are looked for once, on the first page, not again over every page's rest.
    text = ("Hello, world! " * 8000)[:100000]
    removals = []
    remove = Q.blankstrip.removeMissingOrInvalidlyEmptyCharacters
    monkeypatch.setattr(Q.blankstrip, "removeMissingOrInvalidlyEmptyCharacters", lambda **kw: removals.append(len(kw["sourceContent"])) or remove(**kw))
    monkeypatch.setattr(Q, "textBox", lambda text, box, align=None: text[3000:])
    data = proofData()
    expected = text.replace(",", "").replace("!", "")
    pageCount = -(-len(expected) // 3000)
    content, pages = text, 0
    while content:
        content = Q.LAYOUT_simple(content=content, design=design(), labels={}, sectionIndex=0, proofData=data)
        expected = expected[3000:]
        pages += 1
        assert content == expected and len(content) == len(expected) and content.strip() == expected.strip()
    assert removals == [100000] and pages == pageCount and data["temp"]["removedMissingCharacters"] == set(map(ord, ",!"))


@pytest.mark.parametrize("head, base, offset", [("", "abc def", 0), ("  x ", "  yz  ", 1), ("", "   ", 0), ("ab", "cd", 2), ("", "", 0)])
def testTextRestReadsAsItsText(head, base, offset):
    rest = textlayouts.TextRest(head, base, offset)
    whole = head + base[offset:]
    assert str(rest) == whole and len(rest) == len(whole) and bool(rest) == bool(whole) and rest == whole
    assert rest.strip() == whole.strip()
    for limit in (0, 1, 3, 100):
        window, beyond = rest.window(limit)
        assert window == whole[:limit] and beyond == whole[limit:]
        assert beyond.after("left") == "left" + whole[limit:]


def testFrameFailures(drawing):
    with pytest.raises(KeyError):
        Q.LAYOUT_simple(content="Hello", design={}, labels={}, sectionIndex=0, proofData=proofData())
    data = proofData()
    data["temp"]["currentFontBinaryFilePath"] = "missing"
    with pytest.raises(AttributeError):
        Q.LAYOUT_simple(content="Hello", design=design(), labels={}, sectionIndex=0, proofData=data)
