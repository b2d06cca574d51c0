/*
 * Shows the linked image or PDF of a section as one wide button with a thumbnail, a title and a
 * page count, or an invitation to choose a file while there is none. The file comes from a binding
 * and everything learnt by reading it from setFacts; both lead to refresh, which rewrites all the
 * child widgets from these two sources. With a file, a menu overlay holds the row and fillMenu
 * gives it its items; without one, an invisible push button on top takes the click and opens the
 * picker. Picking or clearing a file only writes the binding, whose change notice then runs
 * refresh.
 */
#include "app/content/ui/image_file_button.hpp"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

#include "app/content/image_file_button_model.hpp"
#include "app/controls/colors.hpp"
#include "app/controls/file_open_with_menu.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/menu_overlay.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/foundation/application_information.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/file_picker.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::content {

namespace {

namespace button = image_file_button;

// The measurements of the button.
constexpr int buttonPadding = 12;
constexpr int rowSpacing = 11;
constexpr int textLineSpacing = 1;
// The text stack reaches 4 beyond the row at the top and the bottom.
constexpr int textOverhang = 4;
constexpr double thumbnailCornerRadius = 2;
// This and the page count's opacity multiply the alpha of the current foreground colour, so both
// follow the appearance.
constexpr double hoverFillOpacity = 0.03;
constexpr double pageCountOpacity = 0.47;
// Counted from the first show event. With the fade after it, the invitation stands in full after
// about 200 + 400 = 600 ms, unless ui::Animations gives another duration.
constexpr int appearanceDelayMs = 200;
constexpr int appearanceFadeMs = 400;

// Stands for a divider in the "knValue" property only; the real menu gets a separator from
// fillMenu.
const QString menuDivider = QStringLiteral("-");

// The row of the thumbnail and the texts; it draws the thumbnail's shadows behind it.
class ImageFileButtonRow : public QWidget {
public:
    ImageFileButtonRow(QWidget* parent) : QWidget(parent) {}
    // Set by the button's constructor once the thumbnail exists; null until then, which paintEvent
    // allows for.
    ImageFileThumbnail* thumbnail = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        // The row draws the shadows because a widget's painting is clipped to its own rectangle
        // and they reach beyond the thumbnail's.
        if (!thumbnail || !thumbnail->isVisible() || !thumbnail->showsImage()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The thumbnail sits inside a slot widget, so its own position would be relative to the
        // slot; mapTo gives the place in the row.
        const QRectF frame(thumbnail->mapTo(this, QPoint(0, 0)), QSizeF(thumbnail->size()));
        // The wider shadow spreads 5 to each side and is moved 2 down, so it reaches 3 above the
        // thumbnail and 7 below it, within the 12 of room the layout leaves there.
        paintSoftShadows(painter, frame, thumbnailCornerRadius, {{0.1, 2, 1}, {0.1, 10, 2}});
    }
};

// The button without a file: nothing drawn but the keyboard focus ring; it lies over the whole
// row so that a click anywhere opens the picker.
class InvitationButton : public QPushButton {
public:
    explicit InvitationButton(QWidget* parent) : QPushButton(parent) { setFlat(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The base class is not called, so the text that refresh sets here is never drawn; the
        // title in the row beneath is what the user sees.
        if (!ui::showsKeyboardFocus(this)) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        // The inset is half of the pen's 1.5 width, which keeps the whole stroke inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
};

// One entry of the "knValue" list, a plain description of a menu item; none of this button's items
// can be checked, so that value is fixed.
QVariantMap menuEntry(const QString& text, bool enabled = true) {
    return {{QStringLiteral("text"), text}, {QStringLiteral("checked"), false}, {QStringLiteral("enabled"), enabled}};
}

}  // namespace

// Imitates a blur by stacking translucent rounded rectangles from the widest to the narrowest:
// they overlap most near the frame, so the shadow is darkest there and thins outwards. The area of
// the frame itself is filled too, so the picture has to be painted after the shadows. The
// painter's pen and brush are restored at the end.
void paintSoftShadows(QPainter& painter, const QRectF& frame, double cornerRadius, std::initializer_list<SoftShadow> shadows) {
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const SoftShadow& shadow : shadows) {
        // One layer for each unit of radius, but at least two, which also keeps the divisions by
        // steps valid for a radius of 0.
        const int steps = std::max(2, int(std::ceil(shadow.radius)));
        for (int step = steps; step >= 1; --step) {
            const double spread = shadow.radius * step / steps;
            // The opacity is shared out among the layers: 0.1 over a radius of 10 gives 255 * 0.1
            // / 10 = 2.55, rounded to an alpha of 3 for each of 10 layers. The minimum of 1 keeps
            // a faint, wide shadow from rounding away to nothing.
            painter.setBrush(QColor(0, 0, 0, std::max(1, int(std::lround(255 * shadow.opacity / steps)))));
            const QRectF blurred =
                frame.translated(0, shadow.offset).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2);
            // The corner radius grows by as much as each side moves out, so the corners of all
            // layers stay concentric.
            painter.drawRoundedRect(blurred, cornerRadius + spread / 2, cornerRadius + spread / 2);
        }
    }
    painter.restore();
}

