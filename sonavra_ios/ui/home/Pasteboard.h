#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The general clipboard as the home screen writes it: a finished transcript, as plain text.
class Pasteboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Pasteboard(QObject *parent = nullptr);

    // Replaces the clipboard's contents; an empty text leaves it alone. False when nothing
    // was written.
    Q_INVOKABLE static bool copy(const QString &text);
    Q_INVOKABLE static QString text();
};

} // namespace sonavra
