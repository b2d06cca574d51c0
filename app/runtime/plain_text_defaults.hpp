#pragma once
// Texts from outside (file and folder names, font and project names, feeds, the clipboard) are
// shown as they are, never read as HTML. A PlainTextDefaults object, made at the start of the
// application (and of the window driver) and kept while it runs, makes that the default of the whole
// interface:
// - every label left at Qt::AutoText shows its text plainly from the moment it is first polished
//   (a label that means rich text says Qt::RichText itself, and escapes what it quotes);
// - a tool tip, a menu entry's tip or an item's tip whose text Qt would take for HTML is shown
//   with its characters as written.
// So no label lays out HTML from outside, and none loads what an image tag in it names (Qt reads
// such a file, a pipe or a device, whole and on the main thread).
// Labels that show outside text set Qt::PlainText themselves too (ui::setPlainText), so that they
// hold also where the defaults are not installed.
#include <QLabel>
#include <QObject>
#include <QString>

namespace kn::ui {

class PlainTextDefaults {
public:
    // Takes effect on the application (which must exist) until the object goes.
    PlainTextDefaults();
    ~PlainTextDefaults();
    PlainTextDefaults(const PlainTextDefaults&) = delete;
    PlainTextDefaults& operator=(const PlainTextDefaults&) = delete;

private:
    QObject* filter_;
};

// Shows the text as it is: the label's format becomes Qt::PlainText first.
void setPlainText(QLabel* label, const QString& text);

}  // namespace kn::ui
