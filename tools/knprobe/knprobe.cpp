/*
 * Provides what the knprobe commands share: parsing of arguments and numbers, the table of
 * commands, and the output of results as JSON. A command's function builds an Arguments from its
 * raw strings, which rejects unknown options at once, then reads options and positionals from it
 * and hands its result to printJson. reserveStandardOutputForJson has to run before anything that
 * might print by itself; from then on only printJson reaches the original standard output.
 */
#include "tools/knprobe/knprobe.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/native/core/json_text.hpp"

// These explicit instantiations emit the listed members of the ordered JSON type in this
// translation unit, whether or not the code below uses them.
template void nlohmann::ordered_json::json_value::destroy(nlohmann::detail::value_t);
template nlohmann::ordered_json::basic_json(const nlohmann::ordered_json&);
template nlohmann::ordered_json::basic_json(nlohmann::ordered_json::initializer_list_t, bool, nlohmann::detail::value_t);
template void nlohmann::ordered_json::push_back(nlohmann::ordered_json&&);
template std::pair<nlohmann::ordered_json::object_t::iterator, bool> nlohmann::ordered_json::object_t::emplace(
    const nlohmann::ordered_json::object_t::key_type&, nlohmann::ordered_json&&);
template nlohmann::ordered_json& nlohmann::ordered_json::operator=(nlohmann::ordered_json) noexcept;

namespace kn::probe {

namespace {
// A static inside a function is constructed on first use, so commands can be registered from
// static initialisers in other translation units, whose order is not fixed.
std::map<std::string, Command>& registry() {
    static std::map<std::string, Command> instance;
    return instance;
}
}  // namespace

Arguments::Arguments(const std::vector<std::string>& raw, const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flags) {
    bool optionsEnded = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& arg = raw[i];
        // Anything too short for "--x", or without two leading dashes, is positional, so "-5" and
        // "-" need no escape. A bare "--" also enters this branch; it ends the options and is not
        // stored itself.
        if (optionsEnded || arg.size() < 3 || arg.rfind("--", 0) != 0) {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--features=liga=0" gives the value "liga=0".
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        if (valueOptions.count(name)) {
            if (inlineValue) {
                values_[name] = *inlineValue;
            } else if (i + 1 < raw.size()) {
                // The next argument is taken whatever it looks like, which lets "--tracking -5"
                // work.
                values_[name] = raw[++i];
            } else {
                throw ProbeError("option " + name + " needs a value");
            }
            // values_ keeps the last value of a repeated option, while ordered_ keeps them all in
            // order for values().
            ordered_.emplace_back(name, values_[name]);
        } else if (flags.count(name) && !inlineValue) {
            flags_.insert(name);
        } else {
            throw ProbeError("unknown option " + name);
        }
    }
}

// Tells an absent option (nullopt) from one given as "--name=", which yields an empty string.
std::optional<std::string> Arguments::value(const std::string& option) const {
    auto it = values_.find(option);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Arguments::values(const std::string& option) const {
    std::vector<std::string> result;
    for (const auto& [name, value] : ordered_) {
        if (name == option) result.push_back(value);
    }
    return result;
}

std::string Arguments::value(const std::string& option, const std::string& fallback) const {
    return value(option).value_or(fallback);
}

double Arguments::number(const std::string& option, double fallback) const {
    auto text = value(option);
    return text ? parseNumber(*text) : fallback;
}

bool Arguments::flag(const std::string& option) const { return flags_.count(option) > 0; }

// Without a max there is no upper limit; the defaults used by callers that pass no range are in
// the header.
const std::vector<std::string>& Arguments::positional(size_t min, std::optional<size_t> max) const {
    if (positional_.size() < min || (max && positional_.size() > *max)) {
        throw ProbeError("wrong number of arguments");
    }
    return positional_;
}

double parseNumber(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // Underflow to a tiny or zero value is fine; overflow is not a number we can use.
    const bool overflow = errno == ERANGE && std::fabs(value) == HUGE_VAL;
    // The whole text has to be consumed, so "12pt" fails, and isfinite refuses "nan" and "inf",
    // which strtod accepts. 1e-400 sets ERANGE too, but passes because its value is not huge.
    if (text.empty() || end != text.c_str() + text.size() || overflow || !std::isfinite(value)) {
        throw ProbeError("not a number: " + text);
    }
    return value;
}

// The name is copied out first, since the command is moved from in the next statement. A second
// command with the same name replaces the first.
void registerCommand(Command command) {
    std::string name = command.name;
    registry()[name] = std::move(command);
}

const std::map<std::string, Command>& commands() { return registry(); }

namespace {
// Whole numbers are written without a fraction ("72", not "72.0").
void wholeNumbersAsIntegers(Json& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The limit is 2^53, below which a double holds whole numbers exactly, so the cast loses
        // nothing: 72.0 becomes 72 and 72.5 stays. Arrays and objects are handled by recursion.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9007199254740992.0) {
            value = static_cast<int64_t>(number);
        }
    } else if (value.is_structured()) {
        for (Json& element : value) wholeNumbersAsIntegers(element);
    }
}
}  // namespace

namespace {
int jsonOutput = -1;  // the original standard output once it is reserved
}  // namespace

void reserveStandardOutputForJson() {
    if (jsonOutput >= 0) return;  // already reserved (main reserves it for every command)
    // Text still buffered must leave before the descriptors change, or it would end up on standard
    // error.
    std::cout.flush();
    std::fflush(stdout);
    // The duplicate keeps the real output reachable while descriptor 1 is pointed at standard
    // error, so stray prints cannot corrupt the JSON. On failure jsonOutput is -1 and printJson
    // falls back to std::cout.
    jsonOutput = dup(STDOUT_FILENO);
    if (jsonOutput < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) jsonOutput = -1;
}

void printJson(const Json& value) {
    // Works on a copy because the conversion to integers changes values in place.
    Json written = value;
    wholeNumbersAsIntegers(written);
    const std::string text = json_text::dumpReplacingInvalid(written) + '\n';
    if (jsonOutput < 0) {
        std::cout << text << std::flush;
        return;
    }
    std::cout.flush();
    std::fflush(stdout);
    // write may accept only part of the text, so the loop goes on from what was taken: if 6 of 10
    // bytes went out, the next call offers the last 4. A call interrupted by a signal is repeated.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(jsonOutput, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

}  // namespace kn::probe
