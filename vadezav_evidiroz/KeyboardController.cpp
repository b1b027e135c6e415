/*
 * Connects the input method's lifecycle calls, the app's notifications and the key presses to one
 * toolbar manager and one keyboard context. viewDidLoad() starts listening and installs the host
 * callback; viewDidAppear() makes this instance the active one, mirrors the portal state and opens
 * a host session that viewDidDisappear() closes. Preferences are read again from the shared
 * defaults at these points and on key presses, so a change made in the app takes effect without a
 * restart. Key edits end in textDidChange(), which works out the letter case anew.
 */
#include "KeyboardController.h"

#include "KeyboardLayoutSelection.h"

#include "foundation/AppEnvironment.h"
#include "foundation/async/Detach.h"
#include "foundation/UserDefaults.h"
#include "foundation/records/KeyboardLocale.h"
#include "platform/keyboardkit/ToolkitSettings.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QUuid>

namespace keyboard {

using sonavra::keyboardkit::KeyboardContext;

namespace {

// One value for the whole process, shared by all controllers, which is how an older instance
// learns that it is no longer the active one.
std::optional<QString> &activeInstanceIdentity()
{
    static std::optional<QString> identity;
    return identity;
}

} // namespace

std::optional<QString> KeyboardController::activeInstance()
{
    return activeInstanceIdentity();
}

std::optional<QUrl> KeyboardController::keyboardURL()
{
    const QUrl url(sonavra::AppEnvironment::urlScheme() + QStringLiteral("://keyboard"), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// The context is built from m_deps.proxy, so m_deps has to stay declared before m_context. The ID
// is the first eight hex digits of a fresh UUID in upper case.
KeyboardController::KeyboardController(Dependencies deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_instanceID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8))
    , m_context(m_deps.proxy)
{
    connect(&m_context, &KeyboardContext::localeChanged, this, &KeyboardController::layoutChanged);
    connect(&m_context, &KeyboardContext::keyboardCaseChanged, this, &KeyboardController::keyboardCaseChanged);
}

KeyboardController::~KeyboardController() = default;

namespace {
constexpr const char *kServedController = "keyboardController";
} // namespace

void KeyboardController::serve(KeyboardController &controller, QQmlEngine &engine)
{
    // Must run before QML first asks for the singleton, because create() reads this property. The
    // QPointer turns null when the controller is destroyed, so no dangling pointer is handed out.
    engine.setProperty(kServedController, QVariant::fromValue(QPointer<QObject>(&controller)));
}

KeyboardController *KeyboardController::create(QQmlEngine *engine, QJSEngine *)
{
    auto *controller = qobject_cast<KeyboardController *>(
        engine->property(kServedController).value<QPointer<QObject>>());
    // Without this the engine would take ownership of the singleton and delete an object that
    // belongs to C++ code.
    if (controller)
        QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

SonaToolbarManager &KeyboardController::toolbarManager()
{
    // Built on first use, whether by a lifecycle call or by QML reading `toolbar`. The portal,
    // notifier and defaults are dereferenced here, so they must be set by then.
    if (!m_toolbar) {
        m_toolbar = std::make_unique<SonaToolbarManager>(m_instanceID, m_context, m_feedback, *m_deps.portal,
                                                         *m_deps.notifier, *m_deps.defaults, m_deps.timing);
        m_toolbar->setAppIsRunning(m_deps.appIsRunning);
        // The toolbar has already gated the sound by the settings.
        connect(m_toolbar.get(), &SonaToolbarManager::feedbackRequested, this,
                [this](const QString &, const QString &audio) { playAudio(audio); });
    }
    return *m_toolbar;
}

void KeyboardController::viewDidLoad()
{
    startDarwinObserver();
    sonavra::detach(toolbarManager().setUpIfNeeded(), QStringLiteral("keyboard toolbar set-up"));
    if (m_deps.hostDetection) {
        // The detection keeps this callback and may outlive the controller, so the callback holds
        // a guarded pointer and does nothing once the controller is gone.
        QPointer<KeyboardController> self(this);
        m_deps.hostDetection->install(
            [self](const std::optional<QString> &host) {
                if (self)
                    self->toolbarManager().setHostBundleIdentifier(host);
            },
            m_deps.reportClient, m_deps.hostDetectionAvailable);
    }
}

void KeyboardController::viewDidAppear()
{
    // Does nothing if viewDidLoad() has already opened the stream.
    startDarwinObserver();
    // From here on this instance handles notifications and the others drop theirs. It stays active
    // after disappearing, until another one appears.
    activeInstanceIdentity() = m_instanceID;
    SonaToolbarManager &toolbar = toolbarManager();
    toolbar.setViewVisible(true);
    // Both calls below work from the same snapshot, so the state shown and the result inserted
    // belong together.
    const sonavra::PortalState state = toolbar.portal().read();
    toolbar.apply(state);
    toolbar.insertPendingResult(state);
    // The app may have died since the keyboard was last shown; its take must not hold the key.
    toolbar.checkLiveness();
    // The app writes these settings from its own process; the sync has to come before the reads
    // that follow.
    m_deps.defaults->sync();
    applyLanguageOverride();
    // The layout choice may have changed while the locale stayed.
    emit layoutChanged();
    applyAutocapitalization();
    refreshFeedbackSettings();
    // One keyboard process serves every program's fields: each appearance is a keyboard
    // session of its own, so the host of the field it appears in is found afresh.
    if (m_deps.hostDetection)
        m_deps.hostDetection->beginSession(m_instanceID + QLatin1Char('#') + QString::number(++m_appearances));
}

void KeyboardController::viewDidDisappear()
{
    toolbarManager().keyboardDidDisappear();
    // The counter is not raised here, so the ID equals the one of the matching appearance; any
    // other ID would leave the session armed.
    if (m_deps.hostDetection)
        m_deps.hostDetection->endSession(m_instanceID + QLatin1Char('#') + QString::number(m_appearances));
}

void KeyboardController::textDidChange()
{
    applyAutocapitalization();
    toolbarManager().fieldDidTellContext();
}

void KeyboardController::toolkitDidStart()
{
    m_deps.defaults->sync();
    m_nextWordPrediction = sonavra::UserDefaults::boolValue(*m_deps.defaults,
                                                            QStringLiteral("predictiveSuggestionsEnabled"), false);
    refreshFeedbackSettings();
    applyLanguageOverride();
}

void KeyboardController::startDarwinObserver()
{
    if (m_events)
        return;
    m_events = m_deps.notifier->events();
    // Connected before the first drain: an event that arrives in between is then announced, while
    // one already waiting is picked up by the drain.
    connect(m_events.get(), &sonavra::DarwinEventStream::available, this, &KeyboardController::drainNotifications,
            Qt::QueuedConnection);
    drainNotifications();
}

void KeyboardController::drainNotifications()
{
    // Takes events until the stream is empty. An inactive instance takes them too, so it does not
    // act on old ones when it becomes active again.
    while (m_events) {
        const std::optional<sonavra::DarwinNotification> event = m_events->take();
        if (!event)
            return;
        // Only the keyboard that appeared last reacts; an older one drops what it hears.
        if (activeInstanceIdentity() == m_instanceID)
            toolbarManager().handle(*event);
    }
}

void KeyboardController::applyAutocapitalization()
{
    m_deps.defaults->sync();
    // Without the app's copy, the toolkit's own switch as the app last stored it.
    const bool toolkitSwitch = sonavra::keyboardkit::toolkitsettings::autocapitalization(*m_deps.defaults);
    const bool enabled = sonavra::UserDefaults::boolValue(*m_deps.defaults, QStringLiteral("autocapitalizationEnabled"),
                                                          toolkitSwitch);
    m_context.setAutocapitalizationEnabled(enabled);
    m_context.setAutocapitalizationTypeOverride(enabled ? std::nullopt
                                                        : std::optional(KeyboardContext::AutocapitalizationType::none));
    // Caps lock is the user's own choice and survives both branches; any other case falls back to
    // lower when the setting is off.
    if (!enabled && m_context.keyboardCase() != KeyboardContext::KeyboardCase::capsLocked)
        m_context.setKeyboardCase(KeyboardContext::KeyboardCase::lowercased);
    if (enabled && m_context.keyboardCase() != KeyboardContext::KeyboardCase::capsLocked) {
        // Upper case at the start of a field and after a sentence end.
        const std::optional<QString> before = m_context.textDocumentProxy().documentContextBeforeInput();
        const QString trimmed = before.value_or(QString()).trimmed();
        const bool sentenceStart = trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('.'))
                                   || trimmed.endsWith(QLatin1Char('!')) || trimmed.endsWith(QLatin1Char('?'));
        // Both conditions are needed: "Hi. " ends a sentence and a blank follows, so upper case;
        // "3." has no blank yet and stays lower, so a decimal number does not raise the case; "Hi,
        // " ends no sentence. A field without context counts as a start.
        const bool atWordStart = !before || before->isEmpty() || before->back().isSpace();
        m_context.setKeyboardCase(sentenceStart && atWordStart ? KeyboardContext::KeyboardCase::uppercased
                                                               : KeyboardContext::KeyboardCase::lowercased);
    }
}

void KeyboardController::refreshFeedbackSettings()
{
    m_feedback = sonavra::keyboardkit::toolkitsettings::feedbackSettings(*m_deps.defaults);
    // Loads the sounds ahead of the first press, and only if they will be heard.
    if (m_feedback.isAudioFeedbackEnabled && m_deps.keySounds)
        m_deps.keySounds->preload();
}

void KeyboardController::playKeyFeedback(const QString &audio)
{
    // Read again on each press, so switching sounds off in the app silences the very next key.
    m_deps.defaults->sync();
    refreshFeedbackSettings();
    if (m_feedback.isAudioFeedbackEnabled)
        playAudio(audio);
}

void KeyboardController::playAudio(const QString &audio)
{
    if (m_deps.keySounds && !audio.isEmpty())
        m_deps.keySounds->play(audio);
}

void KeyboardController::applyLanguageOverride()
{
    const QVariant stored = m_deps.defaults->value(QStringLiteral("keyboardLanguageOverride"));
    // A missing value or one of another type is treated as "system".
    const QString code = stored.typeId() == QMetaType::QString ? stored.toString() : QStringLiteral("system");
    const std::optional<QString> locale = sonavra::keyboardLocale(
        code, sonavra::keyboardkit::supportedKeyboardLocales(),
        [this]() -> std::optional<QString> { return m_deps.systemLanguage ? m_deps.systemLanguage() : std::nullopt; });
    // With no matching locale the context keeps the one it has.
    if (locale)
        m_context.setLocale(*locale);
}

sonavra::keyboardkit::KeyboardLayout KeyboardController::currentLayout() const
{
    const QVariant stored = m_deps.defaults->value(QStringLiteral("keyboardLayoutOverride"));
    const QString choice = stored.typeId() == QMetaType::QString ? stored.toString() : QStringLiteral("auto");
    // A choice that yields no layout for this locale and device falls back to the locale's default
    // layout, so the keyboard is not left without rows.
    if (const auto layout = selectLayout(choice, m_context.locale(), m_context.deviceType()))
        return *layout;
    return sonavra::keyboardkit::buildLayout(sonavra::keyboardkit::defaultLayoutType(m_context.locale()),
                                             m_context.deviceType());
}

QVariantList KeyboardController::letterRows() const
{
    QVariantList rows;
    for (const QStringList &row : currentLayout().letterRows)
        rows.append(QVariant(row));
    return rows;
}

bool KeyboardController::upperCase() const
{
    // Caps lock counts as upper case as well as the one-time shift.
    return m_context.keyboardCase() != KeyboardContext::KeyboardCase::lowercased;
}

void KeyboardController::actionButtonTapped()
{
    // What the app said before the tap is taken first: on a busy machine it can still wait in
    // the queue, and heard after the tap it would pass for the app's answer to it (the app may
    // have died since).
    drainNotifications();
    m_deps.defaults->sync();
    refreshFeedbackSettings();
    const auto open = [this] {
        // Handed to the toolbar to call if the app has to be opened; without a valid link or an
        // opener it does nothing.
        if (const std::optional<QUrl> url = keyboardURL(); url && m_deps.openURL)
            m_deps.openURL(*url);
    };
    toolbarManager().actionButtonTapped(open);
}

void KeyboardController::typeKey(const QString &key)
{
    playKeyFeedback(key == QLatin1String("\n") ? QStringLiteral("system") : QStringLiteral("input"));
    QString text = key;
    if (upperCase())
        text = text.toUpper();
    m_context.textDocumentProxy().insertText(text);
    // The one-time shift is used up by this key: "a" goes in as "A" and the next letter is lower
    // case, while caps lock stays. This comes before textDidChange(), which may raise the case
    // again from the text now before the cursor.
    if (m_context.keyboardCase() == KeyboardContext::KeyboardCase::uppercased)
        m_context.setKeyboardCase(KeyboardContext::KeyboardCase::lowercased);
    textDidChange();
}

void KeyboardController::deleteBackward()
{
    playKeyFeedback(QStringLiteral("delete"));
    m_context.textDocumentProxy().deleteBackward(1);
    // The case follows the shortened text: deleting the "x" of "Hi. x" brings upper case back if
    // autocapitalization is on.
    textDidChange();
}

void KeyboardController::toggleShift()
{
    playKeyFeedback(QStringLiteral("system"));
    using Case = KeyboardContext::KeyboardCase;
    // From caps lock this goes to lower case, so one press is enough to leave it.
    m_context.setKeyboardCase(m_context.keyboardCase() == Case::lowercased ? Case::uppercased : Case::lowercased);
}

} // namespace keyboard
