#pragma once
// The page canvas of a section's live preview: the rendered pages as a small stack of paper sheets
// on a tinted backdrop, the first sheet turned aside by a click to peek at the second page, and
// under the stack a strip with the handle that sets the preferred page height (remembered in the
// user defaults when a drag ends) and a rule along its bottom.
//
// The canvas draws nothing itself: each page comes from the page source's draw function into a
// raster image at the screen's pixel ratio, kept per (render, page, pixel size), so a repaint of
// the same render at the same size only composes the kept images. The placement of the sheets is
// the preview canvas's numbers (app/rendering/section_preview_canvas.hpp); the turn of the first
// sheet is a projection of a rotation about its leading edge seen from a distance of the larger
// page side over the perspective.
#include <QImage>
#include <QTransform>
#include <QVariantAnimation>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "app/runtime/state.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/raster_surface.hpp"

namespace kn::ui {
class ResizeHandle;
}

namespace kn::rendering_ui {

// What the canvas shows: the page shape, the number of pages and how to draw one.
struct PreviewPageSource {
    Size pageSize{612, 792};  // points
    int pageCount = 1;
    // Changes whenever the pages change (a new render): the raster images are kept per value.
    uint64_t renderID = 0;
    using Draw = std::function<void(size_t index, Canvas& canvas, Size size)>;
    // Draws page `index` into a page area of `size` points, origin at its top-left, y down; none:
    // the pages are white.
    Draw draw;
};

class SectionPreviewCanvasView : public QWidget {
    Q_OBJECT
public:
    static constexpr double handleExtraTapArea = 7;

    // The preferred page height starts from the stored "sectionPreviewPageHeight".
    explicit SectionPreviewCanvasView(double paddingBottom, QWidget* parent = nullptr);
    ~SectionPreviewCanvasView() override;

    void setPageSource(PreviewPageSource source);
    const PreviewPageSource& pageSource() const { return source_; }
    // Page width / height (1 for a page without both).
    double pageAspectRatio() const;

    double previewHeight() const { return previewHeight_.get(); }
    bool isPeeking() const { return peek_; }
    // Toggles the peek at the second page (only with at least two pages).
    void togglePeek();
    // Share of non-white pixels of page 0 as last drawn into its image.
    double ink() const { return ink_; }
    // The counter shown in the driver's value (renders stored since the preview opened).
    void setRenderCount(int renders);
    ui::ResizeHandle* resizeHandle() const { return handle_; }

    // Where the page area lies for the current width and preferred height.
    QRectF pageRect() const;
    // The images kept now (one per page of the current render and size).
    size_t cachedImageCount() const { return cache_.size(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The page drawn at least from `fromX` points to its trailing edge (0: the whole page).
    const QImage& pageImage(int index, QSizeF pointSize, double pixelRatio, double fromX = 0);
    void paintSheet(QPainter& painter, int index, const QRectF& page, double shift, bool dark);
    void placeHandle();
    void publishValue();
    void setPeek(bool peek);

    double paddingBottom_;
    PreviewPageSource source_;
    ui::State<double> previewHeight_;
    ui::ResizeHandle* handle_ = nullptr;
    bool peek_ = false;
    double peekProgress_ = 0;  // 0 at rest, 1 turned aside
    QVariantAnimation peekAnimation_;
    int renders_ = 0;
    double ink_ = 0;
    // A page image and where its drawing starts: a back sheet shows only its trailing edge, and
    // only that much of it is drawn until more of it shows.
    struct PageImage {
        QImage image;
        double drawnFrom = 0;  // points from the leading edge
    };
    // (render, page, pixel width, pixel height) → the page drawn at that size.
    std::map<std::tuple<uint64_t, int, int, int>, PageImage> cache_;
    // The images of the render before, of the size drawn now: a new render draws into their
    // memory, as fresh page buffers cost more to map than the drawing takes.
    std::vector<QImage> spare_;
};

// Draws into the surface through a canvas whose origin is the page's top-left corner, y down, one
// unit a point (the surface's own canvas has y up).
void drawPageDown(RasterSurface& surface, const std::function<void(Canvas&)>& draw);

namespace preview_projection {
// The transform that shows a page rectangle turned by `degrees` about its leading (left) edge,
// seen with `perspective` (the eye stands at the larger page side / perspective).
QTransform turnedAboutLeadingEdge(const QRectF& page, double degrees, double perspective);
}  // namespace preview_projection

}  // namespace kn::rendering_ui
