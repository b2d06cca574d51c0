#pragma once
// What a proof window does when the font projects change in the font editors: projects that got a
// new identifier are linked again, and styles that changed are taken over into the proof's fonts.
// Each change is applied on the next turn of the main queue to this window's proof only, as one
// undoable edit, and only when the proof uses the changed projects or styles: a change that does
// not concern the proof leaves it unedited (no undo step, no modified mark).
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kn {
class FontProjectDirectory;
class ProofFontManager;
}  // namespace kn

namespace kn::shell {

class ProofDocument;

class FontProjectChanges : public QObject {
    Q_OBJECT

public:
    // The application's proof font manager, when there is one yet.
    using ProofFontManagerSource = std::function<std::shared_ptr<ProofFontManager>()>;

    FontProjectChanges(ProofDocument& document, FontProjectDirectory& directory, ProofFontManagerSource fonts,
                       QObject* parent = nullptr);
    ~FontProjectChanges() override;

private:
    void projectIDsChanged();
    void stylesChanged();

    QPointer<ProofDocument> document_;
    FontProjectDirectory& directory_;
    ProofFontManagerSource fonts_;
    int idObserver_ = 0;
    int styleObserver_ = 0;
};

}  // namespace kn::shell
