/*
 * Folds text to lower-case plain Latin through an ICU transliterator, or merely lower-cases it
 * when none can be created.
 */
#include "Sonavocab/Folding.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace sonavocab {

namespace {

std::unique_ptr<icu::Transliterator> makeFolder()
{
    UErrorCode status = U_ZERO_ERROR;
    // The order matters: NFD splits letters from their marks so that the marks can be removed, and
    // NFC recomposes what is left.
    std::unique_ptr<icu::Transliterator> folder(icu::Transliterator::createInstance(
        icu::UnicodeString(u"Any-Latin; Latin-ASCII; NFD; [:Mn:] Remove; NFC"), UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(folder) : nullptr;
}

} // namespace

QString fold(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A transliterator keeps working state while it runs: one per thread.
    thread_local const std::unique_ptr<icu::Transliterator> folder = makeFolder();
    // A failed creation is kept as null for the thread, so it is not tried again.
    if (!folder)
        return text.toLower();
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    folder->transliterate(value);
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length()).toLower();
}

} // namespace sonavocab
