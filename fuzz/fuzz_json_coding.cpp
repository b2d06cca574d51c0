// Decodes the stored forms of the coding kit (page sizes, overflow options, tolerant lists) from
// JSON text and writes what decodes back out. Input: one byte choosing the form, the JSON text.
#include <cstdio>

#include "app/coding/coding.hpp"
#include "app/foundation/content_overflow_options.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "app/units/size_measurement.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

template <class T>
const T& stored(const T& value) {
    return value;
}
template <class T>
const std::vector<T>& stored(const kn::LossyDecodableList<T>& list) {
    return list.elements;
}

template <class T>
void roundTrip(const std::string& text) {
    try {
        const T value = kn::sharedJSONDecoder().decode<T>(text);
        const std::string written = kn::sharedJSONEncoder().encode(stored(value));
        (void)kn::sharedJSONDecoder().decode<T>(written);
    } catch (const kn::Error&) {
        // Decoding and encoding errors are the documented outcome of bad input.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kn::fuzz::quietStandardOutput();
    kn::ErrorReporter::shared().setConsole(stderr);
    kn::fuzz::Input input(data, size);
    const size_t form = input.choice(6);
    const std::string text = input.rest();
    switch (form) {
    case 0: roundTrip<kn::SizeMeasurement>(text); break;
    case 1: roundTrip<kn::ContentOverflowOptions>(text); break;
    case 2: roundTrip<kn::LossyDecodableList<int64_t>>(text); break;
    case 3: roundTrip<kn::LossyDecodableList<double>>(text); break;
    case 4: roundTrip<kn::LossyDecodableList<std::string>>(text); break;
    default: roundTrip<kn::LossyDecodableList<uint16_t>>(text); break;
    }
    kn::ErrorReporter::shared().clear();
    return 0;
}
