/*
 * Turns a symbol name into an SVG file through one table shared by all instances; the base class
 * draws it.
 */
#include "foundation/qml/TintedSymbol.h"

#include "foundation/qml/SymbolIcons.h"

namespace sonavra {

TintedSymbol::TintedSymbol(QQuickItem *parent) : TintedSvgItem(parent) {}

void TintedSymbol::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    static const SymbolIcons table;
    setSvgFile(table.source(name).toLocalFile());
    // Emitted after the file is set, because `known` is read from it.
    emit nameChanged();
}

} // namespace sonavra
