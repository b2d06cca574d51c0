// knprobe commands of the foundation: number lists, plain decimals, tolerant lists and overflow
// options.
#include <cstdio>
#include <optional>

#include "app/coding/coding.hpp"
#include "app/foundation/content_overflow_options.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/number_formatters.hpp"
#include "app/foundation/number_list_format.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "platform/native/core/locale.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// Numbers through the coding kit, so that whole numbers print without ".0".
template <class T>
Json written(const T& value) {
    // Each call uses an encoder of its own, so no state carries over from one printed value to the
    // next.
    Encoder encoder;
    encoder.encodeValue(value);
    return encoder.json();
}

const Registrar numbersCommand{{
    "numbers",
    "numbers [--locale L] TEXT",
    "the numbers the number list format reads from TEXT under locale L (default en_US)",
    [](const std::vector<std::string>& raw) {
        Arguments args(raw, {"--locale"});
        const auto& text = args.positional(1, 1)[0];
        // The override has to be a named object that is still alive when decimals() runs. A
        // temporary would be destroyed at the semicolon, before the text is read.
        ScopedLocaleOverride locale(args.value("--locale", "en_US"));
        printJson(written(NumberListFormat::decimalList().decimals(text)));
        return 0;
    },
}};

const Registrar formatNumberCommand{{
    "format-number",
    "format-number [--locale L] NUMBER",
    "the plain decimal text of NUMBER under locale L (default en_US)",
    [](const std::vector<std::string>& raw) {
        Arguments args(raw, {"--locale"});
        // NUMBER is parsed before the override is set up, so the chosen locale affects only the
        // text that is printed.
        double number = parseNumber(args.positional(1, 1)[0]);
        ScopedLocaleOverride locale(args.value("--locale", "en_US"));
        printJson(Json(floating_point::plainDecimalString(number)));
        return 0;
    },
}};

const Registrar lossyListCommand{{
    "lossy-list",
    "lossy-list JSON",
    "decodes JSON as a tolerant list of integers; the warning report goes to standard error",
    [](const std::vector<std::string>& raw) {
        Arguments args(raw, {});
        const auto& text = args.positional(1, 1)[0];
        // Set before decoding, because the warnings arise while the list is decoded. Sending them
        // to standard error keeps standard output pure JSON.
        ErrorReporter::shared().setConsole(stderr);
        auto list = sharedJSONDecoder().decode<LossyDecodableList<int64_t>>(text);
        // Prints only the elements that the tolerant list holds after decoding, through written()
        // so that they look like the output of numbers.
        printJson(written(list.elements));
        return 0;
    },
}};

// The value goes from JSON to the options type and back, so the output shows what the decoder
// understood, in the form the encoder writes. Decoding errors are not caught in this handler and
// leave it as they are.
const Registrar overflowCommand{{
    "overflow",
    "overflow JSON",
    "decodes content overflow options from JSON and prints their written form",
    [](const std::vector<std::string>& raw) {
        Arguments args(raw, {});
        auto options = sharedJSONDecoder().decode<ContentOverflowOptions>(args.positional(1, 1)[0]);
        printJson(sharedJSONEncoder().encodeToJson(options));
        return 0;
    },
}};

}  // namespace
}  // namespace kn::probe
