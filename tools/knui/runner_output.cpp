/*
 * Writes a script's results: the front window as an image, the session's output as JSON, and the
 * opened proof through its own save function. The first two create missing folders before writing.
 */
#include "tools/knui/runner.hpp"

#include <QDir>
#include <QFileInfo>

#include "platform/native/files/file_io.hpp"

#include "platform/native/core/json_text.hpp"

namespace kn::knui {

namespace {

void writeFile(const Step& step, const std::string& path, const std::string& contents) {
    const QFileInfo info(QString::fromStdString(path));
    QDir().mkpath(info.absolutePath());
    try {
        files::writeFileAtomically(path, contents);
    } catch (const std::exception& error) {
        // Rethrown as a ScriptError so that the message carries the step's number and kind.
        throw ScriptError(step.number, step.kind, "cannot write " + path + ": " + error.what());
    }
}

}  // namespace

void Runner::runScreenshot(const Step& step) {
    QWidget* window = session_.windows().frontWindow();
    if (!window) fail(step, "no window is shown");
    const std::string path = step.text("screenshot");
    const QFileInfo info(QString::fromStdString(path));
    QDir().mkpath(info.absolutePath());
    // The format is fixed, so the file is a PNG whatever its extension.
    if (!window->grab().save(info.absoluteFilePath(), "PNG")) fail(step, "cannot write " + path);
}

void Runner::runDump(const Step& step) { writeFile(step, step.text("dump"), json_text::dump(session_.output(), 2) + "\n"); }

void Runner::runSave(const Step& step) {
    // Saving depends on what was opened, so the function is tested before the call.
    if (!session_.opened().save) fail(step, "\"" + script_.open + "\" has no proof to save");
    session_.opened().save(step.text("save"));
}

}  // namespace kn::knui
