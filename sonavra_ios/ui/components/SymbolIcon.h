#pragma once

#include "foundation/qml/TintedSvgItem.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// One interface symbol by name ("chevron.right", "star.fill" ...), drawn from the installed
// icon theme in one colour. A name is only ever looked up in the fixed symbol tables, never
// read as a path; an unknown name, or one whose icon the theme lacks, draws the fallback
// symbol and reports `known` false.
// The base is named with its namespace: QML type registration finds it by that name alone.
class SymbolIcon : public sonavra::TintedSvgItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The font size the symbol stands beside; the symbol is drawn in a square of this side.
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)
    Q_PROPERTY(QUrl iconSource READ iconSource NOTIFY nameChanged)
    // An illustration of the app's own ("cassette", "micDrop", "faceSad" ...) drawn instead of
    // a symbol; fitted into the item's size.
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY nameChanged)

public:
    static constexpr const char *fallbackSymbol = "questionmark.square.dashed";

    explicit SymbolIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    qreal pointSize() const { return m_pointSize; }
    void setPointSize(qreal size);
    QString image() const { return m_image; }
    void setImage(const QString &image);
    bool known() const { return m_known; }
    QUrl iconSource() const { return m_source; }

    // The icon file for a symbol name, from the shared symbol table (the app's own gear aside);
    // empty when the table does not know the name or the theme lacks the icon.
    static QUrl sourceFor(const QString &symbolName);
    // The file of one of the app's own illustrations; empty for an unknown name.
    static QString imageFile(const QString &name);

signals:
    void nameChanged();
    void pointSizeChanged();

private:
    void resolve();

    QString m_name;
    QString m_image;
    qreal m_pointSize = 17;
    bool m_known = false;
    QUrl m_source;
};

} // namespace sonavra
