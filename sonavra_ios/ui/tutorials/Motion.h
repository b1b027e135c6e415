#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Timing shared by every illustration: the three rest times, the kinds of change animation
// (StepAnimation.kind) and one switch that turns the animations off, which the screen tests
// use to render each step's final picture.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int shortDuration MEMBER shortDuration CONSTANT)   // ms
    Q_PROPERTY(int mediumDuration MEMBER mediumDuration CONSTANT) // ms
    Q_PROPERTY(int longDuration MEMBER longDuration CONSTANT)     // ms
    Q_PROPERTY(int easeOut MEMBER easeOut CONSTANT)               // cubic (0.215, 0.61) (0.355, 1.0), 0.25 s
    Q_PROPERTY(int settleSpring MEMBER settleSpring CONSTANT)     // response 0.5 s, critically damped
    Q_PROPERTY(int tapSpring MEMBER tapSpring CONSTANT)           // response 0.22 s, damping 0.5
    Q_PROPERTY(int selection MEMBER selection CONSTANT)           // the ease-out curve over 0.1 s
    Q_PROPERTY(QVariantList easeOutCurve READ easeOutCurve CONSTANT)
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)

public:
    static constexpr int shortDuration = 250;
    static constexpr int mediumDuration = 750;
    static constexpr int longDuration = 1500;
    static constexpr int easeOut = 0;
    static constexpr int settleSpring = 1;
    static constexpr int tapSpring = 2;
    static constexpr int selection = 3;

    explicit Motion(QObject *parent = nullptr);

    // Whether singletons created from now on animate (true unless a test says otherwise).
    static void setAnimatedByDefault(bool animated);

    QVariantList easeOutCurve() const { return {0.215, 0.61, 0.355, 1.0, 1.0, 1.0}; }
    bool animated() const { return m_animated; }
    void setAnimated(bool animated);

signals:
    void animatedChanged();

private:
    bool m_animated;
};

} // namespace sonavra
