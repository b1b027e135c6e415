#pragma once

#include "shell/stores/ModeSecrets.h"

#include <optional>

namespace sonavra {

// Mode API keys as keychain items "modeAPIKey.<mode key>": the prefix keeps a mode keyed, say,
// "organization" away from the keychain's own entries.
class VaultModeSecrets : public ModeSecrets
{
public:
    static QString account(const QString &modeKey);

    std::optional<QString> read(const QString &modeKey) override;
    bool save(const QString &modeKey, const QString &value) override;
    void remove(const QString &modeKey) override;
};

// The stored organisation policy's speaker-separation switch; none without a policy or when it
// cannot be read.
std::optional<bool> storedSpeakerSeparationPolicy();

} // namespace sonavra
