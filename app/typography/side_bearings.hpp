#pragma once
// The four margins of one glyph between its advance box and its ink.
#include <functional>
#include <string>

namespace kn {

class Encoder;
class Decoder;

struct SideBearings {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;

    SideBearings() = default;
    SideBearings(double left, double right, double top, double bottom)
        : left(left), right(right), top(top), bottom(bottom) {}
    // All four set to one value.
    static SideBearings all(double value) { return {value, value, value, value}; }
    static const SideBearings zero;

    // left < 0 or right < 0.
    bool hasNegativeHorizontalSideBearing() const { return left < 0 || right < 0; }

    void add(const SideBearings& other);
    void subtract(const SideBearings& other);
    SideBearings adding(const SideBearings& other) const;
    SideBearings subtracting(const SideBearings& other) const;
    // Moves the ink by (dx, dy) inside an unchanged advance box: left + dx, right − dx, top + dy,
    // bottom − dy.
    void offset(double dx, double dy);
    SideBearings offsetBy(double dx, double dy) const;
    // Multiplies all four by to ÷ from.
    void scale(double from, double to);
    SideBearings scaled(double from, double to) const;

    // "left: 12.35\nright: -3\ntop: 0\nbottom: 1,000.5": each value rounded to 2 places and
    // written in the current locale.
    std::string displayText() const;

    friend bool operator==(const SideBearings&, const SideBearings&) = default;
    size_t hash() const;

    // Stored form: {"left", "right", "top", "bottom"}, all numbers and required.
    void encode(Encoder& encoder) const;
    static SideBearings decode(const Decoder& decoder);
};

}  // namespace kn

template <>
struct std::hash<kn::SideBearings> {
    size_t operator()(const kn::SideBearings& value) const noexcept { return value.hash(); }
};
