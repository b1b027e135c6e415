#pragma once

#include <QStringList>

namespace sonavra::keyboardkit {

// The primary languages of the active text input modes, first first: on this desktop the
// languages it is set to. The "C" and "POSIX" locales name no language, so they are left out (a
// session without LANG would otherwise be taken for Czech by the prefix match).
QStringList activeInputModeLanguages();
QStringList inputModeLanguages(const QStringList &uiLanguages);

} // namespace sonavra::keyboardkit
