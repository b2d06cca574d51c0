"""The engine's icons (quillet/icons.py and assets/icons): one-page PDFs loaded once as template
images, handed out by code name and tinted on request."""
import importlib.util
import os
import shutil
import subprocess
import sys

import pytest

from AppKit import NSColor

from conftest import ENGINE_FOLDER
from kn_generator.quillet import icons

CODE_NAMES = ["go-to-document", "arrows-horizontal", "arrows-vertical", "text-align-left", "text-align-center",
              "text-align-right", "text-align-justified"]


def testTheAssetsFolderIsThePackages():
    assert icons.customIconAssetsFolder == os.path.join(ENGINE_FOLDER, "assets", "icons")
    assert list(icons.customIconsLexicon) == CODE_NAMES


@pytest.mark.parametrize("codeName", CODE_NAMES)
def testEveryIconIsAOnePagePDFOfSixteenPoints(codeName):
    path = os.path.join(icons.customIconAssetsFolder, codeName + ".pdf")
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    assert fields["Pages"].strip() == "1" and fields["Page size"].split("pts")[0].strip() == "16 x 16"
    image = icons.getNSImage(of=codeName)
    assert image.isTemplate() and tuple(image.size()) == (16.0, 16.0)


def testUntintedIconsAreSharedAndTintedOnesAreNew():
    image = icons.getNSImage(of="go-to-document")
    assert icons.getNSImage(of="go-to-document") is image and image.isTemplate() and image.tint is None
    first = icons.getNSImage(of="arrows-vertical", color="controlTextColor")
    second = icons.getNSImage(of="arrows-vertical", color="controlTextColor")
    assert first is not second and first.tint == NSColor.controlTextColor() == second.tint
    assert first.path == icons.getNSImage(of="arrows-vertical").path
    red = NSColor.colorWithCalibratedRed_green_blue_alpha_(1, 0, 0, 1)
    assert icons.getNSImage(of="arrows-vertical", color=red).tint == red
    stored = icons.getNSImage(of="arrows-vertical")
    assert stored.isTemplate() and stored.tint is None
    assert icons.getNSImage(of="arrows-vertical", color=12) is stored
    assert icons.getNSImage(of="arrows-vertical", color="noSuchColor").tint is None


@pytest.mark.parametrize("color", [None, "red"])
def testUnknownIconsGiveNone(color):
    assert icons.getNSImage(of="go-to-folder", color=color) is None


def testLoadingFromAnotherFolderReplacesOnlyWhatItFinds(tmp_path, monkeypatch):
    lexicon = {name: dict(entry) for name, entry in icons.customIconsLexicon.items()}
    monkeypatch.setattr(icons, "customIconsLexicon", lexicon)
    before = {name: entry["NSImage"] for name, entry in lexicon.items()}
    shutil.copy(os.path.join(icons.customIconAssetsFolder, "arrows-vertical.pdf"), tmp_path / "arrows-vertical.pdf")
    icons.generateCustomIconNSImages(str(tmp_path))
    assert lexicon["arrows-vertical"]["NSImage"] is not before["arrows-vertical"]
    assert lexicon["arrows-vertical"]["NSImage"].path == str(tmp_path / "arrows-vertical.pdf")
    assert all(lexicon[name]["NSImage"] is before[name] for name in CODE_NAMES if name != "arrows-vertical")
    # An empty folder path counts as none given: the package's folder is searched.
    icons.generateCustomIconNSImages("")
    assert lexicon["arrows-vertical"]["NSImage"].path == os.path.join(icons.customIconAssetsFolder, "arrows-vertical.pdf")


def testWithoutAnAssetsFolderEveryIconIsNone(tmp_path):
    package = tmp_path / "engine" / "quillet"
    package.mkdir(parents=True)
    for name in ("icons.py", "runtimecheck.py"):
        shutil.copy(os.path.join(ENGINE_FOLDER, "quillet", name), package / name)
    (package / "__init__.py").write_text("")
    spec = importlib.util.spec_from_file_location("detachedquillet", package / "__init__.py",
                                                  submodule_search_locations=[str(package)])
    module = importlib.util.module_from_spec(spec)
    sys.modules["detachedquillet"] = module
    try:
        spec.loader.exec_module(module)
        from detachedquillet import icons as detached

        assert not os.path.exists(detached.customIconAssetsFolder)
        assert [detached.getNSImage(of=name, color=color) for name in CODE_NAMES for color in (None, "red")] == [None] * 14
    finally:
        for name in [name for name in sys.modules if name.startswith("detachedquillet")]:
            del sys.modules[name]

