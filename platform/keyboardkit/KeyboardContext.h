#pragma once

#include "platform/keyboardkit/KeyboardLayout.h"
#include "platform/keyboardkit/TextDocumentProxy.h"

#include <QObject>
#include <QString>

#include <optional>

namespace sonavra::keyboardkit {

// The state of the on-screen keyboard that its keys and its controller share.
class KeyboardContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(KeyboardCase keyboardCase READ keyboardCase WRITE setKeyboardCase NOTIFY keyboardCaseChanged)
    Q_PROPERTY(bool hasFullAccess READ hasFullAccess CONSTANT)

public:
    enum class KeyboardCase { lowercased, uppercased, capsLocked };
    Q_ENUM(KeyboardCase)
    enum class AutocapitalizationType { none, sentences };

    explicit KeyboardContext(TextDocumentProxy *proxy, QObject *parent = nullptr) : QObject(parent), m_proxy(proxy) {}

    TextDocumentProxy &textDocumentProxy() const { return *m_proxy; }
    // A desktop keyboard reaches every field the input method serves: there is no access to grant.
    bool hasFullAccess() const { return true; }
    DeviceType deviceType() const { return DeviceType::phone; }

    QString locale() const { return m_locale; }
    void setLocale(const QString &locale)
    {
        if (locale == m_locale)
            return;
        m_locale = locale;
        emit localeChanged();
    }

    KeyboardCase keyboardCase() const { return m_case; }
    void setKeyboardCase(KeyboardCase keyboardCase)
    {
        if (keyboardCase == m_case)
            return;
        m_case = keyboardCase;
        emit keyboardCaseChanged();
    }

    bool isAutocapitalizationEnabled() const { return m_autocapitalizationEnabled; }
    void setAutocapitalizationEnabled(bool enabled) { m_autocapitalizationEnabled = enabled; }
    std::optional<AutocapitalizationType> autocapitalizationTypeOverride() const { return m_override; }
    void setAutocapitalizationTypeOverride(std::optional<AutocapitalizationType> type) { m_override = type; }

signals:
    void localeChanged();
    void keyboardCaseChanged();

private:
    TextDocumentProxy *m_proxy;
    QString m_locale = QStringLiteral("en-US");
    KeyboardCase m_case = KeyboardCase::uppercased;
    bool m_autocapitalizationEnabled = true;
    std::optional<AutocapitalizationType> m_override;
};

// Whether key presses give haptic and audio feedback (see ToolkitSettings.h for where they are
// kept). A desktop has no haptics engine: the haptic flag stays off.
struct FeedbackSettings
{
    bool isHapticFeedbackEnabled = false;
    bool isAudioFeedbackEnabled = false;
};

} // namespace sonavra::keyboardkit
