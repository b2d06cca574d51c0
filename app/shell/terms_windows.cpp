/*
 * Builds both legal windows from one widget class: an optional link line on top, then a PDF viewer
 * or, when the file is not there, a message. The two shared() functions each hold their window in
 * a static guarded pointer and differ only in object name, title, file and link line; showWindow()
 * hands that window to the centring helper. The link's text carries its own colour, so a filter on
 * the label rebuilds it when the palette changes.
 */
#include "app/shell/terms_windows.hpp"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <system_error>

#include "app/controls/icons.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/link_constants.hpp"
#include "app/preferences/ui/auxiliary_window.hpp"
#include "app/rendering/ui/pdf_views.hpp"
#include "app/runtime/appearance.hpp"
#include "platform/native/desktop/handoff.hpp"

namespace kn::shell {

namespace {

std::filesystem::path legalFolder() { return ui::Icons::resourceFolder() / "legal"; }

// Calls back when the watched widget's palette changes.
class PaletteChangeFilter : public QObject {
public:
    // The parent owns the filter. Pass the object that the callback works on, so that the callback
    // cannot outlive it.
    PaletteChangeFilter(std::function<void()> changed, QObject* parent) : QObject(parent), changed_(std::move(changed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) changed_();
        // The base class answers false, so the watched widget still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

}  // namespace

std::filesystem::path legal_documents::termsOfUseFile() { return legalFolder() / "Kerniva Terms of Use.pdf"; }

std::filesystem::path legal_documents::acknowledgementsFile() { return legalFolder() / "Acknowledgements.pdf"; }

QString legal_documents::termsLinkText(const QColor& linkColor) {
    // The two-argument arg() fills both places in one pass, so a percent sequence in the address,
    // such as %20, is not taken for a placeholder. The address is escaped because it stands inside
    // a quoted attribute.
    return QStringLiteral("See the latest <a href=\"%1\" style=\"color: %2\">Terms of Use</a> on the Kerniva website.")
        .arg(QString::fromStdString(links::termsURL()).toHtmlEscaped(), linkColor.name());
}

LegalDocumentWindow::LegalDocumentWindow(const char* objectName, const QString& title, const std::filesystem::path& pdf,
                                         bool withTermsLink)
    : QWidget(nullptr, Qt::Window) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    // Closing this window does not count towards Qt's rule of quitting when the last window
    // closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(legal_documents::minimumWidth, legal_documents::minimumHeight);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (withTermsLink) {
        auto* link = new QLabel(this);
        link->setObjectName(QStringLiteral("termsLink"));
        link->setAccessibleName(QStringLiteral("See the latest Terms of Use on the Kerniva website."));
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // With this off, a click arrives as linkActivated, which lets the handler below open the
        // address itself and print the reason when that fails.
        link->setOpenExternalLinks(false);
        link->setAlignment(Qt::AlignCenter);
        link->setContentsMargins(16, 12, 16, 12);
        connect(link, &QLabel::linkActivated, this, [](const QString& address) {
            std::string problem;
            if (!desktop::openURL(address.toStdString(), &problem)) {
                console::printLine("\u26A0\uFE0F Failed to open " + address.toStdString() + ": " + problem);
            }
        });
        stack->addWidget(link);
        // The link in the accent colour of the current appearance.
        const auto colourLink = [link] { link->setText(legal_documents::termsLinkText(ui::Appearance::accentColor(link))); };
        colourLink();
        // The colour is written into the text, so a palette change alone would leave the old one.
        // The filter is a child of the label it recolours and goes with it.
        link->installEventFilter(new PaletteChangeFilter(colourLink, link));
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        stack->addWidget(line);
    }
    std::error_code error;
    // The overload with an error code does not throw: a missing file, a folder or a path that
    // cannot be examined gives false and leads to the message.
    if (std::filesystem::is_regular_file(pdf, error)) {
        // The stretch of 1 gives spare height to the document, while the link line keeps its own.
        stack->addWidget(new ui::BasicPDFViewer(pdf, this), 1);
    } else {
        auto* missing = new QLabel(tr("The document “%1” could not be found.").arg(QString::fromStdString(pdf.filename().string())), this);
        missing->setObjectName(QStringLiteral("missingDocument"));
        missing->setAlignment(Qt::AlignCenter);
        missing->setWordWrap(true);
        missing->setForegroundRole(QPalette::PlaceholderText);
        stack->addWidget(missing, 1);
    }
    // Set once, at construction, so a kept window shows again at the size the user gave it.
    resize(legal_documents::idealWidth, legal_documents::idealHeight);
    ui::addCloseShortcut(this);
}

QSize LegalDocumentWindow::sizeHint() const { return {legal_documents::idealWidth, legal_documents::idealHeight}; }

LegalDocumentWindow& TermsOfUseWindow::shared() {
    static QPointer<LegalDocumentWindow> window;
    // Closing only hides the window, since it is not set to delete itself on close; a new one is
    // made only if the old one was destroyed. Callers should not keep the reference beyond the
    // window's life.
    if (!window) window = new LegalDocumentWindow("termsWindow", QStringLiteral("Terms of Use"), legal_documents::termsOfUseFile(), true);
    return *window;
}

void TermsOfUseWindow::showWindow() { ui::showCentred(&shared()); }

LegalDocumentWindow& LegalAcknowledgementsWindow::shared() {
    static QPointer<LegalDocumentWindow> window;
    if (!window) {
        window = new LegalDocumentWindow("acknowledgementsWindow", QStringLiteral("Acknowledgements"),
                                         legal_documents::acknowledgementsFile(), false);
    }
    return *window;
}

void LegalAcknowledgementsWindow::showWindow() { ui::showCentred(&shared()); }

}  // namespace kn::shell
