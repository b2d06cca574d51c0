/*
 * Builds the two show/hide commands and the helpers that keep a command in step with the window in
 * front. A pure function works out a Face from the published values; faced installs it as the
 * command's title, icon and enabled state, and followFrontWindow refreshes the command when those
 * values or the front window change. The trigger handlers test the current values again before
 * they write to the bindings, and those writes come back as refreshes.
 */
#include "app/shell/section_visibility_commands.hpp"

#include <QPointer>

#include <memory>
#include <vector>

#include "app/controls/icons.hpp"
#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/shell/focused_document_values.hpp"

namespace kn::shell::section_visibility {

namespace {

template <class T>
std::optional<T> frontValue(const ui::FocusedKey<T>& key) {
    return ui::FocusedValues::shared().value(key);
}

// Keeps "not published" (nullopt) apart from "published as false"; sectionListFace needs the
// difference to decide whether its command is enabled.
std::optional<bool> frontFlag(const ui::FocusedKey<ui::Binding<bool>>& key) {
    const auto binding = frontValue(key);
    if (!binding) return std::nullopt;
    return binding->get();
}

std::set<Uuid> frontSelection() {
    const auto selection = frontValue(focused::selectedSectionIDs);
    return selection ? selection->get() : std::set<Uuid>{};
}

std::optional<ProofSectionList> frontSections() {
    const auto sections = frontValue(focused::focusedSectionList);
    if (!sections) return std::nullopt;
    return sections->get();
}

}  // namespace

// The title callback also updates the icon, so both come from one evaluation of the face. The
// enabled callback evaluates it separately, so face should be cheap and free of side effects.
ui::Command* faced(ui::Command* command, std::function<Face()> face) {
    QPointer<ui::Command> guarded(command);
    command->titleFrom([guarded, face] {
        const Face now = face();
        // The property remembers the symbol last applied, so the icon is set again only when the
        // symbol changes.
        if (guarded && guarded->property("knSymbol").toString() != QString::fromLatin1(now.symbol)) {
            guarded->setProperty("knSymbol", QString::fromLatin1(now.symbol));
            guarded->setIcon(ui::Icons::icon(now.symbol));
        }
        return now.title;
    });
    command->enabledWhen([face] { return face().enabled; });
    return command;
}

void followFrontWindow(ui::Command* command) {
    QPointer<ui::Command> guarded(command);
    // Shared, because the lambda is copied into the connection below: each copy must see the same
    // list, or connections to the previous window's values would not be found and cut.
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto follow = [guarded, connections] {
        // The old sources are dropped before new ones are gathered. Otherwise each change of
        // window would add connections, and a window behind would go on refreshing the command.
        for (const auto& connection : *connections) QObject::disconnect(connection);
        connections->clear();
        if (!guarded) return;
        std::vector<ui::Observable*> sources;
        // These four keys have the same type and fit one loop; the selection and the section list
        // have types of their own and follow separately.
        for (const auto* key : {&focused::compactUI, &focused::sectionListIsVisible, &focused::showNewFileFontPicker,
                                &focused::sectionEditorIsOpen}) {
            if (const auto binding = frontValue(*key)) sources.push_back(binding->source());
        }
        if (const auto binding = frontValue(focused::selectedSectionIDs)) sources.push_back(binding->source());
        if (const auto binding = frontValue(focused::focusedSectionList)) sources.push_back(binding->source());
        for (ui::Observable* source : sources) {
            if (source) connections->push_back(QObject::connect(source, &ui::Observable::changed, guarded.data(), &ui::Command::refresh));
        }
        guarded->refresh();
    };
    // The command is the context object, so the connection ends with it.
    QObject::connect(&ui::FocusedValues::shared(), &ui::FocusedValues::changed, command, follow);
    // Run once by hand, since a window may already be in front. This refreshes the command at
    // once, so its title and enabled rules should be installed before this function is called.
    follow();
}

Face sectionListFace(std::optional<bool> compactUI, std::optional<bool> sectionListIsVisible,
                     std::optional<bool> showNewFileFontPicker) {
    // An unpublished compactUI reads as "Show", but the command is then disabled. With compactUI
    // false, the list visible and no font picker, the result is an enabled "Hide Section List".
    const bool show = !compactUI || *compactUI;
    return Face{show ? QStringLiteral("Show Section List") : QStringLiteral("Hide Section List"),
                show ? "arrow.up.backward.and.arrow.down.forward" : "arrow.down.forward.and.arrow.up.backward",
                compactUI && sectionListIsVisible && showNewFileFontPicker && !*showNewFileFontPicker};
}

bool selectedSectionsAreAllHidden(const ProofSectionList& sections, const std::set<Uuid>& selection) {
    const auto selected = sections.sections(selection);
    // Without this the loop would find no active section in an empty selection and call it all
    // hidden, turning the title to "Show".
    if (selected.empty()) return false;
    for (const auto& section : selected) {
        if (section.active) return false;
    }
    return true;
}

Face sectionsFace(const std::optional<ProofSectionList>& sections, const std::set<Uuid>& selection) {
    // Counts the sections found in the list, not the ids. Three found with two hidden give "Hide 3
    // Sections"; once all three are hidden, "Show 3 Sections".
    const size_t count = sections ? sections->sections(selection).size() : 0;
    const bool show = sections && selectedSectionsAreAllHidden(*sections, selection);
    QString title = show ? QStringLiteral("Show ") : QStringLiteral("Hide ");
    title += count <= 1 ? QStringLiteral("Section") : QStringLiteral("%1 Sections").arg(count);
    return Face{title, show ? "eye" : "eye.slash", sections && count >= 1};
}

ui::Command* makeHideSectionList(QObject* parent) {
    auto* command = new ui::Command(QStringLiteral("Hide Section List"), parent);
    command->setObjectName(QStringLiteral("hideSectionListCommand"));
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+1")));
    faced(command, [] {
        return sectionListFace(frontFlag(focused::compactUI), frontFlag(focused::sectionListIsVisible),
                               frontFlag(focused::showNewFileFontPicker));
    });
    command->onTriggered([] {
        // Uses the same rule as the face, on the values as they are now, so a trigger does nothing
        // where the command would be disabled.
        if (!sectionListFace(frontFlag(focused::compactUI), frontFlag(focused::sectionListIsVisible),
                             frontFlag(focused::showNewFileFontPicker))
                 .enabled) {
            return;
        }
        // Both flags flip together: the full layout with its list (compact false, visible true)
        // becomes compact with the list hidden, and the next trigger turns it back.
        if (const auto compact = frontValue(focused::compactUI)) compact->set(!compact->get());
        if (const auto visible = frontValue(focused::sectionListIsVisible)) visible->set(!visible->get());
    });
    followFrontWindow(command);
    return command;
}

ui::Command* makeHideSections(QObject* parent) {
    auto* command = new ui::Command(QStringLiteral("Hide Section"), parent);
    command->setObjectName(QStringLiteral("hideSectionsCommand"));
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+H")));
    faced(command, [] { return sectionsFace(frontSections(), frontSelection()); });
    command->onTriggered([] {
        const std::set<Uuid> selection = frontSelection();
        if (selection.empty()) return;
        const auto binding = frontValue(focused::focusedSectionList);
        if (!binding) return;
        ProofSectionList sections = binding->get();
        // Ids that name no section in the list end here, before anything is written.
        if (sections.sections(selection).empty()) return;
        // Hide reads "Hide" unless every selected section is hidden already; Show shows them all.
        sections.setActive(selectedSectionsAreAllHidden(sections, selection), selection);
        binding->set(sections);
    });
    followFrontWindow(command);
    return command;
}

}  // namespace kn::shell::section_visibility
