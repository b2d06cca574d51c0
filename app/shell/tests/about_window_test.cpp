/*
 * Tests the About window, its troubleshooting switches and the two legal document windows, finding
 * the widgets by object name or type. The shared windows live on from one showWindow() to the
 * next, so the tests that show them also close them, and compare addresses or sizes to tell a kept
 * window from a new one. The switches are tested against the standard defaults inside a scoped
 * object, and the missing document with a window of the test's own.
 */
#include "app/shell/about_window.hpp"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/glyphgrid/grid_debug_options.hpp"
#include "app/rendering/ui/pdf_views.hpp"
#include "app/shell/terms_windows.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::shell {
namespace {

int visibleWindowsNamed(const QString& name) {
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Hidden windows are left out, so a kept but closed window counts 0 and a second copy on
        // screen would count 2.
        if (top->objectName() == name && top->isVisible()) ++count;
    }
    return count;
}

TEST(AboutWindow, TroubleshootingSwitchesReadTheirDefaultsAndWriteTheirKeys) {
    ScopedStandardUserDefaults defaults;
    auto tools = about_window::troubleshootingTools();
    // Stops here on a wrong count, because the tools are addressed by index further down.
    ASSERT_EQ(tools.size(), 6u);
    std::vector<std::string> titles;
    for (const auto& tool : tools) titles.push_back(tool.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Debug Copies of Exported Proof Fonts", "Glyph Grid: Show Glyph Bounding Boxes",
                                                "Glyph Grid: Show Fixed Column/Row Areas", "Auto-Export Font Projects for Live Preview",
                                                "Show Text Layout Bounding Boxes", "Troubleshoot Font Prep"}));
    // Never set: only the automatic font export is on; reading writes nothing.
    std::vector<bool> values;
    for (const auto& tool : tools) values.push_back(tool.value.get());
    EXPECT_EQ(values, (std::vector<bool>{false, false, false, true, false, false}));
    // Needs defaults that start out empty: a getter that stored its fallback value would leave a
    // key behind.
    EXPECT_TRUE(UserDefaults::standard().keys().empty());

    // The two grid switches share one stored value.
    tools[2].value.set(true);
    // The shared value goes through column areas on, both on, then boxes only. A switch that wrote
    // a fresh value instead of changing its own half would lose the other's setting.
    tools[1].value.set(true);
    tools[2].value.set(false);
    EXPECT_EQ(GridLayout::DebugOptions::userDefault(), std::optional(GridLayout::DebugOptions{true, false}));
    tools[5].value.set(true);
    EXPECT_EQ(UserDefaults::standard().object("troubleshootFontPrep"), std::optional<DefaultsValue>(true));
    // An unreadable stored value reads as off.
    UserDefaults::standard().setString("troubleshootFontPrep", "maybe");
    // The key was stored as true just before, so false here comes from the text and not from an
    // untouched default.
    EXPECT_FALSE(tools[5].value.get());
}

TEST(AboutWindow, ShownTwiceItIsOneWindowOfFixedWidth) {
    AboutThisAppWindow::showWindow();
    AboutThisAppWindow::showWindow();
    QApplication::processEvents();
    EXPECT_EQ(visibleWindowsNamed(QStringLiteral("aboutWindow")), 1);
    AboutThisAppWindow& window = AboutThisAppWindow::shared();
    EXPECT_EQ(window.width(), about_window::contentWidth);
    EXPECT_EQ(window.windowTitle(), "About Kerniva");
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    for (const char* name : {"websiteButton", "faqButton", "learningButton", "contactButton", "acknowledgementsButton", "termsButton",
                             "troubleshootingMenu", "versionLabel"}) {
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    auto* copyright = window.findChild<QLabel*>(QStringLiteral("copyrightNotice"));
    ASSERT_NE(copyright, nullptr);
    // Only the start of the year is compared, so the test holds when the year in the notice moves
    // on.
    EXPECT_TRUE(copyright->text().startsWith(QStringLiteral("\u00A9 20")));
    window.close();
    AboutThisAppWindow::showWindow();
    // The same address after a close shows that closing hid the window and did not destroy it.
    EXPECT_EQ(&AboutThisAppWindow::shared(), &window);
    window.close();
}

TEST(AboutWindow, TheTermsOfUseOpenAt600By500WithTheDocumentsPages) {
    // Checked first, because without the files the windows hold a message and the viewer lookups
    // below would fail for a less obvious reason.
    ASSERT_TRUE(std::filesystem::exists(legal_documents::termsOfUseFile())) << legal_documents::termsOfUseFile();
    ASSERT_TRUE(std::filesystem::exists(legal_documents::acknowledgementsFile()));
    TermsOfUseWindow::showWindow();
    TermsOfUseWindow::showWindow();
    QApplication::processEvents();
    LegalDocumentWindow& terms = TermsOfUseWindow::shared();
    EXPECT_EQ(visibleWindowsNamed(QStringLiteral("termsWindow")), 1);
    EXPECT_EQ(terms.size(), QSize(600, 500));
    EXPECT_EQ(terms.minimumSize(), QSize(400, 400));
    auto* viewer = terms.findChild<ui::BasicPDFViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_GE(viewer->pageCount(), 1);
    auto* link = terms.findChild<QLabel*>(QStringLiteral("termsLink"));
    ASSERT_NE(link, nullptr);
    // The pattern runs from the end of the address into the inline style, so it checks the page
    // and a written colour together without fixing the site or the shade.
    EXPECT_TRUE(link->text().contains(QStringLiteral("/terms\" style=\"color: #")));
    EXPECT_TRUE(link->text().contains(QStringLiteral(">Terms of Use</a> on the Kerniva website.")));
    // Both sides differ from the opening size of 600 by 500 and stay above the minimum of 400, so
    // neither a reset nor the limit could produce the same result.
    terms.resize(700, 420);
    terms.close();
    TermsOfUseWindow::showWindow();
    EXPECT_EQ(terms.size(), QSize(700, 420)) << "shown again at the size it was left";
    terms.close();

    LegalAcknowledgementsWindow::showWindow();
    auto* acknowledgements = LegalAcknowledgementsWindow::shared().findChild<ui::BasicPDFViewer*>();
    ASSERT_NE(acknowledgements, nullptr);
    EXPECT_GE(acknowledgements->pageCount(), 1);
    LegalAcknowledgementsWindow::shared().close();
}

TEST(AboutWindow, AMissingDocumentShowsAMessageInPlaceOfTheViewer) {
    // Made directly, not through a shared() function, so it ends with the test. It is never shown,
    // as the choice between viewer and message is made in the constructor.
    LegalDocumentWindow window("missingWindow", QStringLiteral("Missing"), "/nonexistent/Nothing.pdf", false);
    EXPECT_EQ(window.findChild<ui::BasicPDFViewer*>(), nullptr);
    auto* message = window.findChild<QLabel*>(QStringLiteral("missingDocument"));
    ASSERT_NE(message, nullptr);
    // The message names the file only, without its folder.
    EXPECT_TRUE(message->text().contains(QStringLiteral("Nothing.pdf")));
}

}  // namespace
}  // namespace kn::shell
