/*
 * Collects the facts the diagnostics sheet shows from the state objects, the audio devices, the
 * storage volume and the system, then turns them into rows for QML or text for the clipboard.
 * entries() is the centre: it gathers the values, passes modes and models to the list-building
 * helpers and fixes the order of the rows. No row is kept between calls, so makeEntries() and
 * copy() each gather afresh. The device identifier takes a detour: while it is unknown, a pool
 * thread fetches it, and afterwards each living Diagnostics object emits entriesChanged as the cue
 * to ask again.
 */
#include "ui/settings/Diagnostics.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Bundle.h"
#include "foundation/Redact.h"
#include "foundation/Vault.h"
#include "foundation/records/Language.h"
#include "ui/onboarding/MicrophonePermission.h"
#include "ui/state/StateAccess.h"

#include <QAudioDevice>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMediaDevices>
#include <QPointer>
#include <QThreadPool>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

#include <algorithm>
#include <utility>

namespace sonavra::diagnostics {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Diagnostics", text);
}

// Sorting goes by character code, not by the rules of a language. The highlight survives only if
// it is one of the names: "French", "English", "French" with "French" active gives "English,
// French" and highlights "French".
NameList joined(QStringList names, const QString &highlighted)
{
    names.removeDuplicates();
    if (names.isEmpty())
        return {tr("None"), QString()};
    std::sort(names.begin(), names.end());
    return {names.join(QStringLiteral(", ")), names.contains(highlighted) ? highlighted : QString()};
}

// Walks the known models rather than the ids, so an id that matches no known model drops out
// instead of appearing as a raw id.
QStringList namesOf(const QSet<QString> &ids, const QList<Model> &known)
{
    QStringList names;
    for (const Model &model : known) {
        if (ids.contains(model.id))
            names.append(model.name);
    }
    return names;
}

QString firstNamed(const QString &id, const QList<Model> &known)
{
    for (const Model &model : known) {
        if (model.id == id)
            return model.name;
    }
    return {};
}

} // namespace

NameList modeLanguages(const QList<Mode> &modes, const Mode &active)
{
    QStringList names;
    for (const Mode &mode : modes)
        names.append(Language::lookup(mode.language).name);
    return joined(names, Language::lookup(active.language).name);
}

// Lists the union of the installed models and those the modes refer to. An installed model that no
// mode uses still appears, and so does a chosen one that is not installed, provided both are
// known.
NameList voiceModels(const QList<Mode> &modes, const Mode &active, const QList<Model> &known,
                     const QSet<QString> &installed)
{
    QSet<QString> ids = installed;
    for (const Mode &mode : modes)
        ids.insert(mode.voiceModelID);
    return joined(namesOf(ids, known), firstNamed(active.voiceModelID, known));
}

// A mode whose language model is switched off may still hold an id; it then counts neither for the
// list nor for the highlight. With all of them switched off the text is "None".
NameList languageModels(const QList<Mode> &modes, const Mode &active, const QList<Model> &known)
{
    QSet<QString> ids;
    for (const Mode &mode : modes) {
        if (mode.languageModelEnabled)
            ids.insert(mode.languageModelID);
    }
    return joined(namesOf(ids, known),
                  active.languageModelEnabled ? firstNamed(active.languageModelID, known) : QString());
}

// A build number alone is not enough: without a version the result is "Unknown" whatever the build
// number holds.
QString versionText(const std::optional<QString> &shortVersion, const std::optional<QString> &buildNumber)
{
    if (!shortVersion || shortVersion->isEmpty())
        return tr("Unknown");
    if (!buildNumber || buildNumber->isEmpty())
        return *shortVersion;
    return *shortVersion + QStringLiteral(" (") + *buildNumber + QLatin1Char(')');
}

