#pragma once
// What happens to exported PDFs: the action performed after every export (a general setting) and
// the action of the button of the last exported PDFs (remembered from its menu). Opening goes to
// the desktop's default application for PDF documents, which stands for both "Preview" and the
// default PDF application; showing opens the file manager with the files selected.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/foundation/url_extensions.hpp"
#include "platform/native/desktop/desktop_applications.hpp"

namespace kn {

enum class PDFActionOption { doNothing, revealInFinder, openInPreview, openInDefaultPDFApp };

template <>
struct RawValues<PDFActionOption> {
    using O = PDFActionOption;
    static constexpr std::string_view typeName = "PDFActionOption";
    static constexpr std::array table{std::pair{O::doNothing, std::string_view("doNothing")},
                                      std::pair{O::revealInFinder, std::string_view("revealInFinder")},
                                      std::pair{O::openInPreview, std::string_view("openInPreview")},
                                      std::pair{O::openInDefaultPDFApp, std::string_view("openInDefaultPDFApp")}};
};

using DesktopApplication = desktop::DesktopApplication;

namespace pdf_action {

inline constexpr const char* afterPDFExportActionKey = "afterPDFExportAction";
inline constexpr const char* exportedPDFButtonActionKey = "exportedPDFButtonAction";

// "Do Nothing", "Show in Folder", "Open in Preview", "Open in Default PDF App".
std::string name(PDFActionOption action);

// The stored actions; a missing or unknown text gives the default (openInPreview, revealInFinder).
PDFActionOption afterPDFExportAction();
void setAfterPDFExportAction(PDFActionOption action);
PDFActionOption exportedPDFButtonAction();
void setExportedPDFButtonAction(PDFActionOption action);

// What a plain click of the button does with the stored action: doNothing shows the files too, and
// the action done is stored again.
PDFActionOption buttonClickAction(PDFActionOption stored);

// The default application might not be the one "Preview" stands for; on this desktop both are the
// default PDF application, so it always counts as Preview.
bool defaultPDFAppCountsAsPreview(const std::optional<DesktopApplication>& preview,
                                  const std::optional<DesktopApplication>& defaultApp);

// The button's menu entries: Show, Open in Preview, and Open in Default PDF App only when the
// default application does not count as Preview.
std::vector<PDFActionOption> buttonMenuActions(bool defaultCountsAsPreview);

// The button's tooltip for its current action.
std::string buttonHelp(PDFActionOption action, bool defaultCountsAsPreview,
                       const std::optional<DesktopApplication>& defaultApp);

// What an action did: the application the files went to and the existing files acted on.
struct Outcome {
    PDFActionOption action = PDFActionOption::doNothing;
    std::optional<DesktopApplication> application;
    std::vector<url::Url> files;
};

// Performs the action on the files that exist (none: nothing happens). Opening hands all of them to
// the default PDF application in one launch, whatever their own types; showing asks the file manager
// to select them and, when no file manager answers, opens the first file's folder.
Outcome perform(PDFActionOption action, const std::vector<url::Url>& files);

}  // namespace pdf_action

}  // namespace kn
