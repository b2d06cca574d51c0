/*
 * Writes and reads numbers through ICU under one set of settings. Each call asks locale() which
 * locale holds now and uses its identifier as the key into the Cache, so a formatter that follows
 * the current locale can switch back and forth without building the ICU objects again. Writing
 * holds the cache's lock only while it finds or makes the formatter; reading holds it for the
 * whole parse. Cache entries stay until the NumberFormatter is destroyed.
 */
#include "platform/native/core/number_format.hpp"

#include <cmath>

#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>

namespace kn {

namespace {
// Takes the status of the formatting call, so a failure there and one in toString() both end as no
// text.
std::optional<std::string> toUtf8(const icu::number::FormattedNumber& formatted, UErrorCode status) {
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string result;
    text.toUTF8String(result);
    return result;
}
}  // namespace

// ICU formatters per locale, made on first use of each locale.
struct NumberFormatter::Cache {
    // Guards both maps, and also the parsers themselves while they parse.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const icu::number::LocalizedNumberFormatter>> formatters;

    // Readers per locale, each used under the lock: ICU builds a reader's parser on its first
    // parse, which costs many times the parse itself.
    std::map<std::string, std::unique_ptr<icu::NumberFormat>> parsers;

    // The key is the locale alone. That is enough because a cache belongs to one NumberFormatter,
    // whose settings stay as they were constructed.
    std::shared_ptr<const icu::number::LocalizedNumberFormatter> formatterFor(const NumberFormatterSettings& settings,
                                                                              const Locale& locale);
};

NumberFormatter::NumberFormatter(NumberFormatterSettings settings)
    : settings_(std::move(settings)), cache_(std::make_unique<Cache>()) {}

// Defined here, where Cache is complete, because the unique_ptr needs the full type to delete it.
NumberFormatter::~NumberFormatter() = default;

Locale NumberFormatter::locale() const { return settings_.locale ? *settings_.locale : Locale::current(); }

namespace {
std::shared_ptr<const icu::number::LocalizedNumberFormatter> makeFormatter(const NumberFormatterSettings& settings,
                                                                           const Locale& locale) {
    // Brings the limits into order: a negative minimum becomes 0, and a maximum below the minimum
    // is raised to it, so 3 and 2 become 3 and 3.
    int minimum = std::max(0, settings.minimumFractionDigits);
    int maximum = std::max(minimum, settings.maximumFractionDigits);
    auto formatter = icu::number::NumberFormatter::withLocale(locale.icuLocale())
                         .grouping(settings.usesGroupingSeparator ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                         .precision(icu::number::Precision::minMaxFraction(minimum, maximum))
                         .roundingMode(UNUM_ROUND_HALFEVEN);
    return std::make_shared<const icu::number::LocalizedNumberFormatter>(std::move(formatter));
}
}  // namespace

std::shared_ptr<const icu::number::LocalizedNumberFormatter> NumberFormatter::Cache::formatterFor(
    const NumberFormatterSettings& settings, const Locale& locale) {
    std::lock_guard lock(mutex);
    // The first use of a locale inserts an empty pointer, which the next line fills. As the lock
    // is held throughout, two threads cannot both build the formatter.
    auto& slot = formatters[locale.identifier()];
    if (!slot) slot = makeFormatter(settings, locale);
    return slot;
}

std::optional<std::string> NumberFormatter::string(double value) const {
    // ICU would write a sign or word for infinity and NaN; callers get none instead.
    if (!std::isfinite(value)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = cache_->formatterFor(settings_, locale())->formatDouble(value, status);
    return toUtf8(formatted, status);
}

std::optional<std::string> NumberFormatter::string(int64_t value) const {
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = cache_->formatterFor(settings_, locale())->formatInt(value, status);
    return toUtf8(formatted, status);
}

// Only the grouping setting and allowsFloats affect reading; the fraction digit limits apply to
// written text alone.
std::optional<double> NumberFormatter::number(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // An empty text has to be refused here: position 0 would equal its length below, and the
    // untouched result would read as 0.
    if (input.isEmpty()) return std::nullopt;
    icu::Formattable result;
    icu::ParsePosition position(0);
    {
        // Found before the cache is locked, so the locale override's mutex and this one are not
        // held together.
        const Locale current = locale();
        std::lock_guard lock(cache_->mutex);
        auto& parser = cache_->parsers[current.identifier()];
        if (!parser) {
            parser.reset(icu::NumberFormat::createInstance(current.icuLocale(), status));
            if (U_FAILURE(status) || !parser) {
                // Leaves the slot empty, so the next reading in this locale tries again.
                parser.reset();
                return std::nullopt;
            }
            parser->setGroupingUsed(settings_.usesGroupingSeparator);
            parser->setLenient(false);
        }
        parser->parse(input, result, position);
    }
    // parse() reports through the position and stops at the first character it cannot use. For
    // "1,5x" in German it stops at 3 of 4, so the text is refused.
    if (position.getIndex() != input.length()) return std::nullopt;
    double value = result.getDouble(status);
    if (U_FAILURE(status) || !std::isfinite(value)) return std::nullopt;
    // 1.5 differs from its whole part 1 and is refused; 12 equals its own and passes.
    if (!settings_.allowsFloats && value != std::trunc(value)) return std::nullopt;
    return value;
}

namespace number_formatter {

// The static is made once, even when threads race for the first call, and the returned reference
// stays valid while the process runs.
const std::shared_ptr<const NumberFormatter>& plainDecimal() {
    static const auto formatter =
        std::make_shared<const NumberFormatter>(NumberFormatterSettings{.usesGroupingSeparator = false, .maximumFractionDigits = 2});
    return formatter;
}

// Keeps the default of no fraction digits, so it also writes whole numbers: 2.5 becomes "2" by
// half-even rounding.
const std::shared_ptr<const NumberFormatter>& integerOnly() {
    static const auto formatter = std::make_shared<const NumberFormatter>(NumberFormatterSettings{.allowsFloats = false});
    return formatter;
}

const std::shared_ptr<const NumberFormatter>& listDecimal() {
    static const auto formatter = std::make_shared<const NumberFormatter>(
        NumberFormatterSettings{.usesGroupingSeparator = false, .minimumFractionDigits = 0, .maximumFractionDigits = 2});
    return formatter;
}

// 1234567 becomes "1,234,567" in en_US.
const std::shared_ptr<const NumberFormatter>& groupedInteger() {
    static const auto formatter = std::make_shared<const NumberFormatter>(NumberFormatterSettings{.usesGroupingSeparator = true});
    return formatter;
}

// In en_US 1234.5 becomes "1,234.5", and 0.1234567 is rounded to "0.123457".
const std::shared_ptr<const NumberFormatter>& groupedDecimal() {
    static const auto formatter = std::make_shared<const NumberFormatter>(
        NumberFormatterSettings{.usesGroupingSeparator = true, .minimumFractionDigits = 0, .maximumFractionDigits = 6});
    return formatter;
}

}  // namespace number_formatter

}  // namespace kn
