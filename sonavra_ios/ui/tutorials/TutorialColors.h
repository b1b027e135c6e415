#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The app's colour helpers for the illustrations' QML: hex texts read as RRGGBB, RRGGBBAA or
// RGB (never Qt's AARRGGBB), pairs resolved for the scheme an illustration draws in (which a
// card may force), and the shared palette.
class TutorialColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The colours a mock-up draws the same in both schemes: the app's and the Shortcuts app's
    // icon gradients, the action button's bezel and highlighted glyph, the phone screen's
    // capsule and the keyboard's suggestion words.
    Q_PROPERTY(QColor appIconStart READ appIconStart CONSTANT)
    Q_PROPERTY(QColor appIconEnd READ appIconEnd CONSTANT)
    Q_PROPERTY(QColor shortcutsIconStart READ shortcutsIconStart CONSTANT)
    Q_PROPERTY(QColor shortcutsIconEnd READ shortcutsIconEnd CONSTANT)
    Q_PROPERTY(QColor bezelFill READ bezelFill CONSTANT)
    Q_PROPERTY(QColor bezelBorder READ bezelBorder CONSTANT)
    Q_PROPERTY(QColor actionHighlight READ actionHighlight CONSTANT)
    Q_PROPERTY(QColor screenCapsule READ screenCapsule CONSTANT)
    Q_PROPERTY(QColor suggestionText READ suggestionText CONSTANT)

public:
    using QObject::QObject;

    // Characters other than letters and digits are trimmed from both ends; 8, 6 or 3 hex
    // digits give a colour, anything else opaque black.
    Q_INVOKABLE static QColor hex(const QString &text);
    Q_INVOKABLE static QColor dynamic(const QString &dark, const QString &light, bool isDark);
    // `color` at `opacity` times its own alpha.
    Q_INVOKABLE static QColor faded(const QColor &color, qreal opacity);

    Q_INVOKABLE static QColor label(bool dark);
    Q_INVOKABLE static QColor secondaryLabel(bool dark);
    Q_INVOKABLE static QColor tertiaryLabel(bool dark);
    Q_INVOKABLE static QColor quaternaryLabel(bool dark);
    Q_INVOKABLE static QColor background(bool dark);
    Q_INVOKABLE static QColor groupedFill(bool dark);
    Q_INVOKABLE static QColor blue(bool dark);
    Q_INVOKABLE static QColor orange(bool dark);

    // The mock-ups' own roles, for the scheme they draw in. In the dark scheme the phone's screen
    // is white at `opacity`; in the light one it is opaque whatever `opacity` says.
    Q_INVOKABLE static QColor screenSurface(bool dark, qreal opacity);
    Q_INVOKABLE static QColor settingsBackdrop(bool dark);
    Q_INVOKABLE static QColor settingsIconFill(bool dark);
    Q_INVOKABLE static QColor settingsSeparator(bool dark);
    Q_INVOKABLE static QColor switchOffTrack(bool dark);
    Q_INVOKABLE static QColor chassisOutline(bool dark);
    Q_INVOKABLE static QColor keyboardPlate(bool dark);
    Q_INVOKABLE static QColor keyGlyph(bool dark);
    Q_INVOKABLE static QColor recordRing(bool dark);
    Q_INVOKABLE static QColor recordFill(bool dark);
    Q_INVOKABLE static QColor recordGlyph(bool dark);
    // White in the dark scheme, the app blue in the light one.
    Q_INVOKABLE static QColor tapMarker(bool dark);

    static QColor appIconStart();
    static QColor appIconEnd();
    static QColor shortcutsIconStart();
    static QColor shortcutsIconEnd();
    static QColor bezelFill();
    static QColor bezelBorder();
    static QColor actionHighlight();
    static QColor screenCapsule();
    static QColor suggestionText();
};

} // namespace sonavra
