#pragma once
// The one error base of the project. Every error enumeration becomes one class derived from Error
// with a fixed English message, a domain (the enumeration's name) and a code (the case's position).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kn {

class Error : public std::runtime_error {
public:
    Error(std::string domain, int64_t code, const std::string& message)
        : std::runtime_error(message), domain_(std::move(domain)), code_(code) {}

    // The error's domain, e.g. "ByteReaderError".
    const std::string& domain() const noexcept { return domain_; }
    // The case's code within its domain.
    int64_t code() const noexcept { return code_; }
    // The fixed text form, the same as what().
    std::string description() const { return what(); }
    // "domain code", the identifier of analytics error signals.
    std::string signalIdentifier() const { return domain_ + " " + std::to_string(code_); }

private:
    std::string domain_;
    int64_t code_;
};

}  // namespace kn
