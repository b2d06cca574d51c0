#pragma once
// The window of one proof document: its title is the document's name, marked while modified; its
// menu bar holds the window's File and Edit commands and the application's shared commands; its
// toolbar holds the pin button and the proof settings button. Its content is the proof's core
// controls above its section list; the font list, the section editor and the proof settings hang
// off them in popovers of which one at most is open. A new proof without fonts opens under the
// chooser of its first fonts, which takes the content's input until it is closed; the toolbar
// stays usable. The window opens 320 wide and 600 high, and keeps between 320 and 400 wide.
//
// The window keeps its state (DocumentWindowState), publishes it and the proof for the commands,
// floats above other windows while pinned, and remembers its state per proof file when it closes.
// When it first appears it warns of a proof saved by a newer file format, and closes after the
// user opened a copy or chose to close it. While shown it keeps its proof's fonts and linked files
// current (DocumentTracking), takes dropped files (DocumentDrops) and folds into a compact layout
// of its core controls (CompactWindow).
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>

#include <functional>

#include "app/runtime/binding.hpp"
#include "app/units/graphic_length_unit.hpp"

#include "app/runtime/observable.hpp"
#include "app/shell/document_window_state.hpp"

class QMenu;
class QToolBar;

namespace kn {
class CoreControls;
class ProofSettingsPopoverButton;
struct Proof;
namespace sections {
class SectionListView;
}
namespace ui {
class DragDropOverlay;
}
}  // namespace kn

namespace kn::shell {

class CompactWindow;
class DocumentController;
class DocumentDrops;
class DocumentTracking;
class PinWindowButton;
class ProofDocument;

class DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    DocumentWindow(DocumentController& controller, ProofDocument& document);
    ~DocumentWindow() override;

    ProofDocument& document() const { return *document_; }
    DocumentWindowState& state() { return state_; }
    static constexpr int minimumWidth = 320;
    static constexpr int maximumWidth = 400;
    // The default padding around the core controls.
    static constexpr int contentPadding = 12;

    PinWindowButton* pinButton() const { return pinButton_; }
    ProofSettingsPopoverButton* proofSettingsButton() const { return proofSettingsButton_; }
    CoreControls* coreControls() const { return coreControls_; }
    sections::SectionListView* sectionList() const { return sectionList_; }
    // The place of the new-proof font chooser, over the content.
    QWidget* newFileFontPickerPlace() const { return chooserPlace_; }
    ui::DragDropOverlay* dropOverlay() const { return dropOverlay_; }
    // The font and file tracking, the dropped files and the compact layout of the window.
    DocumentTracking* tracking() const { return tracking_; }
    DocumentDrops* drops() const { return drops_; }
    CompactWindow* compactWindow() const { return compactWindow_; }
    // Replaces the content area.
    void setContent(QWidget* content);
    // Closes without asking (the controller asked already).
    void closeWithoutQuestion();

    // Converts the proof to the new layout or typographic unit as one undoable step (nothing when
    // the proof is in that unit already).
    void changeLayoutUnit(GraphicLengthUnit unit);
    void changeTypographyUnit(GraphicLengthUnit unit);
    // Warns of a proof saved by a newer file format (the window closes after the answer).
    void checkFileFormat();

    // What the chooser of a new proof's first fonts shows: made with the proof and the window's
    // flag through which it hides itself. Without one, the place holds the window's own chooser.
    using NewFileFontPickerFactory = std::function<QWidget*(ui::Binding<Proof> proof, ui::Binding<bool> showNewFileFontPicker)>;
    static void setNewFileFontPickerFactory(NewFileFontPickerFactory factory);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void publishFocusedValues();
    void buildContent(QWidget* content);
    QWidget* makeChooserPlace(QWidget* content);
    void fillChooserPlace();
    void followSettingsPopover();
    // Runs the enabled menu command whose shortcut the key is; false when there is none.
    bool triggerMenuShortcut(const QKeyEvent& event);
    void refreshChooser();
    void refreshEnvironment();
    void publishDocumentFileURL();
    void applyPinned();
    void rememberState();
    void refreshTitle();
    void refreshRecentMenu();
    // Remakes the Open Recent menu when the recent documents changed since it was made.
    void refreshRecentMenuIfChanged();

    DocumentController& controller_;
    QPointer<ProofDocument> document_;
    DocumentWindowState state_;
    // Announces the proof's changes to the commands' bindings.
    ui::Observable proofChanges_;
    QMenu* recentMenu_ = nullptr;
    uint64_t recentMenuGeneration_ = 0;
    QToolBar* toolbar_ = nullptr;
    PinWindowButton* pinButton_ = nullptr;
    ProofSettingsPopoverButton* proofSettingsButton_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* body_ = nullptr;
    CoreControls* coreControls_ = nullptr;
    sections::SectionListView* sectionList_ = nullptr;
    QWidget* chooserPlace_ = nullptr;
    ui::DragDropOverlay* dropOverlay_ = nullptr;
    DocumentTracking* tracking_ = nullptr;
    DocumentDrops* drops_ = nullptr;
    CompactWindow* compactWindow_ = nullptr;
    bool shown_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool remembered_ = false;
    bool checkedFileFormat_ = false;
    bool chooserFilled_ = false;
};

}  // namespace kn::shell
