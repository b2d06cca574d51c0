// The after-export actions' stored values, names, the button's click rule, menu and tooltips.
#include <gtest/gtest.h>

#include "app/export/pdf_action.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

using O = PDFActionOption;

TEST(PDFAction, storedActionsAndTheirDefaults) {
    ScopedStandardUserDefaults defaults;
    // Both defaults are read before the test stores anything, so these two lines have to stay
    // first.
    EXPECT_EQ(pdf_action::afterPDFExportAction(), O::openInPreview);
    EXPECT_EQ(pdf_action::exportedPDFButtonAction(), O::revealInFinder);
    // No option is stored under this text, so reading it gives the default, as if nothing were
    // stored.
    defaults.store().setString(pdf_action::afterPDFExportActionKey, "openInFinder");
    EXPECT_EQ(pdf_action::afterPDFExportAction(), O::openInPreview);
    pdf_action::setAfterPDFExportAction(O::doNothing);
    pdf_action::setExportedPDFButtonAction(O::openInDefaultPDFApp);
    // The setting is kept as the option's name in text, so a changed name would no longer match
    // what users have stored.
    EXPECT_EQ(defaults.store().string(pdf_action::afterPDFExportActionKey), "doNothing");
    EXPECT_EQ(pdf_action::afterPDFExportAction(), O::doNothing);
    EXPECT_EQ(pdf_action::exportedPDFButtonAction(), O::openInDefaultPDFApp);
}

TEST(PDFAction, namesClickMenuAndHelp) {
    EXPECT_EQ(pdf_action::name(O::revealInFinder), "Show in Folder");
    EXPECT_EQ(pdf_action::name(O::openInDefaultPDFApp), "Open in Default PDF App");
    // A click on the button has to do something, so doNothing turns into showing the file;
    // openInPreview passes through.
    EXPECT_EQ(pdf_action::buttonClickAction(O::doNothing), O::revealInFinder);
    EXPECT_EQ(pdf_action::buttonClickAction(O::openInPreview), O::openInPreview);

    const DesktopApplication viewer{"org.gnome.Evince.desktop", "Document Viewer"};
    const DesktopApplication other{"okularApplication_pdf.desktop", "Okular"};
    // Two absent applications count as a match, as two equal ones do; one absent or a different
    // one does not.
    EXPECT_TRUE(pdf_action::defaultPDFAppCountsAsPreview(std::nullopt, std::nullopt));
    EXPECT_TRUE(pdf_action::defaultPDFAppCountsAsPreview(viewer, viewer));
    EXPECT_FALSE(pdf_action::defaultPDFAppCountsAsPreview(viewer, other));
    EXPECT_FALSE(pdf_action::defaultPDFAppCountsAsPreview(viewer, std::nullopt));
    // With true, the menu has no separate entry for the default application, which leaves two of
    // the three.
    EXPECT_EQ(pdf_action::buttonMenuActions(true), (std::vector<O>{O::revealInFinder, O::openInPreview}));
    EXPECT_EQ(pdf_action::buttonMenuActions(false).size(), 3u);

    // The tooltip follows the click rule: for doNothing it describes showing the folder.
    EXPECT_EQ(pdf_action::buttonHelp(O::doNothing, true, viewer), "Show the last exported PDF in its folder.");
    // With true the text says Preview and leaves out the application's own name; with false the
    // name stands in parentheses, or is dropped when there is none.
    EXPECT_EQ(pdf_action::buttonHelp(O::openInDefaultPDFApp, true, viewer), "Open the last exported PDF in Preview.");
    EXPECT_EQ(pdf_action::buttonHelp(O::openInDefaultPDFApp, false, other),
              "Open the last exported PDF in the default PDF app (Okular)");
    EXPECT_EQ(pdf_action::buttonHelp(O::openInDefaultPDFApp, false, std::nullopt),
              "Open the last exported PDF in the default PDF app.");
}

}  // namespace
}  // namespace kn
