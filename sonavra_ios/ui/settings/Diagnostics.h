#pragma once

#include "foundation/records/Mode.h"
#include "models/Model.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace sonavra {

// The facts the diagnostics sheet lists about this installation.
namespace diagnostics {

struct Entry
{
    QString label;
    QString value;
    QString highlighted;   // the name set in bold within a list value; empty for none
    bool shareable = true; // false: shown, never copied (the device identifier)
    bool operator==(const Entry &) const = default;
};

// A set of names sorted and joined with ", ", or "None"; `highlighted` is the active one.
struct NameList
{
    QString text;
    QString highlighted;
    bool operator==(const NameList &) const = default;
};

NameList modeLanguages(const QList<Mode> &modes, const Mode &active);
NameList voiceModels(const QList<Mode> &modes, const Mode &active, const QList<Model> &known,
                     const QSet<QString> &installed);
NameList languageModels(const QList<Mode> &modes, const Mode &active, const QList<Model> &known);

// "1.4 (120)", "1.4" without a build number, "Unknown" without a version.
QString versionText(const std::optional<QString> &shortVersion, const std::optional<QString> &buildNumber);

// What the copy puts on the clipboard: "label: value" lines for the shareable entries, with
// anything shaped like a key or a token replaced.
QString copyText(const QList<Entry> &entries);

} // namespace diagnostics

// The sheet's entries, read from the state objects and the system when asked.
class Diagnostics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Diagnostics(QObject *parent = nullptr);
    ~Diagnostics() override;

    // The device identifier is shown once known: it lives in the keyring, which is read on a
    // worker (entriesChanged then tells the sheets to make their entries again).
    static QList<diagnostics::Entry> entries();
    // Lists of { label, value, highlighted }.
    Q_INVOKABLE static QVariantList makeEntries();
    // Makes the entries again and puts their text on the clipboard; returns the text.
    Q_INVOKABLE static QString copy();
    // The program's version and build number: the information file's when it has them, else
    // the ones this build was made with.
    Q_INVOKABLE static QString shortVersion();
    Q_INVOKABLE static QString buildNumber();

signals:
    void entriesChanged();
};

} // namespace sonavra
