/*
 * Describes one navigation destination as a plain value: a case plus optional payloads, of which
 * each case uses its own subset. The named factories build routes through of() and fill in the
 * payloads their case requires, and the hash later relies on those being present. Equality
 * compares the case and all payloads, while the hash reads only the payloads that belong to the
 * case, so equal routes still hash alike. The same case also selects the name used for tracing.
 */
#pragma once

// A route carries model descriptors, so this header (inline only) needs the models target:
// include it only from code that links `models` (the shell and the screens).
#include "foundation/records/Mode.h"
#include "foundation/records/Recording.h"
#include "models/Model.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace sonavra {

// A screen on a navigation stack with the data it needs. Payloads are copies, so a route
// keeps a mode as it was when the route was made.
struct Route
{
    // A new case also needs a factory and a trace name, and a branch in qHash if it carries a
    // payload.
    enum class Case {
        settings,
        keyboardSettings,
        configSettings,
        modes,
        mode,
        modeLanguage,
        modeLanguageModelCustom,
        modePrompt,
        modelLibrary,
        vocabulary,
        stats,
        shortcutInstall,
        recording,
    };

    // A default-constructed route is the settings screen, which needs no payload.
    Case kind = Case::settings;
    std::optional<Mode>
        modePayload; // mode, modeLanguage, modePrompt, modeLanguageModelCustom; optional for modelLibrary
    std::optional<Model> modelPayload;         // modeLanguageModelCustom, optional
    std::optional<ModelType> modelTypePayload; // modelLibrary, optional
    std::optional<Recording> recordingPayload; // recording

    // Stores whatever it is given without checking it against the case. Prefer the named
    // factories: a mode route made here without a mode would compile, but hashing it would
    // dereference an empty optional.
    static Route of(Case kind, std::optional<Mode> mode = std::nullopt, std::optional<Model> model = std::nullopt,
                    std::optional<ModelType> type = std::nullopt, std::optional<Recording> recording = std::nullopt)
    {
        Route r;
        r.kind = kind;
        r.modePayload = std::move(mode);
        r.modelPayload = std::move(model);
        r.modelTypePayload = type;
        r.recordingPayload = std::move(recording);
        return r;
    }

    static Route settings() { return of(Case::settings); }
    static Route keyboardSettings() { return of(Case::keyboardSettings); }
    static Route configSettings() { return of(Case::configSettings); }
    static Route modes() { return of(Case::modes); }
    static Route mode(const Mode &m) { return of(Case::mode, m); }
    static Route modeLanguage(const Mode &m) { return of(Case::modeLanguage, m); }
    // The model may be absent, and that state is kept: a route without a model differs from one
    // with a model for the same mode, in both equality and hash.
    static Route modeLanguageModelCustom(const Mode &m, const std::optional<Model> &model)
    {
        return of(Case::modeLanguageModelCustom, m, model);
    }
    static Route modePrompt(const Mode &m) { return of(Case::modePrompt, m); }
    // Takes the type before the mode, the reverse of their order in of(), so the unused model slot
    // is filled with nullopt to keep the two in place.
    static Route modelLibrary(const std::optional<ModelType> &type, const std::optional<Mode> &m)
    {
        return of(Case::modelLibrary, m, std::nullopt, type);
    }
    static Route vocabulary() { return of(Case::vocabulary); }
    static Route stats() { return of(Case::stats); }
    static Route shortcutInstall() { return of(Case::shortcutInstall); }
    // The recording is the last parameter of of(), so the three payloads before it are passed as
    // empty.
    static Route recording(const Recording &r)
    {
        return of(Case::recording, std::nullopt, std::nullopt, std::nullopt, r);
    }

    // The screen name reported to screen tracing.
    QString traceName() const
    {
        // Without a default branch, the compiler can warn when a new case has no name here.
        switch (kind) {
        case Case::settings:
            return QStringLiteral("Settings");
        case Case::keyboardSettings:
            return QStringLiteral("SettingsKeyboard");
        case Case::configSettings:
            return QStringLiteral("SettingsConfig");
        case Case::modes:
            return QStringLiteral("Modes");
        case Case::mode:
            return QStringLiteral("Mode");
        case Case::modeLanguage:
            return QStringLiteral("ModeLanguage");
        case Case::modeLanguageModelCustom:
            return QStringLiteral("ModeLanguageModelCustom");
        case Case::modePrompt:
            return QStringLiteral("ModePrompt");
        case Case::modelLibrary:
            return QStringLiteral("ModelLibrary");
        case Case::vocabulary:
            return QStringLiteral("Vocabulary");
        case Case::stats:
            return QStringLiteral("Stats");
        case Case::shortcutInstall:
            return QStringLiteral("ShortcutInstall");
        case Case::recording:
            return QStringLiteral("Recording");
        }
        // Reached only if kind holds a value outside the enumeration; the name is then empty.
        return {};
    }

    // Same case and equal payloads; an absent optional payload equals only an absent one.
    bool operator==(const Route &) const = default;
};

// Lets routes serve as keys in Qt's hash containers. It must stay in step with operator==:
// anything mixed in here has to be equal for equal routes.
inline size_t qHash(const Route &route, size_t seed = 0) noexcept
{
    // The case goes in first, so routes for the same mode on different screens, such as
    // modeLanguage and modePrompt, start from different seeds.
    seed = qHashMulti(seed, int(route.kind));
    switch (route.kind) {
    case Route::Case::mode:
    case Route::Case::modeLanguage:
    case Route::Case::modePrompt:
        // The mode is dereferenced without a test, because these cases require one.
        return qHashMulti(seed, *route.modePayload);
    case Route::Case::modeLanguageModelCustom:
        // Mixing in whether a model is present separates a route without one from a route with one
        // before the model itself is hashed.
        seed = qHashMulti(seed, *route.modePayload, route.modelPayload.has_value());
        return route.modelPayload ? qHashMulti(seed, *route.modelPayload) : seed;
    case Route::Case::modelLibrary:
        // Both payloads are optional here, so each contributes a presence flag and then its value
        // if there is one. A library route with only a type and one with only a mode therefore
        // feed different sequences into the hash.
        seed = qHashMulti(seed, route.modelTypePayload.has_value());
        if (route.modelTypePayload)
            seed = qHashMulti(seed, rawValue(*route.modelTypePayload));
        seed = qHashMulti(seed, route.modePayload.has_value());
        return route.modePayload ? qHashMulti(seed, *route.modePayload) : seed;
    case Route::Case::recording:
        return qHashMulti(seed, *route.recordingPayload);
    // The remaining cases carry no payload, so the case alone decides their hash. A payload case
    // left to this branch would still hash correctly, but all its routes would collide.
    default:
        return seed;
    }
}

} // namespace sonavra
