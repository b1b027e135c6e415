#pragma once

#include <QString>

#include <optional>

namespace sonavra {

// Where a mode's language-model API key lives instead of its mode file (the keychain store in
// the app). Called from the mode store's secret-store thread, never from the window's.
class ModeSecrets
{
public:
    virtual ~ModeSecrets() = default;
    // The stored key, or none; throws when the store cannot be read (a keyring that does not
    // answer), which leaves the mode's key unknown rather than empty.
    virtual std::optional<QString> read(const QString &modeKey) = 0;
    // An empty value removes the item. Returns false when the store refused it.
    virtual bool save(const QString &modeKey, const QString &value) = 0;
    virtual void remove(const QString &modeKey) = 0;
};

} // namespace sonavra
