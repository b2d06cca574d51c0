"""Crash reports at launch, driven by knui's "launch": after a run killed by SIGSEGV the next start
asks what happened and keeps the answer as feedback on that run's crash event; after a run that
ended during an export it reports the interrupted export two seconds after launching."""
import json
import os
import signal
import subprocess
import time

import pytest

from conftest import BUILD, ROOT

KNUI = BUILD / "bin" / "knui"
KERNIVA = BUILD / "bin" / "kerniva"


@pytest.fixture
def home(tmp_path):
    if not KNUI.exists() or not KERNIVA.exists():
        pytest.skip("knui or kerniva is not built")
    for name in ("home", "config", "data", "state", "runtime"):
        (tmp_path / name).mkdir()
    (tmp_path / "runtime").chmod(0o700)
    return tmp_path


def environment(home):
    # No endpoint: nothing leaves the machine.
    return dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", HOME=str(home / "home"),
                XDG_CONFIG_HOME=str(home / "config"), XDG_DATA_HOME=str(home / "data"),
                XDG_STATE_HOME=str(home / "state"), XDG_RUNTIME_DIR=str(home / "runtime"),
                QT_QPA_PLATFORM="offscreen", KN_CRASH_ENDPOINT="", KN_ANALYTICS_ENDPOINT="",
                LSAN_OPTIONS="suppressions=" + str(ROOT / "tests" / "lsan.supp"))


def knui(home, script):
    path = home / "script.json"
    path.write_text(json.dumps(script))
    result = subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True,
                            env=environment(home), timeout=120)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def lines(path):
    return [json.loads(line) for line in path.read_text().splitlines()] if path.exists() else []


def crash_a_running_kerniva(home):
    crashes = home / "state" / "Kerniva" / "crashes"
    running = subprocess.Popen([str(KERNIVA)], env=environment(home), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        # The crash reporter has started once its record file is there.
        for _ in range(600):
            if list(crashes.glob("*.crash")):
                break
            time.sleep(0.1)
        assert list(crashes.glob("*.crash")), "kerniva did not start its crash reporter"
        # The record file comes first, its signal handlers a moment later.
        time.sleep(1)
        running.send_signal(signal.SIGSEGV)
        assert running.wait(timeout=60) == -signal.SIGSEGV
    finally:
        if running.poll() is None:
            running.kill()


def test_the_next_launch_asks_about_the_crash_and_keeps_the_answer(home):
    crash_a_running_kerniva(home)
    # The crash question comes once the launch has looked for reports; a busy machine takes longer.
    result = knui(home, {"open": "launch", "steps": [{"wait": 1000}, {"type": "It froze", "into": "crashMessage"},
                                                     {"answer": "Send"}, {"wait": 1500}]})
    assert result["alerts"][0] == {
        "title": "Let\u2019s fix that crash!",
        "text": "Help us fix the issue that caused Kerniva to crash, by describing what happened right before.",
        "buttons": ["Send", "Cancel"]}
    events = lines(home / "state" / "Kerniva" / "crashes" / "events.jsonl")
    crash = [event for event in events if event["kind"] == "crash"]
    assert [event["exceptions"] for event in crash] == [[{"type": "SIGSEGV", "value": "Segmentation fault"}]]
    feedback = [event for event in events if event["kind"] == "feedback"]
    assert len(feedback) == 1
    assert (feedback[0]["eventID"], feedback[0]["message"], feedback[0]["email"]) == (crash[0]["id"], "It froze", "")
    signals = lines(home / "state" / "Kerniva" / "analytics" / "signals.jsonl")
    assert [entry["id"] for entry in signals if entry["kind"] == "error" and entry["id"].startswith("Crash")] == \
        ["Crash: SIGSEGV"]

    # The crash is asked about once: the launch after that shows no question.
    again = knui(home, {"open": "launch", "steps": [{"wait": 200}]})
    assert again["alerts"] == []


def test_an_export_that_did_not_finish_is_reported_two_seconds_after_launching(home):
    settings = home / "config" / "Kerniva"
    settings.mkdir(parents=True)
    (settings / "settings.json").write_text(json.dumps({"proofGenInProgress": {"bool": True}}))
    result = knui(home, {"open": "launch", "steps": [{"wait": 2500}]})
    assert "\u26d3\ufe0f\U0001f4a5 proofGenWasInProgress true" in result["console"]
    assert result["settings"]["proofGenInProgress"] is False
    events = lines(home / "state" / "Kerniva" / "crashes" / "events.jsonl")
    reported = [event for event in events if event["kind"] == "error" and event["domain"] == "Kerniva.LaunchIssues"]
    assert len(reported) == 1
    assert (reported[0]["code"], reported[0]["level"]) == (0, "warning")
    assert list(reported[0]["contexts"]["additionalInfo"]) == ["installationID"]
