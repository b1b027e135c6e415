/*
 * Locates and parses JSON fixtures of the records folder, and loads whole files as raw bytes.
 */
#pragma once

#include "foundation/records/JsonFile.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

namespace sonavra::test {

inline QString recordFixture(const QString &name)
{
    return fixturePath(QStringLiteral("records/") + name);
}

inline QJsonValue readRecordFixture(const QString &name)
{
    return json::readFile(recordFixture(name));
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace sonavra::test
