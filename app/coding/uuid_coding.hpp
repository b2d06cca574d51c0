#pragma once
// UUIDs are stored as their upper-case text; reading accepts either letter case.
#include "app/coding/decoder.hpp"
#include "app/coding/encoder.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

void encode(Encoder& encoder, const Uuid& uuid);
void decode(const Decoder& decoder, Uuid& uuid);

}  // namespace kn
