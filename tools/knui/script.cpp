/*
 * Turns the text of a script into a Script, or throws a ScriptError at the first fault, so a
 * caller gets a checked script or none. parseScript checks the top level, then takes each step
 * through three stages: exactly one known kind, no stray or lacking keys by the table in shapes(),
 * and the form of the values in checkStep. The Step accessors read the same JSON body again when a
 * step is played and add no checks of their own, so they rely on those stages having passed.
 */
#include "tools/knui/script.hpp"

#include <QKeySequence>
#include <QString>

#include <map>

#include "platform/native/core/json_text.hpp"

namespace kn::knui {

namespace {

// The keys each step may carry beside its kind, and whether they are required.
struct Shape {
    std::map<std::string, bool> extra;  // key → required
};

// Built on the first call and then shared. A new kind needs its entry here and in stepKinds(), and
// a branch in checkStep() for the form of its value. The names of the extra keys must stay apart
// from the names of the kinds, since parseScript finds a step's kind by looking for keys of this
// table.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> table{
        {"click", {}},
        {"doubleClick", {}},
        {"rightClick", {}},
        {"type", {{{"into", false}}}},
        {"key", {}},
        {"select", {{{"item", true}}}},
        {"check", {{{"on", true}}}},
        {"drop", {{{"on", true}}}},
        {"drag", {{{"to", true}}}},
        {"answer", {}},
        {"chooseFiles", {}},
        {"menu", {}},
        {"wait", {}},
        {"screenshot", {}},
        {"dump", {}},
        {"save", {}},
    };
    return table;
}

// Takes number and kind from the step, so both must be set before a check may fail. It never
// returns, which lets the checks below go on as if their condition held.
[[noreturn]] void fail(const Step& step, const std::string& message) { throw ScriptError(step.number, step.kind, message); }

// Accepts "okButton" or an object such as {"text": "OK", "role": "button", "index": 1}.
// Step::target reads the same members later without looking at their types, so a member added
// there needs its check here.
void checkTarget(const Step& step, const nlohmann::json& value, const std::string& key) {
    if (value.is_string()) {
        if (value.get<std::string>().empty()) fail(step, "\"" + key + "\" is an empty name");
        return;
    }
    if (!value.is_object()) fail(step, "\"" + key + "\" must be an objectName or {\"text\": …}");
    if (!value.contains("text") || !value["text"].is_string()) fail(step, "\"" + key + "\" needs a \"text\"");
    for (const auto& [member, member_value] : value.items()) {
        if (member == "text") continue;
        if (member == "role") {
            if (!member_value.is_string() || member_value.get<std::string>().empty()) fail(step, "\"role\" must be a text");
        } else if (member == "index") {
            // The type is tested before the value is read, since get() throws the JSON library's
            // own exception on a wrong type. A number written as 1.0 is not an integer here and is
            // refused.
            if (!member_value.is_number_integer() || member_value.get<long long>() < 0) {
                fail(step, "\"index\" must be a whole number from 0");
            }
        } else {
            fail(step, "unknown key \"" + member + "\" in the target");
        }
    }
}

// An empty list passes, which "chooseFiles" allows; "drop" refuses it in checkStep.
void checkPaths(const Step& step, const nlohmann::json& value, const std::string& key) {
    if (!value.is_array()) fail(step, "\"" + key + "\" must be a list of paths");
    for (const auto& path : value) {
        if (!path.is_string() || path.get<std::string>().empty()) fail(step, "\"" + key + "\" must be a list of paths");
    }
}

void checkText(const Step& step, const nlohmann::json& value, const std::string& key, bool allowEmpty = false) {
    if (!value.is_string() || (!allowEmpty && value.get<std::string>().empty())) {
        fail(step, "\"" + key + "\" must be a" + std::string(allowEmpty ? "" : " non-empty") + " text");
    }
}

