#include "platform/keyboardkit/IBusInputMethod.h"

#include "platform/keyboardkit/SurroundingText.h"

#include <QTimer>
#include <QXmlStreamWriter>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <ibus.h>
#pragma pop_macro("signals")

namespace sonavra::keyboardkit {

struct IBusInputMethod::EngineEvents
{
    static void created(IBusInputMethod *owner, IBusEngine *engine) { owner->engineCreated(engine); }
    static void destroyed(IBusInputMethod *owner, IBusEngine *engine) { owner->engineDestroyed(engine); }
    static void focusIn(IBusInputMethod *owner, IBusEngine *engine, const char *client, bool hasId)
    {
        owner->focusIn(engine, QString::fromUtf8(client ? client : ""), hasId);
    }
    static void focusOut(IBusInputMethod *owner, IBusEngine *engine) { owner->focusOut(engine); }
    static void enabled(IBusInputMethod *owner, IBusEngine *engine, bool on) { owner->setEnabled(engine, on); }
    static void surrounding(IBusInputMethod *owner, IBusEngine *engine, IBusText *text, guint cursor)
    {
        owner->setSurrounding(engine, QByteArray(ibus_text_get_text(text)), cursor);
    }
    static void capabilities(IBusInputMethod *owner, IBusEngine *engine, guint caps)
    {
        owner->setCapabilities(engine, caps);
    }
    static void contentType(IBusInputMethod *owner, IBusEngine *engine, guint purpose)
    {
        owner->setContentPurpose(engine, purpose);
    }
    static void disconnected(IBusInputMethod *owner) { owner->busDisconnected(); }
    static void keyPassed(IBusInputMethod *owner, IBusEngine *engine) { owner->keyPassed(engine); }
};

} // namespace sonavra::keyboardkit

using sonavra::keyboardkit::IBusInputMethod;
using Events = IBusInputMethod::EngineEvents;

// The engine type: an IBusEngine that hands every event to its IBusInputMethod.
extern "C" {

typedef struct
{
    IBusEngine parent;
    IBusInputMethod *owner;
} SonavraKeyboardEngine;

typedef struct
{
    IBusEngineClass parent;
} SonavraKeyboardEngineClass;

G_DEFINE_TYPE(SonavraKeyboardEngine, sonavra_keyboard_engine, IBUS_TYPE_ENGINE)

static void bus_disconnected(IBusBus *, gpointer data)
{
    Events::disconnected(static_cast<IBusInputMethod *>(data));
}

static IBusInputMethod *owner_of(IBusEngine *engine)
{
    return reinterpret_cast<SonavraKeyboardEngine *>(engine)->owner;
}

static gboolean engine_process_key_event(IBusEngine *engine, guint, guint, guint state)
{
    if (IBusInputMethod *owner = owner_of(engine); owner && !(state & IBUS_RELEASE_MASK))
        Events::keyPassed(owner, engine);
    return FALSE; // typing on a physical keyboard goes on as without us
}

static void engine_focus_in(IBusEngine *engine)
{
    if (IBusInputMethod *owner = owner_of(engine))
        Events::focusIn(owner, engine, nullptr, false);
}

static void engine_focus_in_id(IBusEngine *engine, const gchar *, const gchar *client)
{
    if (IBusInputMethod *owner = owner_of(engine))
        Events::focusIn(owner, engine, client, true);
}

static void engine_focus_out(IBusEngine *engine)
{
    if (IBusInputMethod *owner = owner_of(engine))
        Events::focusOut(owner, engine);
}

static void engine_focus_out_id(IBusEngine *engine, const gchar *)
{
    engine_focus_out(engine);
}

static void engine_enable(IBusEngine *engine)
{
    if (IBusInputMethod *owner = owner_of(engine))
        Events::enabled(owner, engine, true);
}

static void engine_disable(IBusEngine *engine)
{
    if (IBusInputMethod *owner = owner_of(engine))
        Events::enabled(owner, engine, false);
}

static void engine_set_surrounding_text(IBusEngine *engine, IBusText *text, guint cursor, guint anchor)
{
    IBUS_ENGINE_CLASS(sonavra_keyboard_engine_parent_class)->set_surrounding_text(engine, text, cursor, anchor);
    if (IBusInputMethod *owner = owner_of(engine))
        Events::surrounding(owner, engine, text, cursor);
}

static void engine_set_capabilities(IBusEngine *engine, guint caps)
{
    if (IBusInputMethod *owner = owner_of(engine))
        Events::capabilities(owner, engine, caps);
}

static void engine_set_content_type(IBusEngine *engine, guint purpose, guint)
{
    if (IBusInputMethod *owner = owner_of(engine))
        Events::contentType(owner, engine, purpose);
}

static void engine_destroy(IBusObject *object)
{
    auto *engine = reinterpret_cast<SonavraKeyboardEngine *>(object);
    if (engine->owner) {
        Events::destroyed(engine->owner, IBUS_ENGINE(object));
        engine->owner = nullptr;
    }
    IBUS_OBJECT_CLASS(sonavra_keyboard_engine_parent_class)->destroy(object);
}

static void sonavra_keyboard_engine_class_init(SonavraKeyboardEngineClass *klass)
{
    IBusEngineClass *engine = IBUS_ENGINE_CLASS(klass);
    engine->process_key_event = engine_process_key_event;
    engine->focus_in = engine_focus_in;
    engine->focus_in_id = engine_focus_in_id;
    engine->focus_out = engine_focus_out;
    engine->focus_out_id = engine_focus_out_id;
    engine->enable = engine_enable;
    engine->disable = engine_disable;
    engine->set_surrounding_text = engine_set_surrounding_text;
    engine->set_capabilities = engine_set_capabilities;
    engine->set_content_type = engine_set_content_type;
    IBUS_OBJECT_CLASS(klass)->destroy = engine_destroy;
}

static void sonavra_keyboard_engine_init(SonavraKeyboardEngine *engine)
{
    engine->owner = nullptr;
}

// The daemon asks for an engine: one that receives focus with the client's identity.
static IBusEngine *create_engine(IBusFactory *factory, const gchar *name, gpointer data)
{
    auto *owner = static_cast<IBusInputMethod *>(data);
    static guint serial = 0;
    gchar *path = g_strdup_printf("/org/freedesktop/IBus/Engine/Sonavra/%u", ++serial);
    GObject *object = static_cast<GObject *>(
        g_object_new(sonavra_keyboard_engine_get_type(), "engine-name", name, "object-path", path, "connection",
                     ibus_service_get_connection(IBUS_SERVICE(factory)), "has-focus-id", TRUE, nullptr));
    g_free(path);
    reinterpret_cast<SonavraKeyboardEngine *>(object)->owner = owner;
    Events::created(owner, IBUS_ENGINE(object));
    return IBUS_ENGINE(object);
}

} // extern "C"

