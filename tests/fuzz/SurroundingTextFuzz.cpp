// What a client reports as its surrounding text: any bytes and any cursor give the text before the
// cursor without reading past the text, and fitting a dictated text to it never fails.
#include "InsertionText.h"
#include "platform/keyboardkit/SurroundingText.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

// The names lexicon that decides whether a capital stays loads once, on the first dictated
// text that starts with one; loaded up front, that first input is not reported as a slow one.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)keyboard::keepsCapitalization(QStringLiteral("Alice"), QStringLiteral("Alice went home"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    quint32 cursor;
    std::memcpy(&cursor, data, 4);
    const auto unit = (data[4] & 1) ? sonavra::keyboardkit::CursorUnit::utf16
                                    : sonavra::keyboardkit::CursorUnit::characters;
    const QByteArray text(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));
    const QString before = sonavra::keyboardkit::textBeforeCursor(text, cursor, unit);
    const sonavra::PendingResult result{QUuid(), before.right(12)};
    (void)keyboard::insertionText(result, before, true);
    return 0;
}
