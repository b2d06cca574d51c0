#pragma once
// The live preview of a section as the section editor shows it: one SectionLivePreview (the model
// that renders the section's first pages as the export lays them out) and its page canvas.
//
// The view hands the model new inputs on every change of the proof (setInputs), lets it render
// while the view is on screen (shown: appear, from the main queue after the show; hidden:
// disappear), reads the document's file from the `documentFileURL` environment value and forwards,
// on the main queue, the font source generations and the external file events that the
// application publishes through SectionPreviewEvents. SectionPreviewPlace shows a view only while
// the application lays out exports itself and updates fonts automatically, following both
// settings live.
#include <QObject>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "app/rendering/section_live_preview.hpp"
#include "app/runtime/user_default.hpp"

namespace kn {
class ProofFontManager;
}

namespace kn::ui {
class Notice;
}

namespace kn::rendering_ui {

class SectionPreviewCanvasView;

// The application's announcements the previews follow. Publish from any thread: every preview
// receives them on the main queue, in order. New previews start from the latest generations.
class SectionPreviewEvents : public QObject {
    Q_OBJECT
public:
    static SectionPreviewEvents& shared();

    void publishFontSourceGenerations(std::unordered_map<FontSourceIdentity, uint64_t> generations);
    void publishExternalFileEvent(ExternalFileEvent event);
    const std::unordered_map<FontSourceIdentity, uint64_t>& fontSourceGenerations() const { return generations_; }
    // Why a Glyphs style's fonts show an export older than its saved project, by style.
    void publishStaleFontNotes(std::unordered_map<FontSourceIdentity, std::string> notes);
    const std::unordered_map<FontSourceIdentity, std::string>& staleFontNotes() const { return staleNotes_; }

    // Publishes the font manager's generations whenever its tables change (the manager's change
    // observer becomes this one) and every event of the file monitor (after its earlier handler).
    static void follow(const std::shared_ptr<ProofFontManager>& manager, ExternalFileMonitor& monitor);

signals:
    void fontSourceGenerationsChanged();
    void staleFontNotesChanged();
    void externalFileChanged(const kn::ExternalFileEvent& event);

private:
    std::unordered_map<FontSourceIdentity, uint64_t> generations_;
    std::unordered_map<FontSourceIdentity, std::string> staleNotes_;
};

class SectionPreviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr double paddingBottom = 20;
    static constexpr int padding = 14;
    // The notice's lines at most; with more facts its last line counts the others.
    static constexpr int maximumNoticeLines = 4;

    // Renders with the model's own renderer unless one is given (tests).
    explicit SectionPreviewView(SectionLivePreviewInputs inputs, Executor& mainQueue,
                                SectionLivePreview::Renderer renderer = {}, QWidget* parent = nullptr);
    ~SectionPreviewView() override;

    // New values of the proof (the document's file is the environment's).
    void setInputs(SectionLivePreviewInputs inputs);

    SectionLivePreview& preview() { return *preview_; }
    SectionPreviewCanvasView* canvas() const { return canvas_; }
    // Above the pages: what they leave out of the section ("previewNotice"), hidden when nothing.
    ui::Notice* notice() const { return notice_; }
    // Renders stored since the view was made.
    int renderCount() const { return renders_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The notice's facts one line each, cut to the view's width; the whole text is its tool tip and
    // behind its "Details" button, which shows while a fact is cut or left off.
    void fitNotice();
    void showNoticeDetails();
    SectionLivePreviewInputs withDocumentFile(SectionLivePreviewInputs inputs) const;
    void showRender();

    Executor& mainQueue_;
    std::unique_ptr<SectionLivePreview> preview_;
    SectionPreviewCanvasView* canvas_ = nullptr;
    ui::Notice* notice_ = nullptr;
    QString noticeText_;
    QStringList noticeLines_;  // one a fact, the characters after their count
    bool noticeLeavesOut_ = false;  // the render leaves something out (not only older exports shown)
    int renders_ = 0;
    uint64_t showings_ = 0;  // raised by every show and hide
};

// The place of the preview in the section editor: a view while previews are on ("useLayoutEngineExporter"
// and "autoUpdateFont", each true when not stored), nothing (and no height) otherwise. Turning
// either off destroys the view with its model and layout coordinator; turning them on makes a new one.
class SectionPreviewPlace : public QWidget {
    Q_OBJECT
public:
    using InputsSource = std::function<SectionLivePreviewInputs()>;
    using ViewFactory = std::function<SectionPreviewView*(SectionLivePreviewInputs)>;

    // `inputs` reads the current values; a factory replaces the application's view (tests).
    explicit SectionPreviewPlace(InputsSource inputs, QWidget* parent = nullptr, ViewFactory factory = {});

    // Reads the inputs again and hands them to the view (call on every change of the proof).
    void refresh();
    SectionPreviewView* view() const { return view_; }

private:
    void followSettings();

    InputsSource inputs_;
    ViewFactory factory_;
    ui::UserDefault<bool> engine_;
    ui::UserDefault<bool> autoUpdate_;
    SectionPreviewView* view_ = nullptr;
};

}  // namespace kn::rendering_ui
