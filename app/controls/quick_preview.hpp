#pragma once
// A quick look at one file in a window of its own (named "quickPreview"): an image fitted into the
// window, a PDF in a page view, text read only, and for any other file its icon and name with a
// button "Open with Default Application". Escape closes it; closed() follows every closing.
#include <QWidget>

#include "app/foundation/url_extensions.hpp"

namespace kn::ui {

class QuickPreview : public QWidget {
    Q_OBJECT
public:
    // What the window shows for the file.
    enum class Kind { image, pdf, text, other };
    // Text files larger than this show their beginning only.
    static constexpr qint64 maximumTextBytes = 4 << 20;

    explicit QuickPreview(url::Url file, QWidget* parent = nullptr);
    const url::Url& file() const { return file_; }
    Kind kind() const { return kind_; }
    static Kind kindOf(const url::Url& file);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    url::Url file_;
    Kind kind_ = Kind::other;
};

}  // namespace kn::ui
