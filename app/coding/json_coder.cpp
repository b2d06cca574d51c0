#include "app/coding/json_coder.hpp"

#include "app/coding/json.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/coding/utf8_sequence.hpp"
#include "platform/native/core/json_text.hpp"

namespace kn {

namespace {

// Numbers beyond the range of a double stop the JSON reader. So that such a number fails only the
// value that holds it, each one is replaced by a marked string that the decoder reports as a
// number that does not fit.
std::string markOverflowingNumbers(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            result.append(text.substr(i, end - i));
            i = end;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i + 1;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-')) {
                ++end;
            }
            std::string token(text.substr(i, end - i));
            double value = std::strtod(token.c_str(), nullptr);
            if (std::isinf(value)) {
                // The marker begins with NUL, which JSON text writes escaped.
                result += "\"\\u0000" + std::string(coding_detail::overflowMarker.substr(1)) + token + "\"";
            } else {
                result += token;
            }
            i = end;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

}  // namespace

namespace {

// The integer a number's text spells exactly, in plain decimal digits with a leading "-" when
// negative; none when the text spells no whole number.
std::optional<std::string> exactInteger(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::string digits;
    long long exponent = 0;
    size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, --exponent) digits += text[i];
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const long long written = std::strtoll(std::string(text.substr(i + 1)).c_str(), nullptr, 10);
        exponent += std::clamp(written, -100000LL, 100000LL);
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return "0";
    while (exponent < 0 && digits.back() == '0') digits.pop_back(), ++exponent;
    if (exponent < 0 || exponent > 400) return std::nullopt;
    digits.append(static_cast<size_t>(exponent), '0');
    return (negative ? "-" : "") + digits;
}

// Whether a number's nearest double is a whole number within the 64-bit integers that its text
// does not spell exactly: read as an integer, it would silently become another number.
bool wholeButInexact(double value, std::string_view text) {
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 18446744073709551616.0) return false;
    const std::string exact = value < 0 ? (value <= -9223372036854775808.0 ? "-9223372036854775808"
                                                                          : std::to_string(static_cast<int64_t>(value)))
                                        : std::to_string(static_cast<uint64_t>(value));
    const auto written = exactInteger(text);
    return !written || (*written != exact && !(exact == "0" && *written == "-0"));
}

// The document value of a number read as floating point from its text: the number, or marked
// when an integer would read it wrongly.
Json floatingNumber(double value, std::string_view text) {
    if (wholeButInexact(value, text)) return Json(std::string(coding_detail::inexactMarker).append(text));
    return Json(value);
}

// Builds the document value from the JSON library's parse events, in time linear in the text:
// object members are appended and found through an index of their keys, not by a search of all
// earlier members. A key that appears again replaces the earlier value in the earlier place, as
// the library's own reader does. Numbers that an integer would read wrongly are marked; nesting
// deeper than the limit stops the parse.
class JSONDocumentBuilder {
public:
    JSONDocumentBuilder(Json& root, std::size_t maxNesting) : root_(root), maxNesting_(maxNesting) {}

    bool tooDeep() const { return tooDeep_; }

