/*
 * Runs outside tools and handles files for archive tests: a Python script writes the fixture
 * archives, and a folder tree is read into a map that can be compared whole. Failures are reported
 * through fatal assertions, which leave only the helper they stand in, so the calling test goes on
 * unless it checks for them.
 */
#include "support/models/ZipTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace sonavra::test {

void runTool(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // Also false when the program could not be started, not only after the two minutes.
    ASSERT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << "\n"
                                     << process.readAllStandardError().toStdString();
}

QString makeFixtureZip(const QString &folder, const QString &kind, const QString &argument)
{
    const QString script = QString::fromLocal8Bit(qgetenv("SONAVRA_SOURCE_DIR"))
                           + "/tests/support/models/zipfixtures.py";
    const QString out = folder + "/" + kind + ".zip";
    QStringList arguments{script, kind, out};
    // Only a null argument is left out; an empty but non-null one still reaches the script.
    if (!argument.isNull())
        arguments << argument;
    runTool("/usr/bin/python3", arguments);
    return out;
}

QMap<QString, QByteArray> readTree(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = base.relativeFilePath(path);
        // Tested before isDir, which follows links: a link to a folder would otherwise be recorded
        // as a folder. Links get the suffix "@" and their target as content.
        if (info.isSymLink()) {
            tree.insert(relative + "@", info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            tree.insert(relative + "/", {});
        } else {
            QFile file(path);
            // A file that cannot be opened gets no entry, so it shows up as a missing path in a
            // comparison.
            if (file.open(QIODevice::ReadOnly))
                tree.insert(relative, file.readAll());
        }
    }
    return tree;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

} // namespace sonavra::test