// --- ImageFileTitle

ImageFileTitle::ImageFileTitle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imageFileTitle"));
    setProperty("knRole", QStringLiteral("label"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::body));
}

// The button's refresh passes the same title again whenever the facts change, so an equal text
// must not cause a new layout. The kept lines need no reset here, since lines() compares the text
// itself.
void ImageFileTitle::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setProperty("text", text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ImageFileTitle::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    // Alignment moves the lines but never changes how they wrap, so a repaint is enough.
    update();
}

namespace {

// The lines of a text wrapped at a width (at word boundaries, else anywhere).
QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before the next createLine, which starts where this line ended.
        // It is held at 1 or more because a first resize event can report an old width of -1,
        // which resizeEvent passes on.
        line.setLineWidth(std::max(1, width));
        // The space at which a line broke would otherwise shift centred text.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

}  // namespace

QStringList ImageFileTitle::lines(int width) const {
    // Layouts ask for the lines at a few widths again and again; they are kept for the latest 8.
    constexpr size_t keptWidths = 8;
    const QFont shownFont = font();
    // A new text or font makes every kept width worthless, so the whole cache is replaced.
    if (!linesCache_ || linesCache_->text != text_ || linesCache_->font != shownFont) linesCache_ = LinesCache{text_, shownFont, {}};
    auto& byWidth = linesCache_->byWidth;
    for (const auto& [kept, lines] : byWidth) {
        if (kept == width) return lines;
    }
    // The width that was stored first goes, however often it has been asked for since.
    if (byWidth.size() == keptWidths) byWidth.erase(byWidth.begin());
    byWidth.emplace_back(width, wrappedTitleLines(width));
    return byWidth.back().second;
}

// Gives at most two lines. A longer text is cut by a binary search over the number of characters
// kept, wrapping each candidate anew, because the fit depends on where words break and not only on
// the total width.
QStringList ImageFileTitle::wrappedTitleLines(int width) const {
    constexpr int maximumLines = 2;
    QStringList lines = wrappedLines(text_, font(), width);
    if (lines.size() <= maximumLines) return lines;
    // Shortened in the middle: the most characters (half from each end) that still fit.
    const QString ellipsis = QStringLiteral("\u2026");
    // low is a count taken to fit and high the largest still possible. The start at 0 stands for
    // the ellipsis alone, which is also the result when no character fits beside it.
    int low = 0;
    int high = int(text_.size());
    QStringList best = wrappedLines(ellipsis, font(), width);
    while (low < high) {
        // Rounded up so that the search ends: with low 3 and high 4, rounding down would try 3
        // again and again, while 4 either raises low or lowers high.
        const int kept = (low + high + 1) / 2;
        const int head = (kept + 1) / 2;
        const QString candidate = text_.left(head) + ellipsis + text_.right(kept - head);
        const QStringList wrapped = wrappedLines(candidate, font(), width);
        if (wrapped.size() <= maximumLines) {
            low = kept;
            best = wrapped;
        } else {
            high = kept - 1;
        }
    }
    return best;
}

