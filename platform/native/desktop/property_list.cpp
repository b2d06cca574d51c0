/*
 * Turns an XML property list into a tree of PropertyList values. parse lets libxml2 build the
 * document, checks that <plist> holds a single value and hands it to valueOf, which recurses
 * through arrays and dictionaries and leaves scalars to the small converters. A problem in a
 * converter is thrown as PropertyListError and ends the whole parse, so no partial tree comes out;
 * readFile turns such failures into none.
 */
#include "platform/native/desktop/property_list.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include <glib.h>

#include "platform/native/files/file_io.hpp"
#include "platform/native/xml/xml_library.hpp"

namespace kn {

// The pointer leads into this value's own dictionary, so it is valid only while this PropertyList
// lives unchanged.
const PropertyList* PropertyList::operator[](const std::string& key) const {
    const auto* dictionary = as<Dictionary>();
    if (!dictionary) return nullptr;
    auto found = dictionary->find(key);
    return found == dictionary->end() ? nullptr : &found->second;
}

// An entry of another type counts as absent: an <integer> under the key gives none and is not
// converted to text.
std::optional<std::string> PropertyList::string(const std::string& key) const {
    const PropertyList* entry = (*this)[key];
    if (!entry || !entry->as<std::string>()) return std::nullopt;
    return *entry->as<std::string>();
}

namespace property_list {

namespace {

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The view points into the node, so it must not outlive the document.
std::string_view nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// Joins text and CDATA pieces in order, and comments add nothing: "a<!-- x -->b" gives "ab". A
// nested element is an error, which keeps a scalar from swallowing structure.
std::string textOf(const xmlNode* node) {
    std::string text;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) text += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE) {
            throw PropertyListError("Unexpected element <" + std::string(nameOf(child)) + "> inside <" +
                                    std::string(nameOf(node)) + ">");
        }
    }
    return text;
}

// For " 42\n" the first kept position is 1 and the last is 2, so the length is 2 - 1 + 1 = 2 and
// the result "42". Blank text is handled before that, because it has no such positions.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Blank text between elements is just indentation and is ignored; other text there is an error.
std::vector<const xmlNode*> elementChildren(const xmlNode* node) {
    std::vector<const xmlNode*> elements;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) elements.push_back(child);
        else if (child->type == XML_TEXT_NODE && child->content && !trimmed(reinterpret_cast<const char*>(child->content)).empty())
            throw PropertyListError("Unexpected text inside <" + std::string(nameOf(node)) + ">");
    }
    return elements;
}

int64_t integerOf(const std::string& text) {
    const std::string value = trimmed(text);
    if (value.empty()) throw PropertyListError("Empty <integer>");
    // strtoll signals overflow through errno and does not clear it, so an old ERANGE would reject
    // a good number. The end pointer catches trailing characters: "12a" stops at the "a". Base 10
    // also turns down "0x10", which stops at the "x".
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') throw PropertyListError("Bad <integer> " + value);
    return number;
}

double realOf(const std::string& text) {
    const std::string value = trimmed(text);
    if (value.empty()) throw PropertyListError("Empty <real>");
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // The whole text must be used up, so "1.5x" is rejected instead of being read as 1.5.
    if (*end != '\0') throw PropertyListError("Bad <real> " + value);
    return number;
}

// "2024-01-02T03:04:05Z", in UTC.
PropertyList::Date dateOf(const std::string& text) {
    const std::string value = trimmed(text);
    std::tm parts{};
    char zone = 0;
    int consumed = 0;
    // Seven fields must convert, as %n is not counted. The example above has 20 characters, so
    // consumed must be 20; text after the "Z" makes the sizes differ and is rejected.
    if (std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone, &consumed) != 7 ||
        zone != 'Z' || static_cast<size_t>(consumed) != value.size())
        throw PropertyListError("Bad <date> " + value);
    // tm counts years from 1900 and months from 0, so 2024-01 becomes 124 and 0. timegm then reads
    // the fields as UTC, whatever the local time zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(timegm(&parts));
}

