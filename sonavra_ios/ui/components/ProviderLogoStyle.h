#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

struct IntelligenceProvider;

// How a provider's tile is drawn: its colour, its glyph (a symbol, or one of the app's own
// monograms), the glyph's share of the tile and its colour. A provider matches a built-in one
// only when every field is equal; anything else takes the maker's own look.
struct ProviderLogoLook
{
    bool gradientTile = false; // the custom endpoint's colour wheel instead of `tile`
    QColor tile;
    QString symbol;   // a symbol name, or empty
    QString monogram; // the app's own mark for the provider, when `symbol` is empty
    double glyphScale = 1.0;
    QColor glyph;
    // The monograms are full-colour marks: on the two light tiles they are drawn dark.
    QColor monogramColor;
};

ProviderLogoLook providerLogoLook(const IntelligenceProvider &provider, bool isWhisperModel, bool isOrganization);

// The look for QML: set the provider by its fields and the two flags, read the rest.
class ProviderLogoStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString providerId MEMBER m_id NOTIFY changed)
    Q_PROPERTY(QString providerName MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString providerHost MEMBER m_host NOTIFY changed)
    Q_PROPERTY(bool plainScheme MEMBER m_plain NOTIFY changed) // http rather than https
    Q_PROPERTY(bool isWhisperModel MEMBER m_whisper NOTIFY changed)
    Q_PROPERTY(bool isOrganization MEMBER m_organization NOTIFY changed)
    Q_PROPERTY(bool gradientTile READ gradientTile NOTIFY changed)
    Q_PROPERTY(QColor tile READ tile NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString monogram READ monogram NOTIFY changed)
    Q_PROPERTY(double glyphScale READ glyphScale NOTIFY changed)
    Q_PROPERTY(QColor glyph READ glyph NOTIFY changed)
    Q_PROPERTY(QColor monogramColor READ monogramColor NOTIFY changed)

public:
    explicit ProviderLogoStyle(QObject *parent = nullptr);

    // Fills the provider fields from the built-in provider with this id (nothing for an
    // unknown id).
    Q_INVOKABLE void useBuiltIn(const QString &id);

    bool gradientTile() const { return look().gradientTile; }
    QColor tile() const { return look().tile; }
    QString symbol() const { return look().symbol; }
    QString monogram() const { return look().monogram; }
    double glyphScale() const { return look().glyphScale; }
    QColor glyph() const { return look().glyph; }
    QColor monogramColor() const { return look().monogramColor; }

signals:
    void changed();

private:
    ProviderLogoLook look() const;

    QString m_id;
    QString m_name;
    QString m_host;
    bool m_plain = false;
    bool m_whisper = false;
    bool m_organization = false;
};

} // namespace sonavra
