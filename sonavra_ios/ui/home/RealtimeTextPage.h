#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sonavra {

// The page behind the live transcript view: it takes the animator's body markup with the
// input level and the shimmer and finalised flags as numbered updates (an older update never
// undoes a newer one), keeps what arrives before the view is ready instead of dropping it, and
// draws the body as styled text runs: earlier text plainly, new characters fading in at their
// own delays, and a blinking bar or a three-bar level cursor after the text.
class RealtimeTextPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY richTextChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY richTextChanged)
    // Every character shown at once, without the reveal (no motion).
    Q_PROPERTY(bool revealAll READ revealAll WRITE setRevealAll NOTIFY richTextChanged)
    Q_PROPERTY(QString richText READ richText NOTIFY richTextChanged)
    Q_PROPERTY(QString body READ body NOTIFY bodyChanged)
    Q_PROPERTY(bool shimmer READ shimmer NOTIFY classesChanged)
    Q_PROPERTY(bool finalized READ finalized NOTIFY classesChanged)
    Q_PROPERTY(double audioLevel READ audioLevel NOTIFY richTextChanged)
    Q_PROPERTY(int latestRevision READ latestRevision NOTIFY richTextChanged)
    // The level cursor after the text: its three bar heights in pixels, empty while it is not
    // shown. The rich text keeps room for it at its end (`cursorRoom` characters).
    Q_PROPERTY(QVariantList cursorBars READ cursorBars NOTIFY richTextChanged)
    Q_PROPERTY(int cursorRoomLength READ cursorRoomLength CONSTANT)

public:
    static constexpr double revealSeconds = 0.3;
    static constexpr int cursorRoom = 3;

    // One piece of the parsed body: plain text, a character that reveals after `delay`
    // seconds, or a cursor.
    struct Run
    {
        enum Kind { Text, RevealChar, WaitingCursor, WaveformCursor };
        Kind kind = Text;
        QString text;
        double delay = 0;
        bool operator==(const Run &) const = default;
    };

    explicit RealtimeTextPage(QObject *parent = nullptr);

    bool ready() const { return m_ready; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool revealAll() const { return m_revealAll; }
    void setRevealAll(bool value);
    QString richText() const { return m_richText; }
    QVariantList cursorBars() const { return m_cursorBars; }
    int cursorRoomLength() const { return cursorRoom; }
    QString body() const { return m_body; }
    bool shimmer() const { return m_shimmer; }
    bool finalized() const { return m_finalized; }
    double audioLevel() const { return m_audioLevel; }
    int latestRevision() const { return m_latestRevision; }

    // The view's inputs changed: a new numbered update, applied at once when the view is
    // ready, else kept until it is. Returns the update's revision.
    Q_INVOKABLE int send(const QString &htmlBody, double audioLevel, bool shimmer, bool finalized);
    // Applies one numbered update; an update older than the latest applied is ignored.
    Q_INVOKABLE bool apply(int revision, const QString &htmlBody, double audioLevel, bool shimmer, bool finalized);
    // The view can show the page now: the kept update, if any, is applied.
    Q_INVOKABLE void markReady();
    // Moves the page's own clock (the reveal, the blink, the shimmer) on by `seconds`.
    Q_INVOKABLE void advance(double seconds);

    // Reads the animator's markup back into runs. Only its own elements count; any other tag
    // is dropped and text between tags is decoded, so nothing in the text becomes markup.
    static QList<Run> parse(const QString &htmlBody);
    // The three cursor bar heights in pixels for an input level (the idle heights at or
    // below 0.05); `jitter` in [-1, 1) per bar scales the random spread.
    static QList<double> barHeights(double audioLevel, double jitter1 = 0, double jitter2 = 0, double jitter3 = 0);

signals:
    void readyChanged();
    void richTextChanged();
    void bodyChanged();
    void classesChanged();

private:
    struct Update
    {
        int revision;
        QString htmlBody;
        double audioLevel;
        bool shimmer;
        bool finalized;
        bool bodyChanged;
    };
    bool applyUpdate(const Update &update);
    void render();

    bool m_ready = false;
    QColor m_textColor = Qt::black;
    bool m_dark = false;
    bool m_revealAll = false;
    int m_revision = 0;
    int m_latestRevision = 0;
    QString m_lastSent;
    std::optional<Update> m_queued;
    QString m_body;
    QList<Run> m_runs;
    bool m_shimmer = false;
    bool m_finalized = false;
    double m_audioLevel = 0;
    double m_elapsed = 0;      // since the body last changed
    double m_clock = 0;        // since the page was made
    double m_shimmerStart = 0; // when the shimmer class was set
    QString m_richText;
    QVariantList m_cursorBars;
};

} // namespace sonavra
