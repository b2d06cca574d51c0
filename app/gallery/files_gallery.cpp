// The gallery's "Files" section: a boxed button that links a plain-text file (with an extra menu
// item), a plain button that links a folder, a button that links a PDF beside its first page's
// thumbnail, and a drop area for PDFs with its drag tint. The script's "files" are linked in that
// order; each value shows beside its control.
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/controls/drag_drop_overlay.hpp"
#include "app/controls/pdf_page_image.hpp"
#include "app/controls/pluvo_file_button.hpp"
#include "app/gallery/gallery_section.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_hooks.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

using LinkState = State<std::optional<url::Url>>;

QLabel* filesValueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// Shows a link as its path (knValue the path or null).
void showLink(QLabel* label, LinkState* state) {
    refreshOn(label, state, [label, state] {
        const auto& url = state->get();
        label->setProperty("knValue", url ? QVariant(QString::fromStdString(url::plainPath(*url))) : QVariant::fromValue(nullptr));
        label->setText(url ? QString::fromStdString(url::tildeAbbreviatedPath(*url)) : QStringLiteral("(none)"));
    });
}

QVariant sizeValue(std::optional<QSizeF> size) {
    if (!size) return QVariant::fromValue(nullptr);
    return QVariantList{size->width(), size->height()};
}

// The drop area: it takes PDFs (and folders of them) and shows what was read from the drop.
class FilesDropArea : public QFrame {
public:
    explicit FilesDropArea(QWidget* parent) : QFrame(parent), draggedOver_(new State<bool>(false, this)) {
        setObjectName(QStringLiteral("dropArea"));
        setAccessibleName(QStringLiteral("Drop PDFs Here"));
        setAcceptDrops(true);
        setFrameShape(QFrame::StyledPanel);
        setMinimumHeight(56);
        auto* layout = new QVBoxLayout(this);
        auto* hint = new QLabel(QStringLiteral("Drop PDFs Here"), this);
        hint->setAlignment(Qt::AlignCenter);
        hint->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(hint);
        new DragDropOverlay(draggedOver_->binding(), this);
    }
    std::function<void(std::vector<url::Url>)> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasUrls()) return event->ignore();
        event->acceptProposedAction();
        draggedOver_->set(true);
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (!event->mimeData()->hasUrls()) return event->ignore();
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { draggedOver_->set(false); }
    void dropEvent(QDropEvent* event) override {
        draggedOver_->set(false);
        const auto files = loadFileURLs(*event->mimeData(), {ContentType::pdf()});
        if (files.empty()) return event->ignore();
        event->acceptProposedAction();
        if (onDrop) onDrop(files);
    }

private:
    State<bool>* draggedOver_;
};

QPalette filesDarkPalette(QPalette palette) {
    palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Base, QColor(0x28, 0x28, 0x28));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Button, QColor(0x46, 0x46, 0x46));
    palette.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    palette.setColor(QPalette::Midlight, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return palette;
}

