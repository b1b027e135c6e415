/*
 * Turns a growing transcript into an HTML paragraph whose newly arrived words are revealed
 * character by character. An update folds the previous animating tail into the stable text,
 * compares the new token count with the count already displayed, and splits the text there. The
 * stable part is written as escaped text, the tail as spans with staggered delays, and the cursor
 * comes last.
 */
#include "ui/home/RealtimeTextAnimator.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace sonavra {

namespace {

int wordCount(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace

const QString &RealtimeTextAnimator::waitingParagraph()
{
    static const QString value = QStringLiteral("<p><span class=\"waiting-cursor\"></span></p>");
    return value;
}

const QString &RealtimeTextAnimator::waveformCursor()
{
    static const QString value = QStringLiteral(
        "<span class=\"waveform-cursor\"><span class=\"bar\"></span><span class=\"bar\"></span><span "
        "class=\"bar\"></span></span>");
    return value;
}

RealtimeTextAnimator::RealtimeTextAnimator(QObject *parent) : QObject(parent), m_htmlBody(waitingParagraph()) {}

void RealtimeTextAnimator::update(const QString &text, bool animated)
{
    if (text.isEmpty()) {
        reset();
        return;
    }
    // A repeat of the displayed text must stop here: going on would rebuild the HTML without the
    // tail's spans and cut the reveal short. An unanimated repeat does go on and so ends a running
    // reveal.
    if (animated && text == m_stableText + m_animatingText)
        return;
    commitAnimatingText();
    applyTokens(text, !animated);
    if (!animated || wordCount(m_animatingText) > maximumAnimatedWords)
        commitAnimatingText();
    // The delay shrinks as the tail grows, to fit the reveal into revealWindow, and is capped for
    // short tails. The empty case avoids a division by zero.
    const double charDelay = m_animatingText.isEmpty()
                                 ? perCharacterDelayCap
                                 : std::min(revealWindow / double(m_animatingText.size()), perCharacterDelayCap);
    setHtmlBody(bodyHTML(m_stableText, m_animatingText, charDelay));
}

void RealtimeTextAnimator::reset()
{
    setDisplayedTokenCount(0);
    setStableText({});
    setAnimatingText({});
    setHtmlBody(waitingParagraph());
}

void RealtimeTextAnimator::commitAnimatingText()
{
    if (m_animatingText.isEmpty())
        return;
    // The stable text grows before the tail is emptied, so a slot on stableTextChanged sees the
    // tail in both.
    setStableText(m_stableText + m_animatingText);
    setAnimatingText({});
}

void RealtimeTextAnimator::applyTokens(const QString &text, bool replaceOnShrink)
{
    const QStringList all = tokens(text);
    const int n = int(all.size());
    const int d = m_displayedTokenCount;
    // An animated update with fewer tokens changes nothing: after five tokens, a three-token text
    // leaves the longer text and the count of five in place.
    if (n < d) {
        if (replaceOnShrink) {
            setStableText(text);
            setAnimatingText({});
            setDisplayedTokenCount(n);
        }
    } else if (n == d) {
        // With an equal count the last word may still have grown, as from "hel" to "hello"; the
        // text is replaced without a reveal.
        setStableText(text);
        setAnimatingText({});
    } else {
        // With two tokens displayed, "a b c d" gives stable "a b " and animating "c d". Both
        // halves come from the new text, so corrections to earlier words appear too.
        setStableText(all.mid(0, d).join(QString()));
        setAnimatingText(all.mid(d).join(QString()));
        setDisplayedTokenCount(n);
    }
}

// A token is a word with its trailing whitespace, and leading whitespace joins the first one, so
// joining the tokens of a text with words restores it exactly. Text of whitespace alone gives no
// tokens.
QStringList RealtimeTextAnimator::tokens(const QString &text)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && text.at(i).isSpace())
        ++i;
    const QString leading = text.left(i);
    while (i < size) {
        const qsizetype start = i;
        while (i < size && !text.at(i).isSpace())
            ++i;
        while (i < size && text.at(i).isSpace())
            ++i;
        result << text.mid(start, i - start);
    }
    if (!result.isEmpty())
        result.first().prepend(leading);
    return result;
}

QString RealtimeTextAnimator::escaped(const QString &text)
{
    QString out = text;
    // The ampersand goes first; later it would turn "&lt;" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

QString RealtimeTextAnimator::decimal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // A whole number such as "0" becomes "0.0"; text with a point, an exponent, "inf" or "nan"
    // stays as it is.
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

QString RealtimeTextAnimator::bodyHTML(const QString &stable, const QString &animating, double charDelay)
{
    if (stable.isEmpty() && animating.isEmpty())
        return waitingParagraph();
    QString tail;
    if (animating.isEmpty()) {
        tail = waveformCursor();
    } else {
        tail = QStringLiteral("<span class=\"wave-reveal-container\">");
        int index = 0;
        qsizetype i = 0;
        const qsizetype size = animating.size();
        while (i < size) {
            const bool space = animating.at(i).isSpace();
            qsizetype end = i;
            while (end < size && animating.at(end).isSpace() == space)
                ++end;
            if (!space)
                tail += QStringLiteral("<span class=\"wave-word\">");
            for (qsizetype c = i; c < end; ++c) {
                // A character outside the basic plane is two code units and one span.
                qsizetype next = c + 1;
                if (animating.at(c).isHighSurrogate() && next < end && animating.at(next).isLowSurrogate())
                    ++next;
                tail += QStringLiteral("<span class=\"wave-char\" style=\"animation-delay: ")
                        + decimal(double(index) * charDelay) + QStringLiteral("s\">")
                        + escaped(animating.mid(c, next - c)) + QStringLiteral("</span>");
                // Whitespace counts too, so a gap between words takes its share of the delay.
                ++index;
                c = next - 1;
            }
            if (!space)
                tail += QStringLiteral("</span>");
            i = end;
        }
        tail += QStringLiteral("<span class=\"wave-cursor-animated\">") + waveformCursor()
                + QStringLiteral("</span></span>");
    }
    return QStringLiteral("<p>") + escaped(stable) + tail + QStringLiteral("</p>");
}

void RealtimeTextAnimator::setHtmlBody(const QString &value)
{
    if (m_htmlBody == value)
        return;
    m_htmlBody = value;
    emit htmlBodyChanged();
}

void RealtimeTextAnimator::setStableText(const QString &value)
{
    if (m_stableText == value)
        return;
    m_stableText = value;
    emit stableTextChanged();
}

void RealtimeTextAnimator::setAnimatingText(const QString &value)
{
    if (m_animatingText == value)
        return;
    m_animatingText = value;
    emit animatingTextChanged();
}

void RealtimeTextAnimator::setDisplayedTokenCount(int value)
{
    if (m_displayedTokenCount == value)
        return;
    m_displayedTokenCount = value;
    emit displayedTokenCountChanged();
}

} // namespace sonavra
