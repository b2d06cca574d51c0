#pragma once
// The editor of what the page header shows: a sketch of the header with one bar per area (font
// information, section, current date and page), one box of switches per area below it, and while
// the date is shown its format and the choice of localized dates. Hovering an area's box or its bar
// highlights both. Every switch goes through the header settings' editing operations, so their
// invariants hold after every click.
#include <QWidget>

#include <filesystem>
#include <optional>

#include "app/headers/header_settings.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/state.hpp"

class QLabel;
class QVariantAnimation;

namespace kn::ui {
class Box;
class Switch;
}  // namespace kn::ui

namespace kn {

class DateFormatEditor;
class FadedText;

enum class HeaderArea { fontInfo, section, currentMoment };

// A value that fades to its targets (at once while animations are off) and repaints its widget.
class FadingValue : public QObject {
    Q_OBJECT
public:
    FadingValue(QWidget* widget, int milliseconds);
    double value() const { return value_; }
    void fadeTo(double target);

signals:
    void valueChanged(double value);

private:
    QWidget* widget_;
    int milliseconds_;
    double value_ = 0;
    double target_ = -1;
    QVariantAnimation* animation_;
};

// One bar of the header sketch: a capsule 64 × 6 inside a hover region 10 larger on every side.
// Its knValue is the opacity it is drawn at.
class HeaderSketchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barWidth = 64;
    static constexpr int barHeight = 6;
    static constexpr int hoverMargin = 10;

    explicit HeaderSketchBar(QWidget* parent = nullptr);
    // Opacity 0.5 while hovered, 0.2 otherwise, 0 while the area shows nothing.
    void setState(bool hovered, bool areaShown);
    double opacity() const { return opacity_->value(); }

    QSize sizeHint() const override;

signals:
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    FadingValue* opacity_;
    FadingValue* glow_;
};

// The box of one area: a group box of switches with a second box behind it that shows while the
// area is hovered. Its knValue is the opacity of that highlight.
class HeaderAreaBox : public QWidget {
    Q_OBJECT
public:
    explicit HeaderAreaBox(QWidget* content, QWidget* parent = nullptr);
    void setHighlighted(bool highlighted);
    double highlight() const { return highlight_->value(); }

signals:
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ui::Box* box_;
    FadingValue* highlight_;
};

class HeaderContentEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr double boxInnerPadding = 6;
    // 280 in the narrower system font of the original design; DejaVu Sans needs 20 more for the
    // two name switches of one row.
    static constexpr int width = 300;

    explicit HeaderContentEditor(ui::Binding<HeaderSettings> headerSettings, QWidget* parent = nullptr);

    std::optional<HeaderArea> hoveredHeaderArea() const { return hoveredHeaderArea_->get(); }
    void setHoveredHeaderArea(std::optional<HeaderArea> area) { hoveredHeaderArea_->set(area); }

    // The help text of the proof file name row: the document's name in parentheses when there is one.
    static QString proofFileNameHelp(const std::optional<std::filesystem::path>& documentFile);

    HeaderSketchBar* bar(HeaderArea area) const { return bars_[static_cast<int>(area)]; }
    HeaderAreaBox* areaBox(HeaderArea area) const { return boxes_[static_cast<int>(area)]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeSketch();
    QWidget* makeFontInfoBox();
    QWidget* makeDateSection();
    void linkHover(HeaderArea area);
    void refresh();
    void refreshDocumentFile();

    ui::Binding<HeaderSettings> settings_;
    ui::State<std::optional<HeaderArea>>* hoveredHeaderArea_;
    HeaderSketchBar* bars_[3] = {};
    HeaderAreaBox* boxes_[3] = {};
    FadedText* proofFileName_ = nullptr;
    ui::Switch* proofFileNameSwitch_ = nullptr;
    QWidget* dateSection_ = nullptr;
};

}  // namespace kn
