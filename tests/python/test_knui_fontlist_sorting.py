"""Sorting the proof's font list through knui: the sort area over the rows of the "fontList" window,
its label, switch, notice, criteria rows and the attribute menus."""
import json
import shutil
import subprocess

import pytest

from conftest import BUILD, KNUI, knuiEnvironment

DEJAVU = "/usr/share/fonts/truetype/dejavu"
FILES = ("DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSans-ExtraLight.ttf")


def criterion(attribute, order="ascending", missing="before"):
    return {"attribute": attribute, "order": order, "missingValuesOrder": missing}


@pytest.fixture
def sortlist(tmp_path):
    """Plays steps on the font list of a proof of three DejaVu styles (Bold, Book, ExtraLight, in this
    order) and the given criteria; returns the output."""
    env = knuiEnvironment(tmp_path)
    folder = tmp_path / "home" / "fonts"
    folder.mkdir(parents=True)
    for name in FILES:
        shutil.copy(f"{DEJAVU}/{name}", folder / name)

    def run(steps, criteria=(), active=False, extra=()):
        styles = [{"active": True, "filePath": str(folder / name)} for name in FILES] + list(extra)
        fonts = {"styles": styles, "fontProjects": [], "default": 0}
        if criteria:
            fonts.update(sortActively=active, sortCriteria=list(criteria))
        proof = tmp_path / "p.knproof"
        proof.write_text(json.dumps({"info": {"version": "5.3.1"}, "fonts": fonts}))
        script = tmp_path / "script.json"
        script.write_text(json.dumps({"open": "fontList", "proof": str(proof), "size": [900, 760],
                                      "steps": [{"wait": 1000}, *steps, {"dump": str(tmp_path / "d.json")}]}))
        result = subprocess.run([str(KNUI), "run", str(script)], capture_output=True, text=True, env=env, timeout=90)
        assert result.returncode == 0, result.stderr
        document = json.loads((tmp_path / "d.json").read_text())
        assert document["errors"] == []
        return document

    return run


def widgets(document):
    return {w["name"]: w for window in document["windows"] for w in window["widgets"]}


def styleFiles(document):
    return [style["filePath"].rsplit("/", 1)[-1] for style in document["proof"]["fonts"]["styles"]]


