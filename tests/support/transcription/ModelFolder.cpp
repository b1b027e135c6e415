/*
 * Has a Python script build a model folder from JSON options, and reads and writes small text
 * files for tests that inspect or alter such a folder.
 */
#include "support/transcription/ModelFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace sonavra::test {

void makeModelFolder(const QString &folder, const QJsonObject &options)
{
    const QString script = qEnvironmentVariable("SONAVRA_SOURCE_DIR")
                           + QStringLiteral("/tests/support/transcription/make_models.py");
    QProcess python;
    // The options travel as one compact JSON argument; no shell is involved, so they need no
    // quoting.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {script, folder, QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

QString readText(const QString &path)
{
    QFile file(path);
    // A file that can't be opened reads as empty text, just like an empty file, and fails no test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace sonavra::test
