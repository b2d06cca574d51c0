#pragma once
// A knui script: what to open and the steps to play, checked as a whole before anything runs.
#include <QSize>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kn::knui {

// A step's or the script's fault. step is 0 for the script itself.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int step, std::string kind, const std::string& message)
        : std::runtime_error(message), step(step), kind(std::move(kind)) {}
    int step;
    std::string kind;
};

// A widget to act on: an objectName, or a text with an optional role and index.
struct TargetSpec {
    std::string name;
    std::optional<std::string> text;
    std::optional<std::string> role;
    int index = 0;

    // How a message names it: "okButton" or {"text": "OK", "role": "button"}.
    std::string describe() const;
};

struct Step {
    int number = 0;    // from 1
    std::string kind;  // "click", "type", ...
    nlohmann::json body;

    TargetSpec target(const char* key) const;
    std::optional<TargetSpec> optionalTarget(const char* key) const;
    std::string text(const char* key) const;
    std::vector<std::string> texts(const char* key) const;
};

struct Script {
    std::string open;
    std::optional<std::filesystem::path> proof;
    std::vector<std::filesystem::path> files;
    std::optional<QSize> size;
    std::vector<Step> steps;
};

// The step kinds, in the order of the contract.
const std::vector<std::string>& stepKinds();

// Reads and checks a script; throws ScriptError.
Script parseScript(const std::string& text);

}  // namespace kn::knui