PropertyList::Data dataOf(const std::string& text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    // GLib's decoder skips characters it does not know, so bad input has to be caught before
    // decoding. Line breaks and indentation are legal in <data> and have been taken out above.
    for (char c : compact) {
        if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') throw PropertyListError("Bad <data>");
    }
    gsize length = 0;
    guchar* bytes = g_base64_decode(compact.c_str(), &length);
    // The explicit length keeps zero bytes, at which a plain C string would end.
    PropertyList::Data data{std::string(reinterpret_cast<const char*>(bytes), length)};
    g_free(bytes);
    return data;
}

// Strings are kept exactly as written, including surrounding blanks, whereas numbers and dates are
// trimmed by their converters. An unknown element name is an error.
PropertyList valueOf(const xmlNode* node) {
    const std::string_view name = nameOf(node);
    if (name == "string") return PropertyList(textOf(node));
    if (name == "integer") return PropertyList(integerOf(textOf(node)));
    if (name == "real") return PropertyList(realOf(textOf(node)));
    if (name == "true" || name == "false") {
        if (!elementChildren(node).empty() || !trimmed(textOf(node)).empty())
            throw PropertyListError("<" + std::string(name) + "> is not empty");
        return PropertyList(name == "true");
    }
    if (name == "date") return PropertyList(dateOf(textOf(node)));
    if (name == "data") return PropertyList(dataOf(textOf(node)));
    if (name == "array") {
        PropertyList::Array array;
        for (const xmlNode* child : elementChildren(node)) array.push_back(valueOf(child));
        return PropertyList(std::move(array));
    }
    if (name == "dict") {
        PropertyList::Dictionary dictionary;
        const auto children = elementChildren(node);
        // Keys sit at even positions, each with its value right after it. With key, string, key
        // there are 3 children: at 2 the next position equals the size, so the last key has no
        // value and the parse fails.
        for (size_t at = 0; at < children.size(); at += 2) {
            if (nameOf(children[at]) != "key") throw PropertyListError("<dict> entry without <key>");
            if (at + 1 == children.size()) throw PropertyListError("<key> without a value");
            // A repeated key still has its value parsed, so a malformed duplicate fails the
            // document although its value would be dropped.
            std::string key = textOf(children[at]);
            // The first entry of a key wins, as the system's reader keeps it.
            dictionary.emplace(std::move(key), valueOf(children[at + 1]));
        }
        return PropertyList(std::move(dictionary));
    }
    throw PropertyListError("Unknown element <" + std::string(name) + ">");
}

}  // namespace

// The returned tree holds copies, so the XML document can be freed on return.
PropertyList parse(std::string_view xml) {
    // The reader takes the size as an int, so a larger one must be turned away before the cast
    // below.
    if (xml.size() > static_cast<size_t>(std::numeric_limits<int>::max())) throw PropertyListError("Too large");
    const xml::Library* library = xml::library();
    if (library == nullptr) throw PropertyListError("The XML library cannot be loaded");
    // No network, no DTD loading, no entity substitution; libxml2's default depth limit applies.
    Document document(library->readMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                      library->freeDoc);
    if (!document) throw PropertyListError("Not a well-formed XML document");
    const xmlNode* root = library->docGetRootElement(document.get());
    if (!root || nameOf(root) != "plist") throw PropertyListError("No <plist> element");
    const auto children = elementChildren(root);
    if (children.size() != 1) throw PropertyListError("<plist> must hold one value");
    return valueOf(children[0]);
}

// Drops the reason for a failure; code that has to report it should call parse. The number passed
// with the path is 16 * 2^20 = 16,777,216.
std::optional<PropertyList> readFile(const std::filesystem::path& path) {
    try {
        // Bundles come from anywhere: a pipe or a device in their place is never read.
        return parse(files::readRegularFile(path, uint64_t(16) << 20));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace property_list

}  // namespace kn
