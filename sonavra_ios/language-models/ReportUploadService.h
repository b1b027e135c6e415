#pragma once

#include "foundation/async/Clock.h"
#include "foundation/Error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

namespace sonavra {

// A failed step of preparing a problem report.
class ReportError : public Error
{
public:
    enum class Code { createFolder, writeMetadata, listFolder, copyItem, createArchive, packFolder };

    ReportError(Code code, QString message) : m_code(code), m_message(std::move(message)) {}
    Code kind() const { return m_code; }
    QString domain() const override { return QStringLiteral("ReportError"); }
    qint64 code() const override { return qint64(m_code); }
    QString localizedDescription() const override { return m_message; }

private:
    Code m_code;
    QString m_message;
};

// Packs a recording's folder, with the user's message, into a ZIP archive for a problem report.
class ReportUploadService
{
public:
    struct Options
    {
        QString temporaryDirectory; // empty: the system's temporary directory
        Clock *clock = &Clock::system();
    };

    ReportUploadService() = default;
    explicit ReportUploadService(Options options) : m_options(std::move(options)) {}

    // Builds "report_<seconds since 1970>.zip" in the temporary directory holding the
    // recording folder's items and "metadata.json" {timestamp, message, reportId}, and returns
    // its path. Runs off the calling thread; throws ReportError. The work folder is removed on
    // every path out.
    QCoro::Task<QString> prepareReport(const QString &recordingFolder, const QString &message) const;
    // The same, on the calling thread.
    QString prepareReportNow(const QString &recordingFolder, const QString &message) const;

    // The maker API's report upload address.
    static QUrl uploadURL();

    // "report_" + the shortest decimal text of the seconds + ".zip".
    static QString archiveName(const QDateTime &moment);

private:
    Options m_options;
};

// Removes a file or a folder with its content; any failure, a missing item included, is ignored.
void removeItem(const QString &path);

} // namespace sonavra
