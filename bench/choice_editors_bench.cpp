// The design panel's language picker: building its menu of "None", five recent languages and the
// 195 known ones (target under 25 ms), and building it again after a choice, which makes the chosen
// language the most recent one (target under 25 ms). Reference in the same run: a QComboBox filled
// with the same 201 plain texts. The ratio may be at most 3.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/coding/json.hpp"  // the design values' coding templates read it
#include "app/design/language_tag.hpp"
#include "app/editors/header_language_editors.hpp"
#include "app/editors/models/content_flow_rules.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace {

const std::vector<const char*> recentFive = {"DEU", "FRA", "ITA", "NLD", "PLK"};

std::vector<kn::LanguageTag> recentTags() {
    std::vector<kn::LanguageTag> tags;
    for (const char* tag : recentFive) tags.push_back(*kn::LanguageTag::tag(tag));
    return tags;
}

// The same 201 texts as plain entries.
QStringList plainTexts() {
    QStringList texts{QStringLiteral("None")};
    for (const auto& tag : recentTags()) texts << QString::fromStdString(kn::design_editor::languageEntryText(tag));
    for (const auto& tag : kn::LanguageTag::allTags()) {
        texts << QString::fromStdString(kn::design_editor::languageEntryText(tag));
    }
    return texts;
}

void fillPlain(QComboBox& box, const QStringList& texts) {
    box.clear();
    box.addItems(texts);
    (void)box.view()->sizeHintForColumn(0);
}

void languageMenuBuild(benchmark::State& state) {
    kn::bench::offscreenApplication();
    kn::ScopedStandardUserDefaults defaults;
    kn::ui::State<std::optional<kn::LanguageTag>> value(std::nullopt);
    kn::LanguagePicker picker(value.binding());
    picker.show();
    const auto recent = recentTags();
    QComboBox reference;
    reference.show();
    const QStringList texts = plainTexts();
    kn::bench::compare(
        state, 3.0,
        [&] {
            picker.fillEntries(recent);
            (void)picker.view()->sizeHintForColumn(0);
        },
        [&] { fillPlain(reference, texts); });
    state.counters["entries"] = picker.count();
    state.counters["target_ms"] = 25;
}
BENCHMARK(languageMenuBuild)->Unit(benchmark::kMillisecond)->Iterations(12);

void languageMenuAfterChoice(benchmark::State& state) {
    kn::bench::offscreenApplication();
    kn::ScopedStandardUserDefaults defaults;
    for (auto it = recentFive.rbegin(); it != recentFive.rend(); ++it) kn::LanguageTag::tag(*it)->addToRecentTags();
    kn::ui::State<std::optional<kn::LanguageTag>> value(std::nullopt);
    kn::LanguagePicker picker(value.binding());
    picker.show();
    QApplication::processEvents();
    QComboBox reference;
    reference.show();
    const QStringList texts = plainTexts();
    // Each choice is a language other than the most recent one, so the recent list changes.
    const std::vector<const char*> choices = {"ESP", "PTG", "DEU", "TRK", "FRA", "SVE"};
    size_t next = 0;
    kn::bench::compare(
        state, 3.0,
        [&] {
            const QString entry = QString::fromStdString(
                kn::design_editor::languageEntryText(*kn::LanguageTag::tag(choices[next++ % choices.size()])));
            const int index = picker.findText(entry, Qt::MatchExactly);
            emit picker.activated(index);
            QApplication::processEvents();
            (void)picker.view()->sizeHintForColumn(0);
        },
        [&] {
            fillPlain(reference, texts);
            QApplication::processEvents();
        });
    state.counters["entries"] = picker.count();
    state.counters["target_ms"] = 25;
}
BENCHMARK(languageMenuAfterChoice)->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
