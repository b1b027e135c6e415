#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace sonavra::test {

// Runs a program to completion and fails the current test when it does not exit with 0.
void runTool(const QString &program, const QStringList &arguments, const QString &workingDirectory = {});

// Writes one of the archives of tests/support/models/zipfixtures.py.
QString makeFixtureZip(const QString &folder, const QString &kind, const QString &argument = {});

// Every file and folder below root, as relative path -> content ("/" suffix and empty content for
// folders), so two trees compare with one equality.
QMap<QString, QByteArray> readTree(const QString &root);

void writeFile(const QString &path, const QByteArray &content);

} // namespace sonavra::test
