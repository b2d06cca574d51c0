#include "app/units/stored_points.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace kn {

namespace {

// The number that text of the value with that many significant digits reads as.
double writtenWithDigits(double value, int digits) {
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    double candidate = value;
    std::from_chars(text, written.ptr, candidate);
    return candidate;
}

// Exact powers of ten in extended precision (up to 10^22 exact in a double too).
constexpr auto powersOfTen = [] {
    std::array<long double, 23> powers{};
    long double power = 1;
    for (long double& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// A value rounded to significant digits: ±significand × 10^exponent.
struct Rounded {
    bool negative = false;
    long long significand = 0;
    int exponent = 0;

    // Near the number, within one unit in its last place (for comparisons).
    double approximate() const {
        // One rounding: the significand (below 10^15) and the power (up to 10^22) are exact.
        const auto power = static_cast<double>(powersOfTen[static_cast<size_t>(exponent < 0 ? -exponent : exponent)]);
        const auto whole = static_cast<double>(significand);
        const double magnitude = exponent < 0 ? whole / power : whole * power;
        return negative ? -magnitude : magnitude;
    }
    // The number that its text reads as: what writtenWithDigits gives for the same digits.
    double read() const {
        // "-", at most 19 digits, "e", a sign and at most 3 digits.
        char text[32] = {'-'};
        char* const start = negative ? text : text + 1;
        char* end = std::to_chars(text + 1, text + 21, significand).ptr;
        *end = 'e';
        end = std::to_chars(end + 1, text + sizeof text, exponent).ptr;
        double number = 0;
        std::from_chars(start, end, number);
        return number;
    }
};

// Rounds a value to significant digits by arithmetic: none where the arithmetic cannot tell the
// rounding for certain (a value near a tie or near a power of ten, or out of range).
class DigitRounding {
public:
    explicit DigitRounding(double value)
        : negative_(value < 0),
          magnitude_(std::fabs(value)),
          usable_(magnitude_ >= 1e-9 && magnitude_ < 1e9),
          exponent_(usable_ ? static_cast<int>(std::floor(std::log10(magnitude_))) : 0) {}

    std::optional<Rounded> operator()(int digits) const {
        if (!usable_ || digits > 15) return std::nullopt;
        // magnitude × 10^shift has `digits` digits before the point.
        const int shift = digits - 1 - exponent_;
        if (shift > 22 || shift < -22) return std::nullopt;
        // Up to 12 digits a double holds the scaled value to better than 1e-4 of a unit (one
        // rounding, powers of ten up to 10^22 being exact); beyond, extended precision does.
        return digits <= 12 ? round<double>(digits, shift) : round<long double>(digits, shift);
    }

private:
    template <class Real>
    std::optional<Rounded> round(int digits, int shift) const {
        const auto power = static_cast<Real>(powersOfTen[static_cast<size_t>(shift < 0 ? -shift : shift)]);
        const Real scaled = shift >= 0 ? magnitude_ * power : magnitude_ / power;
        const auto lowest = static_cast<Real>(powersOfTen[static_cast<size_t>(digits - 1)]);
        if (scaled < lowest * (1 + Real(1e-9)) || scaled > lowest * 10 * (1 - Real(1e-9))) return std::nullopt;
        const auto whole = static_cast<long long>(scaled);
        const Real fraction = scaled - static_cast<Real>(whole);
        if (fraction > Real(0.499) && fraction < Real(0.501)) return std::nullopt;
        return Rounded{negative_, fraction > Real(0.5) ? whole + 1 : whole, -shift};
    }

    bool negative_;
    double magnitude_;
    bool usable_;
    int exponent_;
};

// The search below for a length given in another unit than points.
double searchedStoredPoints(const Measurement& length, double points);

}  // namespace

double storedPoints(const Measurement& length) {
    const double points = length.valueInPoints();
    if (length.unit == GraphicLengthUnit::points || !std::isfinite(points)) return points;
    // A document writes the same few lengths again and again (a column width in every section):
    // the last answers of the thread are kept.
    struct Answer {
        Measurement length;
        double points = 0;
    };
    constexpr size_t keptAnswers = 8;
    thread_local std::array<std::optional<Answer>, keptAnswers> answers;
    thread_local size_t next = 0;
    for (const auto& answer : answers) {
        if (answer && answer->length.unit == length.unit && answer->length.value == length.value) return answer->points;
    }
    const double stored = searchedStoredPoints(length, points);
    answers[next] = Answer{length, stored};
    next = (next + 1) % keptAnswers;
    return stored;
}

namespace {

double searchedStoredPoints(const Measurement& length, double points) {
    // Read from a file (with the nudge), or typed in the unit (a plain conversion gives it back).
    const auto withNudge = [&](double candidate) { return Measurement::points(candidate).convertedWithEpsilon(length.unit).value; };
    const auto plain = [&](double candidate) { return Measurement::points(candidate).converted(length.unit).value; };
    const auto readsBack = [&](double candidate) {
        return withNudge(candidate) == length.value || plain(candidate) == length.value;
    };
    if (readsBack(0.0)) return 0.0;
    // The number read lies about one nudge below the length's points value.
    const double read = points - Measurement::conversionEpsilon.valueInPoints();

    // Both conversions grow with the number, so that nothing below a number that converts below
    // the length, nor above one that converts above it, reads back. Such bounds around the two
    // starting numbers let the search skip the shorter numbers that lie outside them without
    // writing them out.
    const double unit = std::fmax(std::fabs(read), std::fabs(points)) * 0x1p-52;
    const double low = std::fmin(read, points) - 64 * unit;
    const double high = std::fmax(read, points) + 64 * unit;
    const bool bounded = std::isfinite(low) && std::isfinite(high) && withNudge(low) < length.value &&
                         plain(low) < length.value && withNudge(high) > length.value && plain(high) > length.value;
    // Fewest digits first; each number rounded by arithmetic where that is certain, else by
    // writing its text.
    const DigitRounding roundings[] = {DigitRounding(read), DigitRounding(points)};
    for (int digits = 1; digits <= 17; ++digits) {
        for (int which = 0; which < 2; ++which) {
            const double near = which == 0 ? read : points;
            const auto rounded = roundings[which](digits);
            if (rounded && bounded) {
                const double approximate = rounded->approximate();
                if (approximate < low - 4 * unit || approximate > high + 4 * unit) continue;
            }
            const double candidate = rounded ? rounded->read() : writtenWithDigits(near, digits);
            if (readsBack(candidate)) return candidate;
        }
    }
    return points;
}

}  // namespace

}  // namespace kn