namespace sonavra::keyboardkit {

namespace {

IBusEngine *engineOf(void *engine)
{
    return static_cast<IBusEngine *>(engine);
}

void ensureIBusInitialised()
{
    static const bool once = [] {
        ibus_init();
        return true;
    }();
    (void)once;
}

} // namespace

IBusInputMethod::IBusInputMethod(EngineDescription description, QObject *parent)
    : QObject(parent), m_description(std::move(description)), m_refreshTimer(new QTimer(this))
{
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &IBusInputMethod::finishRefreshes);
}

IBusInputMethod::~IBusInputMethod()
{
    // Engines the daemon still holds must not call back into a destroyed object.
    if (m_factory)
        g_object_unref(m_factory);
    if (m_bus) {
        g_signal_handlers_disconnect_by_data(m_bus, this);
        g_object_unref(m_bus);
    }
}

bool IBusInputMethod::start(bool startedByDaemon)
{
    ensureIBusInitialised();
    if (!m_bus)
        m_bus = ibus_bus_new();
    auto *bus = static_cast<IBusBus *>(m_bus);
    if (!ibus_bus_is_connected(bus))
        return false;
    g_signal_connect(bus, "disconnected", G_CALLBACK(bus_disconnected), this);
    GDBusConnection *connection = ibus_bus_get_connection(bus);
    auto *factory = ibus_factory_new(connection);
    g_object_ref_sink(factory);
    m_factory = factory;
    g_signal_connect(factory, "create-engine", G_CALLBACK(create_engine), this);

    const QByteArray name = m_description.componentName.toUtf8();
    if (!startedByDaemon) {
        const EngineDescription &d = m_description;
        const QByteArray description = d.description.toUtf8(), exec = d.exec.toUtf8(), version = d.version.toUtf8(),
                         engine = d.engineName.toUtf8(), longName = d.longName.toUtf8(), language = d.language.toUtf8(),
                         layout = d.layout.toUtf8();
        IBusComponent *component = ibus_component_new_varargs(
            "name", name.constData(), "description", description.constData(), "command-line", exec.constData(),
            "version", version.constData(), "textdomain", "sonavra", nullptr);
        g_object_ref_sink(component);
        ibus_component_add_engine(
            component, ibus_engine_desc_new_varargs("name", engine.constData(), "longname", longName.constData(),
                                                    "description", description.constData(), "language",
                                                    language.constData(), "layout", layout.constData(), nullptr));
        ibus_bus_register_component(bus, component);
        g_object_unref(component);
    }
    ibus_bus_request_name(bus, name.constData(), 0);
    return true;
}

