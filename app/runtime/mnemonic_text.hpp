#pragma once
// Names from data (page sizes, fonts, projects, sections, files, applications) in the texts of
// menu entries, buttons and tabs, where Qt reads "&" as the mark of a mnemonic: doubled, each "&"
// shows as written.
#include <QString>

namespace kn::ui {

inline QString literalMnemonicText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace kn::ui
