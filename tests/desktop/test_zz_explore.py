import json, shutil
from desktop import *
from test_screen_reader_window import Listener

def test_explore(desktop, tmp_path_factory):
    user = User(tmp_path_factory.mktemp("ex"))
    fonts = font_files(user.home / "Fonts")
    proof = write_proof(user.documents / "Spoken.knproof", fonts, [("simple", "Opening")])
    program = Program(desktop, user, proof)
    program.window("Spoken", role="frame", timeout=60)
    h = Listener(desktop, program, None, user)
    h.tab_to(lambda f: f.get_name() == "Open the Font Picker", "fp")
    desktop.key("space")
    pop = program.popover("Fonts to Proof")
    for key in ["Tab"] * 7:
        desktop.key(key)
        try:
            f, w = wait_until(lambda: keyboard_place(program), 3)
        except Exception as e:
            pass
    program.quit()
    print("\n".join(l for l in program.output().splitlines() if "DEBUGFOCUS" in l))
