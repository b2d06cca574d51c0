#pragma once
// UUIDs: random version-4 identifiers with the canonical upper-case text form
// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kn {

class Uuid {
public:
    // The nil UUID (all zero).
    Uuid() = default;
    explicit Uuid(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}
    static Uuid random();
    // Reads the 8-4-4-4-12 hexadecimal form in either letter case; none otherwise.
    static std::optional<Uuid> fromString(std::string_view text);

    // Upper-case 8-4-4-4-12 form.
    std::string uuidString() const;
    const std::array<uint8_t, 16>& bytes() const { return bytes_; }

    // The form of a UUID as a map key (its text), and the UUID read back from a key.
    std::string codingKey() const { return uuidString(); }
    static std::optional<Uuid> fromCodingKey(std::string_view key) { return fromString(key); }

    static constexpr std::string_view typeName = "UUID";

    auto operator<=>(const Uuid&) const = default;

private:
    std::array<uint8_t, 16> bytes_{};
};

}  // namespace kn

template <>
struct std::hash<kn::Uuid> {
    size_t operator()(const kn::Uuid& uuid) const noexcept {
        return std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(uuid.bytes().data()), uuid.bytes().size()));
    }
};
