#pragma once
// The errors of encoding and decoding stored values.
#include <string>

#include "app/coding/coding_key.hpp"
#include "platform/native/core/error.hpp"

namespace kn {

// A stored value could not be decoded. what() is the description followed by the coding path:
// "Expected to decode Bool but found a number instead. (coding path: settings.showHeader)".
class DecodingError : public Error {
public:
    enum class Kind : int64_t { typeMismatch = 0, valueNotFound = 1, keyNotFound = 2, dataCorrupted = 3 };

    DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription);

    Kind kind() const noexcept { return kind_; }
    const CodingPath& codingPath() const noexcept { return codingPath_; }
    // The description without the coding path.
    const std::string& debugDescription() const noexcept { return debugDescription_; }

private:
    Kind kind_;
    CodingPath codingPath_;
    std::string debugDescription_;
};

// A value cannot be written as JSON (a number that is not finite).
class EncodingError : public Error {
public:
    enum class Kind : int64_t { invalidValue = 0 };

    EncodingError(CodingPath codingPath, std::string debugDescription);

    Kind kind() const noexcept { return Kind::invalidValue; }
    const CodingPath& codingPath() const noexcept { return codingPath_; }
    const std::string& debugDescription() const noexcept { return debugDescription_; }

private:
    CodingPath codingPath_;
    std::string debugDescription_;
};

}  // namespace kn
