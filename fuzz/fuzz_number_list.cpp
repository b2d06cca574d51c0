// Reads a number list under one of a few locales. Input: one byte choosing the locale, the text.
#include "app/foundation/number_list_format.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/native/core/locale.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const locales[] = {"en_US", "de_DE", "fr_CH", "ar_EG", "hi_IN", "fa_IR"};
    kn::fuzz::Input input(data, size);
    kn::ScopedLocaleOverride locale(locales[input.choice(std::size(locales))]);
    const std::string text = input.rest();
    (void)kn::NumberListFormat::decimalList().decimals(text);
    (void)kn::NumberListFormat::integerList().integers(text);
    (void)kn::NumberListFormat::decimalList().tokens(text);
    return 0;
}
