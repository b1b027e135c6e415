/*
 * Checks the exact bytes of a multipart/form-data body. Parts are written in the order they are
 * added, and finish() puts the closing line after them and returns the whole. Fixing the boundary
 * to a short string lets the expected bytes be spelled out; only the last test uses the default
 * boundary.
 */
#include "foundation/MultipartBody.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

TEST(MultipartBody, FieldThenFileByteForByte)
{
    MultipartBody body("B");
    body.addField("whisper-1", "model");
    // The length is given because the content starts with a zero byte, at which a plain C string
    // would end.
    body.addFile(QByteArray("\x00\x01OggS", 6), "file", "audio.ogg", "audio/ogg");
    const QByteArray expected = QByteArray("--B\r\n"
                                           "Content-Disposition: form-data; name=\"model\"\r\n"
                                           "\r\n"
                                           "whisper-1\r\n"
                                           "--B\r\n"
                                           "Content-Disposition: form-data; name=\"file\"; filename=\"audio.ogg\"\r\n"
                                           "Content-Type: audio/ogg\r\n"
                                           "\r\n")
                                + QByteArray("\x00\x01OggS", 6) + "\r\n--B--\r\n";
    EXPECT_EQ(body.finish(), expected);
    EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=B");
}

TEST(MultipartBody, EmptyBodyIsTheClosingLineOnly)
{
    MultipartBody body("0F1E");
    // With no part before it, the closing line has no leading line break.
    EXPECT_EQ(body.finish(), "--0F1E--\r\n");
}

TEST(MultipartBody, ValuesAreVerbatimAndUtf8)
{
    MultipartBody body("B");
    body.addField("line one\r\n\"quoted\" — ü", "prompt");
    EXPECT_TRUE(body.finish().contains(QString("\r\n\r\nline one\r\n\"quoted\" — ü\r\n").toUtf8()));
}

TEST(MultipartBody, NamesAndFileNamesCannotInjectHeaders)
{
    struct Case
    {
        QString name;
        QString fileName;
        QByteArray disposition;
    };
    // In names and file names a quote becomes %22, CR %0D and LF %0A, while ü stays as UTF-8. The
    // last literal is split after \x9f because the following e would be read as another hex digit.
    const QList<Case> cases{
        {"file", "a\"; name=\"admin.ogg", R"(name="file"; filename="a%22; name=%22admin.ogg")"},
        {"f\r\nX-Injected: 1", "x.ogg", R"(name="f%0D%0AX-Injected: 1"; filename="x.ogg")"},
        {"file", "evil\n.ogg", R"(name="file"; filename="evil%0A.ogg")"},
        {"file", "Grüße.ogg",
         "name=\"file\"; filename=\"Gr\xc3\xbc\xc3\x9f"
         "e.ogg\""},
    };
    for (const Case &c : cases) {
        MultipartBody body("B");
        body.addFile("x", c.name, c.fileName, "audio/ogg\r\nX-Evil: 1");
        const QByteArray out = body.finish();
        EXPECT_TRUE(out.contains("Content-Disposition: form-data; " + c.disposition + "\r\n")) << out.toStdString();
        EXPECT_FALSE(out.contains("\r\nX-Injected")) << out.toStdString();
        // The content type is treated differently from names: its line breaks are dropped, not
        // percent-encoded.
        EXPECT_TRUE(out.contains("Content-Type: audio/oggX-Evil: 1\r\n\r\n")) << out.toStdString();
    }
}

TEST(MultipartBody, DefaultBoundaryIsAFreshUpperCaseUuid)
{
    const MultipartBody a, b;
    static const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(uuid.match(a.boundary()).hasMatch()) << a.boundary().toStdString();
    EXPECT_NE(a.boundary(), b.boundary());
}

} // namespace
