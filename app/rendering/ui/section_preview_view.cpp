/*
 * Connects the section preview model to its page canvas and to the notice above it. Announcements
 * from other threads are queued to one shared event object, which keeps the latest font maps and
 * signals the views. New inputs, stored renders and changed font notes end in showRender, which
 * rebuilds the page source and the notice text; fitNotice then cuts that text to the current
 * width. Showing the view starts the model by way of a post to the main queue, hiding it stops the
 * model directly. SectionPreviewPlace creates and deletes the view as two settings change.
 */
#include "app/rendering/ui/section_preview_view.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controls/notice.hpp"
#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/runtime/alerts.hpp"
#include "app/rendering/ui/section_preview_canvas_view.hpp"
#include "app/rendering/ui/section_preview_visibility.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::rendering_ui {

using section_preview::previewEnabled;
using section_preview::useLayoutEngineExporterKey;

SectionPreviewEvents& SectionPreviewEvents::shared() {
    // The object lives in the thread of the first call, and the queued publish calls run in that
    // thread.
    static auto* events = new SectionPreviewEvents;  // lives as long as the application
    return *events;
}

// The queued call writes the map on this object's own thread, so publishers need no lock. The
// signal goes out even when the map is unchanged, unlike the one for the notes.
void SectionPreviewEvents::publishFontSourceGenerations(std::unordered_map<FontSourceIdentity, uint64_t> generations) {
    QMetaObject::invokeMethod(
        this,
        [this, generations = std::move(generations)]() mutable {
            generations_ = std::move(generations);
            emit fontSourceGenerationsChanged();
        },
        Qt::QueuedConnection);
}

void SectionPreviewEvents::publishStaleFontNotes(std::unordered_map<FontSourceIdentity, std::string> notes) {
    QMetaObject::invokeMethod(
        this,
        [this, notes = std::move(notes)]() mutable {
            // The font manager's observer publishes the notes on every change, mostly to report
            // new generations. Without this check each such change would make every view rebuild
            // its notice for nothing.
            if (notes == staleNotes_) return;
            staleNotes_ = std::move(notes);
            emit staleFontNotesChanged();
        },
        Qt::QueuedConnection);
}

// Unlike the two maps, an event is not kept: a view made after the signal never hears of it.
void SectionPreviewEvents::publishExternalFileEvent(ExternalFileEvent event) {
    QMetaObject::invokeMethod(this, [this, event = std::move(event)] { emit externalFileChanged(event); },
                              Qt::QueuedConnection);
}

void SectionPreviewEvents::follow(const std::shared_ptr<ProofFontManager>& manager, ExternalFileMonitor& monitor) {
    if (manager) {
        // The manager holds this observer, so capturing the shared pointer would make the manager
        // keep itself alive.
        std::weak_ptr<ProofFontManager> weak = manager;
        manager->setChangeObserver([weak] {
            if (auto strong = weak.lock()) {
                shared().publishFontSourceGenerations(strong->sourceGenerations());
                shared().publishStaleFontNotes(strong->staleLiveExportNotes());
            }
        });
    }
    // The earlier handler is copied into the new one before it is replaced, and it runs first.
    // Following the same monitor twice would chain the two and publish every event twice.
    monitor.onFileChanged = [earlier = monitor.onFileChanged](const ExternalFileEvent& event) {
        if (earlier) earlier(event);
        shared().publishExternalFileEvent(event);
    };
}

// The queue is kept by reference and must outlive the view. The canvas and the notice are children
// of the view, so Qt deletes them with it.
SectionPreviewView::SectionPreviewView(SectionLivePreviewInputs inputs, Executor& mainQueue,
                                       SectionLivePreview::Renderer renderer, QWidget* parent)
    : QWidget(parent), mainQueue_(mainQueue) {
    setObjectName(QStringLiteral("sectionPreview"));
    preview_ = std::make_unique<SectionLivePreview>(mainQueue, std::move(inputs), std::move(renderer));
    canvas_ = new SectionPreviewCanvasView(paddingBottom, this);
    ui::NoticeOptions noticeOptions;
    noticeOptions.color = ui::StandardColor::orange;
    noticeOptions.opacity = 0.14;
    noticeOptions.customControlSize = ui::ControlSize::small;
    notice_ = new ui::Notice(QString(), noticeOptions, this);
    notice_->setObjectName(QStringLiteral("previewNotice"));
    notice_->setProperty("knRole", QStringLiteral("label"));
    notice_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* noticeRow = new QHBoxLayout;
    noticeRow->setContentsMargins(padding, 6, padding, 0);
    noticeRow->addWidget(notice_, 0);
    // The stretch takes the spare width, so the notice stays at the leading edge instead of
    // spreading over the row.
    noticeRow->addStretch(1);
    layout->addLayout(noticeRow);
    layout->addWidget(canvas_, 1);

    preview_->setRenderStored([this] {
        // The count doubles as the render id given to the canvas, so it has to rise before
        // showRender reads it.
        ++renders_;
        showRender();
    });
    auto& events = SectionPreviewEvents::shared();
    // Generations published before this view existed send it no further signal, so the current map
    // is handed over by hand.
    preview_->fontSourceGenerationsChanged(events.fontSourceGenerations());
    connect(&events, &SectionPreviewEvents::fontSourceGenerationsChanged, this,
            [this] { preview_->fontSourceGenerationsChanged(SectionPreviewEvents::shared().fontSourceGenerations()); });
    connect(&events, &SectionPreviewEvents::staleFontNotesChanged, this, [this] { showRender(); });
    connect(&events, &SectionPreviewEvents::externalFileChanged, this,
            [this](const ExternalFileEvent& event) { preview_->externalFileChanged(event); });
    ui::Environment::onChange(this, ui::keys::documentFileURL, this,
                              [this](const std::optional<std::filesystem::path>&) { setInputs(preview_->inputs()); });
    // The model was built with the caller's inputs as they came; this puts the environment's
    // document file in. The showRender after it gives the canvas its page size before a render is
    // stored.
    preview_->setInputs(withDocumentFile(preview_->inputs()));
    showRender();
}

