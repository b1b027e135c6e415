#pragma once

#include "HostDetection.h"
#include "SonaToolbarManager.h"

#include "platform/keyboardkit/KeyboardContext.h"
#include "platform/keyboardkit/KeyboardLayout.h"
#include "platform/keyboardkit/KeySounds.h"

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace keyboard {

// The keyboard's controller: it owns the toolbar's state, routes the app's notifications to it,
// mirrors the shared state whenever the keyboard is shown, applies the keyboard preferences the
// app's settings write into the shared defaults suite, and hands the host program to the toolbar.
// The input method drives its lifecycle: the keyboard is shown while a focused field uses it.
class KeyboardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(keyboard::SonaToolbarManager *toolbar READ toolbarManagerPointer CONSTANT)
    Q_PROPERTY(QVariantList letterRows READ letterRows NOTIFY layoutChanged)
    Q_PROPERTY(bool upperCase READ upperCase NOTIFY keyboardCaseChanged)

public:
    struct Dependencies
    {
        sonavra::keyboardkit::TextDocumentProxy *proxy = nullptr;
        sonavra::Portal *portal = nullptr;
        sonavra::DarwinNotifier *notifier = nullptr;
        QSettings *defaults = nullptr;
        HostDetection *hostDetection = nullptr;
        // Brings the app forward with its "keyboard" link.
        std::function<void(const QUrl &)> openURL;
        // The primary language of the first active input mode of the desktop; none when there is none.
        std::function<std::optional<QString>()> systemLanguage;
        // Asks the input method to report the focused client again.
        std::function<void()> reportClient;
        bool hostDetectionAvailable = true;
        // Plays the key sounds when the user's settings ask for them; none: silent.
        sonavra::keyboardkit::KeySounds *keySounds = nullptr;
        // Whether the app runs now; none: only taps it does not answer tell that it is gone.
        std::function<bool()> appIsRunning;
        SonaToolbarManager::Timing timing;
    };

    explicit KeyboardController(Dependencies deps, QObject *parent = nullptr);
    ~KeyboardController() override;

    // The keyboard window's singleton `KeyboardController`: the controller `engine` was given
    // with serve(); the engine never owns it.
    static void serve(KeyboardController &controller, QQmlEngine &engine);
    static KeyboardController *create(QQmlEngine *engine, QJSEngine *);

    const QString &instanceID() const { return m_instanceID; }
    SonaToolbarManager &toolbarManager();
    SonaToolbarManager *toolbarManagerPointer() { return &toolbarManager(); }
    sonavra::keyboardkit::KeyboardContext &keyboardContext() { return m_context; }
    sonavra::keyboardkit::FeedbackSettings &feedbackSettings() { return m_feedback; }

    void viewDidLoad();
    void viewDidAppear();
    void viewDidDisappear();
    void textDidChange();
    // The toolkit finished starting: autocomplete settings, haptics, language.
    void toolkitDidStart();

    // The keyboard view's layout for the current locale and the stored choice.
    sonavra::keyboardkit::KeyboardLayout currentLayout() const;
    QVariantList letterRows() const;
    bool upperCase() const;

    // The dictation key asks for a take: the app is opened with its link when it has no capture
    // session.
    Q_INVOKABLE void actionButtonTapped();
    Q_INVOKABLE void typeKey(const QString &key);
    Q_INVOKABLE void deleteBackward();
    Q_INVOKABLE void toggleShift();

    // The active-instance identity of the process.
    static std::optional<QString> activeInstance();
    // "<scheme>://keyboard"; none when the scheme does not make a valid link.
    static std::optional<QUrl> keyboardURL();

signals:
    void layoutChanged();
    void keyboardCaseChanged();

private:
    void startDarwinObserver();
    void drainNotifications();
    void applyAutocapitalization();
    void applyLanguageOverride();
    void refreshFeedbackSettings();
    // The toolkit's feedback for one of the keyboard's own keys, as the user's settings allow.
    void playKeyFeedback(const QString &audio);
    void playAudio(const QString &audio);

    Dependencies m_deps;
    QString m_instanceID;
    sonavra::keyboardkit::KeyboardContext m_context;
    sonavra::keyboardkit::FeedbackSettings m_feedback;
    std::unique_ptr<SonaToolbarManager> m_toolbar;
    std::unique_ptr<sonavra::DarwinEventStream> m_events;
    bool m_nextWordPrediction = false;
    int m_appearances = 0;
};

} // namespace keyboard
