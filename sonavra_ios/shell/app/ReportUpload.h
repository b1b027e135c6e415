#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace sonavra {

class ReportUploadError : public Error
{
public:
    enum class Kind {
        uploadFailed, // the server answered with a status other than 200
        invalidURL,   // the endpoint cannot be parsed
        insecureURL,  // the endpoint is neither https nor on this machine
    };

    ReportUploadError(Kind kind, int status = 0) : m_kind(kind), m_status(status) {}
    Kind kind() const { return m_kind; }
    int status() const { return m_status; } // uploadFailed: the HTTP status, -1 when not HTTP

    QString domain() const override { return QStringLiteral("ReportUploadError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override;

private:
    Kind m_kind;
    int m_status;
};

// Sends a prepared report archive to the maker's API.
namespace ReportUpload {

// The archive travels without any credentials, so it goes only over https, or to this machine.
bool isAllowedEndpoint(const QUrl &url);

// POSTs the ZIP file (streamed from disk) as "application/zip" with a 60 s time-out through the
// current Net session. Exactly 200 is success; the file is left in place. Throws
// ReportUploadError or the session's NetError. endpoint empty: ReportUploadService::uploadURL().
QCoro::Task<void> uploadReport(QString filePath, QString endpoint = {});

inline constexpr int kTimeout = 60000; // ms

} // namespace ReportUpload

} // namespace sonavra
