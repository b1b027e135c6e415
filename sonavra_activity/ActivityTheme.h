#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra::activity {

// The activity window's colours, light and dark: the pill stays black with white text in both
// schemes, only the stop button's accent follows the scheme.
class ActivityTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    // The mark and the text.
    Q_PROPERTY(QColor label READ label CONSTANT)
    // The stop button's symbol and, faint, its disc.
    Q_PROPERTY(QColor accent READ accent NOTIFY darkChanged)

public:
    using QObject::QObject;

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor surface() const;
    QColor label() const;
    QColor accent() const;

signals:
    void darkChanged();

private:
    bool m_dark = false;
};

} // namespace sonavra::activity
