/*
 * Translates between Symbol cases and platform icon names. One table serves both directions: a
 * case's numeric value is its position there, and the reverse lookup is a hash built from the same
 * table. The enum in the header and the table must therefore agree in order and length.
 */
#include "foundation/records/Symbol.h"

#include <QHash>
#include <QHashFunctions>

namespace sonavra {

namespace {

// Position decides the meaning: entry 0, "plus", is Symbol::add and entry 2, "sparkles", is
// Symbol::ai. A case inserted in the enum needs its name at the same place here, or every later
// case gets its neighbour's icon.
const char *const names[] = {
    "plus",
    "plus.circle.fill",
    "sparkles",
    "exclamationmark.circle",
    "key.horizontal.fill",
    "chevron.left",
    "xmark.circle.fill",
    "xmark",
    "checkmark",
    "cpu",
    "compass.drawing",
    "ladybug",
    "trash",
    "trash.fill",
    "chevron.right",
    "doc.on.doc",
    "pencil",
    "envelope",
    "eraser.fill",
    "exclamationmark.triangle",
    "chevron.up.2",
    "arrow.up.right",
    "star.fill",
    "star",
    "person.badge.shield.checkmark.fill",
    "globe",
    "hand.point.up.fill",
    "eye.slash",
    "eye.slash.fill",
    "info.circle",
    "keyboard",
    "keyboard.fill",
    "square.2.layers.3d.fill",
    "hourglass",
    "list.bullet",
    "lock.fill",
    "mic",
    "microphone.fill",
    "sparkles.square.filled.on.square",
    "ellipsis",
    "ellipsis.circle.fill",
    "arrow.right",
    "xmark.circle",
    "wifi.exclamationmark",
    "building.2",
    "building.2.fill",
    "pause.fill",
    "chevron.up.chevron.down",
    "square.dashed",
    "play.fill",
    "power",
    "shield.lefthalf.filled",
    "person.crop.circle.fill",
    "arrow.clockwise",
    "arrow.trianglehead.counterclockwise",
    "qrcode.viewfinder",
    "magnifyingglass",
    "checkmark.circle.fill",
    "gear",
    "square.and.arrow.up",
    "square.stack.3d.up.fill",
    "eye",
    "eye.fill",
    "person.2",
    "arrow.up.circle.fill",
    "arrow.up",
    "doc.text",
    "text.quote",
    "circle",
    "iphone.slash",
    "checkmark.seal.fill",
    "exclamationmark.triangle.fill",
    "waveform",
    "waveform.mid",
};

// Taken from the table, so the loops below follow its length without a second number to maintain.
constexpr int symbolCount = int(sizeof(names) / sizeof(names[0]));

} // namespace

QString rawValue(Symbol symbol)
{
    return QString::fromLatin1(names[int(symbol)]);
}

std::optional<Symbol> symbolFromRaw(const QString &raw)
{
    // Filled once, on the first lookup, and only read afterwards. Names must be unique: insert
    // replaces an earlier entry, so of two cases sharing a name only the later would be found.
    static const QHash<QString, Symbol> byName = [] {
        QHash<QString, Symbol> table;
        for (int i = 0; i < symbolCount; ++i)
            table.insert(QString::fromLatin1(names[i]), Symbol(i));
        return table;
    }();
    const auto it = byName.constFind(raw);
    return it != byName.constEnd() ? std::optional<Symbol>(*it) : std::nullopt;
}

QList<Symbol> allSymbols()
{
    QList<Symbol> out;
    out.reserve(symbolCount);
    for (int i = 0; i < symbolCount; ++i)
        out.append(Symbol(i));
    return out;
}

size_t qHash(Symbol symbol, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(symbol));
}

// Listed by hand, so a constant added to the namespace has to be added here as well.
QList<QString> ImageResource::all()
{
    return {actionButton, discord, keyPlus, onboardingLogo, shortcutIcon, sonavraIcon, x, youtube};
}

} // namespace sonavra
