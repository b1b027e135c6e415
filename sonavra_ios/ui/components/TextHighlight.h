#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sonavra {

// Search hits in a text: every case-insensitive occurrence of the query, left to right, not
// overlapping.
class TextHighlight : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TextHighlight(QObject *parent = nullptr);

    // (start, length) of each hit; none for an empty query.
    static QList<QPair<qsizetype, qsizetype>> matches(const QString &text, const QString &query);
    // The text as rich text (escaped) with each hit on a background of `color`; for Text
    // items with textFormat: Text.RichText.
    Q_INVOKABLE static QString html(const QString &text, const QString &query, const QColor &color);
};

} // namespace sonavra