int ImageFileTitle::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    // Never less than one line, so a title without lines still holds its place.
    return std::max<qsizetype>(1, lines(width).size()) * metrics.lineSpacing();
}

QSize ImageFileTitle::sizeHint() const {
    // The title takes the width it is given and wraps into it, so that a long file name never
    // widens the block; its height is that of its lines at its width.
    return {minimumSizeHint().width(), heightForWidth(width())};
}

void ImageFileTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size hint depends on the current width, so the layout must ask again when the number of
    // lines changes. Other width changes are kept from it, as each notice costs another layout
    // pass.
    if (heightForWidth(event->oldSize().width()) != heightForWidth(width())) updateGeometry();
}

// Room for a letter on each side of an ellipsis, so the layout may squeeze the title far below its
// text's width. sizeHint uses the same width.
QSize ImageFileTitle::minimumSizeHint() const { return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("W\u2026W")), 0}; }

void ImageFileTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const QStringList shown = lines(width());
    // Centres the block of lines: at a height of 40 with two lines of 16, top is (40 - 32) / 2 = 4
    // and the lines start at 4 and 20.
    const int top = (height() - int(shown.size()) * metrics.lineSpacing()) / 2;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect line(0, top + int(i) * metrics.lineSpacing(), width(), metrics.lineSpacing());
        painter.drawText(line, int(alignment_ | Qt::AlignVCenter), shown[i]);
    }
}

// --- ImageFileThumbnail

ImageFileThumbnail::ImageFileThumbnail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imageThumbnail"));
    setAccessibleName(QStringLiteral("Thumbnail"));
}

// Sets the picture and fixes the widget's size to it. Without a picture the frame is ignored and
// the widget keeps the full thumbnail box, whether the placeholder shows yet or not.
void ImageFileThumbnail::set(const QImage& image, std::optional<Size> frame, bool onWhite, bool placeholderVisible) {
    image_ = image;
    onWhite_ = onWhite;
    placeholderVisible_ = placeholderVisible;
    QSize size(int(button::thumbnailBox.width), int(button::thumbnailBox.height));
    if (!image_.isNull()) {
        // Without a native size the thumbnail keeps its own size in points, within the box.
        const QSizeF own = QSizeF(image_.size()) / std::max(1.0, image_.devicePixelRatioF());
        // A picture of 200 x 100 pixels at a pixel ratio of 2 counts as 100 x 50 points before it
        // is fitted into the box.
        const Size fitted = frame ? *frame : button::fitted(Size{own.width(), own.height()}, button::thumbnailBox);
        // A very long, thin picture could round to a side of 0, which would make the widget
        // vanish; 1 is the least.
        size = QSize(std::max(1, int(std::lround(fitted.width))), std::max(1, int(std::lround(fitted.height))));
    }
    setFixedSize(size);
    // White is reported only together with an image, as paintEvent lays it down only then.
    setProperty("knValue", QVariantMap{{QStringLiteral("image"), !image_.isNull()},
                                       {QStringLiteral("onWhite"), !image_.isNull() && onWhite_},
                                       {QStringLiteral("placeholder"), image_.isNull() && placeholderVisible_}});
    update();
}

void ImageFileThumbnail::paintEvent(QPaintEvent*) {
    // Nothing to draw until the picture or the placeholder shows (while the file is first read).
    if (image_.isNull() && !placeholderVisible_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), thumbnailCornerRadius, thumbnailCornerRadius);
    painter.setClipPath(clip);
    if (!image_.isNull()) {
        // The button asks for this with a PDF, so that transparent parts of a page look like paper
        // instead of showing the row's background.
        if (onWhite_) painter.fillRect(rect(), Qt::white);
        painter.drawImage(QRectF(rect()), image_);
        return;
    }
    QColor fill = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    // Scales the alpha the colour already has instead of replacing it: 0.85 would become 0.085.
    fill.setAlphaF(fill.alphaF() * 0.1f);
    painter.fillRect(rect(), fill);
    QFont mark = ui::font_style::font(ui::FontStyle::system, 15, QFont::Medium);
    painter.setFont(mark);
    painter.setPen(ui::Appearance::foreground(this, ui::ForegroundLevel::tertiary));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
}

