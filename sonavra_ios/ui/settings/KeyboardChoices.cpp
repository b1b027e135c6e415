/*
 * Works out which languages and layouts the keyboard settings can offer, and reads and writes the
 * toolkit switches in the shared suite. The free functions build the lists from plain arguments;
 * the KeyboardChoices object feeds them its input-mode languages and converts the results for QML.
 * Changing those languages does not touch the current locale, which moves only when applyLocale()
 * is called. The suite may be absent, and each reader and writer of it checks for that first.
 */
#include "ui/settings/KeyboardChoices.h"

#include "foundation/records/KeyboardLocale.h"
#include "platform/keyboardkit/InputModes.h"
#include "platform/keyboardkit/KeyboardLayout.h"
#include "platform/keyboardkit/ToolkitSettings.h"
#include "ui/state/StateAccess.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>

namespace sonavra::keyboardchoices {

namespace {

// QLocale separates its parts with an underscore, so "pt-BR" is looked up as "pt_BR". A code it
// does not recognise becomes the C locale, and the code itself then serves as the name.
QString nativeName(const QString &code)
{
    QString localeName = code;
    localeName.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QLocale locale(localeName);
    if (locale.language() == QLocale::C || locale.nativeLanguageName().isEmpty())
        return code;
    // The locale's own name for its language, which names the variant where it has one
    // ("français canadien", "American English").
    return locale.nativeLanguageName();
}

} // namespace

QList<Choice> languageChoices(const QStringList &inputModeLanguages, const QStringList &supportedLocales)
{
    QStringList codes;
    for (const QString &language : inputModeLanguages) {
        const QString code = normalizedLocaleIdentifier(language);
        // Duplicates are judged after normalising, so two spellings that normalise to the same
        // code give one choice.
        if (code.isEmpty() || code == QLatin1String("emoji") || codes.contains(code))
            continue;
        // The base is the part before the first hyphen. For the code "pt-br" it is "pt", so a
        // supported "pt-PT", lowered to "pt-pt", is enough to admit it.
        const QString base = code.section(QLatin1Char('-'), 0, 0);
        const bool supported = std::any_of(supportedLocales.begin(), supportedLocales.end(), [&](const QString &l) {
            const QString id = l.toLower();
            return id == code || id.startsWith(base);
        });
        if (supported)
            codes.append(code);
    }
    QList<Choice> choices;
    for (const QString &code : codes)
        choices.append({code, nativeName(code)});
    // Both names are brought to composed form first, so an accented letter compares the same
    // whether stored as one character or two. The stable sort keeps input-mode order among equal
    // names.
    std::stable_sort(choices.begin(), choices.end(), [](const Choice &a, const Choice &b) {
        return a.name.normalized(QString::NormalizationForm_C) < b.name.normalized(QString::NormalizationForm_C);
    });
    // Added after the sort, which would otherwise move it in among the languages.
    choices.prepend({QStringLiteral("system"), QCoreApplication::translate("KeyboardChoices", "System")});
    return choices;
}

QList<Choice> layoutChoices(const QString &languageOverride, const QStringList &inputModeLanguages)
{
    // "system" stands for the first input mode's language, or an empty string when there are no
    // input modes. A locale without an entry in the table gives an empty list.
    const QString language = languageOverride == QLatin1String("system")
                                 ? (inputModeLanguages.isEmpty() ? QString() : inputModeLanguages.first())
                                 : languageOverride;
    QList<Choice> choices;
    for (const KeyboardLayoutKind &kind : alternativeLayoutsByLocale().value(normalizedLocaleIdentifier(language)))
        choices.append({kind.identifier, kind.displayName});
    return choices;
}

} // namespace sonavra::keyboardchoices

namespace sonavra {

namespace {
QVariantList toVariant(const QList<keyboardchoices::Choice> &choices)
{
    QVariantList list;
    for (const keyboardchoices::Choice &c : choices)
        list.append(QVariantMap{{QStringLiteral("code"), c.code}, {QStringLiteral("name"), c.name}});
    return list;
}
} // namespace

KeyboardChoices::KeyboardChoices(QObject *parent)
    : QObject(parent), m_inputModeLanguages(keyboardkit::activeInputModeLanguages())
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Passing this as the context ends the connection with the object. Only the signal is sent
        // on activation; the stored languages change solely through their setter.
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                emit applicationActivated();
        });
    }
}

void KeyboardChoices::setInputModeLanguages(const QStringList &languages)
{
    if (languages == m_inputModeLanguages)
        return;
    m_inputModeLanguages = languages;
    emit inputModeLanguagesChanged();
}

QSettings *KeyboardChoices::suite() const
{
    return StateAccess::appGroupDefaults();
}

bool KeyboardChoices::audioFeedback() const
{
    const QSettings *store = suite();
    // Without a suite, key sounds read as off, whereas autocapitalization() reads as on.
    return store ? keyboardkit::toolkitsettings::feedbackSettings(*store).isAudioFeedbackEnabled : false;
}

void KeyboardChoices::setAudioFeedback(bool on)
{
    setToolkitBool(keyboardkit::toolkitsettings::audioFeedbackKey, on);
}

bool KeyboardChoices::autocapitalization() const
{
    const QSettings *store = suite();
    return store ? keyboardkit::toolkitsettings::autocapitalization(*store) : true;
}

void KeyboardChoices::setAutocapitalization(bool on)
{
    setToolkitBool(keyboardkit::toolkitsettings::autocapitalizationKey, on);
}

// Without a suite the change is dropped and no signal is sent. Otherwise sync() writes it out at
// once, so that the keyboard program can read it, and toolkitChanged then covers both switches.
void KeyboardChoices::setToolkitBool(const QString &key, bool on)
{
    QSettings *store = suite();
    if (!store)
        return;
    store->setValue(key, on);
    store->sync();
    emit toolkitChanged();
}

QVariantList KeyboardChoices::makeLanguageChoices() const
{
    return toVariant(keyboardchoices::languageChoices(m_inputModeLanguages, keyboardkit::supportedKeyboardLocales()));
}

QVariantList KeyboardChoices::layoutChoices(const QString &languageOverride) const
{
    return toVariant(keyboardchoices::layoutChoices(languageOverride, m_inputModeLanguages));
}

void KeyboardChoices::applyLocale(const QString &languageOverride)
{
    const QStringList languages = m_inputModeLanguages;
    // The callback offers the first input mode's language, or nothing when there is none. It holds
    // its own copy of the list, so it does not depend on the member.
    const std::optional<QString> resolved = keyboardLocale(languageOverride, keyboardkit::supportedKeyboardLocales(),
                                                           [languages]() -> std::optional<QString> {
                                                               if (languages.isEmpty())
                                                                   return std::nullopt;
                                                               return languages.first();
                                                           });
    if (resolved && *resolved != m_locale) {
        m_locale = *resolved;
        emit localeChanged();
    }
}

} // namespace sonavra
