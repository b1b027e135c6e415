/*
 * Decides how a provider's logo tile looks. A provider is matched against a fixed table, then the
 * organisation and custom cases override the row, in that order. The QML object stores only the
 * provider's fields and two flags; each look property it exposes is worked out afresh from them
 * when read, so there is no cached look to keep in step.
 */
#include "ui/components/ProviderLogoStyle.h"

#include "foundation/records/IntelligenceProvider.h"
#include "foundation/qml/Color.h"

namespace sonavra {

namespace {

struct Row
{
    const char *id;
    const char *tile;
    const char *monogram;
    double scale;
    const char *glyph;
};

// The built-in providers' tiles; the last row is the maker's own look for everyone else.
const Row rows[] = {
    {"anthropic", "#D4A27F", "A", 1.0, "#1F1F1D"}, {"cohere", "#F0EEE9", "Co", 1.0, "#FFFFFF"},
    {"deepgram", "#E93D45", "Dg", 1.0, "#FFFFFF"}, {"elevenlabs", "#000000", "11", 0.8, "#FFFFFF"},
    {"gemini", "#FFFFFF", "G", 0.7, "#FFFFFF"},    {"grok", "#000000", "X", 0.9, "#FFFFFF"},
    {"groq", "#F54F35", "Gq", 1.0, "#FFFFFF"},     {"nvidia", "#74B71B", "N", 1.0, "#1F1F1D"},
    {"ollama", "#D0D0D0", "O", 0.8, "#000000"},    {"openai", "#10A37F", "AI", 1.0, "#FFFFFF"},
    {"n3", "#1E1F22", "N3", 1.0, "#FFFFFF"},       {"sonavra", "#292929", "S", 1.0, "#FFFFFF"},
};

// Each row's id is resolved to the full built-in record and compared with the whole provider, so a
// matching id alone is not enough. An id that lookup does not know is skipped.
const Row &rowFor(const IntelligenceProvider &provider)
{
    for (const Row &row : rows) {
        const std::optional<IntelligenceProvider> builtIn = IntelligenceProvider::lookup(QString::fromLatin1(row.id));
        if (builtIn && *builtIn == provider)
            return row;
    }
    // The fallback is found by position, so new rows must go before the last one.
    return rows[std::size(rows) - 1];
}

bool isCustom(const IntelligenceProvider &provider)
{
    const std::optional<IntelligenceProvider> custom = IntelligenceProvider::lookup(QStringLiteral("custom"));
    return custom && *custom == provider;
}

} // namespace

ProviderLogoLook providerLogoLook(const IntelligenceProvider &provider, bool isWhisperModel, bool isOrganization)
{
    ProviderLogoLook look;
    const bool custom = isCustom(provider);
    const Row &row = rowFor(provider);
    // Set ahead of the early returns so that a custom provider keeps its gradient in the
    // organisation case too.
    look.gradientTile = custom;
    if (isOrganization) {
        // The organisation's own models: the building on a faint tile (the custom gradient stays).
        look.tile = Color::tertiaryFill().current();
        look.symbol = QStringLiteral("building.2.fill");
        look.glyphScale = 0.6;
        look.glyph = Color::hexWhite();
        return look;
    }
    // `tile` is left as an invalid colour here, since the gradient flag tells the caller to draw
    // the wheel instead.
    if (custom) {
        look.symbol = QStringLiteral("compass.drawing");
        look.glyphScale = 0.7;
        look.glyph = Qt::white;
        return look;
    }
    // The Whisper flag replaces only the tile colour; the monogram, its scale and the glyph colour
    // still come from the provider's row.
    look.tile = isWhisperModel ? Color::fromHex(QStringLiteral("#3D3D3D"))
                               : Color::fromHex(QString::fromLatin1(row.tile));
    look.monogram = QString::fromLatin1(row.monogram);
    look.glyphScale = row.scale;
    look.glyph = Color::fromHex(QString::fromLatin1(row.glyph));
    // These two rows pair a light tile with a white glyph colour, so the monogram needs the dark
    // colour to be visible. With the Whisper flag the tile is dark #3D3D3D, and the row's white is
    // used.
    const bool lightTile = !isWhisperModel && (qstrcmp(row.id, "gemini") == 0 || qstrcmp(row.id, "cohere") == 0);
    look.monogramColor = lightTile ? Color::fromHex(QStringLiteral("#1F1F1D")) : look.glyph;
    return look;
}

ProviderLogoStyle::ProviderLogoStyle(QObject *parent) : QObject(parent) {}

void ProviderLogoStyle::useBuiltIn(const QString &id)
{
    const std::optional<IntelligenceProvider> provider = IntelligenceProvider::lookup(id);
    if (!provider)
        return;
    // All four fields are copied because look() rebuilds the provider from them for the table
    // match; one signal then refreshes every property.
    m_id = provider->id;
    m_name = provider->name;
    m_host = provider->host;
    m_plain = provider->hostScheme == IntelligenceProviderHostScheme::http;
    emit changed();
}

ProviderLogoLook ProviderLogoStyle::look() const
{
    const IntelligenceProvider provider{
        m_id, m_name, m_host, m_plain ? IntelligenceProviderHostScheme::http : IntelligenceProviderHostScheme::https};
    return providerLogoLook(provider, m_whisper, m_organization);
}

} // namespace sonavra
