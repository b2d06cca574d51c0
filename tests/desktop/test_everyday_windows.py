"""Faults that real input met: Ctrl+Q with two proof windows open quits (no shortcut is registered
twice), proofs opened at once come up with only the last one taking the keyboard, and the real file
chooser takes all three names typed in quotes."""
import shutil

from desktop import DEJAVU, LAYOUTS, Program, User, active_windows, first, wait_until, write_proof


def test_ctrl_q_quits_with_two_proof_windows(desktop, tmp_path):
    user = User(tmp_path)
    fonts = [user.home / "Sans.ttf"]
    shutil.copy(DEJAVU / "DejaVuSans.ttf", fonts[0])
    one = write_proof(user.documents / "One.knproof", fonts)
    two = write_proof(user.documents / "Two.knproof", fonts)
    program = Program(desktop, user, one, two)
    program.window("One", role="frame", timeout=60)
    program.window("Two", role="frame", timeout=60)
    desktop.key("ctrl+q")
    assert program.wait_for_exit(30) == 0
    assert "Ambiguous shortcut" not in program.output()


def test_proofs_opened_at_once_leave_the_last_one_active(desktop, tmp_path):
    user = User(tmp_path)
    fonts = [user.home / "Sans.ttf"]
    shutil.copy(DEJAVU / "DejaVuSans.ttf", fonts[0])
    names = ["First", "Second", "Third"]
    program = Program(desktop, user, *(write_proof(user.documents / f"{name}.knproof", fonts, LAYOUTS[:1]) for name in names))
    try:
        for name in names:
            program.window(name, role="frame", timeout=60)
        wait_until(lambda: [window.get_name() for window in active_windows(program)] == ["Third"], 30,
                   "the last proof's window as the one active window", program=program)
        # The keyboard is there: a new section lands in the third proof.
        desktop.key("ctrl+shift+n")
        third = program.window("Third", role="frame")
        wait_until(lambda: len(program.rows(third)) == 2, 30, "a new section in the third proof", program=program)
    finally:
        program.kill()


def test_the_chooser_takes_three_quoted_names(desktop, tmp_path):
    user = User(tmp_path)
    folder = user.home / "Fonts"
    folder.mkdir()
    for name, source in (("A.ttf", "DejaVuSans.ttf"), ("B.ttf", "DejaVuSerif.ttf"), ("C.ttf", "DejaVuSansMono.ttf")):
        shutil.copy(DEJAVU / source, folder / name)
    program = Program(desktop, user)
    try:
        start = program.window("Start Window", timeout=60)
        desktop.click(program.find(start, "push button", "Create a new proof"))
        window = program.window("Untitled", role="frame", timeout=30)
        desktop.click(program.find(window, "push button", "Font File"))
        program.choose_files(folder, ["A.ttf", "B.ttf", "C.ttf"])
        wait_until(lambda: first(window, "label", "3 Families, Book"), 30, "the three chosen fonts", program=program)
    finally:
        program.quit()
