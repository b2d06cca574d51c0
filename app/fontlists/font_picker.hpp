#pragma once
// The font list of a proof, the content of the font picker button's popover: a header with the
// list's title (and the add and remove controls), the sort area's place, one row per style, and a
// footer that chooses between one PDF per active style and the proof's default style. It owns the
// view state its parts share, refreshes the stored font information of the proof's files when it
// is made, and grows its popover when styles are added while it is open.
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/fontlists/models/font_list_row.hpp"
#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/projects/active_companion_plugin.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/executor.hpp"

class QCheckBox;
class QComboBox;
class QFrame;
class QMenu;
class QMouseEvent;
class QMimeData;
class QToolButton;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QVBoxLayout;

namespace kn {

class FontProjectManager;
class FontPickerListItem;
namespace font_list_editing {
struct ChosenFontFiles;
}
class FontPickerSortArea;

// What the font list reads beyond the proof: the font projects (observed), the compiled binaries
// of project styles and the change signal of the font data manager, and where the refresh of font
// information runs. Absent services are simply not followed.
struct FontListServices {
    FontProjectManager* projects = nullptr;
    std::function<font_list_row::AvailabilityMap()> availability;
    QPointer<ui::Observable> fontDataChanges;
    Executor* background = nullptr;
    Executor* mainQueue = nullptr;
};

class FontPicker : public QWidget {
    Q_OBJECT
public:
    FontPicker(ui::Binding<ProofFontCollection> chosenFonts, ui::Binding<bool> multiplePDFs, FontListServices services,
               double popoverHeight, std::function<std::optional<double>()> getScreenHeight,
               std::function<void()> reopenAction, font_picker::Metrics metrics = {}, QWidget* parent = nullptr);
    ~FontPicker() override;

    const std::set<Uuid>& selection() const { return selection_; }
    void setSelection(const std::set<Uuid>& selection);
    double popoverHeight() const { return popoverHeight_; }
    const font_picker::Metrics& metrics() const { return metrics_; }
    std::function<void()> reopenAction() const { return reopenAction_; }
    // The row's widgets; none for a row that has not yet come into view.
    FontPickerListItem* row(int index) const;
    // The row's widgets, made now if need be.
    FontPickerListItem* makeRow(int index);
    QListWidget* list() const { return list_; }
    // Where the add and remove controls go (after the spacer of the header row).
    QHBoxLayout* headerControls() const { return headerControls_; }
    // Where the sort area goes (shown for two or more styles).
    QVBoxLayout* sortAreaSlot() const { return sortAreaSlot_; }
    FontPickerSortArea* sortArea() const { return sortArea_; }
    // The sort area's criteria editing state.
    ui::State<bool>& editingSortCriteria() const { return *editingSortCriteria_; }

    // Re-reads the proof's fonts and the projects and shows them.
    void refresh();

    // --- Adding and removing fonts.
    // Runs the font file chooser and adds what was chosen.
    void chooseAndAddFontFiles();
    // Adds the chosen files (folders expanded), reads their font information, reopens the popover
    // and selects their rows 0.01 s later.
    void addFontFiles(const std::vector<url::Url>& urls);
    // The same for dropped files, without reopening; selects the rows of the dropped files.
    void addDroppedFontFiles(const std::vector<url::Url>& urls);
    // Adds the project styles that the proof does not hold and selects the rows of all of them.
    void addProjectStyles(const std::vector<FontProject::Style>& styles);
    bool styleIsInProof(const FontProject::Style& style) const;
    // Empties the selection and removes the styles.
    void removeFonts(const std::set<Uuid>& ids);
    // The remove button's action: the selected styles, on the next turn of the main queue.
    void removeSelectedFonts();
    // The add menu as it is built when it opens.
    QMenu* addMenu() const { return addMenu_; }
    void rebuildAddMenu();

