/*
 * Builds the two coding errors, handing the base class a message that ends with the coding path
 * when there is one.
 */
#include "app/coding/coding_error.hpp"

namespace kn {

namespace {
std::string withPath(const std::string& description, const CodingPath& path) {
    if (path.empty()) return description;
    return description + " (coding path: " + path.text() + ")";
}
}  // namespace

// The base is built first, from copies made by withPath, so moving the path and the description
// into the members afterwards loses nothing.
DecodingError::DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription)
    : Error("DecodingError", static_cast<int64_t>(kind), withPath(debugDescription, codingPath)),
      kind_(kind),
      codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)) {}

EncodingError::EncodingError(CodingPath codingPath, std::string debugDescription)
    : Error("EncodingError", static_cast<int64_t>(Kind::invalidValue), withPath(debugDescription, codingPath)),
      codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)) {}

}  // namespace kn
