#pragma once
// The application's small pictures: one table from symbol and asset names to SVG files (the
// desktop's symbolic icons or the application's own, share/kerniva/symbols beside the program),
// drawn as templates in a colour; and the icon font with its two arrow glyphs.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

class QPainter;

namespace kn::ui {

class Icons {
public:
    // The application's own images, in the order of their table.
    enum class Asset {
        menuCheckmark, textVertical, verticalLinesAlignLeft, verticalLinesAlignCenter, verticalLinesAlignRight,
        verticalLinesJustify, horizontalLinesAlignBottom, horizontalLinesAlignCenter, horizontalLinesAlignTop,
        horizontalLinesJustify, lineAboveSquareFill, lineTopSquareFill, arrowIntoDoc, circleGridTopEmpty,
        circleGridBottomEmpty, rectangleRatio3To4, rectangleRatio4To3, rectangleGrid3x1Fill, arrowRightLTRHorizontal,
        arrowLeftRTLHorizontal, arrowDownLTRVertical, arrowDownRTLVertical, slantOrigin, emboxBaseline,
        emboxBaselineSlantRight, emboxBaselineExtended, emboxBaselineNonExtended, listBulletFadedLast, glyphXmark,
        arrowTurnDownRightTall, textAlignScript, linePair, linePair2
    };
    static constexpr int assetCount = 33;
    static const std::array<Asset, assetCount>& allAssets();
    // The asset name: "custom.menu.checkmark" … "custom.line.pair.2".
    static std::string_view name(Asset asset);
    static std::optional<Asset> asset(std::string_view name);
    // The case name: "menuCheckmark" …
    static std::string_view caseName(Asset asset);

    // The SVG file of a symbol or asset name; none for an unknown name or a missing file.
    static std::optional<std::filesystem::path> file(std::string_view name);
    // Every symbol and asset name of the table.
    static std::vector<std::string_view> names();
    // The picture drawn as a template in the colour (the palette's text colour when invalid); an
    // empty icon for an unknown name.
    static QIcon icon(std::string_view name, const QColor& color = {});
    static QIcon icon(Asset asset, const QColor& color = {});
    static QPixmap pixmap(std::string_view name, const QColor& color, int side, double devicePixelRatio = 1);

    // The icon font's two glyphs.
    static constexpr char32_t sortUpArrow = 0x101FA0;
    static constexpr char32_t sortDownArrow = 0x101FA1;
    // The icon font ("UIIcons-Regular.ttf" in share/kerniva/fonts), read once at the regular
    // system font size and never registered with the font database. When it is missing or
    // unreadable this is an invalid font: the problem is printed and reported once, and text is
    // drawn without the glyphs.
    static const QRawFont& uiFont();
    static bool uiFontLoaded();
    // A copy at another size (invalid when the font is missing).
    static QRawFont uiFont(double pixelSize);
    // Whether the font has a glyph for the character.
    static bool hasGlyph(char32_t character);
    // Draws the character of the icon font with its baseline origin at `position`; nothing when
    // the font or the glyph is missing. Returns the advance drawn.
    static double drawGlyph(QPainter& painter, char32_t character, QPointF position, double pixelSize);

    // The folder of the application's resources (share/kerniva beside the program's bin folder).
    static std::filesystem::path resourceFolder();
    // Tests point the resources elsewhere; an empty path goes back to the installation. Forgets
    // the loaded icon font, so that the next use reads it again.
    static void setResourceFolder(const std::filesystem::path& folder);
};

}  // namespace kn::ui
