/*
 * Builds the text for the language model from a mode, a transcript and the device's time, zone and
 * locale. The blocks run from the instructions through optional examples, system context and an
 * optional language to the transcript, which comes last. The short overload takes the current
 * context and calls the long one. Dates go through an ICU formatter, with ISO text in UTC as the
 * fallback.
 */
#include "language-models/PromptAssembly.h"

#include "foundation/records/Language.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <unicode/udat.h>

namespace sonavra {

struct PromptDateFormatter::Impl
{
    UDateFormat *format = nullptr;
};

PromptDateFormatter::PromptDateFormatter(const QByteArray &timeZoneId, const QString &localeId)
    : m_impl(std::make_unique<Impl>())
{
    const QString zone = QString::fromUtf8(timeZoneId);
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes the time style before the date style. QString holds UTF-16 like UChar, so the zone
    // id needs only a cast.
    m_impl->format = udat_open(UDAT_SHORT, UDAT_LONG, localeId.toUtf8().constData(),
                               reinterpret_cast<const UChar *>(zone.utf16()), int32_t(zone.size()), nullptr, 0,
                               &status);
    if (U_FAILURE(status)) {
        if (m_impl->format)
            udat_close(m_impl->format);
        m_impl->format = nullptr;
    }
}

PromptDateFormatter::~PromptDateFormatter()
{
    if (m_impl->format)
        udat_close(m_impl->format);
}

QString PromptDateFormatter::format(const QDateTime &moment) const
{
    if (!m_impl->format)
        return moment.toUTC().toString(Qt::ISODate);
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = udat_format(m_impl->format, UDate(moment.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
    // Text longer than the 256 units of the buffer is reported as a failure too and takes the
    // fallback.
    if (U_FAILURE(status))
        return moment.toUTC().toString(Qt::ISODate);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), n);
}

const PromptDateFormatter &promptDateFormatter()
{
    static const PromptDateFormatter formatter(QTimeZone::systemTimeZoneId(), QLocale::system().name());
    return formatter;
}

PromptContext PromptContext::current()
{
    return PromptContext{QDateTime::currentDateTime(), QTimeZone::systemTimeZoneId(), QLocale::system().name(),
                         &promptDateFormatter()};
}

namespace {

QString block(const QString &heading, const QString &body)
{
    // With the join in buildPromptMessage, the end of one block and the start of the next make
    // three newlines, that is two empty lines between blocks.
    return "\n" + heading + "\n" + body + "\n";
}

} // namespace

QString buildPromptMessage(const Mode &mode, const QString &transcript)
{
    return buildPromptMessage(mode, transcript, PromptContext::current());
}

QString buildPromptMessage(const Mode &mode, const QString &transcript, const PromptContext &context)
{
    QStringList blocks;
    blocks.append(block("INSTRUCTIONS:", mode.promptContent()));

    // Examples come from the built-in prompt of the mode's type, even though the instructions
    // above come from the mode itself.
    if (const std::optional<Prompt> builtIn = defaultPrompt(mode.type); builtIn && !builtIn->examples.isEmpty()) {
        QStringList entries;
        for (const PromptExample &example : builtIn->examples)
            entries.append("User: " + example.input + "\nAssistant: " + example.output);
        blocks.append(block("EXAMPLES OF CORRECT BEHAVIOR:", entries.join('\n')));
    }

    const PromptDateFormatter &formatter = context.formatter ? *context.formatter : promptDateFormatter();
    QString date = formatter.format(context.now);
    // ICU can put a narrow no-break space before AM or PM; the prompt gets a plain one.
    date.replace(QChar(0x202F), QChar(' '));
    blocks.append(block("SYSTEM CONTEXT:", "Current time: " + date
                                               + "\nTime zone: " + QString::fromUtf8(context.timeZoneId)
                                               + "\nLocale: " + context.localeId));

    // The block asks for output in the spoken language, which would contradict a translation: "de"
    // with translateToEnglish set gets none.
    if (mode.language != QLatin1String("auto") && mode.type != ModeType::custom && !mode.translateToEnglish) {
        const QString name = Language::lookup(mode.language).name;
        blocks.append(block("LANGUAGE:",
                            "The user is speaking " + name + ", reformatted message should also be in " + name + "."));
    }

    blocks.append(block("USER MESSAGE:", transcript));
    return blocks.join('\n');
}

} // namespace sonavra