QString copyText(const QList<Entry> &entries)
{
    QStringList lines;
    for (const Entry &entry : entries) {
        // The check comes before any formatting, so an unshareable entry adds no line at all.
        // Redaction covers the value only; the label goes out as it is.
        if (entry.shareable)
            lines.append(entry.label + QStringLiteral(": ") + redactSecrets(entry.value));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace sonavra::diagnostics

namespace sonavra {

namespace {

QString micPermission()
{
    MicrophonePermission permission;
    permission.read();
    switch (permission.status()) {
    case MicrophonePermission::Granted:
        return diagnostics::tr("Granted");
    // Without any input nothing can record either: the same answer as a refused one.
    case MicrophonePermission::Denied:
    case MicrophonePermission::NoInput:
        return diagnostics::tr("Denied");
    case MicrophonePermission::Undetermined:
        return diagnostics::tr("Not Asked");
    }
    return diagnostics::tr("Unknown");
}

// A device counts only if it has a description, so a nameless default input falls through to the
// first listed one, and a nameless first one to "Unknown", rather than leaving a blank row.
QString micInput()
{
    const QAudioDevice preferred = QMediaDevices::defaultAudioInput();
    if (!preferred.isNull() && !preferred.description().isEmpty())
        return preferred.description();
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (!inputs.isEmpty() && !inputs.first().description().isEmpty())
        return inputs.first().description();
    return diagnostics::tr("Unknown");
}

QString storage()
{
    // The volume the documents folder is on, or will be on once it exists.
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Stops at the first folder that exists, or when cdUp() can go no further. If the documents
    // folder is missing but its parent is there, the parent's volume is measured.
    while (!folder.exists() && folder.cdUp()) {
    }
    const QStorageInfo volume(folder);
    // An unavailable size is reported as a negative number, which must not reach the formatter.
    if (!volume.isValid() || volume.bytesAvailable() < 0)
        return diagnostics::tr("Unknown");
    if (volume.bytesAvailable() == 0)
        return diagnostics::tr("Zero KB");
    // SI units count in thousands: 12,345,000,000 bytes reads as 12.3 GB in an English locale.
    return QLocale().formattedDataSize(volume.bytesAvailable(), 1, QLocale::DataSizeSIFormat);
}

QString deviceLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale().name() : languages.first();
}

} // namespace

namespace {

// The constructor adds each object and the destructor takes it out. A function-local static is
// built on first use, so it exists before the first object registers.
QList<QPointer<Diagnostics>> &instances()
{
    static QList<QPointer<Diagnostics>> list;
    return list;
}

// One read at a time; every sheet hears when it has answered, whatever it said.
void readDeviceIdentifier()
{
    static bool reading = false;
    // exchange() sets the flag and hands back its old value, so calls made while a read is under
    // way return at once.
    if (std::exchange(reading, true))
        return;
    auto read = [] {
        // The result is not used here; entries() asks for it through knownDeviceIdentifier() once
        // the signal has gone out.
        Vault::deviceIdentifier();
        // Queued to the application object so that the flag and the signals are handled on its
        // thread and not on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                // Cleared before the signals, because a slot that calls entries() in response may
                // need to start another read.
                reading = false;
                for (const QPointer<Diagnostics> &diagnostics : std::as_const(instances()))
                    if (diagnostics)
                        emit diagnostics->entriesChanged();
            },
            Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start(std::move(read));
}

} // namespace

Diagnostics::Diagnostics(QObject *parent) : QObject(parent)
{
    instances().append(this);
}

Diagnostics::~Diagnostics()
{
    // The weak pointers still compare equal to this here; they are cleared only later, in the
    // QObject destructor.
    instances().removeAll(this);
}

QList<diagnostics::Entry> Diagnostics::entries()
{
    using diagnostics::Entry;
    const QString version = shortVersion();
    const QString build = buildNumber();
    QList<Entry> list;
    const std::optional<QString> identifier = Vault::knownDeviceIdentifier();
    if (!identifier)
        readDeviceIdentifier();
    list.append({diagnostics::tr("Device ID"), identifier.value_or(diagnostics::tr("Unknown")), {}, false});
    list.append({diagnostics::tr("Device"), AppEnvironment::machineName(), {}, true});
    list.append({diagnostics::tr("Version"),
                 diagnostics::versionText(version.isEmpty() ? std::nullopt : std::optional(version),
                                          build.isEmpty() ? std::nullopt : std::optional(build)),
                 {},
                 true});
    list.append({diagnostics::tr("OS"), QSysInfo::prettyProductName().remove(QStringLiteral("Version ")), {}, true});
    list.append({diagnostics::tr("Mic Permission"), micPermission(), {}, true});
    list.append({diagnostics::tr("Mic Input"), micInput(), {}, true});
    list.append({diagnostics::tr("Storage"), storage(), {}, true});
    list.append({diagnostics::tr("Device Language"), deviceLanguage(), {}, true});

    const QList<Mode> modes = StateAccess::modes();
    const Mode active = StateAccess::activeMode();
    const QList<Model> known = StateAccess::allModels();
    const QSet<QString> installed = StateAccess::installedVoiceModelIDs();
    const auto add = [&list](const QString &label, const diagnostics::NameList &names) {
        list.append({label, names.text, names.highlighted, true});
    };
    add(diagnostics::tr("Mode Languages"), diagnostics::modeLanguages(modes, active));
    add(diagnostics::tr("Voice Models"), diagnostics::voiceModels(modes, active, known, installed));
    add(diagnostics::tr("LLMs"), diagnostics::languageModels(modes, active, known));
    return list;
}

QString Diagnostics::shortVersion()
{
    return Bundle::main().appVersion();
}

QString Diagnostics::buildNumber()
{
    return Bundle::main().appBuildNumber();
}

// The shareable flag is not passed to QML, so copying has to go through copy(), which works from
// the full entries.
QVariantList Diagnostics::makeEntries()
{
    QVariantList out;
    for (const diagnostics::Entry &entry : entries()) {
        out.append(QVariantMap{{QStringLiteral("label"), entry.label},
                               {QStringLiteral("value"), entry.value},
                               {QStringLiteral("highlighted"), entry.highlighted}});
    }
    return out;
}

QString Diagnostics::copy()
{
    const QString text = diagnostics::copyText(entries());
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    return text;
}

} // namespace sonavra
