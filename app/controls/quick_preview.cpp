/*
 * Builds a window around one file, choosing its content once, in the constructor. kindOf() sorts
 * the file by content type, a picture that fails to load is moved to the fallback kind, and the
 * switch then creates the child widgets for the result. After construction the window only reacts:
 * images rescale on resize, the fallback's button opens the file elsewhere, and closing emits
 * closed() before the window deletes itself.
 */
#include "app/controls/quick_preview.hpp"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

// An image label that keeps the picture fitted into its size.
class FittedImage : public QLabel {
public:
    // The ignored size policy and the explicit minimum of 64 keep the pixmap set in resizeEvent()
    // from becoming the label's own minimum, which would stop the window from shrinking again.
    FittedImage(QPixmap picture, QWidget* parent) : QLabel(parent), picture_(std::move(picture)) {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(64, 64);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    // Width and height are capped separately, so a picture of 2000 × 500 asks for 900 × 500.
    QSize sizeHint() const override { return picture_.deviceIndependentSize().toSize().boundedTo(QSize(900, 700)); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Each resize scales from the untouched picture_, so quality is not lost from one resize
        // to the next. A 2000 × 1000 picture in a 640 × 720 label is fitted to 640 × 320; at a
        // device ratio of 2 it is rendered with 1280 × 640 pixels and tagged with the ratio, so it
        // still covers 640 × 320. Small pictures are enlarged the same way.
        const QSize fitted = picture_.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatio);
        const double ratio = devicePixelRatioF();
        QPixmap shown = picture_.scaled(fitted * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
        setPixmap(shown);
    }

private:
    QPixmap picture_;
};

}  // namespace

QuickPreview::Kind QuickPreview::kindOf(const url::Url& file) {
    const auto type = url::contentType(file);
    // A directory is kind other whatever its content type says, and a directory test that fails
    // counts as "not a directory". Below, the first matching type wins.
    if (!type || url::isDirectory(file).value_or(false)) return Kind::other;
    if (type->conforms(ContentType::pdf())) return Kind::pdf;
    if (type->conforms(ContentType::image())) return Kind::image;
    if (type->conforms(ContentType::plainText())) return Kind::text;
    return Kind::other;
}

QuickPreview::QuickPreview(url::Url file, QWidget* parent) : QWidget(parent, Qt::Window), file_(std::move(file)) {
    setObjectName(QStringLiteral("quickPreview"));
    // The window frees itself after closing, so it must be created with new, and a plain pointer
    // to it is stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = QString::fromStdString(file_.filename().string());
    setWindowTitle(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString path = QString::fromStdString(url::plainPath(file_));

    kind_ = kindOf(file_);
    QPixmap picture;
    // Loading comes before the switch so that an undecodable image gets the icon and button.
    // kind() can therefore be other where kindOf() says image.
    if (kind_ == Kind::image && !picture.load(path)) kind_ = Kind::other;
    switch (kind_) {
        case Kind::image: {
            auto* image = new FittedImage(picture, this);
            image->setObjectName(QStringLiteral("quickPreviewImage"));
            image->setAccessibleName(name);
            layout->addWidget(image);
            break;
        }
        case Kind::pdf: {
            // The window owns the document, because the view only refers to it.
            auto* document = new QPdfDocument(this);
            document->load(path);
            auto* view = new QPdfView(this);
            view->setObjectName(QStringLiteral("quickPreviewPDF"));
            view->setAccessibleName(name);
            view->setDocument(document);
            view->setPageMode(QPdfView::PageMode::MultiPage);
            view->setZoomMode(QPdfView::ZoomMode::FitInView);
            layout->addWidget(view);
            break;
        }
        case Kind::text: {
            QFile source(path);
            QString text;
            // At most 4 << 20 = 4194304 bytes are read, which bounds the memory used for huge
            // files. A file that cannot be opened leaves the view empty.
            if (source.open(QIODevice::ReadOnly)) text = QString::fromUtf8(source.read(maximumTextBytes));
            auto* view = new QPlainTextEdit(this);
            view->setObjectName(QStringLiteral("quickPreviewText"));
            view->setAccessibleName(name);
            view->setReadOnly(true);
            view->setPlainText(text);
            layout->addWidget(view);
            break;
        }
        case Kind::other: {
            layout->setContentsMargins(24, 24, 24, 24);
            layout->setSpacing(12);
            auto* icon = new QLabel(this);
            if (const auto pixmap = FileIcon::icon(file_, QSizeF(64, 64))) icon->setPixmap(*pixmap);
            icon->setAlignment(Qt::AlignCenter);
            auto* title = new QLabel(name, this);
            title->setObjectName(QStringLiteral("quickPreviewName"));
            title->setAlignment(Qt::AlignCenter);
            auto* open = new QPushButton(QStringLiteral("Open with Default Application"), this);
            open->setObjectName(QStringLiteral("quickPreviewOpen"));
            open->setAccessibleName(open->text());
            // The type and its application are looked up at the click, so a default changed while
            // the window is open is respected. Without a type, no application is named.
            connect(open, &QPushButton::clicked, this, [this] {
                const auto type = desktop::mimeType(file_);
                openFiles({file_}, type ? desktop::defaultApplication(*type) : std::nullopt);
            });
            layout->addStretch(1);
            layout->addWidget(icon);
            layout->addWidget(title);
            layout->addWidget(open, 0, Qt::AlignHCenter);
            layout->addStretch(1);
            break;
        }
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // kind_ is final here, so a picture that failed to load gets the small window too.
    resize(kind_ == Kind::other ? QSize(360, 260) : QSize(640, 720));
}

// The base class decides first, and the signal goes out only for an accepted close. The deletion
// set up by WA_DeleteOnClose comes later, so directly connected receivers can still use the
// window.
void QuickPreview::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit closed();
}

}  // namespace kn::ui
