#pragma once
// The button of an image section's file: without a file a wide, centred invitation ("Choose an
// Image or PDF…") that opens the file picker when clicked anywhere; with a file a small thumbnail,
// the file name (two lines at most, shortened in the middle) and, for a PDF, the count of the
// selected pages, turned into the label of a menu that reveals, opens, previews, replaces or clears
// the file (a red notice in place of the first three when the file cannot be found).
//
// The button changes only its two bindings (the file and the file shown in the preview window);
// the editor hands it the facts it read from the file. The rules are content::image_file_button.
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/runtime/binding.hpp"
#include "platform/native/core/geometry.hpp"

class QGraphicsOpacityEffect;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;

namespace kn::ui {
class MenuOverlay;
}

namespace kn::content {

class ImageFileTitle;
class ImageFileThumbnail;

// One soft black shadow of a rounded frame: its opacity, blur radius and downward offset.
struct SoftShadow {
    double opacity;
    double radius;
    double offset;
};
// Paints the shadows of a frame with rounded corners, each as rings of falling alpha.
void paintSoftShadows(QPainter& painter, const QRectF& frame, double cornerRadius, std::initializer_list<SoftShadow> shadows);

// What the editor has read from the file and worked out from the page selection.
struct ImageFileButtonFacts {
    std::optional<Size> imageNativeDimensions;
    QImage thumbnailImage;  // null: none
    std::optional<int64_t> documentPageCount;
    int64_t selectedPageCount = 1;
    bool hasLoadedAnImageForTheFirstTime = false;
    bool allPagesAreEffectivelySelected = true;
};

class ImageFileButton : public QWidget {
    Q_OBJECT
public:
    // onCloseOfFilePicker runs after the picker closes, a file chosen or not.
    ImageFileButton(ui::Binding<std::optional<url::Url>> imageFile, ui::Binding<std::optional<url::Url>> quickLookPreview,
                    std::function<void()> onCloseOfFilePicker, QWidget* parent = nullptr);

    void setFacts(const ImageFileButtonFacts& facts);
    const ImageFileButtonFacts& facts() const { return facts_; }

    // Runs the file picker; the chosen file, then the closing action, follow on a later turn.
    void openFilePicker();
    // The menu of a linked file, made afresh (the caller owns it).
    QMenu* makeMenu(QWidget* parent = nullptr);

    bool viewHasAppeared() const { return viewHasAppeared_; }
    bool isHovered() const { return hovered_; }

    ImageFileThumbnail* thumbnail() const { return thumbnail_; }
    ImageFileTitle* title() const { return title_; }
    QLabel* pageCountLine() const { return pageCountLine_; }
    ui::MenuOverlay* menuOverlay() const { return overlay_; }
    QPushButton* chooseButton() const { return chooseButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillMenu(QMenu* menu);
    void refresh();
    void refreshColors();
    void setTitleOpacity(double opacity);

    ui::Binding<std::optional<url::Url>> imageFile_;
    ui::Binding<std::optional<url::Url>> quickLookPreview_;
    std::function<void()> onCloseOfFilePicker_;
    ImageFileButtonFacts facts_;
    bool viewHasAppeared_ = false;
    bool appearanceStarted_ = false;
    bool hovered_ = false;
    // Whether the type of the file shown has an Open With menu, looked up once per file.
    std::optional<std::pair<url::Url, bool>> openWithShown_;

    QWidget* row_ = nullptr;
    QWidget* thumbnailSlot_ = nullptr;
    ImageFileThumbnail* thumbnail_ = nullptr;
    ImageFileTitle* title_ = nullptr;
    QGraphicsOpacityEffect* titleOpacity_ = nullptr;
    QLabel* pageCountLine_ = nullptr;
    ui::MenuOverlay* overlay_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
};

// The file's title: at most two lines, shortened in the middle when it needs more.
class ImageFileTitle : public QWidget {
    Q_OBJECT
public:
    explicit ImageFileTitle(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setAlignment(Qt::Alignment alignment);
    // The lines shown at a width.
    QStringList lines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList wrappedTitleLines(int width) const;

    QString text_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    // The wrapped lines of the text in the font, for the latest widths asked for (the layouts of a
    // window being laid out ask at several widths in turn).
    struct LinesCache {
        QString text;
        QFont font;
        std::vector<std::pair<int, QStringList>> byWidth;
    };
    mutable std::optional<LinesCache> linesCache_;
};

// The thumbnail (drawn on white for a PDF page) in its frame, or the question-mark placeholder.
class ImageFileThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit ImageFileThumbnail(QWidget* parent = nullptr);
    void set(const QImage& image, std::optional<Size> frame, bool onWhite, bool placeholderVisible);
    bool showsImage() const { return !image_.isNull(); }
    bool isOnWhite() const { return onWhite_; }
    bool placeholderVisible() const { return placeholderVisible_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    bool onWhite_ = false;
    bool placeholderVisible_ = false;
};

}  // namespace kn::content
