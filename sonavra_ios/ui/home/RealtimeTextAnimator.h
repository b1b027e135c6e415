#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Turns the live transcript, which arrives whole on every change, into the body markup of the
// live transcript view: what was shown before is one escaped run, the words that are new are
// revealed character by character. The text comes from cloud services and language models, so
// every character of it is escaped before it enters the markup.
class RealtimeTextAnimator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString htmlBody READ htmlBody NOTIFY htmlBodyChanged)
    Q_PROPERTY(QString stableText READ stableText NOTIFY stableTextChanged)
    Q_PROPERTY(QString animatingText READ animatingText NOTIFY animatingTextChanged)
    Q_PROPERTY(int displayedTokenCount READ displayedTokenCount NOTIFY displayedTokenCountChanged)

public:
    static constexpr int maximumAnimatedWords = 40;
    static constexpr double perCharacterDelayCap = 0.036;
    static constexpr double revealWindow = 0.7;
    static constexpr int realtimeUpdateDelayMs = 33;

    static const QString &waitingParagraph();
    static const QString &waveformCursor();

    explicit RealtimeTextAnimator(QObject *parent = nullptr);

    QString htmlBody() const { return m_htmlBody; }
    QString stableText() const { return m_stableText; }
    QString animatingText() const { return m_animatingText; }
    int displayedTokenCount() const { return m_displayedTokenCount; }

    Q_INVOKABLE void update(const QString &text, bool animated);
    Q_INVOKABLE void reset();

    static QStringList tokens(const QString &text);
    static QString escaped(const QString &text);
    static QString bodyHTML(const QString &stable, const QString &animating, double charDelay);
    // The shortest decimal that reads back to the same double, always with a fraction.
    static QString decimal(double value);

signals:
    void htmlBodyChanged();
    void stableTextChanged();
    void animatingTextChanged();
    void displayedTokenCountChanged();

private:
    void commitAnimatingText();
    void applyTokens(const QString &text, bool replaceOnShrink);
    void setHtmlBody(const QString &value);
    void setStableText(const QString &value);
    void setAnimatingText(const QString &value);
    void setDisplayedTokenCount(int value);

    QString m_htmlBody;
    QString m_stableText;
    QString m_animatingText;
    int m_displayedTokenCount = 0;
};

} // namespace sonavra
