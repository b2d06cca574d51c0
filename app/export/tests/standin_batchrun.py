"""A stand-in proof engine for the export tests: copied into an engine folder as batchrun.py. It
records the two texts of every call (calls/N.json beside it, with whether each image file the proof
names is a PDF), then answers as plan.json beside it says for that call: "ok" (the default) writes
a one-page PDF named by the proof's file name into the plan's "out" folder; "garbage" answers no
result text; "missing" answers success naming a file it does not write; "failure" answers a
failure result; "pause" marks "waiting", waits for a file "resume", then writes its PDF;
"removeImages" removes the image files the proof names (the grid PDFs among them), then writes its PDF."""
import json
import os
import time

HERE = os.path.dirname(os.path.abspath(__file__))

def _writePDF(path):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    start = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, start)
    with open(path, "wb") as handle:
        handle.write(out)

def generatePDFs(proofJSON, supplementalJSON):
    with open(os.path.join(HERE, "plan.json")) as handle:
        plan = json.load(handle)
    calls = os.path.join(HERE, "calls")
    os.makedirs(calls, exist_ok=True)
    index = len(os.listdir(calls))
    proof = json.loads(proofJSON)
    files = {}
    for section in proof["sections"]:
        path = section.get("design", {}).get("imageFilePath")
        if path:
            files[path] = os.path.isfile(path) and open(path, "rb").read(5) == b"%PDF-"
    with open(os.path.join(calls, "%d.json" % index), "w") as handle:
        json.dump({"proof": proof, "supplemental": json.loads(supplementalJSON), "files": files}, handle)
    kind = plan["calls"][index] if index < len(plan["calls"]) else "ok"
    if kind == "garbage":
        return None
    if kind == "failure":
        return json.dumps({"type": {"failure": {"error": "exportPDF"}}, "didEncodeResult": True,
                           "exportedFilePaths": [], "sectionGenerationErrors": []})
    name = proof["settings"]["exportedFiles"]["fileName"] or "Font Proof"
    path = os.path.join(plan["out"], name + ".pdf")
    if kind == "pause":
        open(os.path.join(HERE, "waiting"), "w").close()
        for _ in range(6000):
            if os.path.exists(os.path.join(HERE, "resume")):
                break
            time.sleep(0.01)
    if kind == "removeImages":
        for image in files:
            if os.path.isfile(image):
                os.remove(image)
    if kind != "missing":
        _writePDF(path)
    return json.dumps({"type": {"success": {}}, "didEncodeResult": True, "exportedFilePaths": [path],
                       "sectionGenerationErrors": []})
