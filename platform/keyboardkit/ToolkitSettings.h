#pragma once

#include "platform/keyboardkit/KeyboardContext.h"

#include <QSettings>
#include <QString>

#include <optional>

namespace sonavra::keyboardkit {

// The toolkit's own switches live in the defaults suite the app and the keyboard share, under
// "keyboardkit." keys: the app's keyboard settings write them, the keyboard only reads them. A
// value of the wrong type counts as absent.
namespace toolkitsettings {

inline const QString audioFeedbackKey = QStringLiteral("keyboardkit.audioFeedback");
inline const QString autocapitalizationKey = QStringLiteral("keyboardkit.autocapitalization");

inline std::optional<bool> storedBool(const QSettings &store, const QString &key)
{
    const QVariant value = store.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// Key sounds are off until switched on. A desktop has no haptics engine, so haptic feedback is
// always off.
inline FeedbackSettings feedbackSettings(const QSettings &store)
{
    return {.isHapticFeedbackEnabled = false,
            .isAudioFeedbackEnabled = storedBool(store, audioFeedbackKey).value_or(false)};
}

inline bool autocapitalization(const QSettings &store)
{
    return storedBool(store, autocapitalizationKey).value_or(true);
}

} // namespace toolkitsettings

} // namespace sonavra::keyboardkit
