#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QStringView>

namespace sonavra {

// A value that is about to become one component of a file path (a mode key, a model id, a
// recording folder name ...) must name exactly one entry inside its parent folder.
class UnsafePathComponentError : public Error
{
public:
    UnsafePathComponentError(const QString &what, const QString &value, const QString &reason);
    const QString &value() const { return m_value; }
    QString domain() const override { return QStringLiteral("UnsafePathComponentError"); }
    qint64 code() const override { return 0; }
    QString localizedDescription() const override { return m_message; }

private:
    QString m_value;
    QString m_message;
};

// Empty when the value is safe, otherwise the reason it is not: empty, contains "/", NUL or
// another control character, is "." or "..", or begins with a dot (hidden entries).
QString unsafePathComponentReason(QStringView value);

inline bool isSafePathComponent(QStringView value)
{
    return unsafePathComponentReason(value).isEmpty();
}

// Throws UnsafePathComponentError naming `what` (e.g. "mode key") when the value is not safe;
// returns the value unchanged otherwise.
const QString &requireSafePathComponent(const QString &value, const QString &what);

} // namespace sonavra
