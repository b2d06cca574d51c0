#pragma once
// The knprobe command registry. Every command prints one JSON document on standard output and
// returns 0, or throws ProbeError (one line on standard error, exit 1) for bad input.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The members of the JSON value that every command's output uses, compiled once in knprobe.cpp
// rather than in every unit that builds a document.
extern template void nlohmann::ordered_json::json_value::destroy(nlohmann::detail::value_t);
extern template nlohmann::ordered_json::basic_json(const nlohmann::ordered_json&);
extern template nlohmann::ordered_json::basic_json(nlohmann::ordered_json::initializer_list_t, bool,
                                                   nlohmann::detail::value_t);
extern template void nlohmann::ordered_json::push_back(nlohmann::ordered_json&&);
extern template std::pair<nlohmann::ordered_json::object_t::iterator, bool> nlohmann::ordered_json::object_t::emplace(
    const nlohmann::ordered_json::object_t::key_type&, nlohmann::ordered_json&&);
extern template nlohmann::ordered_json& nlohmann::ordered_json::operator=(nlohmann::ordered_json) noexcept;

namespace kn::probe {

using Json = nlohmann::ordered_json;

// Bad input: the message is printed as "knprobe: <message>" and knprobe exits 1.
struct ProbeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments after the command name, split into options and positional arguments.
class Arguments {
public:
    // valueOptions take the next argument ("--size 12" or "--size=12"); flags take none.
    Arguments(const std::vector<std::string>& raw, const std::set<std::string>& valueOptions,
              const std::set<std::string>& flags = {});

    // The last value given to the option.
    std::optional<std::string> value(const std::string& option) const;
    // Every value given to the option, in order ("--add A --add B").
    std::vector<std::string> values(const std::string& option) const;
    // Every value option with its value, in the order given.
    const std::vector<std::pair<std::string, std::string>>& orderedValues() const { return ordered_; }
    std::string value(const std::string& option, const std::string& fallback) const;
    double number(const std::string& option, double fallback) const;
    bool flag(const std::string& option) const;
    const std::vector<std::string>& positional() const { return positional_; }
    // The positional arguments, which must number at least min (and at most max when given).
    const std::vector<std::string>& positional(size_t min, std::optional<size_t> max = std::nullopt) const;

private:
    std::map<std::string, std::string> values_;
    std::vector<std::pair<std::string, std::string>> ordered_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

// Parses a whole text as a number; ProbeError when it is not one.
double parseNumber(const std::string& text);

struct Command {
    std::string name;
    std::string usage;    // e.g. "numbers [--locale L] TEXT"
    std::string summary;  // one line
    std::function<int(const std::vector<std::string>& args)> run;
};

void registerCommand(Command command);
const std::map<std::string, Command>& commands();

// Registers a command at start-up: `static kn::probe::Registrar r{{"name", ...}};`
struct Registrar {
    explicit Registrar(Command command) { registerCommand(std::move(command)); }
};

// Prints one JSON document: UTF-8 (invalid bytes replaced), "/" unescaped, whole numbers without a
// fraction, a final line feed.
void printJson(const Json& value);

// Keeps standard output for the command's JSON document: from now on whatever else the process
// writes to standard output (warnings of the libraries, console lines) goes to standard error, and
// printJson writes to the original standard output.
void reserveStandardOutputForJson();

}  // namespace kn::probe
