#pragma once
// The state of one proof window: what its views show (popovers, the new-proof font chooser, the
// compact layout, the pin, the section list's selection) with their initial values. Five of the
// values are the window's remembered state (DocumentSceneStorage): they are kept per proof file
// under the user default "documentWindowStates" when the window of a saved file closes, and come
// back when that file opens again.
#include <QSizeF>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "app/controls/shapes.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/runtime/state.hpp"
#include "app/sections/section_list_ui_state.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn::shell {

// The values of a window that are remembered with it.
struct DocumentSceneStorage {
    bool fontPickerIsVisible = false;
    bool sectionEditorPopoverIsOpen = false;
    bool showNewFileFontPicker = true;
    bool windowIsPinned = false;
    bool compactUI = false;
    friend bool operator==(const DocumentSceneStorage&, const DocumentSceneStorage&) = default;
};

// The remembered states by proof file (user default "documentWindowStates": an object keyed by the
// file's canonical path, at most `maximumCount` entries, the oldest dropped first).
namespace document_window_states {
inline constexpr const char* key = "documentWindowStates";
inline constexpr size_t maximumCount = 50;
std::optional<DocumentSceneStorage> restored(const std::filesystem::path& file);
void save(const std::filesystem::path& file, const DocumentSceneStorage& storage);
}  // namespace document_window_states

class DocumentWindowState : public ui::Observable {
    Q_OBJECT

public:
    // The content's width before it may be resized, and its height.
    static constexpr double initialWidth = 320;
    static constexpr double initialHeight = 600;

    explicit DocumentWindowState(QObject* parent = nullptr);

    ui::State<bool> fontPickerIsVisible{false};
    ui::State<bool> settingsPopoverIsVisible{false};
    ui::State<bool> showNewerFileFormatVersionWarning{false};
    ui::State<std::optional<std::vector<url::Url>>> fontsCurrentlyBeingAdded{std::nullopt};
    ui::State<std::optional<QSizeF>> initialWindowSize{QSizeF(initialWidth, initialHeight)};
    ui::State<bool> isDraggedOver{false};
    ui::State<std::optional<ui::ResizeChange>> resizeChange{std::nullopt};
    ui::State<bool> hasPreparedFonts{false};
    ui::State<bool> hasRegisteredWithManagers{false};
    ui::State<bool> sectionEditorPopoverIsOpen{false};
    ui::State<bool> showNewFileFontPicker{true};
    ui::State<bool> windowIsPinned{false};
    ui::State<bool> compactUI{false};
    ui::State<bool> sectionListIsVisible{true};
    ui::State<SectionListUIState> sectionUIState{SectionListUIState{}};
    ui::State<bool> windowIsResizingProgramatically{false};
    ui::State<bool> allowChangingWindowHeight{true};

    DocumentSceneStorage sceneStorage() const;
    void restore(const DocumentSceneStorage& storage);
};

}  // namespace kn::shell
