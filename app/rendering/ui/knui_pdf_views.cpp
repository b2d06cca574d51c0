// The window driver's "pdfViewer" (the script's first file in the PDF view, 600 × 500) and
// "pdfThumbnails:SEL" (a strip of 80 × 100 thumbnails, gutter 10, of the pages SEL of the script's
// first file: "N", "S-E" with either end left out, or "all"); "…:dark" after either name shows it
// in the dark palette.
#include <QApplication>
#include <QVBoxLayout>

#include <charconv>
#include <stdexcept>
#include <string>

#include "app/controls/pdf_page_image.hpp"
#include "app/rendering/ui/pdf_views.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/knui_hooks.hpp"

namespace kn::ui {

namespace {

// An empty text is an open end of a range, not an error, so it gives no value; a text that isn't
// wholly a number throws.
std::optional<int64_t> pageNumberIn(const std::string& text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops without error at the first character that isn't a digit, so "3x" would pass as
    // 3 without the end check. A number too large for int64_t sets the error instead.
    if (error != std::errc() || end != text.data() + text.size()) throw std::runtime_error("pdfThumbnails: \"" + text + "\" is no page number");
    return value;
}

// "3", "2-4", "8-", "-3", "all".
PageSelection pageSelectionIn(const std::string& text) {
    if (text == "all") return PageSelection::allPages();
    // Looked for before a single number is read, so "-3" means up to page 3 and not minus three.
    // "8-" gives 8 and no end.
    if (const auto dash = text.find('-'); dash != std::string::npos) {
        return PageSelection::pageRange(pageNumberIn(text.substr(0, dash)), pageNumberIn(text.substr(dash + 1)));
    }
    const auto single = pageNumberIn(text);
    // Reached with an empty text, as when the argument was only "dark".
    if (!single) throw std::runtime_error("pdfThumbnails: takes N, S-E or all");
    return PageSelection::singlePage(*single);
}

// Splits "ARG:dark" into the argument and whether the dark palette was asked for.
std::string withoutDark(std::string argument) {
    const std::string suffix = ":dark";
    bool dark = argument == "dark";
    if (dark) argument.clear();
    // The size test comes first because the subtraction would wrap around for a shorter text.
    // "2-4:dark" has 8 characters and is cut to 3, "2-4".
    if (argument.size() >= suffix.size() && argument.compare(argument.size() - suffix.size(), suffix.size(), suffix) == 0) {
        argument.resize(argument.size() - suffix.size());
        dark = true;
    }
    // Sets the palette for the whole application, so callers do this before they create their
    // widgets.
    if (dark) QApplication::setPalette(driverDarkPalette());
    return argument;
}

QWidget* pdfHost(const char* name, const char* title) {
    auto* host = new QWidget;
    host->setObjectName(QString::fromLatin1(name));
    host->setWindowTitle(QString::fromLatin1(title));
    return host;
}

const knui::WindowRegistrar pdfViewerRegistrar{"pdfViewer", [](const knui::OpenRequest& request) {
    // Called only for the palette; the viewer takes no other argument.
    withoutDark(request.argument);
    if (request.files.empty()) throw std::runtime_error("pdfViewer: names its PDF in \"files\"");
    QWidget* host = pdfHost("pdfViewerHost", "PDF Viewer");
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BasicPDFViewer(request.files.front(), host));
    host->resize(request.size.value_or(QSize(600, 500)));
    return knui::OpenedWindow{host};
}};
// Looks up the plain viewer when the window is opened and hands it the unchanged request, whose
// argument still carries the dark choice.
const knui::WindowRegistrar pdfViewerDarkRegistrar{"pdfViewer:", [](const knui::OpenRequest& request) {
    return knui::findWindow("pdfViewer")->first.opener(request);
}};

const knui::WindowRegistrar pdfThumbnailsRegistrar{"pdfThumbnails:", [](const knui::OpenRequest& request) {
    const PageSelection pages = pageSelectionIn(withoutDark(request.argument));
    // Checked before the host is created, so a throw leaves no widget behind.
    if (request.files.empty()) throw std::runtime_error("pdfThumbnails: names its PDF in \"files\"");
    const auto document = openPDF(request.files.front());
    QWidget* host = pdfHost("pdfThumbnailsHost", "PDF Thumbnails");
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(new PDFThumbnailScrollView(Binding<std::shared_ptr<const PdfFile>>::constant(document), pages,
                                                 QSizeF(80, 100), 10, host));
    // Takes the spare height: the strip is fixed at 100 + 30 = 130, and with both margins 154 of
    // the default 170.
    layout->addStretch(1);
    host->resize(request.size.value_or(QSize(480, 170)));
    return knui::OpenedWindow{host};
}};

}  // namespace

}  // namespace kn::ui
