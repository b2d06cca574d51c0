"""The updater driven by knui: the version label comes up with its notice when the feed names a newer
version, an offline click only explains, "Check for Updates…" is disabled while a slow loopback feed
answers and shows what it found, a stopped server or an oversized feed is "Update Error!", and
without a feed address nothing is read."""
import http.server
import json
import subprocess
import threading
import time

import pytest

from conftest import BUILD, knuiEnvironment

KNUI = BUILD / "bin" / "knui"
FIXTURE = BUILD / "fixtures" / "proofs" / "v5.0.0.knproof"


def launchWithAProof(home, steps):
    """A launch with one proof window open, whose menu bar holds the application's commands."""
    if not FIXTURE.exists():
        pytest.skip("the fixture proofs are not built")
    proof = home / "Proof.knproof"
    proof.write_bytes(FIXTURE.read_bytes())
    return {"open": "launch", "files": [str(proof)], "steps": steps}


@pytest.fixture
def home(tmp_path):
    if not KNUI.exists():
        pytest.skip("knui is not built")
    for name in ("home", "config", "data", "runtime", "state"):
        (tmp_path / name).mkdir()
    (tmp_path / "runtime").chmod(0o700)
    return tmp_path


def configure(home, feed_url):
    settings = home / "config" / "Kerniva"
    settings.mkdir(exist_ok=True)
    (settings / "settings.json").write_text(json.dumps({"updateFeedURL": {"string": feed_url}}))


def run(home, script, status=None):
    path = home / "script.json"
    path.write_text(json.dumps(script))
    environment = dict(knuiEnvironment(home), XDG_RUNTIME_DIR=str(home / "runtime"),
                       XDG_STATE_HOME=str(home / "state"), KN_ANALYTICS_ENDPOINT="", KN_CRASH_ENDPOINT="")
    if status:
        (home / "network").write_text(status)
        environment["KN_NETWORK_STATUS_FILE"] = str(home / "network")
    result = subprocess.run([str(KNUI), "run", str(path)], capture_output=True, text=True, env=environment,
                            timeout=120)
    assert result.returncode == 0, result.stderr
    document = json.loads(result.stdout)
    assert document["errors"] == []
    return document


def widget(document, name):
    for window in document["windows"]:
        for entry in window["widgets"]:
            if entry["name"] == name:
                return entry
    return None


def signals(home):
    path = home / "state" / "Kerniva" / "analytics" / "signals.jsonl"
    return [json.loads(line) for line in path.read_text().splitlines()] if path.exists() else []


FEED = {"items": [{"buildVersion": "9", "version": "9.0", "title": "Kerniva 9",
                   "downloadURL": "https://example.org/kerniva-9"}]}


def test_the_notice_comes_up_and_an_offline_click_only_explains(home):
    (home / "feed.json").write_text(json.dumps(FEED))
    configure(home, (home / "feed.json").as_uri())
    document = run(home, {"open": "versionLabel", "steps": [{"wait": 500}]})
    assert widget(document, "versionText")["text"] == "Version 0.1.0 (1)"
    notice = widget(document, "updateNotice")
    assert (notice["text"], notice["enabled"]) == ("Update Available!", True)
    # The label kept its height: the notice hangs below it.
    label = widget(document, "versionLabel")
    assert notice["geometry"][1] == label["geometry"][1] + label["geometry"][3] + 5

    document = run(home, {"open": "versionLabel", "steps": [{"wait": 500}, {"click": "updateNotice"}]},
                   status="offline")
    assert document["alerts"] == [{"title": "Currently Offline", "text": "To update to the new version of Kerniva, "
                                   "check your internet connection then click the Update button again.",
                                   "buttons": ["OK"]}]
    assert signals(home) == []


def test_an_online_click_checks_and_offers_the_download(home):
    (home / "feed.json").write_text(json.dumps(FEED))
    configure(home, (home / "feed.json").as_uri())
    document = run(home, {"open": "versionLabel:reserve", "steps": [
        {"wait": 500}, {"click": "updateNotice"}, {"wait": 500}, {"answer": "Download…"}]}, status="online")
    assert document["alerts"] == [{"title": "A new version of Kerniva is available!", "text": "9.0 (9)\nKerniva 9",
                                   "buttons": ["Download…", "Remind Me Later"]}]
    assert document["desktop"] == [{"openURL": "https://example.org/kerniva-9"}]
    [signal] = signals(home)
    assert signal["name"] == "Clicked App Update Notice"
    assert (signal["parameters"]["currentVersion"], signal["parameters"]["updateVersion"]) == ("1", "9")
    # Room was kept: the label holds the notice.
    label, notice = widget(document, "versionLabel"), widget(document, "updateNotice")
    assert label["geometry"][3] >= notice["geometry"][3]


class SlowFeed(http.server.BaseHTTPRequestHandler):
    body = json.dumps(FEED).encode()
    delay = 1.5

    def do_GET(self):
        time.sleep(self.delay)
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(self.body)))
        self.end_headers()
        self.wfile.write(self.body)

    def log_message(self, *arguments):
        pass


@pytest.fixture
def server():
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SlowFeed)
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    yield httpd
    httpd.shutdown()
    httpd.server_close()


def check_for_updates(home, wait):
    during = home / "during.json"
    document = run(home, launchWithAProof(home, [
        {"wait": 200}, {"dump": str(home / "before.json")}, {"menu": "Help/Check for Updates…"},
        {"dump": str(during)}, {"wait": wait}]))
    menu = lambda doc: next(m for m in doc["menus"] if m["path"] == "Help/Check for Updates…")
    return (menu(json.loads((home / "before.json").read_text())), menu(json.loads(during.read_text())),
            menu(document), document)


def test_check_for_updates_is_disabled_while_a_slow_feed_answers(home, server):
    configure(home, f"http://127.0.0.1:{server.server_address[1]}/feed.json")
    before, during, after, document = check_for_updates(home, 4500)
    assert (before["enabled"], during["enabled"], after["enabled"]) == (True, False, True)
    assert [alert["title"] for alert in document["alerts"]] == ["A new version of Kerniva is available!"]


def test_a_stopped_server_or_an_oversized_feed_is_an_update_error(home, server):
    port = server.server_address[1]
    server.shutdown()
    server.server_close()
    configure(home, f"http://127.0.0.1:{port}/feed.json")
    before, during, after, document = check_for_updates(home, 1000)
    assert after["enabled"] and before["enabled"]
    assert document["alerts"] == [{"title": "Update Error!", "text": "An error occurred in retrieving update "
                                   "information. Please try again later.", "buttons": ["OK"]}]

    class Oversized(SlowFeed):
        body = b" " * (1024 * 1024 + 1) + json.dumps(FEED).encode()
        delay = 0

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Oversized)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    try:
        configure(home, f"http://127.0.0.1:{httpd.server_address[1]}/feed.json")
        _, _, after, document = check_for_updates(home, 1500)
    finally:
        httpd.shutdown()
        httpd.server_close()
    assert after["enabled"]
    assert [alert["title"] for alert in document["alerts"]] == ["Update Error!"]


def test_without_a_feed_address_there_is_no_check(home):
    document = run(home, launchWithAProof(home, [{"wait": 300}]))
    check = next(m for m in document["menus"] if m["path"] == "Help/Check for Updates…")
    assert check["enabled"] is False
    document = run(home, {"open": "versionLabel", "steps": [{"wait": 300}]})
    assert widget(document, "updateNotice") is None
    assert "lastUpdateCheck" not in document["settings"]