// --- ImageFileButton

ImageFileButton::ImageFileButton(ui::Binding<std::optional<url::Url>> imageFile,
                                 ui::Binding<std::optional<url::Url>> quickLookPreview,
                                 std::function<void()> onCloseOfFilePicker, QWidget* parent)
    : QWidget(parent),
      imageFile_(std::move(imageFile)),
      quickLookPreview_(std::move(quickLookPreview)),
      onCloseOfFilePicker_(std::move(onCloseOfFilePicker)) {
    setObjectName(QStringLiteral("imageFileButton"));
    setProperty("knRole", QStringLiteral("button"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new ImageFileButtonRow(nullptr);
    row_ = row;
    row_->setObjectName(QStringLiteral("imageFileRow"));
    auto* rowLayout = new QHBoxLayout(row_);
    // Above and below, 12 - 4 = 8 remain. The texts may use all of that height, while the slot
    // below adds its 4 again, so the thumbnail keeps the full 12.
    rowLayout->setContentsMargins(buttonPadding, buttonPadding - textOverhang, buttonPadding, buttonPadding - textOverhang);
    rowLayout->setSpacing(rowSpacing);

    // The thumbnail's slot gives it the room the text stack's overhang takes from the row.
    thumbnailSlot_ = new QWidget(row_);
    auto* slotLayout = new QVBoxLayout(thumbnailSlot_);
    slotLayout->setContentsMargins(0, textOverhang, 0, textOverhang);
    thumbnail_ = new ImageFileThumbnail(thumbnailSlot_);
    row->thumbnail = thumbnail_;
    slotLayout->addWidget(thumbnail_, 0, Qt::AlignCenter);
    rowLayout->addWidget(thumbnailSlot_, 0, Qt::AlignVCenter);

    auto* texts = new QWidget(row_);
    texts->setObjectName(QStringLiteral("imageFileTexts"));
    auto* textLayout = new QVBoxLayout(texts);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(textLineSpacing);
    title_ = new ImageFileTitle(texts);
    // The title owns this effect once it is set. It stays disabled except while the title is
    // hidden or fading, because an enabled effect makes Qt draw the widget through an offscreen
    // picture.
    titleOpacity_ = new QGraphicsOpacityEffect(title_);
    titleOpacity_->setOpacity(1);
    titleOpacity_->setEnabled(false);
    title_->setGraphicsEffect(titleOpacity_);
    textLayout->addWidget(title_);
    pageCountLine_ = new QLabel(texts);
    pageCountLine_->setObjectName(QStringLiteral("pageCountLine"));
    pageCountLine_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    textLayout->addWidget(pageCountLine_);
    rowLayout->addWidget(texts, 1, Qt::AlignVCenter);

    overlay_ = new ui::MenuOverlay(row_, ui::CustomMenuButtonStyle::hidden, false, [this](QMenu* menu) { fillMenu(menu); });
    overlay_->setObjectName(QStringLiteral("imageFileMenu"));
    overlay_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    overlay_->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlay_);

    // Lies outside the layout, since it must cover the overlay and not sit beside it; resizeEvent
    // and showEvent keep its geometry and its place on top.
    chooseButton_ = new InvitationButton(this);
    chooseButton_->setObjectName(QStringLiteral("imageFileChooser"));
    chooseButton_->setFocusPolicy(Qt::StrongFocus);
    connect(chooseButton_, &QPushButton::clicked, this, [this] { openFilePicker(); });

    // Connected last, with the first refresh right after, because refresh touches every child made
    // above.
    imageFile_.onChange(this, [this] { refresh(); });
    refresh();
}

// Takes what the owner found out by reading the file. The title, tooltip and menu don't depend on
// it: they follow the binding, which can change before the new file has been read.
void ImageFileButton::setFacts(const ImageFileButtonFacts& facts) {
    facts_ = facts;
    refresh();
}

// The one place that brings the children in line with the binding and the facts. It may run at any
// time and any number of times, so each step sets a full state and builds on nothing left from the
// last run.
void ImageFileButton::refresh() {
    const auto file = imageFile_.get();
    const bool pdf = button::isPDF(file);
    const QString titleText = QString::fromStdString(button::title(file));
    setProperty("text", titleText);
    setToolTip(QString::fromStdString(button::tooltip(file)));
    title_->setText(titleText);
    title_->setAlignment(file ? Qt::AlignLeft : Qt::AlignHCenter);
    // A push button reads "&" in its text as the mark of a shortcut key, so a title containing one
    // has to be made literal first.
    chooseButton_->setText(ui::literalMnemonicText(titleText));
    chooseButton_->setAccessibleName(titleText);
    chooseButton_->setToolTip(toolTip());
    overlay_->setAccessibleName(titleText);
    overlay_->setToolTip(toolTip());
    // With a file the chooser must be hidden, or it would catch the clicks meant for the menu
    // overlay under it. The focus policy on the next line matches: without a file only the chooser
    // takes the keyboard focus.
    chooseButton_->setVisible(!file);
    overlay_->setFocusPolicy(file ? Qt::StrongFocus : Qt::NoFocus);
    // Without a file a click opens the picker: no menu indicator.
    ui::Environment::set(overlay_, ui::keys::menuIndicatorVisibility, file ? ui::Visibility::automatic : ui::Visibility::hidden);
    // Hidden only while there is no file and the delay after the first show has not run out; a
    // file name is never held back.
    setTitleOpacity(!file && !viewHasAppeared_ ? 0 : 1);

    // A hidden slot takes no room in the row, so the invitation is centred over the full width.
    thumbnailSlot_->setVisible(file.has_value());
    // The last argument holds the placeholder back until the first reading is over, so a question
    // mark doesn't flash up before the picture.
    thumbnail_->set(facts_.thumbnailImage, button::thumbnailFrame(facts_.imageNativeDimensions), pdf,
                    facts_.hasLoadedAnImageForTheFirstTime);

    const auto line = button::pageCountLine(facts_.documentPageCount, facts_.selectedPageCount,
                                            facts_.allPagesAreEffectivelySelected, facts_.hasLoadedAnImageForTheFirstTime);
    pageCountLine_->setText(line ? QString::fromStdString(*line) : QString());
    pageCountLine_->setVisible(line.has_value());

    // The menu's entries as the driver reads them.
    QVariantList items;
    if (file) {
        // Walks the same list as fillMenu, so the two agree in content and order; a new kind of
        // item needs a case in both.
        for (const auto item : button::menuItems(file)) {
            switch (item) {
            case button::MenuItem::missingFileNotice:
                items.append(menuEntry(QString::fromStdString(button::missingFileNotice()), false));
                break;
            case button::MenuItem::showInFolder: items.append(menuEntry(QStringLiteral("Show in Folder"))); break;
            case button::MenuItem::openWith:
                // The answer is kept for the linked URL and asked again only for another one,
                // since refresh runs on every change of the facts. fillMenu doesn't use the kept
                // answer.
                if (!openWithShown_ || openWithShown_->first != *file) openWithShown_ = {*file, ui::FileOpenWithMenu(file).isShown()};
                if (openWithShown_->second) items.append(menuEntry(QStringLiteral("Open With")));
                break;
            case button::MenuItem::quickLook: items.append(menuEntry(QStringLiteral("Preview"))); break;
            case button::MenuItem::divider: items.append(QVariantMap{{QStringLiteral("text"), menuDivider}}); break;
            case button::MenuItem::chooseDifferent:
                items.append(menuEntry(QStringLiteral("Choose a Different Image or PDF\u2026")));
                break;
            case button::MenuItem::clearSelection: items.append(menuEntry(QStringLiteral("Clear Selection"))); break;
            }
        }
    }
    setProperty("knValue", QVariantMap{{QStringLiteral("items"), items}});
    refreshColors();
    // The row paints the thumbnail's shadows, so it must be redrawn when the thumbnail changes its
    // size or goes.
    row_->update();
    update();
}

// Starts from the appearance's foreground each time and not from the label's present colour, which
// would grow fainter with every call. The palette is set on the label alone, so it doesn't bring
// changeEvent of this widget back here.
void ImageFileButton::refreshColors() {
    QColor caption = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    caption.setAlphaF(caption.alphaF() * float(pageCountOpacity));
    QPalette palette = pageCountLine_->palette();
    palette.setColor(QPalette::WindowText, caption);
    pageCountLine_->setPalette(palette);
}

void ImageFileButton::setTitleOpacity(double opacity) {
    if (opacity >= 1) {
        titleOpacity_->setOpacity(1);
        titleOpacity_->setEnabled(false);
        return;
    }
    titleOpacity_->setEnabled(true);
    titleOpacity_->setOpacity(opacity);
}

// Builds the same menu apart from the overlay. The given parent owns it; without a file it comes
// back empty.
QMenu* ImageFileButton::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    fillMenu(menu);
    return menu;
}

