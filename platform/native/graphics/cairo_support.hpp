#pragma once
// Shared pieces of the canvas implementation, for the graphics layer only.
#include <cmath>
#include <vector>

#include <cairo.h>

#include "platform/native/graphics/canvas.hpp"

namespace kn {

struct Canvas::State {
    AffineTransform user;  // user space to base space
    bool degenerate = false;  // the transform cannot be inverted: nothing is drawn
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1;
    BlendMode blend = BlendMode::normal;
    InterpolationQuality interpolation = InterpolationQuality::high;
    double lineWidth = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dashes;
    double dashPhase = 0;
};

}  // namespace kn

namespace kn::graphics_detail {

cairo_operator_t cairoOperator(BlendMode mode);

inline bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool finite(const Rect& r) {
    return finite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// Keeps the current path of a context across drawing that needs a path of its own.
class PathKeeper {
public:
    explicit PathKeeper(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~PathKeeper() {
        cairo_new_path(cr_);
        if (path_->status == CAIRO_STATUS_SUCCESS && path_->num_data > 0) cairo_append_path(cr_, path_);
        cairo_path_destroy(path_);
    }
    PathKeeper(const PathKeeper&) = delete;
    PathKeeper& operator=(const PathKeeper&) = delete;

private:
    cairo_t* cr_;
    cairo_path_t* path_;
};

}  // namespace kn::graphics_detail
