#pragma once
// The document editor of a section's "Content" block: one large file button over the recipe's
// linked text document. Its menu adds, where the layout reads text in two ways, how the document's
// text is read, and, where the document's text can be had, "Copy Content to Text Input". Closing
// the file picker (with a file chosen or not) reopens the section editor that the modal picker
// closed, through the environment's reopen action.
//
// A linked file that the proof may not read yet (it came with a proof from elsewhere or a pasted
// section) shows a notice under the button with "Allow" (`allowFile`), which lets every section of
// the proof that names the file read it and remembers that for the proof's file.
//
// The editor keeps no state of its own: it reads and writes the section's content through its
// binding.
#include <QWidget>

#include "app/content/content_container.hpp"
#include "app/runtime/binding.hpp"

class QMenu;

namespace kn::ui {
class Notice;
class PluvoFileButton;
}

namespace kn::content {

class DocumentContentEditor : public QWidget {
    Q_OBJECT
public:
    DocumentContentEditor(ui::Binding<ContentContainer> sectionContent, LayoutType layout, QWidget* parent = nullptr);

    ui::PluvoFileButton* fileButton() const { return button_; }
    // The items this editor adds to the file button's menu.
    void addMenuItems(QMenu* menu);
    // The picker has closed: the environment's reopen action, when there is one.
    void reopenSectionEditor();
    // The notice of a file not yet allowed (hidden otherwise).
    ui::Notice* permissionNotice() const { return permission_; }
    // The user allows the proof to read the linked file.
    void allowFile();

private:
    void refresh();

    ui::Binding<ContentContainer> content_;
    LayoutType layout_;
    ui::PluvoFileButton* button_ = nullptr;
    ui::Notice* permission_ = nullptr;
};

}  // namespace kn::content