void ImageFileButton::fillMenu(QMenu* menu) {
    menu->setObjectName(QStringLiteral("imageFileButtonMenu"));
    const auto file = imageFile_.get();
    if (!file) return;
    QPointer<ImageFileButton> self(this);
    // The preview, replace and clear actions are applied on a later turn of the main queue.
    const auto later = [self](std::function<void(ImageFileButton*)> step) {
        // The button can be gone when the action fires and again by the later turn, so it is
        // checked both times.
        return [self, step = std::move(step)] {
            if (!self) return;
            ui::later(self.data(), [self, step] {
                if (self) step(self.data());
            });
        };
    };
    for (const auto item : button::menuItems(file)) {
        switch (item) {
        case button::MenuItem::missingFileNotice: {
            const QString text = QString::fromStdString(button::missingFileNotice());
            auto* notice = ui::missingFileMenuLine(menu, text, ui::Environment::get(this, ui::keys::controlSize));
            notice->setObjectName(QStringLiteral("missingFileNotice"));
            notice->setEnabled(false);
            menu->addAction(notice);
            break;
        }
        case button::MenuItem::showInFolder: {
            QAction* reveal = menu->addAction(ui::Icons::icon("folder"), QStringLiteral("Show in Folder"));
            reveal->setObjectName(QStringLiteral("showInFolder"));
            // A copy, so that the item acts on the file the menu was built for even if another is
            // linked meanwhile. Showing the folder doesn't touch the button and so needs no later
            // turn.
            const url::Url shown = *file;
            connect(reveal, &QAction::triggered, menu, [shown] { ui::revealInFileManager({shown}); });
            break;
        }
        case button::MenuItem::openWith:
            // No submenu may come back, and then there is nothing to name.
            if (QMenu* openWith = ui::FileOpenWithMenu(file).addTo(menu)) openWith->menuAction()->setObjectName(QStringLiteral("openWith"));
            break;
        case button::MenuItem::quickLook: {
            QAction* preview = menu->addAction(ui::Icons::icon("eye"), QStringLiteral("Preview"));
            preview->setObjectName(QStringLiteral("preview"));
            const url::Url shown = *file;
            connect(preview, &QAction::triggered, menu,
                    later([shown](ImageFileButton* owner) { owner->quickLookPreview_.set(shown); }));
            break;
        }
        case button::MenuItem::divider: menu->addSeparator(); break;
        case button::MenuItem::chooseDifferent: {
            QAction* choose = menu->addAction(ui::Icons::icon("photo"), QStringLiteral("Choose a Different Image or PDF\u2026"));
            choose->setObjectName(QStringLiteral("chooseDifferent"));
            connect(choose, &QAction::triggered, menu, later([](ImageFileButton* owner) { owner->openFilePicker(); }));
            break;
        }
        case button::MenuItem::clearSelection: {
            QAction* clear = menu->addAction(ui::Icons::icon("xmark.circle"), QStringLiteral("Clear Selection"));
            clear->setObjectName(QStringLiteral("clearSelection"));
            // The binding's change notice runs refresh, which brings the invitation back.
            connect(clear, &QAction::triggered, menu, later([](ImageFileButton* owner) { owner->imageFile_.set(std::nullopt); }));
            break;
        }
        }
    }
}