// Expects a step whose kind is known and whose required keys are present.
void checkStep(const Step& step) {
    const auto& body = step.body;
    // On a const JSON object, [] with a missing key is undefined behaviour rather than an
    // insertion, so the presence checks in parseScript must come first. The same holds for "item",
    // "on" and "to" below.
    const auto& value = body[step.kind];
    const std::string& kind = step.kind;
    if (kind == "click" || kind == "doubleClick" || kind == "rightClick" || kind == "select" || kind == "check" ||
        kind == "drag") {
        checkTarget(step, value, kind);
    } else if (kind == "type") {
        // The one text that may be empty.
        checkText(step, value, kind, true);
        if (body.contains("into")) checkTarget(step, body["into"], "into");
    } else if (kind == "key") {
        checkText(step, value, kind);
        // The portable form reads "Ctrl+S" alike in every language of the desktop.
        const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(value.get<std::string>()),
                                                               QKeySequence::PortableText);
        // Emptiness is tested first because sequence[0] needs at least one key. A name Qt cannot
        // read shows up as Key_unknown.
        if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) {
            fail(step, "\"" + value.get<std::string>() + "\" is not a key sequence");
        }
    } else if (kind == "answer" || kind == "menu") {
        checkText(step, value, kind);
    } else if (kind == "screenshot" || kind == "dump" || kind == "save") {
        checkText(step, value, kind);
    } else if (kind == "chooseFiles") {
        checkPaths(step, value, kind);
    } else if (kind == "drop") {
        checkPaths(step, value, kind);
        if (value.empty()) fail(step, "\"drop\" needs at least one path");
    } else if (kind == "wait") {
        if (!value.is_number() || value.get<double>() < 0) fail(step, "\"wait\" must be milliseconds from 0");
    }
    // The JSON type decides the meaning: 2 is the index of an entry, "2" is the text of one.
    if (kind == "select") {
        const auto& item = body["item"];
        if (!item.is_string() && !(item.is_number_integer() && item.get<long long>() >= 0)) {
            fail(step, "\"item\" must be a text or an index from 0");
        }
    }
    // "on" has two meanings: for "check" it is the wanted state, for "drop" the target that
    // receives the files.
    if (kind == "check" && !body["on"].is_boolean()) fail(step, "\"on\" must be true or false");
    if (kind == "drop") checkTarget(step, body["on"], "on");
    if (kind == "drag") checkTarget(step, body["to"], "to");
}

}  // namespace

// A set text marks the second form, so the name is used only without one. Index 0 is left out as
// the default: the text "OK" with index 2 gives the members text and index, with index 0 the text
// alone.
std::string TargetSpec::describe() const {
    if (!text) return name;
    nlohmann::ordered_json form{{"text", *text}};
    if (role) form["role"] = *role;
    if (index) form["index"] = index;
    return json_text::dump(form);
}

// Leaves text unset for a plain name, and that is how describe() and findTarget tell the two forms
// apart. Without an "index" the first match is meant.
TargetSpec Step::target(const char* key) const {
    const auto& value = body.at(key);
    TargetSpec spec;
    if (value.is_string()) {
        spec.name = value.get<std::string>();
        return spec;
    }
    spec.text = value.at("text").get<std::string>();
    if (value.contains("role")) spec.role = value["role"].get<std::string>();
    if (value.contains("index")) spec.index = value["index"].get<int>();
    return spec;
}

std::optional<TargetSpec> Step::optionalTarget(const char* key) const {
    if (!body.contains(key)) return std::nullopt;
    return target(key);
}

std::string Step::text(const char* key) const { return body.at(key).get<std::string>(); }

std::vector<std::string> Step::texts(const char* key) const { return body.at(key).get<std::vector<std::string>>(); }

// Holds the same names as shapes(), whose map sorts them by alphabet and so cannot give this
// order.
const std::vector<std::string>& stepKinds() {
    static const std::vector<std::string> kinds{"click", "doubleClick", "rightClick", "type", "key", "select",
                                                "check", "drop", "drag", "answer", "chooseFiles", "menu",
                                                "wait", "screenshot", "dump", "save"};
    return kinds;
}

