#include "ui/tutorials/TutorialColors.h"

namespace sonavra {

QColor TutorialColors::hex(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && !text.at(begin).isLetterOrNumber())
        ++begin;
    while (end > begin && !text.at(end - 1).isLetterOrNumber())
        --end;
    const QString digits = text.mid(begin, end - begin);
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        return QColor::fromRgb(0, 0, 0);
    switch (digits.size()) {
    case 8:
        return QColor::fromRgb(int(value >> 24 & 0xFF), int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF));
    case 6:
        return QColor::fromRgb(int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF));
    case 3:
        return QColor::fromRgb(int((value >> 8 & 0xF) * 17), int((value >> 4 & 0xF) * 17), int((value & 0xF) * 17));
    default:
        return QColor::fromRgb(0, 0, 0);
    }
}

QColor TutorialColors::faded(const QColor &color, qreal opacity)
{
    QColor out = color;
    out.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return out;
}

} // namespace sonavra