// Reached from the invitation and from the menu. The picker opens in the folder of the linked file
// when there is one.
void ImageFileButton::openFilePicker() {
    ui::OpenPanelOptions options;
    options.allowsMultipleSelection = false;
    options.canChooseDirectories = false;
    options.canChooseFiles = true;
    options.allowedContentTypes = supportedImageContentTypes();
    options.canCreateDirectories = true;
    options.message = std::string(button::panelMessage);
    options.prompt = "Choose";
    if (const auto file = imageFile_.get()) options.directory = std::filesystem::path(url::plainPath(*file)).parent_path();
    // The chooser runs its own event loop: the button is checked afterwards before it is used.
    QPointer<ImageFileButton> self(this);
    auto chosen = ui::FilePicker::current().choose(options, window());
    if (!self) return;
    ui::later(this, [self, chosen = std::move(chosen)] {
        if (!self) return;
        // Cancelling gives no file and leaves the link as it was. The binding is written before
        // the callback, so a section editor reopened by it finds the new file; the callback runs
        // after a cancel as well.
        if (chosen && !chosen->empty()) self->imageFile_.set(chosen->front());
        if (self->onCloseOfFilePicker_) self->onCloseOfFilePicker_();
    });
}

void ImageFileButton::paintEvent(QPaintEvent*) {
    // Painted before the children, so the tint lies behind the thumbnail and the texts.
    if (!hovered_) return;
    QPainter painter(this);
    QColor fill = ui::Appearance::foreground(this, ui::ForegroundLevel::primary);
    fill.setAlphaF(fill.alphaF() * float(hoverFillOpacity));
    painter.fillRect(rect(), fill);
}

void ImageFileButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseButton_->setGeometry(rect());
    chooseButton_->raise();
}

void ImageFileButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    chooseButton_->setGeometry(rect());
    chooseButton_->raise();
    // Show events come again whenever the button is hidden and shown; the delay and the fade
    // belong to the first one only.
    if (appearanceStarted_) return;
    appearanceStarted_ = true;
    // The invitation fades in shortly after the button is first shown; a file name shows at once.
    QPointer<ImageFileButton> self(this);
    ui::after(this, std::chrono::milliseconds(appearanceDelayMs), [self] {
        if (!self) return;
        // From here on refresh no longer hides the title, so an invitation that returns after
        // clearing the file shows at once.
        self->viewHasAppeared_ = true;
        if (self->imageFile_.get() || ui::Animations::duration(appearanceFadeMs) == 0) {
            self->setTitleOpacity(1);
            return;
        }
        // The effect is the animation's parent, so the two go together if the button is destroyed
        // in mid-fade; otherwise the animation deletes itself when it stops.
        auto* fade = new QPropertyAnimation(self->titleOpacity_, "opacity", self->titleOpacity_);
        fade->setDuration(ui::Animations::duration(appearanceFadeMs));
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        fade->setStartValue(self->titleOpacity_->opacity());
        fade->setEndValue(1.0);
        // Full opacity alone would leave the effect enabled; setTitleOpacity also switches it off.
        connect(fade, &QPropertyAnimation::finished, self.data(), [self] {
            if (self) self->setTitleOpacity(1);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void ImageFileButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void ImageFileButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

void ImageFileButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The page count's colour is stored in the label's palette and has to be worked out again. The
    // title reads its palette while painting and needs nothing here.
    if (event->type() == QEvent::PaletteChange) refreshColors();
}

}  // namespace kn::content