SectionPreviewView::~SectionPreviewView() = default;

// Whatever document file the caller had set is replaced, also by nothing when the environment
// holds none.
SectionLivePreviewInputs SectionPreviewView::withDocumentFile(SectionLivePreviewInputs inputs) const {
    const auto file = ui::Environment::get(this, ui::keys::documentFileURL);
    inputs.documentFileURL = file ? std::optional<url::Url>(url::Url(*file)) : std::nullopt;
    return inputs;
}

void SectionPreviewView::setInputs(SectionLivePreviewInputs inputs) {
    preview_->setInputs(withDocumentFile(std::move(inputs)));
    // The page size and the fonts in use come from the inputs, not from the render, so the canvas
    // and the notice are brought up to date without waiting for the next render.
    showRender();
}

void SectionPreviewView::showRender() {
    const SizeMeasurement::Points page = preview_->inputs().settings.pageSize.sizeInPoints();
    // The draw closure below keeps this plain pointer; the model and the canvas both belong to
    // this view. The render id changes only when a render is stored, so calls for new notes or
    // inputs repeat the id the canvas already has.
    SectionLivePreview* preview = preview_.get();
    canvas_->setPageSource(PreviewPageSource{
        .pageSize = {page.width, page.height},
        .pageCount = int(preview->pageCount()),
        .renderID = uint64_t(renders_),
        // Without a render the pages stay white: nothing to draw.
        .draw = preview->rendered() ? PreviewPageSource::Draw([preview](size_t index, Canvas& canvas, Size size) {
                    preview->drawPage(index, canvas, size);
                })
                                    : PreviewPageSource::Draw(),
    });
    canvas_->setRenderCount(renders_);
    // A font that shows an older state than its saved project says so first.
    std::vector<std::string> stale;
    const auto& notes = SectionPreviewEvents::shared().staleFontNotes();
    for (const auto& font : preview->inputs().fontsInUse) {
        if (!font.associatedFontProjectStyle || notes.empty()) continue;
        const auto& style = *font.associatedFontProjectStyle;
        const auto note = notes.find(FontSourceIdentity::projectStyle(style.parentID, style.id));
        if (note == notes.end()) continue;
        // A font named Light with the note "timed out" gives: “Light” shows its export from before
        // the last save: timed out. The full stop is added here, so notes come without one.
        std::string line = "\u201c" + font.displayName() + "\u201d shows its export from before the last save: " +
                           note->second + ".";
        // Several fonts in use can lead to the same sentence; it is listed once, at its first
        // place.
        if (std::find(stale.begin(), stale.end(), line) == stale.end()) stale.push_back(std::move(line));
    }
    std::string text = previewNoticeText(preview->rendered());
    // Taken before the font lines are put in front, since it tells whether the render itself
    // leaves something out. The title of the details depends on it.
    noticeLeavesOut_ = !text.empty();
    // Going backwards while prepending keeps the order: lines A and B before text T give "B, T"
    // and then "A, B, T". With no text the last line gets no trailing line break.
    for (auto it = stale.rbegin(); it != stale.rend(); ++it) text = *it + (text.empty() ? "" : "\n") + text;
    const QString notice = QString::fromStdString(text);
    noticeText_ = notice;
    noticeLines_.clear();
    for (const auto& line : stale) noticeLines_.push_back(QString::fromStdString(line));
    if (preview->rendered()) {
        for (const auto& line : previewNoticeLines(preview->rendered()->leftOut)) noticeLines_.push_back(QString::fromStdString(line));
    }
    // Runs for an empty notice too: with no lines nothing is cut, so a Details button from an
    // earlier text is removed.
    fitNotice();
    notice_->setToolTip(notice);
    notice_->setAccessibleName(notice);
    // An invalid QVariant removes the dynamic property, so an empty notice has no value at all
    // rather than an empty one.
    notice_->setProperty("knValue", notice.isEmpty() ? QVariant() : QVariant(notice));
    notice_->updateGeometry();
    notice_->setVisible(!notice.isEmpty());
}

