#pragma once

#include "platform/keyboardkit/KeyboardLayout.h"

#include <optional>

namespace keyboard {

// The letter layout for a locale offered on several arrangements, from the user's choice ("auto"
// or a layout identifier); none lets the toolkit use its own layout for the locale.
std::optional<sonavra::keyboardkit::KeyboardLayout> selectLayout(const QString &choice, const QString &localeIdentifier,
                                                                 sonavra::keyboardkit::DeviceType device);

} // namespace keyboard
