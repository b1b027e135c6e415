#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The icon drawn for each symbol name: an SVG of the installed Breeze icon theme, looked up
// at run time (the theme is a system package; nothing of it is copied into the app).
class SymbolIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SymbolIcons(QObject *parent = nullptr);

    // The icon file of a symbol name ("plus", "mic" ...); empty for an unknown name or when
    // the theme lacks the icon.
    Q_INVOKABLE QUrl source(const QString &symbolName) const;
    // The theme icon name a symbol name maps to; empty for an unknown name.
    Q_INVOKABLE QString themeIconName(const QString &symbolName) const;

    // Symbol names whose theme icon only approximates the symbol.
    static QStringList approximateSymbols();
    // The folders searched, in order: "icons/breeze" below each XDG data directory.
    static QStringList themeRoots();
    // Theme icon name -> its best file under themeRoots(), for the given names: the sizes
    // toolbar and list icons are drawn at first. A name the theme lacks is left out.
    static QHash<QString, QString> themeFiles(const QSet<QString> &iconNames);
};

// Finds a theme icon's file without walking the theme: the theme's context and size folders are
// listed once (a few dozen directories), then each name is looked for in them, best size first,
// the first time it is asked for, and remembered. Thread-safe.
class ThemeIconFiles
{
public:
    explicit ThemeIconFiles(QStringList roots);
    // The best file of the icon, or empty when the theme lacks it.
    QString file(const QString &iconName);

    // Smaller rank wins: the sizes toolbar and list icons are drawn at first, then the rest.
    static int sizeRank(const QString &sizeFolder);

private:
    void listFolders();

    QStringList m_roots;
    bool m_listed = false;
    QStringList m_folders; // every size folder of every root, best rank first, roots in order
    QHash<QString, QString> m_found;
    QMutex m_lock;
};

} // namespace sonavra
