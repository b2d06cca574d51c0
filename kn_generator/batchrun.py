"""The headless entry of the proof engine: the application calls `generatePDFs` with the proof and its
supplemental data as two JSON texts and always gets one result JSON text back.

Loaded as `kn_generator.batchrun` it finds the engine beside it in its package; loaded by its own
name from the engine folder (the application's way), it finds the package `quillet` on the module
path."""
import io

try:
    from .quillet import quillet

    print("Zuzuraz engine relative imported")
except BaseException:
    try:
        from quillet import quillet

        print("Zuzuraz engine standard imported")
    except BaseException:
        print("Zuzuraz engine standard import also failed")


def _sweepLeftovers():
    """Clears what killed exports left in the temporary folder, once, when the engine starts."""
    try:
        for name in quillet.leftovers.sweepStaleTemporaryFiles():
            print("Removed '%s', left over from an export that never finished." % (name,))
    except BaseException:
        pass


_sweepLeftovers()

def _errorReport():
    """The formatted report of the error being handled (the traceback module is imported only then)."""
    import traceback

    return traceback.format_exc()


_OTHER_GENERATE_ERROR_RESULT = (
    '{ "type" : { "failure" : { "error" : "otherGenerateError" } }, "didEncodeResult" : false, '
    '"exportedFilePaths" : [], "sectionGenerationErrors" : [] }'
)


def testHello():
    print("Hello from Headless Quillet")


def testPDF():
    print("Test PDF...")
    try:
        import drawBot

        drawBot.newDrawing()
        drawBot.newPage(400, 200)
        drawBot.text("Test PDF", (200, 100), align="center")
        drawBot.saveImage("~/Desktop/testPDF.pdf")
        drawBot.endDrawing()
    except BaseException:
        print(_errorReport())


def generatePDFs(proofJSON, supplementalJSON):
    """The result JSON of generating the proof's PDFs; never raises what the generation raises."""
    try:
        return quillet.generateProofWithoutUI(proofJSON, supplementalJSON)
    except BaseException:
        print("Some other generation error:")
        try:
            print(_errorReport())
        except BaseException:
            print("Cannot print traceback. Might be an ascii error.")
        return _OTHER_GENERATE_ERROR_RESULT


def testHeadlessProofGen(filepath, supplementalPath=None):
    """Generates the proof of a proof JSON file, with a supplemental JSON file when one is given."""
    print("running testHeadlessProofGen...")
    try:
        with io.open(filepath, "r", encoding="utf-8") as handle:
            proofJSON = handle.read()
        supplementalJSON = "{}"
        if supplementalPath:
            with io.open(supplementalPath, "r", encoding="utf-8") as handle:
                supplementalJSON = handle.read()
    except BaseException:
        print("Error while opening the file:")
        print(_errorReport())
        return None
    quillet.generateProofWithoutUI(proofJSON, supplementalJSON)
    return None
