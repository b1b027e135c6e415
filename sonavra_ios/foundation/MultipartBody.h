#pragma once

#include <QByteArray>
#include <QString>

namespace sonavra {

// Builds a multipart/form-data body. Parts appear in the order of the calls. The request that
// carries the body needs "Content-Type: " + contentType().
//
// Field values and file bytes are written verbatim (the boundary keeps them apart). Names and
// file names sit inside a quoted header parameter, so CR, LF and '"' in them are percent-encoded
// (%0D, %0A, %22) as browsers do; CR and LF in a content type are dropped. No caller input can
// end the header early or add a header of its own.
class MultipartBody
{
public:
    MultipartBody(); // a fresh upper-case UUID boundary
    explicit MultipartBody(QString boundary);

    const QString &boundary() const { return m_boundary; }
    QByteArray contentType() const; // "multipart/form-data; boundary=<boundary>"

    void addField(const QString &value, const QString &name);
    void addFile(const QByteArray &bytes, const QString &name, const QString &fileName, const QString &contentType);
    // Appends the closing boundary line and returns the body; the builder is done afterwards.
    QByteArray finish();

    const QByteArray &data() const { return m_data; }

    // The quoted-parameter form of a name or file name.
    static QByteArray encodeParameter(const QString &text);

private:
    QString m_boundary;
    QByteArray m_data;
};

} // namespace sonavra