    bool null() { return place(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return place(Json(value)) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string& text) { return place(floatingNumber(value, text)) != nullptr; }
    bool string(std::string& value) { return place(Json(std::move(value))) != nullptr; }
    bool binary(Json::binary_t& value) { return place(Json(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(std::string& name) {
        Frame& frame = open_.back();
        auto& members = static_cast<Json::object_t::Container&>(*frame.value->get_ptr<Json::object_t*>());
        std::size_t index = members.size();
        if (frame.keys) {
            index = frame.keys->try_emplace(name, members.size()).first->second;
        } else {
            while (index > 0 && members[index - 1].first != name) --index;
            index = index > 0 ? index - 1 : members.size();
            if (index == members.size() && members.size() >= indexedFrom) {
                frame.keys = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                for (std::size_t i = 0; i < members.size(); ++i) frame.keys->emplace(members[i].first, i);
                frame.keys->emplace(name, index);
            }
        }
        if (index == members.size()) members.emplace_back(std::move(name), nullptr);
        member_ = &members[index].second;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    // Objects with this many members find their keys through an index.
    static constexpr std::size_t indexedFrom = 16;

    struct Frame {
        Json* value;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> keys;
    };

    Json* place(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back().value;
        if (container.is_array()) {
            auto& elements = *container.get_ptr<Json::array_t*>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool open(Json&& empty) {
        if (open_.size() >= maxNesting_) {
            tooDeep_ = true;
            return false;
        }
        open_.push_back(Frame{place(std::move(empty)), nullptr});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::size_t maxNesting_;
    std::vector<Frame> open_;
    Json* member_ = nullptr;
    bool tooDeep_ = false;
};

// Reads well-formed JSON text straight into the document value, as JSONDocumentBuilder builds it
// from the JSON library's events but without the library's token buffers. It gives up (false) on
// anything it does not read exactly as the library would: text that is not JSON, a byte-order
// mark, nesting beyond the limit, a number beyond a double. The library's reader then takes the
// text from the start and reports or handles it.
class DirectJSONReader {
public:
    DirectJSONReader(std::string_view text, std::size_t maxNesting)
        : next_(text.data()), end_(text.data() + text.size()), maxNesting_(std::min<std::size_t>(maxNesting, 512)) {}

    bool read(Json& root) {
        auto& lists = scratch();
        if (lists.members.size() <= maxNesting_) lists.members.resize(maxNesting_ + 1);
        if (lists.elements.size() <= maxNesting_) lists.elements.resize(maxNesting_ + 1);
        skipSpace();
        if (!value(root, 0)) {
            // What the containers left open had read goes now, not at the next text.
            for (auto& list : lists.members) release(list);
            for (auto& list : lists.elements) release(list);
            return false;
        }
        skipSpace();
        return next_ == end_;
    }

private:
    void skipSpace() {
        while (next_ != end_ && (*next_ == ' ' || *next_ == '\n' || *next_ == '\r' || *next_ == '\t')) ++next_;
    }
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - next_) < word.size() || std::string_view(next_, word.size()) != word) return false;
        next_ += word.size();
        return true;
    }

    bool value(Json& into, std::size_t depth) {
        if (next_ == end_) return false;
        switch (*next_) {
        case '{': return object(into, depth + 1);
        case '[': return array(into, depth + 1);
        case '"': {
            std::string text;
            if (!string(text)) return false;
            into = std::move(text);
            return true;
        }
        case 't': into = true; return literal("true");
        case 'f': into = false; return literal("false");
        case 'n': into = nullptr; return literal("null");
        default: return number(into);
        }
    }

    // The members or elements of the containers being read, one list a depth, kept from one text
    // to the next on the thread: a container is made at its final size once it is read, instead
    // of growing (which copies every member's key, as the keys of a member are constant).
    struct Scratch {
        std::vector<std::vector<std::pair<std::string, Json>>> members;
        std::vector<std::vector<Json>> elements;
    };
    static Scratch& scratch() {
        thread_local Scratch lists;
        return lists;
    }
    // The list of a depth, empty; the lists of every depth are made before reading, so that a
    // deeper container does not move the list of one being read.
    template <class List>
    static List& listAt(std::vector<List>& lists, std::size_t depth) {
        List& list = lists[depth];
        list.clear();
        return list;
    }
    // Empties a list once its container is made; a long one lets its storage go, so that a thread
    // does not keep the room of the largest container it ever read.
    template <class List>
    static void release(List& list) {
        if (list.capacity() > 256) {
            List().swap(list);
        } else {
            list.clear();
        }
    }

    bool object(Json& into, std::size_t depth) {
        if (depth > maxNesting_) return false;
        ++next_;
        auto& read = listAt(scratch().members, depth);
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> keys;
        skipSpace();
        if (next_ != end_ && *next_ == '}') {
            ++next_;
            into = Json::object();
            return true;
        }
        while (true) {
            if (next_ == end_ || *next_ != '"') return false;
            std::string name;
            if (!string(name)) return false;
            skipSpace();
            if (next_ == end_ || *next_ != ':') return false;
            ++next_;
            skipSpace();
            // A key that appears again keeps its first place and takes the new value.
            std::size_t index = read.size();
            if (keys) {
                index = keys->try_emplace(name, read.size()).first->second;
            } else {
                while (index > 0 && !coding_detail::sameKey(read[index - 1].first, name)) --index;
                index = index > 0 ? index - 1 : read.size();
                if (index == read.size() && read.size() >= indexedFrom) {
                    keys = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                    for (std::size_t i = 0; i < read.size(); ++i) keys->emplace(read[i].first, i);
                    keys->emplace(name, index);
                }
            }
            if (index == read.size()) read.emplace_back(std::move(name), nullptr);
            if (!value(read[index].second, depth)) return false;
            skipSpace();
            if (next_ == end_) return false;
            if (*next_ == '}') {
                ++next_;
                into = Json::object();
                auto& members = static_cast<Json::object_t::Container&>(*into.get_ptr<Json::object_t*>());
                members.reserve(read.size());
                for (auto& [key, member] : read) members.emplace_back(std::move(key), std::move(member));
                release(read);
                return true;
            }
            if (*next_ != ',') return false;
            ++next_;
            skipSpace();
        }
    }

    bool array(Json& into, std::size_t depth) {
        if (depth > maxNesting_) return false;
        ++next_;
        auto& read = listAt(scratch().elements, depth);
        skipSpace();
        if (next_ != end_ && *next_ == ']') {
            ++next_;
            into = Json::array();
            return true;
        }
        while (true) {
            read.emplace_back();
            if (!value(read.back(), depth)) return false;
            skipSpace();
            if (next_ == end_) return false;
            if (*next_ == ']') {
                ++next_;
                into = Json::array();
                auto& elements = *into.get_ptr<Json::array_t*>();
                elements.reserve(read.size());
                for (auto& element : read) elements.push_back(std::move(element));
                release(read);
                return true;
            }
            if (*next_ != ',') return false;
            ++next_;
            skipSpace();
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // The code unit of a "\uXXXX" escape whose "\u" has been read; -1 when malformed.
    long escapedUnit() {
        if (end_ - next_ < 4) return -1;
        long unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(next_[i]);
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        next_ += 4;
        return unit;
    }
    static void appendUTF8(std::string& text, unsigned long c) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // A string at its opening quote: its text, escapes resolved, checked to be UTF-8.
    bool string(std::string& text) {
        ++next_;
        while (true) {
            const char* run = next_;
            while (next_ != end_ && coding_detail::plainStringByte[static_cast<unsigned char>(*next_)]) ++next_;
            text.append(run, static_cast<std::size_t>(next_ - run));
            if (next_ == end_) return false;
            const auto c = static_cast<unsigned char>(*next_);
            if (c == '"') {
                ++next_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t length = coding_detail::utf8SequenceLength(next_, end_);
                if (length == 0) return false;
                text.append(next_, length);
                next_ += length;
                continue;
            }
            // An escape.
            if (++next_ == end_) return false;
            const char escaped = *next_++;
            switch (escaped) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case '/': text += '/'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': {
                long unit = escapedUnit();
                if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (end_ - next_ < 2 || next_[0] != '\\' || next_[1] != 'u') return false;
                    next_ += 2;
                    const long low = escapedUnit();
                    if (low < 0xDC00 || low > 0xDFFF) return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUTF8(text, static_cast<unsigned long>(unit));
                break;
            }
            default: return false;
            }
        }
    }

    bool number(Json& into) {
        const char* start = next_;
        if (next_ != end_ && *next_ == '-') ++next_;
        const auto digits = [&] {
            const char* first = next_;
            while (next_ != end_ && *next_ >= '0' && *next_ <= '9') ++next_;
            return next_ - first;
        };
        if (next_ == end_ || *next_ < '0' || *next_ > '9') return false;
        if (*next_ == '0') {
            ++next_;
        } else {
            digits();
        }
        bool integral = true;
        if (next_ != end_ && *next_ == '.') {
            ++next_;
            if (digits() == 0) return false;
            integral = false;
        }
        if (next_ != end_ && (*next_ == 'e' || *next_ == 'E')) {
            ++next_;
            if (next_ != end_ && (*next_ == '+' || *next_ == '-')) ++next_;
            if (digits() == 0) return false;
            integral = false;
        }
        const std::string_view text(start, static_cast<std::size_t>(next_ - start));
        if (integral) {
            // Integers that do not fit 64 bits are read as floating point, as the library does.
            if (text.front() == '-') {
                Json::number_integer_t number = 0;
                if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc{}) {
                    into = number;
                    return true;
                }
            } else {
                Json::number_unsigned_t number = 0;
                if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc{}) {
                    into = number;
                    return true;
                }
            }
        }
        double number = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc{} || !std::isfinite(number)) {
            return false;
        }
        into = floatingNumber(number, text);
        return true;
    }

    static constexpr std::size_t indexedFrom = 16;
    const char* next_;
    const char* end_;
    std::size_t maxNesting_;
};

// Thrown by parseExactly for text nested deeper than the limit.
struct NestedTooDeeply {};

Json parseExactly(std::string_view text, std::size_t maxNesting) {
    Json result;
    if (DirectJSONReader(text, maxNesting).read(result)) return result;
    result = Json();
    JSONDocumentBuilder builder(result, maxNesting);
    Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.tooDeep()) throw NestedTooDeeply{};
    return result;
}

}  // namespace

