#pragma once
// The JSON coding kit: hand-written encode/decode of stored values over nlohmann::ordered_json.
//
//   struct Margins {
//       double left = 0;
//       std::optional<double> top;
//       void encode(kn::Encoder& e) const { e.encode("left", left); e.encodeIfPresent("top", top); }
//       static Margins decode(const kn::Decoder& d) {
//           return {d.decode<double>("left"), d.decodeIfPresent<double>("top")};
//       }
//   };
//   std::string text = kn::sharedJSONEncoder().encode(margins);
//   Margins back = kn::sharedJSONDecoder().decode<Margins>(text);
//
// See decoder.hpp, encoder.hpp, json_coder.hpp and raw_value.hpp.
#include "app/coding/coding_error.hpp"
#include "app/coding/coding_key.hpp"
#include "app/coding/decoder.hpp"
#include "app/coding/encoder.hpp"
#include "app/coding/json_coder.hpp"
#include "app/coding/raw_value.hpp"
#include "app/coding/type_name.hpp"
#include "app/coding/uuid_coding.hpp"
