#pragma once
// Tolerant decoding: lists and maps that keep the items that decode, drop the others and report
// the dropped ones once (level warning) through the error reporter.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/foundation/error_reporter.hpp"

namespace kn {

// The report of one tolerant decode, a structure (code 1) without a message of its own; its text
// form: "1 Int element failed to decode and was omitted from the collection.", "3 UUID:String
// elements failed to decode and were omitted from the collection."
class LossyDecodingError : public Error, public WithoutOwnMessage {
public:
    LossyDecodingError(std::string elementType, int64_t failureCount);
    const std::string& elementType() const { return elementType_; }
    int64_t failureCount() const { return failureCount_; }
    // ErrorReporter::shared().report(*this, level, additionalInfo).
    void report(ReportLevel level, const ReportInfo& additionalInfo) const;

private:
    std::string elementType_;
    int64_t failureCount_;
};

namespace tolerant_decoding_detail {
std::string joinLines(const std::vector<std::string>& lines);
}

// The member as T when it is present and decodes; none when it is missing, null or of another
// type (the error is dropped without a report).
template <class T>
std::optional<T> decodeIfReadable(const Decoder& decoder, const std::string& key) {
    try {
        return decoder.decodeIfPresent<T>(key);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// A JSON array decoded item by item; items that fail are dropped.
template <class T>
struct LossyDecodableList {
    std::vector<T> elements;

    // Fails (with the decoder's error) only when the value is not an array.
    static LossyDecodableList decode(const Decoder& decoder) {
        LossyDecodableList list;
        std::vector<std::string> failures;
        for (const Decoder& item : decoder.elements()) {
            try {
                list.elements.push_back(item.decode<T>());
            } catch (const std::exception& error) {
                failures.emplace_back(error.what());
            }
        }
        if (!failures.empty()) {
            LossyDecodingError(typeName<T>(), static_cast<int64_t>(failures.size()))
                .report(ReportLevel::warning, {{"failures", tolerant_decoding_detail::joinLines(failures)}});
        }
        return list;
    }
};

// A JSON object decoded member by member into a map; members whose value or name does not
// decode are dropped. A name becomes a key of a non-text type by reading the name, as a JSON
// string, with the shared decoder (so UUID keys must be UUID texts).
template <class K, class V>
struct LossyDecodableDictionary {
    std::map<K, V> elements;

    // Fails (with the decoder's error) only when the value is not an object.
    static LossyDecodableDictionary decode(const Decoder& decoder) {
        LossyDecodableDictionary dictionary;
        std::vector<std::string> failures;
        for (const std::string& name : decoder.keys()) {
            try {
                V value = decoder.nested(name).template decode<V>();
                K key = keyFromName(name);
                dictionary.elements.insert_or_assign(std::move(key), std::move(value));
            } catch (const std::exception& error) {
                failures.push_back("\u201C" + name + "\u201D: " + error.what());
            }
        }
        if (!failures.empty()) {
            LossyDecodingError(typeName<K>() + ":" + typeName<V>(), static_cast<int64_t>(failures.size()))
                .report(ReportLevel::warning, {{"failures", tolerant_decoding_detail::joinLines(failures)}});
        }
        return dictionary;
    }

private:
    static K keyFromName(const std::string& name) {
        if constexpr (std::is_same_v<K, std::string>) {
            return name;
        } else {
            return sharedJSONDecoder().decode<K>(sharedJSONEncoder().encode(name));
        }
    }
};

}  // namespace kn
