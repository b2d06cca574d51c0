#pragma once
// The installed font picker: a search field, the installed families and the styles of one family
// side by side. It writes the chosen style through its binding while the user moves through the
// styles; its confirm button (also Return, and a double click on a style) closes the popover that
// shows it and hands the style to the caller's done action. Every time it comes on screen it
// lists the installed fonts again on the thread pool.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/fontlists/models/installed_font_picker_model.hpp"
#include "app/runtime/binding.hpp"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStringListModel;
class QToolButton;

namespace kn::ui {
class SingleSelectionList;
}

namespace kn {

// Has Qt's font database list every installed font when it lists the interface's fonts only (see
// SystemFonts::startWithInterfaceFonts): the whole configuration is made current again and the
// database made anew (a font added and removed empties it), to be filled by the next text. Does
// nothing when every font is listed. The picker, which draws faces by their family names, calls it
// before its first face; the launch, a second after its first window is shown.
void listEveryInstalledFontInQt();

class InstalledFontPicker : public QWidget {
    Q_OBJECT
public:
    using DoneAction = std::function<void(const std::optional<FontStyleNames>&)>;

    // Without a label the button reads "Done".
    InstalledFontPicker(ui::Binding<InstalledFonts::SavedFontName> chosenFontStyle,
                        std::optional<QString> buttonLabel = std::nullopt, DoneAction doneAction = {},
                        QWidget* parent = nullptr);
    ~InstalledFontPicker() override;

    // How the picker closes its presentation; by default the popover that holds it, else its window.
    void setDismiss(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }

    const InstalledFontPickerModel& model() const { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Colours and icons of the current appearance.
    void applyColors();
    void refreshFamilies();
    void refreshStyles();
    void scrollFamilyList(const std::string& name);
    void scrollStyleList(const std::string& postScriptName);
    void focus(InstalledFontPickerModel::FocusableUIElement element);
    void startListing();
    void published();

    std::unique_ptr<InstalledFontPickerModel> model_;
    std::function<void()> dismiss_;
    int observer_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QLineEdit* searchField_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    QLabel* magnifier_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    QStackedWidget* panes_ = nullptr;
    QLabel* loadingLabel_ = nullptr;
    QListView* familyList_ = nullptr;
    QStringListModel* familyRows_ = nullptr;
    QLabel* noFontsFoundLabel_ = nullptr;
    ui::SingleSelectionList* styleList_ = nullptr;
    QLabel* chooseFamilyLabel_ = nullptr;
    std::vector<std::string> familyNames_;
    std::shared_ptr<std::vector<std::string>> styleNames_ = std::make_shared<std::vector<std::string>>();
    bool refreshing_ = false;
};

}  // namespace kn
