/*
 * Numbered updates from send() or apply() pass through applyUpdate(), which turns a changed body
 * into runs with parse() and leaves render() to build the rich text and cursor bars from those
 * runs. Setters and advance() change only inputs of render(), so they redraw without parsing
 * again. Two clocks drive the motion: one restarts with each new body and times the reveal, the
 * other runs on for the blink and the shimmer. Until markReady() is called, send() holds a single
 * merged update.
 */
#include "ui/home/RealtimeTextPage.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace sonavra {

namespace {

// One pass from left to right, and what it puts out is never read again. So "&amp;lt;" becomes the
// text "&lt;" and not "<"; replacing entity by entity over the whole string could decode it twice.
QString decodeEntities(QStringView text)
{
    static const struct
    {
        const char *entity;
        char16_t character;
    } entities[] = {{"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&#39;", u'\''}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool matched = false;
        if (text.at(i) == u'&') {
            for (const auto &e : entities) {
                const QLatin1StringView name(e.entity);
                if (text.mid(i).startsWith(name)) {
                    out += QChar(e.character);
                    i += name.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            out += text.at(i++);
    }
    return out;
}

// Returns the text between the quotes after the first name=" in the tag, or an empty string when
// the attribute is absent or its closing quote is missing.
QString attribute(QStringView tag, QLatin1StringView name)
{
    const QString key = name + QStringLiteral("=\"");
    const qsizetype at = tag.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    const qsizetype end = tag.indexOf(u'"', start);
    if (end < 0)
        return {};
    return tag.mid(start, end - start).toString();
}

// The alpha given here scales the colour's own alpha, so a half-transparent text colour at half
// progress ends at about 0.25. Clamping lets callers pass a progress beyond 1.
QString rgba(const QColor &color, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(std::clamp(alpha, 0.0, 1.0) * color.alphaF(), 'f', 3));
}

} // namespace

// Rendering here gives richText its empty wrapper span before the first update arrives.
RealtimeTextPage::RealtimeTextPage(QObject *parent) : QObject(parent)
{
    render();
}

void RealtimeTextPage::setTextColor(const QColor &color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    render();
}

void RealtimeTextPage::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    render();
}

void RealtimeTextPage::setRevealAll(bool value)
{
    if (m_revealAll == value)
        return;
    m_revealAll = value;
    render();
}

// The body is compared with the last one sent, not with the one shown, because before the view is
// ready nothing has been applied yet.
int RealtimeTextPage::send(const QString &htmlBody, double audioLevel, bool shimmer, bool finalized)
{
    const int revision = ++m_revision;
    const bool changed = htmlBody != m_lastSent;
    m_lastSent = htmlBody;
    Update update{revision, htmlBody, audioLevel, shimmer, finalized, changed};
    // Suppose update 1 brings a new body and update 2 only a new level. Update 2 replaces it in
    // the queue but inherits bodyChanged, without which applyUpdate() would skip parsing the body.
    if (!m_ready) {
        // Keep the newest inputs; a body change stays a change across the updates it covers.
        if (m_queued)
            update.bodyChanged = update.bodyChanged || m_queued->bodyChanged;
        m_queued = update;
        return revision;
    }
    applyUpdate(update);
    return revision;
}

bool RealtimeTextPage::apply(int revision, const QString &htmlBody, double audioLevel, bool shimmer, bool finalized)
{
    return applyUpdate(Update{revision, htmlBody, audioLevel, shimmer, finalized, htmlBody != m_body});
}

void RealtimeTextPage::markReady()
{
    if (m_ready)
        return;
    m_ready = true;
    emit readyChanged();
    if (m_queued) {
        // Copied out and cleared first, so the queue is already empty when the signals of
        // applyUpdate() run.
        const Update update = *m_queued;
        m_queued.reset();
        applyUpdate(update);
    }
}

bool RealtimeTextPage::applyUpdate(const Update &update)
{
    // Only a strictly older revision is refused; the same number may be applied again.
    if (m_latestRevision > update.revision)
        return false;
    m_latestRevision = update.revision;
    m_audioLevel = update.audioLevel;
    // Both flags are compared before they are overwritten below, so classesChanged goes out only
    // for a real change.
    const bool classes = update.shimmer != m_shimmer || update.finalized != m_finalized;
    // Only the switch from off to on sets the start; further updates with shimmer on must not
    // restart the pulse.
    if (update.shimmer && !m_shimmer)
        m_shimmerStart = m_clock;
    m_shimmer = update.shimmer;
    m_finalized = update.finalized;
    // The reveal clock restarts only with a different body. Level updates arrive with the same
    // body and must not make the new characters fade in again.
    if (update.bodyChanged && update.htmlBody != m_body) {
        m_body = update.htmlBody;
        m_runs = parse(m_body);
        m_elapsed = 0;
        emit bodyChanged();
    }
    if (classes)
        emit classesChanged();
    render();
    return true;
}

void RealtimeTextPage::advance(double seconds)
{
    // Written as a negation so that NaN is refused along with zero and negative steps; a NaN added
    // to the clocks would never leave them.
    if (!(seconds > 0))
        return;
    m_elapsed += seconds;
    m_clock += seconds;
    render();
}

// Scans the markup once, collecting plain text until a cursor or wave-char span forces it out as a
// run, which keeps the runs in reading order. Entities are decoded only after the tags have been
// split off, so an escaped "<" can't start a tag.
QList<RealtimeTextPage::Run> RealtimeTextPage::parse(const QString &htmlBody)
{
    QList<Run> runs;
    QString text;
    auto flushText = [&] {
        if (!text.isEmpty()) {
            runs.append(Run{Run::Text, decodeEntities(text), 0});
            text.clear();
        }
    };
    bool inChar = false; // inside a wave-char span
    double charDelay = 0;
    QString charText;
    int skipDepth = 0; // inside a waveform cursor: its bars are drawn by the cursor itself
    const QStringView body(htmlBody);
    qsizetype i = 0;
    while (i < body.size()) {
        const QChar c = body.at(i);
        if (c != u'<') {
            if (skipDepth == 0) {
                if (inChar)
                    charText += c;
                else
                    text += c;
            }
            ++i;
            continue;
        }
        const qsizetype end = body.indexOf(u'>', i);
        if (end < 0) {
            // A tag that never closes is text.
            if (skipDepth == 0)
                text += body.mid(i);
            break;
        }
        const QStringView tag = body.mid(i + 1, end - i - 1);
        i = end + 1;
        const bool closing = tag.startsWith(u'/');
        const bool isSpan = closing ? tag.mid(1).trimmed() == u"span" : tag.startsWith(u"span");
        if (!isSpan)
            continue; // <p>, </p> and anything else: no element of the view
        if (closing) {
            // Depth starts at 1 for the cursor's own span. With two bar spans inside, it goes 1,
            // 2, 1, 2, 1, 0, and text counts again after the cursor's own closing tag.
            if (skipDepth > 0) {
                --skipDepth;
                continue;
            }
            // Closing tags of grouping spans also get here, but with inChar false they add
            // nothing.
            if (inChar) {
                runs.append(Run{Run::RevealChar, decodeEntities(charText), charDelay});
                charText.clear();
                inChar = false;
            }
            continue;
        }
        if (skipDepth > 0) {
            ++skipDepth;
            continue;
        }
        const QString cls = attribute(tag, QLatin1StringView("class"));
        if (cls == u"waiting-cursor") {
            flushText();
            runs.append(Run{Run::WaitingCursor, {}, 0});
            skipDepth = 1;
        } else if (cls == u"waveform-cursor") {
            flushText();
            runs.append(Run{Run::WaveformCursor, {}, 0});
            skipDepth = 1;
        } else if (cls == u"wave-char") {
            flushText();
            // "animation-delay:0.036s" is cut down to "0.036". A delay that is missing, malformed,
            // negative or not finite becomes 0, so the character is revealed at once instead of
            // staying hidden.
            QString style = attribute(tag, QLatin1StringView("style"));
            style.remove(QStringLiteral("animation-delay:"));
            style = style.trimmed();
            if (style.endsWith(u's'))
                style.chop(1);
            bool ok = false;
            const double delay = style.toDouble(&ok);
            charDelay = ok && std::isfinite(delay) && delay >= 0 ? delay : 0.0;
            inChar = true;
        }
        // wave-word, wave-reveal-container, wave-cursor-animated: grouping only.
    }
    // Markup that ends inside a wave-char span still yields its last character.
    if (inChar && !charText.isEmpty())
        runs.append(Run{Run::RevealChar, decodeEntities(charText), charDelay});
    flushText();
    return runs;
}

// Level 0.5 gives amp 0.9 and, without jitter, heights of 8.445, 12.9 and 9.93. The caps are 9.05,
// 14 and 10.7, which jitter can't exceed; amp itself stops growing at a level of about 0.56.
QList<double> RealtimeTextPage::barHeights(double level, double r1, double r2, double r3)
{
    constexpr double base = 3.0, range = 11.0, max = 14.0;
    // The negated test sends a NaN level to the idle heights too.
    if (!(level > 0.05))
        return {4.0, 6.0, 5.0};
    const double amp = std::min(1.0, level * 1.8);
    const double rf = 0.25 * amp;
    return {std::min(base + range * 0.55, base + amp * range * 0.55 * (1 + rf * r1)),
            std::min(max, base + amp * range * 1.0 * (1 + rf * r2)),
            std::min(base + range * 0.7, base + amp * range * 0.7 * (1 + rf * r3))};
}

void RealtimeTextPage::render()
{
    QColor color = m_textColor;
    if (m_shimmer) {
        // Pulses between the bright and the dim colour every 2 s, after 0.5 s.
        const QColor bright = m_dark ? QColor(0xff, 0xff, 0xff) : QColor(0, 0, 0);
        const QColor dim = m_dark ? QColor(0x71, 0x71, 0x7a) : QColor(0xa1, 0xa1, 0xaa);
        const double t = std::max(0.0, m_clock - m_shimmerStart - 0.5);
        // The mix is 0 at the start (bright), 1 after one second (dim) and 0 again after two.
        // While the shimmer is on, these colours replace the text colour.
        const double mix = 0.5 - 0.5 * std::cos(t / 2.0 * 2.0 * M_PI);
        color = QColor::fromRgbF(float(bright.redF() + (dim.redF() - bright.redF()) * mix),
                                 float(bright.greenF() + (dim.greenF() - bright.greenF()) * mix),
                                 float(bright.blueF() + (dim.blueF() - bright.blueF()) * mix));
    }
    const bool cursorsHidden = m_shimmer || m_finalized;
    QVariantList bars;
    QString out = QStringLiteral("<span style=\"color:%1\">").arg(rgba(color, 1.0));
    for (const Run &run : std::as_const(m_runs)) {
        switch (run.kind) {
        case Run::Text:
            // parse() decoded the entities, so the text must be escaped again before it enters the
            // rich text.
            out += run.text.toHtmlEscaped();
            break;
        case Run::RevealChar: {
            // With a delay of 0.036 s and 0.1 s elapsed, progress is 0.064 / 0.3, about 0.21,
            // which becomes the character's alpha.
            const double progress = m_revealAll ? 1.0 : (m_elapsed - run.delay) / revealSeconds;
            if (progress <= 0)
                break; // not yet revealed: it takes no room
            out += QStringLiteral("<span style=\"color:%1\">%2</span>")
                       .arg(rgba(color, progress), run.text.toHtmlEscaped());
            break;
        }
        case Run::WaitingCursor: {
            if (cursorsHidden)
                break;
            // Swings between alpha 0.2 and 1.0 once every 1.8 s, so the bar dims without
            // vanishing.
            const double blink = 0.6 + 0.4 * std::cos(m_clock / 1.8 * 2.0 * M_PI);
            out += QStringLiteral("<span style=\"color:%1\">▏</span>").arg(rgba(color, blink));
            break;
        }
        case Run::WaveformCursor: {
            if (cursorsHidden)
                break;
            QRandomGenerator *random = QRandomGenerator::global();
            auto jitter = [&] { return random->generateDouble() * 2.0 - 1.0; };
            // The view draws the three bars in the room kept for them after the text.
            for (double bar : barHeights(m_audioLevel, jitter(), jitter(), jitter()))
                bars.append(bar);
            out += QString(QStringLiteral("&nbsp;")).repeated(cursorRoom);
            break;
        }
        }
    }
    out += QStringLiteral("</span>");
    // At an idle level the bars ignore the jitter, so a tick that changes nothing visible sends no
    // signal.
    if (out == m_richText && bars == m_cursorBars)
        return;
    m_richText = out;
    m_cursorBars = bars;
    emit richTextChanged();
}

} // namespace sonavra
