// The windows the driver opens from this library: "coreControls" (the core controls over the
// script's proof, as a proof window holds them, in a host with a switch for the dark appearance),
// "failedFontExport" (the failed font export alert of a message file) and "compilationIndicator"
// (one indicator for each state of a file, in order).
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include "app/coding/json.hpp"
#include "app/coding/json_coder.hpp"
#include "app/export/ui/compilation_indicator_view.hpp"
#include "app/export/ui/core_controls.hpp"
#include "app/export/ui/failed_font_export_alert.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/knui_stored_document.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

// The host gets no parent, so it is a top-level window; creating it shows nothing yet.
QWidget* exportHostWindow(const QString& name, const QString& title) {
    auto* host = new QWidget;
    host->setObjectName(name);
    host->setWindowTitle(title);
    return host;
}

// Reads the first file only; the window name serves just for the error text. A missing or
// unreadable file ends in a runtime_error, so the registrars call this before they create a host
// and leave no half-built window behind.
Json readScriptFile(const std::vector<std::filesystem::path>& files, const char* window) {
    if (files.empty()) throw std::runtime_error(std::string(window) + " needs a file");
    std::ifstream stream(files.front(), std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read " + files.front().string());
    std::ostringstream text;
    text << stream.rdbuf();
    return parseJSON(text.str());
}

// Gives none for a value that is not an object, a missing key or a value of another type, so
// {"title": 5} reads like {}, while {"title": ""} gives a present, empty string.
std::optional<std::string> optionalText(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return std::nullopt;
    return object[key].get<std::string>();
}

// The queue comes first because the alert's presenter works through it. An existing queue is kept,
// so opening several windows does not replace it.
void prepareExportHost() {
    if (!hasMainQueue()) ui::QtMainQueue::install();
    failed_font_export_alert::install();
}

const knui::WindowRegistrar coreControlsRegistrar{"coreControls", [](const knui::OpenRequest& request) {
    prepareExportHost();
    Proof proof = request.proof ? proof_document::read(*request.proof) : Proof();
    QWidget* host = exportHostWindow(QStringLiteral("coreControlsHost"), QStringLiteral("Core Controls"));
    auto* hosted = new ui::StoredValue<Proof>(std::move(proof), host);
    // The controls edit the proof through this binding, and outputStoredDocument below gets the
    // same hosted value, so both work on one proof.
    ui::Binding<Proof> binding = hosted->binding();
    // Copied out of the request because the controls keep a callback that returns it, and the
    // request need not outlive this call.
    const std::optional<url::Url> document = request.proof;
    auto* controls = new CoreControls(binding, CurrentProofGenJob::shared(), [document] { return document; }, nullptr, host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(controls);
    knui::OpenedWindow opened = ui::showDriverHost(host, layout, request, QSize(340, 220));
    knui::outputStoredDocument(opened, hosted, proof_document::transferData, proof_document::write);
    opened.desktop = [] { return ui::handedToDesktop(); };
    return opened;
}};

const knui::WindowRegistrar failedFontExportRegistrar{"failedFontExport", [](const knui::OpenRequest& request) {
    prepareExportHost();
    const Json json = readScriptFile(request.files, "failedFontExport");
    FailedFontExportMessage message;
    message.title = optionalText(json, "title").value_or(std::string());
    message.subtitle = optionalText(json, "subtitle");
    // An entry that is not an object still adds a detail, with its three texts absent, so
    // [{"title": "Bold"}, 5] gives two details.
    if (json.contains("details") && json["details"].is_array()) {
        for (const auto& entry : json["details"]) {
            FailedFontExportMessage::Detail detail;
            detail.title = optionalText(entry, "title");
            detail.subtitle = optionalText(entry, "subtitle");
            detail.report = optionalText(entry, "report");
            message.details.push_back(std::move(detail));
        }
    }
    QWidget* host = exportHostWindow(QStringLiteral("failedFontExportHost"), QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(host);
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(host, layout);
    host->resize(request.size.value_or(QSize(480, 360)));
    host->show();
    // The zero timer lets this function return the window first; the alert opens once the event
    // loop runs. The message is captured by copy because the local one is gone by then, and host
    // as the context drops the call if the window is destroyed before.
    QTimer::singleShot(0, host, [host, message] { failed_font_export_alert::open(message, host, {}); });
    knui::OpenedWindow opened;
    opened.window = host;
    return opened;
}};

const knui::WindowRegistrar compilationIndicatorRegistrar{"compilationIndicator", [](const knui::OpenRequest& request) {
    prepareExportHost();
    const Json states = readScriptFile(request.files, "compilationIndicator");
    if (!states.is_array()) throw std::runtime_error("compilationIndicator needs a list of states");
    QWidget* host = exportHostWindow(QStringLiteral("compilationIndicatorHost"), QStringLiteral("Compilation Indicators"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(16, 16, 16, 16);
    int index = 0;
    for (const auto& state : states) {
        // Stays empty for an entry that is not an object, such as null, whereas an object without
        // keys gives an availability with isCompiling false. Either way the entry gets a row:
        // [null, {"isCompiling": true}] shows Font Style 1 without availability and Font Style 2
        // compiling.
        std::optional<FontProjectStyleBinaryAvailability> availability;
        if (state.is_object()) {
            FontProjectStyleBinaryAvailability value;
            // The type is tested before the value is taken, so a 1 or a text counts as not
            // compiling.
            value.isCompiling = state.contains("isCompiling") && state["isCompiling"].is_boolean() && state["isCompiling"].get<bool>();
            if (auto binary = optionalText(state, "binaryURL")) value.binaryURL = url::Url(*binary);
            value.lastError = optionalText(state, "lastError");
            availability = value;
        }
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(QStringLiteral("Font Style %1").arg(++index), host);
        row->addWidget(name);
        row->addWidget(new FontCompilationIndicator(availability, host));
        row->addStretch(1);
        layout->addLayout(row);
    }
    layout->addStretch(1);
    ui::addDarkAppearanceSwitch(host, layout);
    host->resize(request.size.value_or(QSize(260, 200)));
    host->show();
    knui::OpenedWindow opened;
    opened.window = host;
    return opened;
}};

}  // namespace

}  // namespace kn
