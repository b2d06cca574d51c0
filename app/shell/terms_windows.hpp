#pragma once
// The two document viewers of the About window. The Terms of Use window ("termsWindow") shows the
// terms of use under a line that links to the latest terms on the website; the Acknowledgements
// window ("acknowledgementsWindow") shows the legal acknowledgements. Both PDFs are resources of
// the application (share/kerniva/legal/); a missing one shows a centred message in place of the
// viewer. Each window is made on first use and kept, opens at 600 × 500 and can be resized down
// to 400 × 400.
#include <QColor>
#include <QWidget>

#include <filesystem>

namespace kn::shell {

namespace legal_documents {
inline constexpr int idealWidth = 600;
inline constexpr int idealHeight = 500;
inline constexpr int minimumWidth = 400;
inline constexpr int minimumHeight = 400;
// "Kerniva Terms of Use.pdf" and "Acknowledgements.pdf" in the resources' legal folder.
std::filesystem::path termsOfUseFile();
std::filesystem::path acknowledgementsFile();
// The link line: "See the latest Terms of Use on the Kerniva website.", "Terms of Use" linking
// to the website's terms page in the colour.
QString termsLinkText(const QColor& linkColor);
}  // namespace legal_documents

// A window that shows one legal document.
class LegalDocumentWindow : public QWidget {
    Q_OBJECT
public:
    LegalDocumentWindow(const char* objectName, const QString& title, const std::filesystem::path& pdf, bool withTermsLink);
    QSize sizeHint() const override;
};

class TermsOfUseWindow {
public:
    static LegalDocumentWindow& shared();
    static void showWindow();
};

class LegalAcknowledgementsWindow {
public:
    static LegalDocumentWindow& shared();
    static void showWindow();
};

}  // namespace kn::shell
