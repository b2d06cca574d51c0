/*
 * Moves a window's remembered values between the live state object and one JSON object in the user
 * defaults. On the way out, sceneStorage() collects the values and save() files them under the
 * proof's path; on the way back, restored() reads them and restore() sets them on a window. The
 * storedFlags table drives both the writing and the reading of the JSON, and an order number in
 * each saved entry decides which one is dropped when there are too many.
 */
#include "app/shell/document_window_state.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/native/settings/user_defaults.hpp"

namespace kn::shell {

namespace {

// The remembered values in their stored order, and the entry's age.
constexpr const char* storedOrderKey = "order";
struct StoredFlag {
    const char* key;
    bool DocumentSceneStorage::*field;
};
// The key is the name on disk: after renaming one, values stored under the old name are no longer
// found. A further flag needs a row here and a line in both sceneStorage() and restore().
constexpr StoredFlag storedFlags[] = {
    {"fontPickerIsVisible", &DocumentSceneStorage::fontPickerIsVisible},
    {"sectionEditorPopoverIsOpen", &DocumentSceneStorage::sectionEditorPopoverIsOpen},
    {"showNewFileFontPicker", &DocumentSceneStorage::showNewFileFontPicker},
    {"windowIsPinned", &DocumentSceneStorage::windowIsPinned},
    {"compactUI", &DocumentSceneStorage::compactUI},
};

nlohmann::json storedStates() {
    auto stored = UserDefaults::standard().json(document_window_states::key);
    // A missing or malformed default counts as no entries, so callers can search and insert
    // without checking the type.
    if (!stored || !stored->is_object()) return nlohmann::json::object();
    return *stored;
}

int64_t orderOf(const nlohmann::json& entry) {
    // An entry without a usable order gets -1, below the 0 that save() gives the first entry, so
    // it is dropped before properly numbered ones.
    if (!entry.is_object()) return -1;
    const auto found = entry.find(storedOrderKey);
    return found != entry.end() && found->is_number_integer() ? found->get<int64_t>() : -1;
}

}  // namespace

std::optional<DocumentSceneStorage> document_window_states::restored(const std::filesystem::path& file) {
    const nlohmann::json states = storedStates();
    const auto found = states.find(url::canonicalPath(file));
    if (found == states.end() || !found->is_object()) return std::nullopt;
    DocumentSceneStorage storage;
    for (const auto& flag : storedFlags) {
        const auto value = found->find(flag.key);
        // A flag that is missing or not a boolean keeps its default from the struct, so one bad
        // value does not lose the rest.
        if (value != found->end() && value->is_boolean()) storage.*flag.field = value->get<bool>();
    }
    return storage;
}

void document_window_states::save(const std::filesystem::path& file, const DocumentSceneStorage& storage) {
    nlohmann::json states = storedStates();
    int64_t newest = -1;
    for (const auto& item : states.items()) newest = std::max(newest, orderOf(item.value()));
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& flag : storedFlags) entry[flag.key] = storage.*flag.field;
    // Existing orders 3 and 7 make this one 8. Saving a file again renumbers it, so age counts
    // from the last save, not the first.
    entry[storedOrderKey] = newest + 1;
    states[url::canonicalPath(file)] = std::move(entry);
    // The entry just written has the highest order, so older ones go first. The loop also trims a
    // stored object that is several entries over the limit.
    while (states.size() > maximumCount) {
        auto oldest = states.begin();
        for (auto it = states.begin(); it != states.end(); ++it) {
            if (orderOf(*it) < orderOf(*oldest)) oldest = it;
        }
        states.erase(oldest);
    }
    UserDefaults::standard().set(key, std::move(states));
}

DocumentWindowState::DocumentWindowState(QObject* parent) : ui::Observable(parent) {
    const ui::Observable* values[] = {&fontPickerIsVisible, &settingsPopoverIsVisible, &showNewerFileFormatVersionWarning,
                                      &fontsCurrentlyBeingAdded, &initialWindowSize, &isDraggedOver, &resizeChange,
                                      &hasPreparedFonts, &hasRegisteredWithManagers, &sectionEditorPopoverIsOpen,
                                      &showNewFileFontPicker, &windowIsPinned, &compactUI, &sectionListIsVisible,
                                      &sectionUIState, &windowIsResizingProgramatically, &allowChangingWindowHeight};
    // Passes a change of any listed value on as a change of the whole state. A value left out of
    // the list would not reach observers of this object.
    for (const ui::Observable* value : values) connect(value, &ui::Observable::changed, this, &ui::Observable::notifyChanged);

    // One popover at a time: opening one closes the other two; closing one changes nothing else.
    connect(&fontPickerIsVisible, &ui::Observable::changed, this, [this] {
        // This return also ends the chain: closing the other two may run their handlers, which
        // find their own value false and stop.
        if (!fontPickerIsVisible.get()) return;
        sectionEditorPopoverIsOpen.set(false);
        settingsPopoverIsVisible.set(false);
    });
    connect(&sectionEditorPopoverIsOpen, &ui::Observable::changed, this, [this] {
        if (!sectionEditorPopoverIsOpen.get()) return;
        fontPickerIsVisible.set(false);
        settingsPopoverIsVisible.set(false);
    });
    connect(&settingsPopoverIsVisible, &ui::Observable::changed, this, [this] {
        if (!settingsPopoverIsVisible.get()) return;
        fontPickerIsVisible.set(false);
        sectionEditorPopoverIsOpen.set(false);
    });
}

DocumentSceneStorage DocumentWindowState::sceneStorage() const {
    return {.fontPickerIsVisible = fontPickerIsVisible.get(),
            .sectionEditorPopoverIsOpen = sectionEditorPopoverIsOpen.get(),
            .showNewFileFontPicker = showNewFileFontPicker.get(),
            .windowIsPinned = windowIsPinned.get(),
            .compactUI = compactUI.get()};
}

void DocumentWindowState::restore(const DocumentSceneStorage& storage) {
    fontPickerIsVisible.set(storage.fontPickerIsVisible);
    // Setting the values runs the popover rule above: if both popovers were stored open, this one,
    // set second, closes the font picker.
    sectionEditorPopoverIsOpen.set(storage.sectionEditorPopoverIsOpen);
    showNewFileFontPicker.set(storage.showNewFileFontPicker);
    windowIsPinned.set(storage.windowIsPinned);
    compactUI.set(storage.compactUI);
}

}  // namespace kn::shell