void SectionPreviewView::fitNotice() {
    // However many facts and however long their lists of characters, the notice stays a few lines
    // high, so that the editor below it keeps its place on the screen.
    const auto shownLines = [this](int room, bool* cut) {
        const QFontMetrics metrics(notice_->label()->font());
        QStringList shown;
        const int count = int(noticeLines_.size());
        for (int index = 0; index < count; ++index) {
            // Six facts show three lines and then "and 3 more" (6 - 3). Exactly four facts are
            // shown in full, without a counting line.
            if (index == maximumNoticeLines - 1 && count > maximumNoticeLines) {
                shown.push_back(metrics.elidedText(tr("and %1 more").arg(count - index), Qt::ElideRight, room));
                *cut = true;
                break;
            }
            const QString line = metrics.elidedText(noticeLines_[index], Qt::ElideRight, room);
            if (line != noticeLines_[index]) *cut = true;
            shown.push_back(line);
        }
        return shown.join(QLatin1Char('\n'));
    };
    // A view 320 wide leaves 320 - 28 = 292. The floor of 40 keeps the measure positive while the
    // view has no real width yet.
    const int width = std::max(this->width() - 2 * padding, 40);
    // The button takes room only while something is cut; it stays (and keeps the focus) while it is.
    bool cut = false;
    QString text = shownLines(std::max(notice_->labelRoom(width), 40), &cut);
    // The lines were measured with the button in place, so it goes only when they fit beside it.
    // Adding or removing it changes the label's room, hence the second measurement in both
    // branches.
    if (notice_->trailingButton() && !cut) {
        delete notice_->trailingButton();
        text = shownLines(std::max(notice_->labelRoom(width), 40), &cut);
    } else if (!notice_->trailingButton() && cut) {
        QPushButton* details = notice_->setTrailingButton(tr("Details"));
        details->setObjectName(QStringLiteral("previewNoticeDetails"));
        details->setAccessibleName(details->text());
        connect(details, &QPushButton::clicked, this, &SectionPreviewView::showNoticeDetails);
        text = shownLines(std::max(notice_->labelRoom(width), 40), &cut);
    }
    notice_->label()->setText(text);
    // The notice asks for its natural width, but for no more than the room worked out above.
    notice_->setMinimumWidth(std::min(notice_->sizeHint().width(), width));
    notice_->updateGeometry();
}

void SectionPreviewView::showNoticeDetails() {
    // Fonts that only show an older export leave nothing out: their lines alone get a title of their own.
    const char* title = noticeLeavesOut_ ? "What the preview leaves out" : "What the preview\u2019s fonts show";
    ui::Alerts::open(window(), kn::Alert{title, noticeText_.toStdString(), AlertStyle::informational, {}});
}

void SectionPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Where the lines are cut depends on the width alone here, so the facts are not gathered
    // again.
    fitNotice();
}

void SectionPreviewView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The render starts from the main queue: its decisions and page header take longer than the
    // editor's first paint, which they would otherwise hold up. Hidden again before then, the view
    // starts nothing.
    const uint64_t showing = ++showings_;
    // Show, hide, show before the queue turns posts the numbers 1 and 3 while the counter stands
    // at 3: the first post does nothing and the second starts the model once. The QPointer covers
    // a view deleted in the meantime.
    mainQueue_.post([view = QPointer<SectionPreviewView>(this), showing] {
        if (view && view->showings_ == showing && view->isVisible()) view->preview_->appear();
    });
}

void SectionPreviewView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ++showings_;
    // A hide can come before the posted start has run, so the model may be told to disappear
    // without having appeared.
    preview_->disappear();
}

SectionPreviewPlace::SectionPreviewPlace(InputsSource inputs, QWidget* parent, ViewFactory factory)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      factory_(std::move(factory)),
      engine_(useLayoutEngineExporterKey, true),
      autoUpdate_(font_data_log::autoUpdateFontKey, true) {
    setObjectName(QStringLiteral("sectionPreviewPlace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The constructor does not call followSettings itself, yet a view is expected right after
    // construction, so refreshOn has to run its callback on registering. Running it for both
    // settings is harmless because followSettings acts only on a difference.
    ui::refreshOn(this, engine_, [this] { followSettings(); });
    ui::refreshOn(this, autoUpdate_, [this] { followSettings(); });
}

void SectionPreviewPlace::followSettings() {
    // The answer is read from the settings store; engine_ and autoUpdate_ serve only to trigger
    // this call.
    const bool shown = previewEnabled();
    if (shown && !view_) {
        view_ = factory_ ? factory_(inputs_()) : new SectionPreviewView(inputs_(), mainQueue());
        // The layout makes the place the view's parent. A factory must therefore return a fresh
        // view that it does not delete itself.
        layout()->addWidget(view_);
    } else if (!shown && view_) {
        delete view_;
        view_ = nullptr;
    }
    // No height without a preview; a place not yet in its editor must not show as a window.
    if (!view_) hide();
    else if (parentWidget()) show();
}

void SectionPreviewPlace::refresh() {
    // Without a view the inputs are not even read; a view made later reads them at its creation.
    if (view_) view_->setInputs(inputs_());
}

}  // namespace kn::rendering_ui
