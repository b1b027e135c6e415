/*
 * Appends each part to one growing byte array as soon as it is added, so nothing can be reordered
 * or removed later. Every part opens with the same boundary that contentType() announces, and
 * finish() has to come last, once: a second call would append another closing line.
 */
#include "foundation/MultipartBody.h"

#include <QUuid>

namespace sonavra {

namespace {
constexpr const char *kCrlf = "\r\n";
}

MultipartBody::MultipartBody() : MultipartBody(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {}

// The boundary is used as given, so it must not occur in any field value or file content.
MultipartBody::MultipartBody(QString boundary) : m_boundary(std::move(boundary)) {}

QByteArray MultipartBody::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary.toUtf8();
}

QByteArray MultipartBody::encodeParameter(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    // Working byte by byte is fine for UTF-8, where the bytes of multi-byte characters never equal
    // CR, LF or a quote. The name a"b becomes a%22b.
    for (char c : utf8) {
        switch (c) {
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        case '"':
            out += "%22";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void MultipartBody::addField(const QString &value, const QString &name)
{
    m_data += "--" + m_boundary.toUtf8() + kCrlf;
    // The second CRLF makes the empty line that separates headers from content.
    m_data += "Content-Disposition: form-data; name=\"" + encodeParameter(name) + "\"" + kCrlf + kCrlf;
    m_data += value.toUtf8() + kCrlf;
}

void MultipartBody::addFile(const QByteArray &bytes, const QString &name, const QString &fileName,
                            const QString &contentType)
{
    QByteArray type = contentType.toUtf8();
    type.replace('\r', QByteArray()).replace('\n', QByteArray());
    m_data += "--" + m_boundary.toUtf8() + kCrlf;
    m_data += "Content-Disposition: form-data; name=\"" + encodeParameter(name) + "\"; filename=\""
              + encodeParameter(fileName) + "\"" + kCrlf;
    m_data += "Content-Type: " + type + kCrlf + kCrlf;
    m_data += bytes;
    // This CRLF belongs to the next boundary line, not to the file's content.
    m_data += kCrlf;
}

QByteArray MultipartBody::finish()
{
    m_data += "--" + m_boundary.toUtf8() + "--" + kCrlf;
    return m_data;
}

} // namespace sonavra
