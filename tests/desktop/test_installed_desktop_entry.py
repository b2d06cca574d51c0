"""The program installed into a prefix and started as its desktop entry starts it: the entry's Exec
line, the program known by name through PATH, from the user's home. It opens a proof whose image
section shows a three-page PDF, and its editor reads the PDF's pages (the PDF module found from the
installed program itself)."""
import json
import shlex
import subprocess

import pytest

from desktop import BUILD, LAYOUTS, Program, User, every, font_files, write_pdf, write_proof

IMAGE = [entry for entry in LAYOUTS if entry[0] == "image"]


def exec_line(entry, *files):
    """The command of a desktop entry's Exec line with its %F field given the files."""
    line = next(line for line in entry.read_text().splitlines() if line.startswith("Exec="))
    command = []
    for word in shlex.split(line[len("Exec="):]):
        command.extend(map(str, files)) if word == "%F" else command.append(word)
    return command


@pytest.fixture(scope="module")
def installed(tmp_path_factory):
    prefix = tmp_path_factory.mktemp("prefix") / "opt" / "kerniva"
    done = subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)], capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    return prefix


def test_the_desktop_entry_starts_the_installed_program_which_reads_a_pdf(desktop, installed, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("installed-user"))
    pdf = write_pdf(user.home / "Three Pages.pdf", 3)
    proof = write_proof(user.documents / "Installed.knproof", font_files(user.home / "Fonts"), IMAGE)
    # The image section shows the PDF.
    data = json.loads(proof.read_text())
    data["sections"][0]["content"] = {"image": {"file": str(pdf), "pages": "all"}}
    proof.write_text(json.dumps(data))

    command = exec_line(installed / "share" / "applications" / "com.kerniva.Kerniva.desktop", proof)
    assert command[0] == "kerniva"
    program = Program(desktop, user, command=command, path=installed / "bin", name="installed")
    try:
        window = program.window("Installed", role="frame", timeout=60)
        editor = program.open_editor(window, 0)
        pages = program.find(editor, name="Pages")
        program.find(pages, name="Page 3")
        assert [page.get_name() for page in every(pages) if (page.get_name() or "").startswith("Page ")] == \
            ["Page 1", "Page 2", "Page 3"]
        assert "is missing" not in program.output(), program.output()[-3000:]
        program.close_popovers()
    finally:
        program.quit()
