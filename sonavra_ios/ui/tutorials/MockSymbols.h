#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Icons for the system symbols the mock-ups draw: the module's own drawings of the few the
// theme lacks, then the app's symbol table, then a table of the system screens' symbols
// (Settings rows, Action button options), both looked up in the installed icon theme.
class MockSymbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QUrl source(const QString &symbolName);
    // The theme icon a system-screen symbol maps to; empty when the name is not one of them.
    static QString themeIconName(const QString &symbolName);
};

} // namespace sonavra
