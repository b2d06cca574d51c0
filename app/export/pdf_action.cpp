/*
 * Stores two PDF actions in the user defaults, offers names, menu entries and help text for them,
 * and carries an action out on a list of files. A choice is saved as its raw text and read back
 * through the same table, with a fallback for each setting. Carrying out an action first drops the
 * files that are gone, then reports in the outcome which files the desktop accepted.
 */
#include "app/export/pdf_action.hpp"

#include <algorithm>

#include "platform/native/settings/user_defaults.hpp"

namespace kn {

namespace {

// A stored "openInPreview" comes back as that option, while a text the table lacks, such as
// "print", gives the fallback. The stored text is left as it is.
PDFActionOption storedAction(const char* key, PDFActionOption fallback) {
    const auto text = UserDefaults::standard().string(key);
    if (!text) return fallback;
    return fromRawValue<PDFActionOption>(*text).value_or(fallback);
}

// Keeps the order and any duplicates. The check holds only for the moment of the call.
std::vector<url::Url> existing(const std::vector<url::Url>& files) {
    std::vector<url::Url> kept;
    std::ranges::copy_if(files, std::back_inserter(kept), [](const url::Url& file) { return url::fileExists(file); });
    return kept;
}

constexpr const char* pdfType = "application/pdf";

}  // namespace

std::string pdf_action::name(PDFActionOption action) {
    switch (action) {
        case PDFActionOption::doNothing: return "Do Nothing";
        case PDFActionOption::revealInFinder: return "Show in Folder";
        case PDFActionOption::openInPreview: return "Open in Preview";
        case PDFActionOption::openInDefaultPDFApp: return "Open in Default PDF App";
    }
    // Reached only by a value outside the enum. The switch has no default case, so a compiler that
    // checks enum switches can point out a new option.
    return {};
}

PDFActionOption pdf_action::afterPDFExportAction() {
    return storedAction(afterPDFExportActionKey, PDFActionOption::openInPreview);
}

void pdf_action::setAfterPDFExportAction(PDFActionOption action) {
    // The text is stored rather than the enum's number, so reordering the options keeps saved
    // choices valid, but changing a text in the table makes them fall back.
    UserDefaults::standard().setString(afterPDFExportActionKey, std::string(rawValue(action)));
}

PDFActionOption pdf_action::exportedPDFButtonAction() {
    return storedAction(exportedPDFButtonActionKey, PDFActionOption::revealInFinder);
}

void pdf_action::setExportedPDFButtonAction(PDFActionOption action) {
    UserDefaults::standard().setString(exportedPDFButtonActionKey, std::string(rawValue(action)));
}

PDFActionOption pdf_action::buttonClickAction(PDFActionOption stored) {
    return stored == PDFActionOption::doNothing ? PDFActionOption::revealInFinder : stored;
}

bool pdf_action::defaultPDFAppCountsAsPreview(const std::optional<DesktopApplication>& preview,
                                              const std::optional<DesktopApplication>& defaultApp) {
    // No application on either side counts as the same; one missing side does not. With both
    // present the ids decide, not the names.
    if (!preview && !defaultApp) return true;
    return preview && defaultApp && preview->id == defaultApp->id;
}

std::vector<PDFActionOption> pdf_action::buttonMenuActions(bool defaultCountsAsPreview) {
    std::vector<PDFActionOption> actions{PDFActionOption::revealInFinder, PDFActionOption::openInPreview};
    if (!defaultCountsAsPreview) actions.push_back(PDFActionOption::openInDefaultPDFApp);
    return actions;
}

std::string pdf_action::buttonHelp(PDFActionOption action, bool defaultCountsAsPreview,
                                   const std::optional<DesktopApplication>& defaultApp) {
    switch (action) {
        // Shares the text of showing the files, because buttonClickAction turns doNothing into
        // revealInFinder.
        case PDFActionOption::doNothing:
        case PDFActionOption::revealInFinder: return "Show the last exported PDF in its folder.";
        case PDFActionOption::openInPreview: return "Open the last exported PDF in Preview.";
        case PDFActionOption::openInDefaultPDFApp:
            if (defaultCountsAsPreview) return "Open the last exported PDF in Preview.";
            if (defaultApp) return "Open the last exported PDF in the default PDF app (" + defaultApp->name + ")";
            return "Open the last exported PDF in the default PDF app.";
    }
    return {};
}

pdf_action::Outcome pdf_action::perform(PDFActionOption action, const std::vector<url::Url>& files) {
    // The early returns below hand this back with no application and no files, so an empty file
    // list means that nothing was acted on.
    Outcome outcome{action, std::nullopt, {}};
    if (action == PDFActionOption::doNothing) return outcome;
    const auto present = existing(files);
    if (present.empty()) return outcome;
    if (action == PDFActionOption::revealInFinder) {
        // Selected by the file manager, else the first file's folder with the default folder application.
        if (desktop::revealFiles(present, nullptr, &outcome.application)) outcome.files = present;
        return outcome;
    }
    // Both opening options arrive here and are treated alike; the outcome still carries the one
    // asked for.
    outcome.application = desktop::defaultApplication(pdfType);
    // When the launch fails the application stays set while the files stay empty, so success is
    // read from the files.
    if (outcome.application && desktop::openWith(*outcome.application, present)) outcome.files = present;
    return outcome;
}

}  // namespace kn
