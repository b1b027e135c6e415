#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// What the keyboard settings screen offers and keeps: the languages of the active input modes
// that the keyboard supports, the layouts of a language, and the keyboard toolkit's own
// switches the keyboard program acts on (key sounds, capitalisation while typing). Those switches
// live in the suite shared with the keyboard program, under "keyboardkit." keys, so both programs
// read the same values.
namespace keyboardchoices {

struct Choice
{
    QString code;
    QString name;
    bool operator==(const Choice &) const = default;
};

// "system" first, then each supported input-mode language once, by its own name.
QList<Choice> languageChoices(const QStringList &inputModeLanguages, const QStringList &supportedLocales);
// The layouts of the language the override means ("system": the first input mode's).
QList<Choice> layoutChoices(const QString &languageOverride, const QStringList &inputModeLanguages);

} // namespace keyboardchoices

class KeyboardChoices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The languages of the active input modes in order; the desktop's languages unless set.
    Q_PROPERTY(QStringList inputModeLanguages READ inputModeLanguages WRITE setInputModeLanguages NOTIFY
                   inputModeLanguagesChanged)
    // The toolkit's switches, stored in the shared suite.
    Q_PROPERTY(bool audioFeedback READ audioFeedback WRITE setAudioFeedback NOTIFY toolkitChanged)
    Q_PROPERTY(bool autocapitalization READ autocapitalization WRITE setAutocapitalization NOTIFY toolkitChanged)
    // The toolkit's current locale, as the last applied language override resolves it.
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)

public:
    explicit KeyboardChoices(QObject *parent = nullptr);

    QStringList inputModeLanguages() const { return m_inputModeLanguages; }
    void setInputModeLanguages(const QStringList &languages);
    bool audioFeedback() const;
    void setAudioFeedback(bool on);
    bool autocapitalization() const;
    void setAutocapitalization(bool on);
    QString locale() const { return m_locale; }

    // Lists of { code, name }.
    Q_INVOKABLE QVariantList makeLanguageChoices() const;
    Q_INVOKABLE QVariantList layoutChoices(const QString &languageOverride) const;
    // Resolves the override to a supported locale; the locale stays when none results.
    Q_INVOKABLE void applyLocale(const QString &languageOverride);

signals:
    void inputModeLanguagesChanged();
    void toolkitChanged();
    void localeChanged();
    // The program came back to the front.
    void applicationActivated();

private:
    void setToolkitBool(const QString &key, bool on);
    QSettings *suite() const;

    QStringList m_inputModeLanguages;
    QString m_locale = QStringLiteral("en-US");
};

} // namespace sonavra
