#include "language-models/StreamTransport.h"

#include "language-models/Wakeup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <stdexcept>

namespace sonavra {

namespace {

class TransportError : public std::runtime_error
{
public:
    TransportError(QNetworkReply::NetworkError code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code)
    {
    }
    QNetworkReply::NetworkError code() const { return m_code; }

private:
    QNetworkReply::NetworkError m_code;
};

class NetworkReply final : public StreamingReply
{
public:
    NetworkReply(std::unique_ptr<QNetworkAccessManager> nam, QNetworkReply *reply)
        : m_nam(std::move(nam)), m_reply(reply)
    {
        auto wake = [this] { m_waker.wake(); };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_waker, wake);
        QObject::connect(reply, &QIODevice::readyRead, &m_waker, wake);
        QObject::connect(reply, &QNetworkReply::finished, &m_waker, wake);
    }
    ~NetworkReply() override
    {
        if (m_reply) {
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    QCoro::Task<> waitForHead()
    {
        while (m_reply && !m_reply->isFinished()
               && !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            co_await m_waker.wait();
        if (m_reply && m_reply->isFinished()
            && !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            throwError();
    }

    int statusCode() const override
    {
        const QVariant status = m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
        return status.isValid() ? status.toInt() : -1;
    }

    QCoro::Task<std::optional<QByteArray>> read() override
    {
        while (m_reply) {
            if (m_reply->bytesAvailable() > 0)
                co_return m_reply->readAll();
            if (m_reply->isFinished()) {
                // Errors that only restate an HTTP status (content and server errors) are no
                // transport failure: the status says it and the body has been read.
                const int code = m_reply->error();
                const bool restatesStatus = statusCode() >= 400 && code >= QNetworkReply::ContentAccessDenied;
                if (code != QNetworkReply::NoError && !restatesStatus)
                    throwError();
                co_return std::nullopt;
            }
            co_await m_waker.wait();
        }
        co_return std::nullopt;
    }

    void abort() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    [[noreturn]] void throwError()
    {
        throw TransportError(m_reply->error(), m_reply->errorString());
    }

    std::unique_ptr<QNetworkAccessManager> m_nam;
    QPointer<QNetworkReply> m_reply;
    Wakeup m_waker;
};

QCoro::Task<std::unique_ptr<StreamingReply>> send(QNetworkRequest request, QByteArray body,
                                                  std::function<void(std::function<void()>)> setAbort)
{
    auto nam = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *raw = nam->post(request, body);
    auto reply = std::make_unique<NetworkReply>(std::move(nam), raw);
    QPointer<QNetworkReply> guard(raw);
    setAbort([guard] {
        if (guard)
            guard->abort();
    });
    co_await reply->waitForHead();
    co_return reply;
}

} // namespace

StreamTransport defaultTransport()
{
    return [](const QNetworkRequest &request, const QByteArray &body,
              std::function<void(std::function<void()>)> setAbort) { return send(request, body, std::move(setAbort)); };
}

} // namespace sonavra
