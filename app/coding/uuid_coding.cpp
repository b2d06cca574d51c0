/*
 * Carries a UUID through the coders as a single string value, and throws on unparsable text before
 * the target is assigned.
 */
#include "app/coding/uuid_coding.hpp"

namespace kn {

void encode(Encoder& encoder, const Uuid& uuid) { encoder.encodeValue(uuid.uuidString()); }

void decode(const Decoder& decoder, Uuid& uuid) {
    auto text = decoder.decode<std::string>();
    auto parsed = Uuid::fromString(text);
    if (!parsed) throw decoder.dataCorruptedError("Attempted to decode UUID from invalid UUID string.");
    uuid = *parsed;
}

}  // namespace kn
