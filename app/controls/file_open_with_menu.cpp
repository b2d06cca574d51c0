/*
 * Builds an "Open With" submenu for one selected file, with the default application first and the
 * others sorted by name. The constructors gather or receive the applications and pass them through
 * sortAndFindDuplicates(), which rowTitle() relies on to tell equal names apart. addTo() then adds
 * the submenu, but only when isShown() agrees.
 */
#include "app/controls/file_open_with_menu.hpp"

#include <QAction>

#include <algorithm>
#include <map>

#include "app/controls/icons.hpp"
#include "app/runtime/mnemonic_text.hpp"
#include "app/runtime/workspace.hpp"

namespace kn::ui {

namespace {

// The text compared when names are sorted: decomposed, accents dropped, case folded.
QString openWithSortKey(const std::string& name) {
    // Decomposing first splits an accented letter into its base letter and a mark, which the loop
    // can then drop: "Éditeur" becomes "editeur".
    const QString decomposed = QString::fromStdString(name).normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        const auto category = character.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing) {
            continue;
        }
        key.append(character);
    }
    return key.toCaseFolded();
}

// Compares two sort keys with runs of ASCII digits by their value: <0, 0 or >0.
int compareOpenWithKeys(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            // Leading zeros are skipped but the last digit is kept, so "000" still compares as
            // "0", and "app 007" equals "app 7".
            qsizetype startA = i;
            qsizetype startB = j;
            while (startA < endA - 1 && a[startA] == QLatin1Char('0')) ++startA;
            while (startB < endB - 1 && b[startB] == QLatin1Char('0')) ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number, so "app 9" comes before
            // "app 10". Equal lengths compare digit by digit; nothing is converted to an integer,
            // so long runs cannot overflow.
            if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
            if (const int digits = QStringView(a).sliced(startA, lengthA).compare(QStringView(b).sliced(startB, lengthB));
                digits != 0) {
                return digits;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // One key is used up. The key with text left sorts after the one that is its prefix.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

QString withoutDesktopSuffix(const std::string& id) {
    QString text = QString::fromStdString(id);
    if (text.endsWith(QLatin1String(".desktop"))) text.chop(8);
    return text;
}

}  // namespace

FileOpenWithMenu::FileOpenWithMenu(std::optional<url::Url> selectedURL) : selectedURL_(std::move(selectedURL)) {
    // Each early return leaves default_ empty, which makes isShown() false and so keeps the
    // submenu away.
    if (!selectedURL_) return;
    isFolder_ = url::isDirectory(*selectedURL_).value_or(false);
    const auto type = desktop::mimeType(*selectedURL_);
    if (!type) return;
    default_ = desktop::defaultApplication(*type);
    applications_ = desktop::applications(*type);
    sortAndFindDuplicates();
}

FileOpenWithMenu::FileOpenWithMenu(std::optional<url::Url> selectedURL,
                                   std::optional<desktop::DesktopApplication> defaultApplication,
                                   std::vector<desktop::DesktopApplication> applications, bool isFolder)
    : selectedURL_(std::move(selectedURL)),
      default_(std::move(defaultApplication)),
      applications_(std::move(applications)),
      isFolder_(isFolder) {
    sortAndFindDuplicates();
}

void FileOpenWithMenu::sortAndFindDuplicates() {
    // Each application once, the first listing kept.
    std::vector<desktop::DesktopApplication> unique;
    // Identity goes by id, not name: two applications that share a name both stay and are told
    // apart later. Their elements are moved out, so applications_ has to be rebuilt below.
    for (auto& application : applications_) {
        const bool seen = std::any_of(unique.begin(), unique.end(),
                                      [&](const desktop::DesktopApplication& earlier) { return earlier.id == application.id; });
        if (!seen) unique.push_back(std::move(application));
    }
    std::vector<std::pair<QString, desktop::DesktopApplication>> keyed;
    keyed.reserve(unique.size());
    // The key is computed from an intact name: std::move is only a cast, and the actual move
    // happens inside emplace_back() once both arguments are evaluated.
    for (auto& application : unique) keyed.emplace_back(openWithSortKey(application.name), std::move(application));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return compareOpenWithKeys(a.first, b.first) < 0; });
    applications_.clear();
    std::map<std::string, int> counts;
    for (auto& [key, application] : keyed) {
        // Counted before the next line moves the application, and its name with it, out of keyed.
        ++counts[application.name];
        applications_.push_back(std::move(application));
    }
    duplicateNames_.clear();
    for (const auto& [name, count] : counts) {
        if (count > 1) duplicateNames_.push_back(name);
    }
}

bool FileOpenWithMenu::namesInOrder(const std::string& a, const std::string& b) {
    // Strictly before: names with equal keys, such as "Editor" and "editor", give false in both
    // orders.
    return compareOpenWithKeys(openWithSortKey(a), openWithSortKey(b)) < 0;
}

bool FileOpenWithMenu::isShown() const {
    if (!selectedURL_ || isFolder_) return false;
    return default_.has_value() && !applications_.empty();
}

QString FileOpenWithMenu::rowTitle(const desktop::DesktopApplication& application, const QString& note) const {
    // The note comes before the id: a default application "Editor" with the id
    // "editor-beta.desktop" and a duplicated name reads "Editor (default) (editor-beta)".
    QString title = QString::fromStdString(application.name) + note;
    if (std::find(duplicateNames_.begin(), duplicateNames_.end(), application.name) != duplicateNames_.end()) {
        title += QStringLiteral(" (%1)").arg(withoutDesktopSuffix(application.id));
    }
    return title;
}

QMenu* FileOpenWithMenu::addTo(QMenu* menu) const {
    if (!isShown()) return nullptr;
    auto* submenu = menu->addMenu(Icons::icon("arrow.up.forward.app"), QStringLiteral("Open With"));
    submenu->setObjectName(QStringLiteral("openWithMenu"));
    const url::Url file = *selectedURL_;
    const auto addRow = [submenu, file, this](const desktop::DesktopApplication& application, const QString& note) {
        QAction* action = submenu->addAction(literalMnemonicText(rowTitle(application, note)));
        if (const auto icon = FileIcon::applicationIcon(application)) action->setIcon(QIcon(*icon));
        // The handler holds its own copies of the file and application, so the submenu keeps
        // working after this object is gone. The captured this in addRow is used only while
        // addTo() runs.
        QObject::connect(action, &QAction::triggered, submenu, [file, application] { openFiles({file}, application); });
    };
    // isShown() has already established that default_ holds a value, here and in the loop below.
    addRow(*default_, QStringLiteral(" (default)"));
    submenu->addSeparator();
    for (const auto& application : applications_) {
        // The default application usually appears in the full list too, and it already has its row
        // at the top.
        if (application.id == default_->id) continue;
        addRow(application, {});
    }
    return submenu;
}

}  // namespace kn::ui
