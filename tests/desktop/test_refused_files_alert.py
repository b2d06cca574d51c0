"""Files handed to the running program by a later start make a new proof; the alert that names the
files it refused stands over that new proof's window, not over the proof that was active before."""
import shutil
import subprocess

from desktop import DEJAVU, KERNIVA, Atspi, Program, User, wait_until, write_proof


def centre(accessible):
    box = accessible.get_extents(Atspi.CoordType.SCREEN)
    return (box.x + box.width / 2, box.y + box.height / 2)


def test_the_refused_files_alert_stands_over_the_new_proof(desktop, tmp_path):
    user = User(tmp_path)
    font = user.home / "Sans.ttf"
    shutil.copy(DEJAVU / "DejaVuSans.ttf", font)
    notes = user.home / "Notes.ttf"
    notes.write_text("Only some text with a font's name.\n")
    program = Program(desktop, user, write_proof(user.documents / "Older.knproof", [font], [("simple", "Simple")]))
    try:
        older = program.window("Older", role="frame", timeout=60)
        later = subprocess.run([str(KERNIVA), str(font), str(notes)], env=user.env(desktop), cwd=str(user.home),
                               capture_output=True, text=True, timeout=60)
        assert later.returncode == 0, later.stdout + later.stderr
        new = program.window("Untitled", role="frame", timeout=60)
        alert = program.window("The file \u201cNotes.ttf\u201d cannot be added to the proof", timeout=30)
        # Centred over its window: the new one, a step away from the older one.
        wait_until(lambda: abs(centre(alert)[0] - centre(new)[0]) <= 2, 20, "the alert centred over the new proof",
                   program=program)
        assert abs(centre(alert)[0] - centre(older)[0]) > 10, (centre(alert), centre(older), centre(new))
        desktop.key("Return")
    finally:
        program.kill()
