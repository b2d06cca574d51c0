/*
 * Maps control sizes to order numbers, raw platform numbers, font sizes and names, and steps
 * between neighbouring sizes. All of it is stateless switches over the enum, and the code after
 * each switch answers for values outside the five cases. Font sizes go through the raw number, so
 * a change to that mapping changes them too.
 */
#include "app/runtime/control_size.hpp"

namespace kn::ui::control_size {

namespace {
// The enum has int as its underlying type, so a cast can give it any int; the bounds are the
// values of mini and extraLarge and must follow them.
bool isKnown(ControlSize size) {
    const int value = static_cast<int>(size);
    return value >= -2 && value <= 2;
}
}  // namespace

// All unknown values share the order 3, one above extraLarge: 7 and -5 rank as equal.
int order(ControlSize size) { return isKnown(size) ? static_cast<int>(size) : 3; }

// The raw numbers do not grow with the size: regular is 0 and mini 2. Compare sizes by order(),
// not by these.
int nsControlSize(ControlSize size, UIGeneration generation) {
    switch (size) {
        case ControlSize::mini: return 2;
        case ControlSize::small: return 1;
        case ControlSize::regular: return 0;
        case ControlSize::large: return 3;
        case ControlSize::extraLarge: return generation == UIGeneration::glass ? 4 : 3;
    }
    return 0;
}

// In the classic generation the way there and back loses extraLarge: it becomes 3, and 3 reads
// back as large.
ControlSize fromNSControlSize(int raw, UIGeneration generation) {
    switch (raw) {
        case 1: return ControlSize::small;
        case 2: return ControlSize::mini;
        case 3: return ControlSize::large;
        case 4: return generation == UIGeneration::glass ? ControlSize::extraLarge : ControlSize::large;
        default: return ControlSize::regular;
    }
}

double systemFontSize(ControlSize size, UIGeneration generation) {
    // The system font sizes of the raw control sizes.
    switch (nsControlSize(size, generation)) {
        case 2: return 9;
        case 1: return 11;
        case 3:
        case 4: return 15;
        default: return 13;
    }
}

// The views point at string literals, so callers can keep them.
std::string_view displayName(ControlSize size) {
    switch (size) {
        case ControlSize::mini: return "Mini";
        case ControlSize::small: return "Small";
        case ControlSize::regular: return "Regular";
        case ControlSize::large: return "Large";
        case ControlSize::extraLarge: return "Extra Large";
    }
    return "Unrecognized";
}

std::string_view caseName(ControlSize size) {
    switch (size) {
        case ControlSize::mini: return "mini";
        case ControlSize::small: return "small";
        case ControlSize::regular: return "regular";
        case ControlSize::large: return "large";
        case ControlSize::extraLarge: return "extraLarge";
    }
    return "unrecognized";
}

// The increment has a single case, so its parameter is unnamed and not read.
ControlSize adjusted(ControlSize size, SizeIncrement, IncrementDirection direction) {
    const bool up = direction == IncrementDirection::increase;
    switch (size) {
        case ControlSize::mini: return up ? ControlSize::small : ControlSize::mini;
        case ControlSize::small: return up ? ControlSize::regular : ControlSize::mini;
        case ControlSize::regular: return up ? ControlSize::large : ControlSize::small;
        // Steps up end here: mini, small, regular, large, large. A step down from extraLarge
        // therefore cannot be undone by a step up.
        case ControlSize::large: return up ? ControlSize::large : ControlSize::regular;
        case ControlSize::extraLarge: return up ? ControlSize::extraLarge : ControlSize::large;
    }
    return size;
}

}  // namespace kn::ui::control_size