    // --- Rows.
    // The context menu of a row, built now (not shown).
    QMenu* makeRowMenu(int index);
    void duplicateVariableFonts(const std::set<Uuid>& ids);
    void deleteFonts(const std::set<size_t>& offsets);
    void moveFonts(const std::set<size_t>& offsets, long destination);
    void refreshAllFontInfo();
    // The clipboard data of the selected styles; none with nothing selected.
    QMimeData* mimeDataForSelection() const;
    void copySelection();
    void cutSelection();
    void pasteFonts(const QMimeData* data);
    bool isShowingManualSortingNotice() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

signals:
    // The Open button of a row whose project is not open.
    void openProjectRequested(const FontProject& project);

private:
    // Adds dropped files already sorted into usable and refused ones (the refused are said).
    void addSortedDroppedFontFiles(const font_list_editing::ChosenFontFiles& files);
    // Reads the fonts' information and merges it into the proof by identifier.
    void startFontInfoRefresh(std::vector<ProofFont> fonts, bool announce);
    void setUpEditing();
    void refreshEditing();
    void refreshRemoveButton();
    // With takeKeyboard, the list takes the keyboard on the first selected row (where a screen
    // reader then reads the added font).
    void selectLater(std::function<std::set<Uuid>()> selection, bool takeKeyboard = false);
    // Has a screen reader say which styles came and went since before.
    void announceFontChange(const std::vector<ProofFont>& before);
    // Space on the list: the current row's box (the selection's, when the row is selected).
    void toggleCurrentFontActive();
    void switchToManualSorting();
    bool handleListEvent(QObject* watched, QEvent* event);
    bool handleRowMove(QObject* watched, QMouseEvent* event);
    void endRowMove();
    long moveDestination(const QPoint& position) const;
    void showMoveIndicator(long destination);
    // What one row shows.
    struct RowInput {
        // In shownFonts_.
        const ProofFont* font = nullptr;
        font_list_row::RowContext context;
        std::optional<ActiveCompanionPlugin> editor;
    };
    void rebuildRows();
    void makeVisibleRows();
    QSize rowSizeHint(const FontPickerListItem* row) const;
    QSize estimatedRowSizeHint(const RowInput& input, bool hasName);
    // Selects the rows of the selected styles, without telling the selection's observers.
    void showSelection();
    void refreshFooter(const ProofFontCollection& fonts);
    void setActive(const Uuid& id, bool active);
    void chooseDefault(int index);
    void selectionChanged();
    void growIfNeeded(size_t count);
    void setPopoverHeight(double height);
    // The height the list's window leaves it on the visible height of its screen.
    std::optional<int> roomOnScreen() const;

    ui::Binding<ProofFontCollection> chosenFonts_;
    ui::Binding<bool> multiplePDFs_;
    FontListServices services_;
    std::function<std::optional<double>()> getScreenHeight_;
    std::function<void()> reopenAction_;
    font_picker::Metrics metrics_;

    std::set<Uuid> selection_;
    ui::State<bool>* editingSortCriteria_ = nullptr;
    double popoverHeight_ = 540;
    bool forceViewRefresh_ = false;
    size_t drawnCount_ = 0;
    std::vector<Uuid> rowIDs_;
    // The fonts the rows show, as they were at the last refresh.
    ProofFontCollection shownFonts_;
    std::vector<RowInput> rowInputs_;
    font_list_row::AvailabilityMap availability_;
    // Row heights by the kind of row, measured on a row that is never shown.
    std::map<int, QSize> measuredRowSizes_;
    FontPickerListItem* measuringRow_ = nullptr;
    std::vector<font_picker::PickerItem> pickerItems_;
    int projectsObserver_ = -1;

    QHBoxLayout* headerControls_ = nullptr;
    QVBoxLayout* sortAreaSlot_ = nullptr;
    FontPickerSortArea* sortArea_ = nullptr;
    QListWidget* list_ = nullptr;
    QGraphicsOpacityEffect* listOpacity_ = nullptr;
    QWidget* emptyHint_ = nullptr;
    QCheckBox* multiplePDFsBox_ = nullptr;
    QWidget* defaultRow_ = nullptr;
    QComboBox* defaultPicker_ = nullptr;

    QToolButton* addButton_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QToolButton* removeButton_ = nullptr;
    QLabel* manualSortingNotice_ = nullptr;
    ui::State<bool>* isDraggedOver_ = nullptr;
    int noticeGeneration_ = 0;
    // Rows being moved by dragging: the pressed row, where the press was, and whether the pointer
    // has gone beyond the drag distance.
    struct RowMove {
        int row = -1;
        QPoint start;
        bool moving = false;
    };
    std::optional<RowMove> rowMove_;
    QFrame* moveIndicator_ = nullptr;
    // Whether some font editor is installed; worked out again after the projects change.
    std::optional<bool> editorInstalled_;
};

}  // namespace kn