def test_the_first_criterion_from_the_label(sortlist):
    manual = widgets(sortlist([]))
    assert manual["sortSummary"]["text"] == "Manual"
    assert manual["sortSummary"]["toolTip"] == "Currently sorting manually."
    assert not manual["sortingSwitch"]["visible"]

    document = sortlist([{"click": "sortLabel"}, {"click": "sortBy:weight"}, {"wait": 100}])
    fonts = document["proof"]["fonts"]
    assert fonts["sortCriteria"] == [criterion("weight")]
    assert fonts["sortActively"] is True
    assert styleFiles(document) == ["DejaVuSans-ExtraLight.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
    found = widgets(document)
    assert found["addSortAttributeMenu"]["text"] == "Sort by another attribute"
    assert found["sortingSwitch"]["checked"] is True and found["sortingSwitch"]["visible"]
    assert found["sortDoneButton"]["visible"]
    assert found["sortAttributeMenu:0"]["text"] == "Weight"
    assert found["sortOrderPicker:0"]["value"] == "ascending"
    assert found["sortOrderPicker:0"]["toolTip"] == "Sorting in ascending order; smaller values on top."
    assert found["missingValuesMenu:0"]["value"] == "before"
    assert found["removeSortCriterion:0"]["toolTip"] == "Stop sorting by Weight."
    assert not found["sortSummary"]["visible"], "the summary gives way to the criteria while editing"


def test_a_custom_axis_tag_is_typed_into_its_row(sortlist):
    document = sortlist([{"click": "sortLabel"}, {"click": "sortAttributeMenu:0"}, {"click": "sortBy:customAxis"},
                         {"type": "gr-ad2", "into": "customAxisTagField:0"}, {"wait": 100}],
                        criteria=[criterion("weight", "descending", "after")], active=True)
    assert document["proof"]["fonts"]["sortCriteria"] == [criterion("customAxis GRAD", "descending", "after")]
    found = widgets(document)
    assert found["customAxisTagField:0"]["text"] == "GRAD"
    assert found["sortAttributeMenu:0"]["text"] == "Custom Axis"
    assert found["missingValuesMenu:0"]["visible"]


def test_at_most_six_criteria_and_the_format_submenu(sortlist):
    five = [criterion(name) for name in ("weight", "width", "slant", "familyName", "upm")]
    opened = sortlist([{"click": "sortLabel"}, {"click": "addSortAttributeMenu"}, {"click": "sortBy:format"},
                       {"wait": 100}], criteria=five, active=True)
    menus = [w for window in opened["windows"] for w in window["widgets"] if w["role"] == "menu"]
    entries = {w["name"]: w for w in menus}
    assert not entries["sortBy:weight"]["enabled"] and not entries["sortBy:upm"]["enabled"]
    assert entries["sortBy:customAxis"]["enabled"] and entries["sortBy:wghtAxis"]["enabled"]
    assert entries["sortBy:format:otf"]["text"] == "is an OTF"
    assert all(entries[f"sortBy:format:{raw}"]["enabled"] for raw in ("fontBinary", "otf", "source"))

    document = sortlist([{"click": "sortLabel"}, {"click": "addSortAttributeMenu"}, {"click": "sortBy:format"},
                         {"click": "sortBy:format:ttf"}, {"wait": 100}], criteria=five, active=True)
    criteria = document["proof"]["fonts"]["sortCriteria"]
    assert len(criteria) == 6 and criteria[-1] == criterion("format ttf")
    found = widgets(document)
    assert not found.get("addSortAttributeMenu", {"visible": False})["visible"]
    assert found["sortAttributeMenu:5"]["text"] == "Format: TTF"
    assert not found["missingValuesMenu:5"]["visible"] and found["removeSortCriterion:5"]["visible"]
    assert found["sortDragHandle:5"]["visible"]

    # The row's own format menu marks nothing else and keeps its own format enabled.
    again = sortlist([{"click": "sortLabel"}, {"click": "sortAttributeMenu:1"}, {"wait": 100}],
                     criteria=[criterion("weight"), criterion("width")], active=True)
    entries = {w["name"]: w for window in again["windows"] for w in window["widgets"] if w["role"] == "menu"}
    assert entries["sortBy:width"]["enabled"] and not entries["sortBy:weight"]["enabled"]


def test_the_notice_after_switching(sortlist):
    off = sortlist([{"click": "sortLabel"}, {"wait": 400}], criteria=[criterion("weight")], active=False)
    found = widgets(off)
    assert found["sortingOffNotice"]["visible"]
    assert found["sortingOffNotice"]["toolTip"].startswith("Automatic sorting is currently turned off")
    assert styleFiles(off)[0] == "DejaVuSans-Bold.ttf", "with sorting off the order stays"

    switched = sortlist([{"click": "sortLabel"}, {"wait": 400}, {"check": "sortingSwitch", "on": True}, {"wait": 400}],
                        criteria=[criterion("weight")], active=False)
    found = widgets(switched)
    assert not found["sortingOffNotice"]["visible"]
    assert switched["proof"]["fonts"]["sortActively"] is True
    assert styleFiles(switched) == ["DejaVuSans-ExtraLight.ttf", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]

    done = sortlist([{"click": "sortLabel"}, {"click": "sortDoneButton"}, {"wait": 500}],
                    criteria=[criterion("weight")], active=False)
    assert not widgets(done)["sortingOffNotice"]["visible"], "Done within the delay keeps the notice away"


def test_selecting_the_styles_without_a_value(sortlist):
    variable = BUILD / "fixtures" / "kn-variable.ttf"
    if not variable.exists():
        pytest.skip("the fixtures are not built")
    document = sortlist([{"click": "sortLabel"}, {"click": "missingValuesMenu:0"}, {"wait": 100},
                         {"click": "selectStylesMissingValue"}, {"wait": 200}],
                        criteria=[criterion("wghtAxis")], active=True,
                        extra=[{"active": True, "filePath": str(variable), "axisValues": "wght 550"}])
    found = widgets(document)
    selected = found["fontRows"]["value"]
    files = styleFiles(document)
    assert sorted(files[i] for i in selected) == sorted(FILES)
    assert not found["addSortAttributeMenu"]["visible"], "selecting styles closes the editing state"


def test_removing_the_last_criterion(sortlist):
    document = sortlist([{"click": "sortLabel"}, {"click": "removeSortCriterion:0"}, {"wait": 100}],
                        criteria=[criterion("weight", "descending")], active=True)
    fonts = document["proof"]["fonts"]
    assert "sortCriteria" not in fonts or fonts["sortCriteria"] == []
    assert styleFiles(document) == ["DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSans-ExtraLight.ttf"]
    found = widgets(document)
    assert found["sortSummary"]["text"] == "Manual"
    assert found["addSortAttributeMenu"]["text"] == "Choose a sort attribute"
