#pragma once

#include <QJsonObject>
#include <QString>

namespace sonavra::test {

// Writes a tiny generated model folder (see make_models.py for the options) into `folder`;
// fails the test when the generator fails.
void makeModelFolder(const QString &folder, const QJsonObject &options = {});

QString readText(const QString &path);
void writeText(const QString &path, const QByteArray &text);

} // namespace sonavra::test
