#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace sonavra {

// The icons the screens draw, by the platform icon name each stands for. Screens pick a
// case; the QML module maps the names to icons of the installed theme.
// (`delete_`: `delete` is a C++ keyword.)
enum class Symbol {
    add,
    addCircle,
    ai,
    alert,
    apiKey,
    back,
    clear,
    close,
    confirm,
    cpu,
    custom,
    debug,
    delete_,
    deleteFilled,
    disclosure,
    duplicate,
    edit,
    email,
    erase,
    error,
    expand,
    externalLink,
    favorite,
    favoriteOff,
    fullAccess,
    globe,
    handFinger,
    hide,
    hideFilled,
    info,
    keyboard,
    keyboardFilled,
    layers,
    legacy,
    list,
    locked,
    mic,
    micFilled,
    models,
    more,
    moreCircle,
    next,
    notFound,
    offline,
    organization,
    organizationFilled,
    pause,
    picker,
    placeholder,
    play,
    power,
    privacy,
    profile,
    recover,
    regenerate,
    scanQR,
    search,
    selected,
    settings,
    share,
    shortcut,
    show,
    showFilled,
    speakers,
    submit,
    swipeUp,
    terms,
    transcript,
    unselected,
    unsupported,
    verified,
    warning,
    waveform,
    waveformMid,
};

QString rawValue(Symbol symbol);
inline QString systemName(Symbol symbol)
{
    return rawValue(symbol);
}
std::optional<Symbol> symbolFromRaw(const QString &raw); // exact, case-sensitive
QList<Symbol> allSymbols();                              // table order
size_t qHash(Symbol symbol, size_t seed = 0) noexcept;

// Names of the images of the app's own asset catalogue.
namespace ImageResource {
inline constexpr const char *actionButton = "actionButton";
inline constexpr const char *discord = "discord";
inline constexpr const char *keyPlus = "keyPlus";
inline constexpr const char *onboardingLogo = "onboardingLogo";
inline constexpr const char *shortcutIcon = "shortcutIcon";
inline constexpr const char *sonavraIcon = "sonavraIcon";
inline constexpr const char *x = "x";
inline constexpr const char *youtube = "youtube";
QList<QString> all();
} // namespace ImageResource

} // namespace sonavra