bool IBusInputMethod::isConnected() const
{
    return m_bus && ibus_bus_is_connected(static_cast<IBusBus *>(m_bus));
}

void IBusInputMethod::activate()
{
    if (!isConnected())
        return;
    const QByteArray engine = m_description.engineName.toUtf8();
    ibus_bus_set_global_engine_async(static_cast<IBusBus *>(m_bus), engine.constData(), -1, nullptr, nullptr, nullptr);
}

std::optional<QString> IBusInputMethod::documentContextBeforeInput() const
{
    if (!m_focused)
        return std::nullopt;
    return m_before;
}

bool IBusInputMethod::insertText(const QString &text)
{
    if (!m_focused || !m_enabled || !isConnected())
        return false;
    if (text.isEmpty())
        return true;
    const QByteArray utf8 = text.toUtf8();
    ibus_engine_commit_text(engineOf(m_focused), ibus_text_new_from_string(utf8.constData()));
    // The client reports its new text later; until then the field holds what we sent.
    m_before = m_before.value_or(QString()) + text;
    emit textCommitted(text);
    return true;
}

void IBusInputMethod::deleteBackward(int count)
{
    if (!m_focused || count <= 0)
        return;
    ibus_engine_delete_surrounding_text(engineOf(m_focused), -count, static_cast<guint>(count));
    if (m_before) {
        QString before = *m_before;
        for (int i = 0; i < count && !before.isEmpty(); ++i) {
            const bool pair = before.size() >= 2 && before.back().isLowSurrogate()
                              && before.at(before.size() - 2).isHighSurrogate();
            before.chop(pair ? 2 : 1);
        }
        m_before = before;
    }
}

void IBusInputMethod::refreshContext(std::function<void()> done)
{
    // What the field last told is current unless a key went to it since, or it has told nothing.
    const bool current = m_before && !m_keySinceReport && !m_beforeRemembered;
    if (!m_focused || (m_capabilitiesKnown && !m_surroundingSupported) || current) {
        done();
        return;
    }
    m_refreshes.push_back(std::move(done));
    if (m_refreshes.size() > 1)
        return; // one question answers every waiter
    requestSurroundingText();
    // GTK reads its text again after every commit; an empty one changes nothing in the field.
    if (cursorUnitForClient(m_clientName) == CursorUnit::characters)
        ibus_engine_commit_text(engineOf(m_focused), ibus_text_new_from_string(""));
    m_refreshTimer->start(m_refreshBound);
}

void IBusInputMethod::finishRefreshes()
{
    m_refreshTimer->stop();
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_refreshes);
    for (const std::function<void()> &done : waiting)
        done();
}

void IBusInputMethod::keyPassed(void *engine)
{
    if (engine == m_focused)
        m_keySinceReport = true;
}

void IBusInputMethod::busDisconnected()
{
    // The engines' connection is gone: text sent to them reaches no field.
    if (m_focused) {
        m_focused = nullptr;
        m_before.reset();
        emit focusChanged(false);
    }
    finishRefreshes();
    emit disconnected();
}

void IBusInputMethod::engineCreated(void *)
{
    ++m_engineCount;
}

void IBusInputMethod::engineDestroyed(void *engine)
{
    --m_engineCount;
    if (engine == m_toldEngine)
        m_toldEngine = nullptr;
    if (engine == m_focused) {
        m_focused = nullptr;
        m_before.reset();
        emit focusChanged(false);
        finishRefreshes();
    }
}

void IBusInputMethod::focusIn(void *engine, const QString &client, bool hasId)
{
    // With no program's field focused the daemon focuses its own placeholder context, "fake":
    // text sent there reaches no one.
    if (hasId && client == QLatin1String("fake")) {
        focusOut(m_focused ? m_focused : engine);
        return;
    }
    const bool changed = m_focused != engine;
    m_focused = engine;
    // A daemon that has just started the engine focuses it before it passes on the client's
    // capabilities.
    m_capabilitiesKnown = engineOf(engine)->client_capabilities != 0;
    m_surroundingSupported = engineOf(engine)->client_capabilities & IBUS_CAP_SURROUNDING_TEXT;
    m_before.reset();
    m_beforeRemembered = false;
    if (hasId)
        m_clientName = client;
    // The daemon passes a field's text on only when it differs from what it passed last, so a
    // field that gets the focus back unchanged (its window raised again, say) tells nothing: its
    // text is the one this engine was told last. It is used as it is and checked once more when
    // the keyboard needs it.
    if (engine == m_toldEngine && hasId && client == m_toldClient && !m_keySinceReport
        && (!m_capabilitiesKnown || m_surroundingSupported)) {
        IBusText *text = nullptr;
        guint cursor = 0;
        guint anchor = 0;
        ibus_engine_get_surrounding_text(engineOf(engine), &text, &cursor, &anchor);
        if (text) {
            m_before = textBeforeCursor(QByteArray(ibus_text_get_text(text)), cursor,
                                        cursorUnitForClient(m_clientName));
            m_beforeRemembered = true;
            g_object_unref(text);
        }
    }
    requestSurroundingText();
    // A request made while the daemon is still attaching a newly started engine to the field is
    // lost; asking again shortly after costs one round trip.
    QTimer::singleShot(100, this, [this, engine] {
        if (m_focused == engine)
            requestSurroundingText();
    });
    Q_UNUSED(changed)
    emit focusChanged(true);
    if (hasId)
        emit clientChanged(client);
}

