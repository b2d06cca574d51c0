/*
 * Collects what happens while a script plays and builds the output document from it. The
 * constructor hooks into alerts, console, user defaults and Qt messages, and each hook appends to
 * a member of the session; the destructor takes the hooks out again, since they point to the
 * session. recordMutex guards the console lines, settings and errors. output() can be called at
 * any moment: it describes the windows and menus as they are then and adds what was recorded so
 * far.
 */
#include "tools/knui/session.hpp"

#include <QApplication>
#include <QClipboard>
#include <QMetaObject>
#include <QThread>

#include <mutex>

#include "app/foundation/console.hpp"
#include "app/runtime/alerts.hpp"

namespace kn::knui {

namespace {

// A Qt message handler is a plain function and cannot capture the session, so it finds it here. A
// second Session would take this place over, so one should live at a time.
Session* current = nullptr;
// Not recursive: code that holds it must not call recordError() or anything that may raise a Qt
// warning, because handleMessage ends in recordError() too.
std::mutex recordMutex;

// No value becomes null. Binary data becomes an object with lower-case hex, which tells it from a
// text: the bytes 0x3f 0x0a give {"data": "3f0a"}.
nlohmann::ordered_json defaultsJson(const std::optional<DefaultsValue>& value) {
    if (!value) return nullptr;
    return std::visit(
        [](const auto& each) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<T, Blob>) {
                static constexpr char digits[] = "0123456789abcdef";
                std::string hex;
                for (uint8_t byte : each.bytes) {
                    hex += digits[byte >> 4];
                    hex += digits[byte & 15];
                }
                return nlohmann::ordered_json{{"data", hex}};
            } else if constexpr (std::is_same_v<T, nlohmann::json>) {
                return nlohmann::ordered_json(each);  // the same values, the keys in their sorted order
            } else {
                return each;
            }
        },
        *value);
}

void handleMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // What the offscreen platform cannot do (raise a window, size hints) is no fault of a window.
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    // Recorded before the fatal case below, which ends the process and so needs stderr to tell its
    // reason.
    if (current) current->recordError(message.toStdString());
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "knui: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

}  // namespace

Session::Session() {
    current = this;
    qInstallMessageHandler(handleMessage);
    ui::Alerts::install();
    // alerts_ keeps a description of each alert for the output, while pending_ keeps the alert
    // itself until it is answered.
    ui::Alerts::setHook([this](const std::shared_ptr<ui::PendingAlert>& alert) {
        nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
        for (const auto& title : alert->buttons()) buttons.push_back(title);
        alerts_.push_back({{"title", alert->alert().message}, {"text", alert->alert().informativeText}, {"buttons", buttons}});
        pending_.push_back(alert);
    });
    // One entry a line: a print of several lines is several entries.
    console::setLineSink([this](std::string_view text) {
        std::lock_guard lock(recordMutex);
        size_t start = 0;
        while (true) {
            const size_t end = text.find('\n', start);
            console_.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    });
    defaultsObservation_ = UserDefaults::standard().observeAll(
        [this](const std::string& key, const std::optional<DefaultsValue>& value) {
            std::lock_guard lock(recordMutex);
            // A later write to the same key replaces the earlier one, so the output shows the last
            // value.
            settings_[key] = defaultsJson(value);
        });
}

// The hooks go before the members they write to are destroyed, and current is cleared once no
// message can arrive through the handler.
Session::~Session() {
    defaultsObservation_.reset();
    console::setLineSink(nullptr);
    ui::Alerts::setHook(nullptr);
    qInstallMessageHandler(nullptr);
    current = nullptr;
}

// Answered alerts are dropped from the front only; one answered out of turn stays until those
// before it are gone. Returns null when none waits.
std::shared_ptr<ui::PendingAlert> Session::pendingAlert() {
    while (!pending_.empty() && pending_.front()->isAnswered()) pending_.pop_front();
    return pending_.empty() ? nullptr : pending_.front();
}

void Session::recordError(const std::string& line) {
    std::lock_guard lock(recordMutex);
    errors_.push_back(line);
}

nlohmann::ordered_json Session::output() {
    nlohmann::ordered_json document;
    document["windows"] = describeWindows(windows_);
    document["alerts"] = alerts_;
    // What the opened window supplies, or the fallback when it supplies nothing or fails.
    auto supplied = [this](const char* key, const auto& supplier, nlohmann::ordered_json fallback) {
        if (!supplier) return fallback;
        try {
            return nlohmann::ordered_json(supplier());
        } catch (const std::exception& error) {
            recordError(std::string(key) + ": " + error.what());
            return fallback;
        }
    };
    document["proof"] = supplied("proof", opened_.proof, nullptr);
    {
        // Held for this copy alone, since describeMenus() and the suppliers below may lead to
        // recordError().
        std::lock_guard lock(recordMutex);
        document["settings"] = settings_;
    }
    document["menus"] = describeMenus(windows_);
    document["desktop"] = supplied("desktop", opened_.desktop, nlohmann::ordered_json::array());
    if (const QString text = QApplication::clipboard()->text(); !text.isEmpty()) document["clipboard"] = text.toStdString();
    // Errors are copied last, so those raised while this document was built are in it.
    std::lock_guard lock(recordMutex);
    document["console"] = console_;
    document["errors"] = errors_;
    return document;
}

}  // namespace kn::knui
