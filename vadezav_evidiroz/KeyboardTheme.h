#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace keyboard {

// The keyboard window's colours, light and dark: the window declares one and hands it to its
// parts, which draw with its roles and never with colours of their own.
class KeyboardTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

    // Behind the toolbar and the keys.
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY darkChanged)
    Q_PROPERTY(QColor keyFill READ keyFill NOTIFY darkChanged)
    // Key labels, and a mode switcher chevron under the finger.
    Q_PROPERTY(QColor labelPrimary READ labelPrimary NOTIFY darkChanged)
    // The notice with its symbol, the mode's name, Cancel and the switcher's chevrons at rest.
    Q_PROPERTY(QColor labelSecondary READ labelSecondary NOTIFY darkChanged)
    // The dictation key at rest and the mode switcher's pill; the glyph is the key's mark and
    // the mode's symbol in the pill.
    Q_PROPERTY(QColor controlFill READ controlFill NOTIFY darkChanged)
    Q_PROPERTY(QColor controlGlyph READ controlGlyph NOTIFY darkChanged)
    // The half of the pill under the finger.
    Q_PROPERTY(QColor pressedHighlight READ pressedHighlight NOTIFY darkChanged)
    // The dictation key while recording: its body, its wave and its rim.
    Q_PROPERTY(QColor recordingFill READ recordingFill NOTIFY darkChanged)
    Q_PROPERTY(QColor recordingGlyph READ recordingGlyph NOTIFY darkChanged)
    Q_PROPERTY(QColor recordingRim READ recordingRim NOTIFY darkChanged)
    // The dictation key while working: its rim and the bright arc running round it.
    Q_PROPERTY(QColor workingRim READ workingRim NOTIFY darkChanged)
    Q_PROPERTY(QColor spinnerArc READ spinnerArc NOTIFY darkChanged)

public:
    using QObject::QObject;

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor windowBackground() const;
    QColor keyFill() const;
    QColor labelPrimary() const;
    QColor labelSecondary() const;
    QColor controlFill() const;
    QColor controlGlyph() const;
    QColor pressedHighlight() const;
    QColor recordingFill() const;
    QColor recordingGlyph() const;
    QColor recordingRim() const;
    QColor workingRim() const;
    QColor spinnerArc() const;

signals:
    void darkChanged();

private:
    QColor pick(const QString &light, const QString &dark) const;

    bool m_dark = false;
};

} // namespace keyboard
