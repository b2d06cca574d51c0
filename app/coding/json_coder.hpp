#pragma once
// Whole-document JSON coders: text in, value out and back, with output options.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "app/coding/decoder.hpp"
#include "app/coding/encoder.hpp"

namespace kn {

struct JSONOutputFormatting {
    bool sortedKeys = false;      // object members in byte order of their names
    bool prettyPrinted = false;   // indented, one member or element a line
    bool escapingSlashes = false; // "/" written as "\/" (only for files whose readers expect it)
};

// Writes a JSON value as text: UTF-8 (invalid bytes replaced), whole floating-point numbers
// without ".0". Throws EncodingError for a number that is not finite.
std::string writeJSON(const Json& value, const JSONOutputFormatting& formatting = {});
// Writes what the encoder wrote as text, as writeJSON does, and lets the encoder's value go.
std::string writeEncodedJSON(Encoder& encoder, const JSONOutputFormatting& formatting);
// Lets a value's arrays and objects go from the innermost out. The JSON library's own destruction
// moves the values of each array and object into a list of its own first, which costs a document
// of small objects about as much as making it; the value itself is left empty.
void releaseValues(Json& value) noexcept;

// The deepest nesting of arrays and objects that parsed text may have. Text comes from outside
// (files, the clipboard, other processes), and every later pass over a value recurses into it.
inline constexpr std::size_t maxJSONNesting = 256;

// Parses JSON text. Throws DecodingError (dataCorrupted, "The given data was not valid JSON.")
// for text that is not JSON or that nests arrays and objects deeper than `maxNesting` levels
// (a reader of untrusted text may ask for less than the usual limit; the parse stops there).
Json parseJSON(std::string_view text, std::size_t maxNesting = maxJSONNesting);

// A parsed document that owns its Json, for decoding without the JSON library in the caller.
class ParsedJSON {
public:
    // Throws as parseJSON does.
    explicit ParsedJSON(std::string_view text, std::size_t maxNesting = maxJSONNesting);
    ~ParsedJSON();
    ParsedJSON(ParsedJSON&&) noexcept;
    ParsedJSON& operator=(ParsedJSON&&) noexcept;
    const Json& json() const { return *json_; }

private:
    std::unique_ptr<Json> json_;
};

class JSONEncoder {
public:
    JSONOutputFormatting outputFormatting;
    UserInfo userInfo;

    // (J is Json; a parameter, so that the JSON library is needed only where this is used.)
    template <class T, class J = Json>
    J encodeToJson(const T& value) const {
        Encoder encoder(userInfo);
        encoder.encodeValue(value);
        return encoder.json();
    }
    template <class T>
    std::string encode(const T& value) const {
        Encoder encoder(userInfo);
        encoder.encodeValue(value);
        return writeEncodedJSON(encoder, outputFormatting);
    }
};

class JSONDecoder {
public:
    UserInfo userInfo;

    // Parses the text and decodes it.
    template <class T>
    T decode(std::string_view text) const {
        const ParsedJSON document(text);
        return decodeJson<T>(document.json());
    }
    template <class T>
    T decodeJson(const Json& json) const {
        return Decoder(json, userInfo).decode<T>();
    }
};

// The application's one encoder: slashes not escaped, keys neither sorted nor indented, no user
// information. Made on first use, kept for the whole run.
const JSONEncoder& sharedJSONEncoder();
// The application's one decoder with default settings.
const JSONDecoder& sharedJSONDecoder();

}  // namespace kn