Json parseJSON(std::string_view text, std::size_t maxNesting) {
    auto invalid = [](const std::exception& error) {
        return DecodingError(DecodingError::Kind::dataCorrupted, CodingPath(),
                             std::string("The given data was not valid JSON. ") + error.what());
    };
    try {
        try {
            return parseExactly(text, maxNesting);
        } catch (const Json::out_of_range&) {
            return parseExactly(markOverflowingNumbers(text), maxNesting);
        }
    } catch (const Json::exception& error) {
        throw invalid(error);
    } catch (const NestedTooDeeply&) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, CodingPath(),
                            "The given data was not valid JSON. Arrays and objects nest deeper than " +
                                std::to_string(maxNesting) + " levels.");
    }
}

const JSONEncoder& sharedJSONEncoder() {
    static const JSONEncoder encoder{};
    return encoder;
}

const JSONDecoder& sharedJSONDecoder() {
    static const JSONDecoder decoder{};
    return decoder;
}

ParsedJSON::ParsedJSON(std::string_view text, std::size_t maxNesting)
    : json_(std::make_unique<Json>(parseJSON(text, maxNesting))) {}
ParsedJSON::~ParsedJSON() {
    if (json_) releaseValues(*json_);
}
ParsedJSON::ParsedJSON(ParsedJSON&&) noexcept = default;
ParsedJSON& ParsedJSON::operator=(ParsedJSON&&) noexcept = default;

}  // namespace kn
