#pragma once
// Property lists in their XML form (the Info.plist of an application or plug-in bundle): dict,
// array, string, integer, real, true, false, date and data. The reader loads no DTD, fetches
// nothing from the network and expands no entities.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

struct PropertyListError : Error {
    explicit PropertyListError(const std::string& message) : Error("PropertyListError", 0, message) {}
};

class PropertyList {
public:
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<std::string, PropertyList>;
    using Date = std::chrono::system_clock::time_point;
    // The bytes of a <data> element, base64-decoded.
    struct Data {
        std::string bytes;
        friend bool operator==(const Data&, const Data&) = default;
    };
    using Value = std::variant<std::string, int64_t, double, bool, Date, Data, Array, Dictionary>;

    PropertyList() : value_(std::string()) {}
    PropertyList(Value value) : value_(std::move(value)) {}

    const Value& value() const { return value_; }
    template <class T>
    const T* as() const { return std::get_if<T>(&value_); }

    // The entry of a dictionary under the key; none for another key or a value that is no
    // dictionary.
    const PropertyList* operator[](const std::string& key) const;
    // The entry under the key when it is text.
    std::optional<std::string> string(const std::string& key) const;

    friend bool operator==(const PropertyList&, const PropertyList&) = default;

private:
    Value value_;
};

namespace property_list {

// Reads the XML form; PropertyListError for anything else or a malformed document.
PropertyList parse(std::string_view xml);
// The property list in the file; none when it cannot be read or parsed.
std::optional<PropertyList> readFile(const std::filesystem::path& path);

}  // namespace property_list

}  // namespace kn
