#pragma once

#include <QString>

#include <optional>

namespace sonavra {

// Where a mode's language-model API key lives instead of its mode file (the keychain store in
// the app). Called from the mode store's file thread.
class ModeSecrets
{
public:
    virtual ~ModeSecrets() = default;
    virtual std::optional<QString> read(const QString &modeKey) = 0;
    // An empty value removes the item. Returns false when the store refused it.
    virtual bool save(const QString &modeKey, const QString &value) = 0;
    virtual void remove(const QString &modeKey) = 0;
};

} // namespace sonavra
