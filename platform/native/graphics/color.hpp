#pragma once
// Colours in the sRGB and grey spaces. Two colours are equal when their spaces and all their
// components (alpha included) are equal.
#include <algorithm>
#include <array>
#include <vector>

namespace kn {

enum class ColorSpace { sRGB, gray };

class Color {
public:
    // Opaque black in the grey space (the canvas's starting colour).
    Color() = default;

    static Color rgb(double red, double green, double blue, double alpha = 1) {
        return Color(ColorSpace::sRGB, {red, green, blue, alpha});
    }
    static Color gray(double white, double alpha = 1) { return Color(ColorSpace::gray, {white, alpha, 0, 0}); }

    static Color black() { return gray(0); }
    static Color white() { return gray(1); }
    static Color clear() { return gray(0, 0); }

    ColorSpace space() const { return space_; }
    // The components in the order of the space, alpha last: (r, g, b, a) or (white, a).
    std::vector<double> components() const {
        return space_ == ColorSpace::sRGB ? std::vector<double>{c_[0], c_[1], c_[2], c_[3]}
                                          : std::vector<double>{c_[0], c_[1]};
    }
    double alpha() const { return space_ == ColorSpace::sRGB ? c_[3] : c_[1]; }
    Color withAlpha(double alpha) const {
        Color copy = *this;
        (space_ == ColorSpace::sRGB ? copy.c_[3] : copy.c_[1]) = alpha;
        return copy;
    }
    // The sRGB components (r, g, b, a), each clamped to 0...1; grey w becomes (w, w, w).
    std::array<double, 4> rgba() const {
        const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
        if (space_ == ColorSpace::gray) return {clamp(c_[0]), clamp(c_[0]), clamp(c_[0]), clamp(c_[1])};
        return {clamp(c_[0]), clamp(c_[1]), clamp(c_[2]), clamp(c_[3])};
    }

    friend bool operator==(const Color&, const Color&) = default;

private:
    Color(ColorSpace space, std::array<double, 4> c) : space_(space), c_(c) {}
    ColorSpace space_ = ColorSpace::gray;
    std::array<double, 4> c_{0, 1, 0, 0};
};

}  // namespace kn
