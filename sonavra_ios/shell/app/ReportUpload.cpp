/*
 * Sends a report archive to a web address after checking where it would go. uploadReport first
 * rejects an address without scheme or host, then asks isAllowedEndpoint, and only then builds and
 * awaits the POST. Failed checks and any status but 200 surface as ReportUploadError.
 */
#include "shell/app/ReportUpload.h"

#include "foundation/Net.h"
#include "language-models/ReportUploadService.h"

#include <QHostAddress>

namespace sonavra {

QString ReportUploadError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::uploadFailed:
        return QStringLiteral("The report upload failed with status ") + QString::number(m_status);
    case Kind::invalidURL:
        return QStringLiteral("The report upload address is not valid");
    case Kind::insecureURL:
        return QStringLiteral("The report upload address does not use https");
    }
    return {};
}

namespace ReportUpload {

bool isAllowedEndpoint(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    if (scheme != QStringLiteral("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QCoro::Task<void> uploadReport(QString filePath, QString endpoint)
{
    // Strict mode makes a malformed address invalid instead of quietly correcting it.
    const QUrl url = endpoint.isEmpty() ? ReportUploadService::uploadURL() : QUrl(endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw ReportUploadError(ReportUploadError::Kind::invalidURL);
    if (!isAllowedEndpoint(url))
        throw ReportUploadError(ReportUploadError::Kind::insecureURL);

    Net::Request request;
    request.url = url;
    request.method = "POST";
    request.timeout = std::chrono::milliseconds(kTimeout);
    request.setHeader("Content-Type", "application/zip");
    const Net::DataResult result = co_await Net::session().upload(std::move(request), std::move(filePath));
    if (result.status != 200)
        throw ReportUploadError(ReportUploadError::Kind::uploadFailed, result.status);
}

} // namespace ReportUpload

} // namespace sonavra