void buildFilesSection(QWidget* section) {
    const auto files = knui::galleryFiles();
    const auto file = [&files](size_t index) -> std::optional<url::Url> {
        if (index < files.size()) return url::Url(files[index]);
        return std::nullopt;
    };

    auto* layout = new QVBoxLayout(section);
    auto* dark = new QCheckBox(QStringLiteral("Dark Scheme"), section);
    dark->setObjectName(QStringLiteral("filesDarkScheme"));
    dark->setAccessibleName(QStringLiteral("Dark Scheme"));
    layout->addWidget(dark);

    auto* sample = new QWidget(section);
    sample->setObjectName(QStringLiteral("filesSample"));
    sample->setAutoFillBackground(true);
    auto* form = new QFormLayout(sample);
    form->setContentsMargins(8, 8, 8, 8);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addWidget(sample);

    auto* closedCount = new State<int>(0, sample);
    const auto countClose = [closedCount] { closedCount->set(closedCount->get() + 1); };

    // A plain-text file, boxed, with an item of its own in the menu.
    auto* text = new LinkState(file(0), sample);
    auto* reloads = new State<int>(0, sample);
    auto* fileButton = new PluvoFileButton(text->binding(), {ContentType::plainText()}, std::nullopt, std::nullopt,
                                           QStringLiteral("Choose a text file to proof."), true, true, true, countClose,
                                           [reloads](QMenu* menu) {
                                               QAction* reload = menu->addAction(QStringLiteral("Reload Text"));
                                               reload->setObjectName(QStringLiteral("reloadText"));
                                               QObject::connect(reload, &QAction::triggered, menu,
                                                                [reloads] { reloads->set(reloads->get() + 1); });
                                           },
                                           sample);
    fileButton->setObjectName(QStringLiteral("fileButton"));
    form->addRow(QStringLiteral("Text:"), fileButton);
    auto* fileValue = filesValueLabel(QStringLiteral("fileButtonValue"), sample);
    showLink(fileValue, text);
    form->addRow(QString(), fileValue);

    // A folder, in the platform's plain look.
    auto* folder = new LinkState(file(1), sample);
    auto* folderButton = new PluvoFileButton(folder->binding(), {ContentType::folder()}, QStringLiteral("Choose Export Folder"),
                                             QStringLiteral("Change Folder\u2026"), std::nullopt, false, true, true,
                                             countClose, {}, sample);
    folderButton->setObjectName(QStringLiteral("folderButton"));
    form->addRow(QStringLiteral("Export to:"), folderButton);
    auto* folderValue = filesValueLabel(QStringLiteral("folderButtonValue"), sample);
    showLink(folderValue, folder);
    form->addRow(QString(), folderValue);

    // A PDF with its first page's thumbnail fitted into 31 × 24.
    auto* pdf = new LinkState(file(2), sample);
    auto* pdfRow = new QWidget(sample);
    auto* pdfLayout = new QHBoxLayout(pdfRow);
    pdfLayout->setContentsMargins(0, 0, 0, 0);
    auto* thumbnail = new QLabel(pdfRow);
    thumbnail->setObjectName(QStringLiteral("pdfThumbnail"));
    thumbnail->setFixedSize(31, 24);
    thumbnail->setAlignment(Qt::AlignCenter);
    auto* pdfButton = new PluvoFileButton(pdf->binding(), {ContentType::pdf()}, QStringLiteral("Choose PDF\u2026"),
                                          std::nullopt, std::nullopt, true, true, true, countClose, {}, pdfRow);
    pdfButton->setObjectName(QStringLiteral("pdfPreview"));
    pdfLayout->addWidget(thumbnail);
    pdfLayout->addWidget(pdfButton, 1);
    form->addRow(QStringLiteral("Image:"), pdfRow);
    auto* pdfValue = filesValueLabel(QStringLiteral("pdfPreviewValue"), sample);
    refreshOn(pdfValue, pdf, [pdfValue, thumbnail, pdf] {
        const auto& url = pdf->get();
        const auto document = url ? openPDF(*url) : nullptr;
        std::optional<PageThumbnail> image;
        std::optional<QSizeF> size;
        if (document) {
            image = pageThumbnail(*document, 0, QSizeF(31, 24), thumbnail->devicePixelRatioF());
            size = pageSize(*document, 0);
        }
        QVariantMap value;
        value[QStringLiteral("pageCount")] = document ? document->pageCount() : 0;
        value[QStringLiteral("thumbnail")] = sizeValue(image ? std::optional<QSizeF>(image->size) : std::nullopt);
        value[QStringLiteral("pageSize")] = sizeValue(size);
        pdfValue->setProperty("knValue", value);
        thumbnail->setPixmap(image ? QPixmap::fromImage(image->image) : QPixmap());
        const int count = document ? document->pageCount() : 0;
        const QString pages = !document ? QStringLiteral("no document")
                              : count == 1 ? QStringLiteral("1 page")
                                           : QStringLiteral("%1 pages").arg(count);
        pdfValue->setText(size ? QStringLiteral("%1, first page %2 \u00D7 %3 pt").arg(pages).arg(size->width()).arg(size->height())
                               : pages);
    });
    form->addRow(QString(), pdfValue);

    // A drop area for PDFs.
    auto* dropArea = new FilesDropArea(sample);
    form->addRow(QStringLiteral("Drop:"), dropArea);
    auto* dropValue = filesValueLabel(QStringLiteral("dropAreaValue"), sample);
    dropValue->setProperty("knValue", QVariantList());
    dropValue->setText(QStringLiteral("(nothing dropped)"));
    dropArea->onDrop = [dropValue](std::vector<url::Url> dropped) {
        QVariantList paths;
        QStringList names;
        for (const auto& each : dropped) {
            paths << QString::fromStdString(url::plainPath(each));
            names << QString::fromStdString(each.filename().string());
        }
        dropValue->setProperty("knValue", paths);
        dropValue->setText(names.join(QStringLiteral(", ")));
    };
    form->addRow(QString(), dropValue);

    auto* counts = filesValueLabel(QStringLiteral("filePickerClosedCount"), sample);
    refreshOn(counts, closedCount, [counts, closedCount] {
        counts->setProperty("knValue", closedCount->get());
        counts->setText(QString::number(closedCount->get()));
    });
    form->addRow(QStringLiteral("Pickers closed:"), counts);
    auto* reloadCount = filesValueLabel(QStringLiteral("reloadTextCount"), sample);
    refreshOn(reloadCount, reloads, [reloadCount, reloads] {
        reloadCount->setProperty("knValue", reloads->get());
        reloadCount->setText(QString::number(reloads->get()));
    });
    form->addRow(QStringLiteral("Reloads:"), reloadCount);

    const QPalette light = sample->palette();
    QObject::connect(dark, &QCheckBox::toggled, sample, [sample, light](bool on) {
        sample->setPalette(on ? filesDarkPalette(light) : light);
        for (auto* button : sample->findChildren<PluvoFileButton*>()) button->refresh();
    });
}

const kn::knui::GallerySection filesSection{"Files", 300, buildFilesSection};

}  // namespace

}  // namespace kn::ui