// The top level is checked before any step, so a fault there is reported as step 0 even when a
// step is wrong too.
Script parseScript(const std::string& text) {
    nlohmann::json document;
    try {
        document = json_text::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw ScriptError(0, "script", std::string("not JSON: ") + error.what());
    }
    if (!document.is_object()) throw ScriptError(0, "script", "a script is a JSON object");
    Script script;
    for (const auto& [key, value] : document.items()) {
        if (key == "open") {
            if (!value.is_string() || value.get<std::string>().empty()) throw ScriptError(0, "script", "\"open\" must be a window name");
            script.open = value.get<std::string>();
        } else if (key == "proof") {
            if (!value.is_string() || value.get<std::string>().empty()) throw ScriptError(0, "script", "\"proof\" must be a path");
            script.proof = value.get<std::string>();
        } else if (key == "files") {
            if (!value.is_array()) throw ScriptError(0, "script", "\"files\" must be a list of paths");
            for (const auto& path : value) {
                if (!path.is_string()) throw ScriptError(0, "script", "\"files\" must be a list of paths");
                script.files.emplace_back(path.get<std::string>());
            }
        } else if (key == "size") {
            // The conditions build on each other: list, length, integers, then range. Reading as
            // long long keeps a huge number from wrapping before it is compared, and the limit of
            // 16384 makes the later get<int>() exact.
            if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer() ||
                value[0].get<long long>() <= 0 || value[1].get<long long>() <= 0 || value[0].get<long long>() > 16384 ||
                value[1].get<long long>() > 16384) {
                throw ScriptError(0, "script", "\"size\" must be [width, height] in pixels");
            }
            script.size = QSize(value[0].get<int>(), value[1].get<int>());
        } else if (key == "steps") {
            // Only the type is checked here. The steps are read after the loop, once "open" is
            // known to be there.
            if (!value.is_array()) throw ScriptError(0, "script", "\"steps\" must be a list");
        } else {
            throw ScriptError(0, "script", "unknown key \"" + key + "\"");
        }
    }
    // An empty "open" was refused in the loop, so empty here means the key was absent.
    if (script.open.empty()) throw ScriptError(0, "script", "\"open\" is missing");
    if (!document.contains("steps")) return script;
    int number = 0;
    for (const auto& body : document["steps"]) {
        Step step;
        // Number and body are set before the first check, so that each fault names its step.
        step.number = ++number;
        step.body = body;
        if (!body.is_object() || body.empty()) {
            step.kind = "?";
            fail(step, "a step is an object with one step key");
        }
        std::vector<std::string> found;
        for (const auto& [key, value] : body.items()) {
            if (shapes().contains(key)) found.push_back(key);
        }
        if (found.size() != 1) {
            // An unknown step is reported under its first key: {"clik": "ok"} gives the kind
            // "clik". With several kinds the first by alphabet is named, since the JSON object
            // keeps its keys sorted: "click" for a step with "menu" and "click".
            step.kind = found.empty() ? body.begin().key() : found[0];
            fail(step, found.empty() ? "unknown step" : "a step has exactly one step key");
        }
        step.kind = found[0];
        const auto& shape = shapes().at(step.kind);
        // An extra key counts only for its own kind: "into" passes beside "type" and is refused
        // beside "click".
        for (const auto& [key, value] : body.items()) {
            if (key != step.kind && !shape.extra.contains(key)) fail(step, "unknown key \"" + key + "\"");
        }
        for (const auto& [key, required] : shape.extra) {
            if (required && !body.contains(key)) fail(step, "\"" + key + "\" is missing");
        }
        // Must follow the two loops above, because checkStep reads the required keys without
        // asking whether they exist.
        checkStep(step);
        script.steps.push_back(std::move(step));
    }
    return script;
}

}  // namespace kn::knui