void IBusInputMethod::focusOut(void *engine)
{
    if (engine != m_focused)
        return;
    m_focused = nullptr;
    m_before.reset();
    emit focusChanged(false);
    finishRefreshes();
}

void IBusInputMethod::setEnabled(void *engine, bool enabled)
{
    if (enabled)
        requestSurroundingText();
    Q_UNUSED(engine)
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
}

void IBusInputMethod::setSurrounding(void *engine, const QByteArray &utf8, quint32 cursor)
{
    if (engine != m_focused)
        return;
    m_before = textBeforeCursor(utf8, cursor, cursorUnitForClient(m_clientName));
    m_keySinceReport = false;
    m_beforeRemembered = false;
    m_toldEngine = engine;
    m_toldClient = m_clientName;
    // This report answers those who asked before it; whoever asks while it is handed round
    // waits for the next one.
    std::vector<std::function<void()>> answered;
    answered.swap(m_refreshes);
    if (!answered.empty())
        m_refreshTimer->stop();
    emit surroundingTextChanged();
    for (const std::function<void()> &done : answered)
        done();
}

void IBusInputMethod::setCapabilities(void *engine, quint32 capabilities)
{
    if (engine != m_focused)
        return;
    const bool wasAwaiting = awaitsSurroundingText();
    m_capabilitiesKnown = true;
    m_surroundingSupported = capabilities & IBUS_CAP_SURROUNDING_TEXT;
    if (m_surroundingSupported)
        requestSurroundingText();
    // A field that tells nothing is as ready as it will be.
    if (wasAwaiting && !awaitsSurroundingText())
        emit surroundingTextChanged();
}

void IBusInputMethod::setContentPurpose(void *engine, quint32 purpose)
{
    if (engine != m_focused && m_focused)
        return;
    const bool password = purpose == IBUS_INPUT_PURPOSE_PASSWORD || purpose == IBUS_INPUT_PURPOSE_PIN;
    if (password == m_password)
        return;
    m_password = password;
    emit passwordFieldChanged(password);
}

void IBusInputMethod::requestSurroundingText()
{
    if (!m_focused)
        return;
    // Reading the cached text also tells the client that this engine wants it kept up to date.
    IBusText *text = nullptr;
    guint cursor = 0;
    guint anchor = 0;
    ibus_engine_get_surrounding_text(engineOf(m_focused), &text, &cursor, &anchor);
    if (text)
        g_object_unref(text);
    // Qt answers that request only at its field's next input-method update; an empty preedit is
    // such an update and changes nothing in the field.
    if (cursorUnitForClient(m_clientName) == CursorUnit::utf16)
        ibus_engine_update_preedit_text(engineOf(m_focused), ibus_text_new_from_string(""), 0, FALSE);
}

QString IBusInputMethod::componentXml(const EngineDescription &d)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("component"));
    w.writeTextElement(QStringLiteral("name"), d.componentName);
    w.writeTextElement(QStringLiteral("description"), d.description);
    w.writeTextElement(QStringLiteral("exec"), d.exec);
    w.writeTextElement(QStringLiteral("version"), d.version);
    w.writeTextElement(QStringLiteral("textdomain"), QStringLiteral("sonavra"));
    w.writeStartElement(QStringLiteral("engines"));
    w.writeStartElement(QStringLiteral("engine"));
    w.writeTextElement(QStringLiteral("name"), d.engineName);
    w.writeTextElement(QStringLiteral("language"), d.language);
    w.writeTextElement(QStringLiteral("layout"), d.layout);
    w.writeTextElement(QStringLiteral("longname"), d.longName);
    w.writeTextElement(QStringLiteral("description"), d.description);
    w.writeTextElement(QStringLiteral("rank"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

} // namespace sonavra::keyboardkit
