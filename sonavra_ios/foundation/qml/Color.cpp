/*
 * Turns hex texts into QColor and picks between the dark and light text of a DynamicColor by the
 * current appearance. The palette accessors hold only text pairs, so a change of appearance shows
 * the next time a colour is resolved. The appearance comes from a replaceable source guarded by a
 * mutex, or from the application palette when none is set. The animation constants at the end are
 * built once, on first use.
 */
#include "foundation/qml/Color.h"

#include <QGuiApplication>
#include <QMutex>
#include <QPalette>

#include <limits>

namespace sonavra {

namespace {

bool isAlphanumeric(QChar c)
{
    return c.isLetterOrNumber();
}

// Reads hex digits from the start, with an optional 0x prefix, as a scanner would: stops
// at the first non-digit; nothing read gives 0. Overflow past 64 bits keeps the low bits
// of what fitted (the scanner would saturate; the texts here are at most eight digits).
quint64 scanHex(const QString &text)
{
    qsizetype i = 0;
    // The prefix is skipped only when a hex digit follows it: "0xF" reads as 15, while "0xG" reads
    // the leading 0, stops at the x and gives 0.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')
        && QString("0123456789abcdefABCDEF").contains(text[2]))
        i = 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Sixteen significant digits fill the 64 bits, so one more would shift the top digit out;
        // the scan ends here with the largest value instead.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            return std::numeric_limits<quint64>::max();
        value = (value << 4) | quint64(digit);
    }
    return value;
}

// Guards the function returned by appearanceSource(); hold it for every read or write of that
// function.
QMutex appearanceMutex;
std::function<Appearance()> &appearanceSource()
{
    static std::function<Appearance()> source;
    return source;
}

} // namespace

QColor Color::fromHex(const QString &text)
{
    // Both loops stop when the bounds meet, so a text of nothing but punctuation becomes empty and
    // falls to the default case below.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !isAlphanumeric(text[begin]))
        ++begin;
    while (end > begin && !isAlphanumeric(text[end - 1]))
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    const quint64 v = scanHex(trimmed);

    int r = 0, g = 0, b = 0, a = 255;
    // The trimmed length alone picks the layout, counting a 0x prefix and any invalid characters
    // too: "0xFFFF" is six long, scans to 0xFFFF and gives red 0, green 255, blue 255.
    switch (trimmed.size()) {
    case 8:
        r = int((v >> 24) & 0xFF);
        g = int((v >> 16) & 0xFF);
        b = int((v >> 8) & 0xFF);
        a = int(v & 0xFF);
        break;
    case 6:
        r = int((v >> 16) & 0xFF);
        g = int((v >> 8) & 0xFF);
        b = int(v & 0xFF);
        break;
    case 3:
        // (v >> 8) × 17 as written: for three-digit texts v ≤ 0xFFF, so this is one digit.
        r = int(((v >> 8) * 17) & 0xFF);
        // Times 17 doubles a hex digit, as 0x8 becomes 0x88: "F80" gives red 255, green 136, blue
        // 0.
        g = int(((v >> 4) & 0xF) * 17);
        b = int((v & 0xF) * 17);
        break;
    default:
        break;
    }
    return QColor::fromRgbF(float(r / 255.0), float(g / 255.0), float(b / 255.0), float(a / 255.0));
}

DynamicColor Color::dynamic(const QString &dark, const QString &light)
{
    return DynamicColor{dark, light};
}

QColor DynamicColor::resolve(Appearance appearance) const
{
    // An unspecified appearance takes the light text.
    return Color::fromHex(appearance == Appearance::dark ? dark : light);
}

QColor DynamicColor::current() const
{
    return resolve(Color::currentAppearance());
}

Appearance Color::currentAppearance()
{
    std::function<Appearance()> source;
    {
        // Copies the source under the lock and calls it after release, so a source that itself
        // calls setAppearanceSource() does not deadlock on this non-recursive mutex.
        QMutexLocker lock(&appearanceMutex);
        source = appearanceSource();
    }
    if (source)
        return source();
    // The palette belongs to a GUI application; with no application, or a console one, there is
    // none to ask.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Appearance::unspecified;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so a window of #1A1A1A (26) counts as dark and one of #F7F7F7
    // (247) as light.
    return window.lightness() < 128 ? Appearance::dark : Appearance::light;
}

// Passing an empty function brings back the palette default.
void Color::setAppearanceSource(std::function<Appearance()> source)
{
    QMutexLocker lock(&appearanceMutex);
    appearanceSource() = std::move(source);
}

#define SONAVRA_PALETTE(name, darkHex, lightHex)                                                                       \
    const DynamicColor &Color::name()                                                                                  \
    {                                                                                                                  \
        static const DynamicColor c = dynamic(darkHex, lightHex);                                                      \
        return c;                                                                                                      \
    }

// In eight-digit texts the last pair is opacity: 99 is 153 of 255, or 60 percent.
SONAVRA_PALETTE(primaryLabel, "#FFFFFF", "#000000")
SONAVRA_PALETTE(secondaryLabel, "#EBEBF599", "#3C3C4399")
SONAVRA_PALETTE(tertiaryLabel, "#EBEBF54D", "#3C3C434D")
SONAVRA_PALETTE(quaternaryLabel, "#EBEBF529", "#3C3C432E")
SONAVRA_PALETTE(mutedLabel, "#FFFFFF", "#3C3C4399")
SONAVRA_PALETTE(cardBackground, "#000000", "#F7F7F7")
SONAVRA_PALETTE(raisedFill, "#7474801F", "#FFFFFF")
SONAVRA_PALETTE(raisedFillTranslucent, "#7676801F", "#FFFFFF99")
SONAVRA_PALETTE(overlayBackground, "#00000099", "#F7F7F7")
SONAVRA_PALETTE(secondaryFill, "#78788052", "#78788029")
SONAVRA_PALETTE(tertiaryFill, "#7676801F", "#7676801F")
SONAVRA_PALETTE(quaternaryFill, "#7676802E", "#74748014")
SONAVRA_PALETTE(contrastSurface, "#1A1A1A", "#E6E6E6")
SONAVRA_PALETTE(accentBlue, "#007AFF", "#0088FF")
SONAVRA_PALETTE(accentRed, "#FF453A", "#FF3B30")
SONAVRA_PALETTE(accentOrange, "#FF9230", "#FF8D28")

#undef SONAVRA_PALETTE

const QColor &Color::hexWhite()
{
    static const QColor c = fromHex("#FFFFFF");
    return c;
}

const TimingAnimation &Animation::standardEaseOut()
{
    static const TimingAnimation a = [] {
        TimingAnimation t;
        t.curve = QEasingCurve(QEasingCurve::BezierSpline);
        // The segment starts implicitly at (0, 0); its last point must be (1, 1) for the easing to
        // be complete.
        t.curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
        t.duration = 250;
        return t;
    }();
    return a;
}

const SpringAnimation &Animation::standardSpring()
{
    static const SpringAnimation s{0.5, 1.0, 0.0};
    return s;
}

} // namespace sonavra
