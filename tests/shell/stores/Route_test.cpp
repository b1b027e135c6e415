/*
 * Pins down what makes two routes the same: the kind of route together with the values it carries,
 * with absent optional values counting as values too. Hashing has to agree with that comparison so
 * that routes can live in a QSet, and trace names are checked as separate, fixed strings.
 */
#include "shell/stores/Route.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Key and name both take the argument, so modes built from different arguments are unequal.
Mode modeNamed(const QString &key)
{
    Mode m = Mode::defaultVoiceMode();
    m.key = key;
    m.name = key;
    return m;
}

} // namespace

TEST(Route, EqualityFollowsCaseAndPayload)
{
    const Mode a = modeNamed("a"), b = modeNamed("b");
    EXPECT_EQ(Route::mode(a), Route::mode(a));
    EXPECT_NE(Route::mode(a), Route::mode(b));
    EXPECT_NE(Route::mode(a), Route::modePrompt(a));
    EXPECT_EQ(Route::modelLibrary(std::nullopt, std::nullopt), Route::modelLibrary(std::nullopt, std::nullopt));
    EXPECT_NE(Route::modelLibrary(std::nullopt, std::nullopt), Route::modelLibrary(ModelType::voice, std::nullopt));
    // Each optional argument counts on its own: filling in either the type or the mode is enough
    // to leave the empty form behind.
    EXPECT_NE(Route::modelLibrary(std::nullopt, std::nullopt), Route::modelLibrary(std::nullopt, a));
    EXPECT_NE(Route::modeLanguageModelCustom(a, Model::n3Language()), Route::modeLanguageModelCustom(a, std::nullopt));
    EXPECT_NE(Route::settings(), Route::configSettings());

    // A route keeps the mode as it was.
    Mode changing = a;
    const Route route = Route::mode(changing);
    changing.name = "renamed";
    EXPECT_EQ(route.modePayload->name, "a");
}

TEST(Route, HashAgreesWithEquality)
{
    const Mode a = modeNamed("a");
    RecordingMetadata metadata;
    metadata.id = QUuid::createUuid();
    metadata.folderName = "take";
    const Recording recording{QUrl::fromLocalFile("/tmp/take"), metadata};
    const QSet<Route> routes = {Route::mode(a),
                                Route::mode(a),
                                Route::modePrompt(a),
                                Route::recording(recording),
                                Route::recording(recording),
                                Route::modelLibrary(ModelType::language, a),
                                Route::modelLibrary(ModelType::language, a),
                                Route::stats(),
                                Route::stats()};
    // Nine entries collapse to five: mode, modePrompt, recording, modelLibrary and stats. The
    // first two carry the same mode and must still stay apart. If equal routes hashed differently,
    // duplicates could survive and raise the count.
    EXPECT_EQ(routes.size(), 5);
}

TEST(Route, TraceNames)
{
    const std::pair<Route, const char *> cases[] = {
        {Route::settings(), "Settings"},
        {Route::keyboardSettings(), "SettingsKeyboard"},
        {Route::configSettings(), "SettingsConfig"},
        {Route::modeLanguageModelCustom(modeNamed("a"), std::nullopt), "ModeLanguageModelCustom"},
        {Route::shortcutInstall(), "ShortcutInstall"},
        {Route::modelLibrary(std::nullopt, std::nullopt), "ModelLibrary"},
    };
    for (const auto &[route, name] : cases)
        EXPECT_EQ(route.traceName(), name);
}
