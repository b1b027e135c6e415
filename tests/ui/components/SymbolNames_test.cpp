// Every symbol name the screens write into their QML resolves to an icon of the installed theme:
// no screen can ship the fallback square. The names are read from the sources as written: the
// `name` of a SymbolIcon, SymbolGlyph or TintedSymbol, every `symbol`, `icon` and `iconName`, and
// the lists of symbols or icons (the icon picker's set), ternaries included. The keyboard's
// screens draw through the shared table alone, so their names, and every icon a stored mode can
// carry into the keyboard's mode pill, must resolve there.
#include "foundation/qml/SymbolIcons.h"
#include "foundation/records/Mode.h"
#include "ui/components/SymbolIcon.h"
#include "ui/tutorials/MockSymbols.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

struct Use
{
    QString file;
    int line = 0;
    QString name;
};

const QRegularExpression literal(QStringLiteral(R"(("[^"\\]*")|(===|!==|==|!=)\s*"[^"]*")"));
const QRegularExpression symbolName(QStringLiteral(R"(^[a-z0-9]+(\.[a-z0-9]+)*$)"));
const QRegularExpression anyProperty(QStringLiteral(R"((?:^|[\s{,])(symbol|icon|iconName)\s*:)"));
const QRegularExpression nameProperty(QStringLiteral(R"((?:^|[\s{;])name\s*:)"));
const QRegularExpression listProperty(QStringLiteral(R"(\b\w*(?:[sS]ymbols|[iI]cons)\s*:\s*\[)"));
const QRegularExpression opening(QStringLiteral(R"(\b([A-Z]\w*)\s*\{)"));

// The string literals of one property's value, leaving out those a comparison reads.
QStringList namesIn(const QString &text)
{
    QStringList out;
    auto it = literal.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            const QString value = m.captured(1).mid(1, m.captured(1).size() - 2);
            if (symbolName.match(value).hasMatch())
                out << value;
        }
    }
    return out;
}

// A property's value on its line: up to the first comma, brace or semicolon outside a string.
QString valueAt(const QString &line, qsizetype from)
{
    bool quoted = false;
    for (qsizetype c = from; c < line.size(); ++c) {
        if (line[c] == '"')
            quoted = !quoted;
        else if (!quoted && (line[c] == ',' || line[c] == '}' || line[c] == ';'))
            return line.mid(from, c - from);
    }
    return line.mid(from);
}

// The line without its trailing comment.
QString withoutComment(const QString &line)
{
    bool quoted = false;
    for (qsizetype c = 0; c + 1 < line.size(); ++c) {
        if (line[c] == '"')
            quoted = !quoted;
        else if (!quoted && line[c] == '/' && line[c + 1] == '/')
            return line.left(c);
    }
    return line;
}

// The symbol names of one QML file. A small reader of the file's lines: it follows the nesting
// of elements to know whose `name` a line sets.
QList<Use> usesIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QList<Use> uses;
    QStringList elements;
    bool inList = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = withoutComment(lines[i]);
        const auto add = [&](const QString &text) {
            for (const QString &name : namesIn(text))
                uses.append({path, i + 1, name});
        };
        if (inList) {
            add(line);
            inList = !line.contains(']');
        } else if (const QRegularExpressionMatch list = listProperty.match(line); list.hasMatch()) {
            add(line.mid(list.capturedEnd()));
            inList = !line.mid(list.capturedEnd()).contains(']');
        } else if (const QRegularExpressionMatch any = anyProperty.match(line); any.hasMatch()) {
            add(valueAt(line, any.capturedEnd()));
        } else if (const QRegularExpressionMatch named = nameProperty.match(line); named.hasMatch()) {
            // The element whose property it is: one opened earlier on the same line, else the
            // innermost open one.
            QString owner = elements.isEmpty() ? QString() : elements.last();
            auto before = opening.globalMatch(line.left(named.capturedStart() + 1));
            while (before.hasNext())
                owner = before.next().captured(1);
            if (owner == QLatin1String("SymbolIcon") || owner == QLatin1String("SymbolGlyph")
                || owner == QLatin1String("TintedSymbol"))
                add(valueAt(line, named.capturedEnd()));
        }
        // Follow the nesting: an element opens with "Type {", any other brace counts as anonymous.
        auto opens = opening.globalMatch(line);
        QList<qsizetype> named;
        while (opens.hasNext()) {
            const QRegularExpressionMatch m = opens.next();
            named.append(m.capturedEnd() - 1);
            elements.append(m.captured(1));
        }
        for (qsizetype c = 0; c < line.size(); ++c) {
            if (line[c] == '{' && !named.contains(c))
                elements.append(QString());
            else if (line[c] == '}' && !elements.isEmpty())
                elements.removeLast();
        }
    }
    return uses;
}

// The uses of every QML file below one folder of the sources.
QList<Use> allUses(const QString &folder = QStringLiteral("sonavra_ios"))
{
    QList<Use> uses;
    QDirIterator it(qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/" + folder, {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        uses << usesIn(it.next());
    return uses;
}

} // namespace

TEST(SymbolNames, TheReaderFindsTheNamesAsScreensWriteThem)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("symbol-names-%1.qml").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(Item {
    readonly property var symbols: [
        "star.fill", "bolt.fill"
    ]
    SymbolIcon { name: on ? "chevron.up" : "chevron.down" }
    SymbolIcon {
        name: kind === "delete" ? "trash" : "plus" // not "comment.name"
    }
    State { name: "shown" }
    SonaButton { symbol: "arrow.down" }
    Repeater { model: [{ icon: "mic", label: "Voice" }] }
    readonly property var icons: ["film", "translate"]
    TintedSymbol { name: "nosign" }
})");
    file.close();
    QStringList names;
    for (const Use &use : usesIn(path))
        names << use.name;
    QFile::remove(path);
    EXPECT_EQ(names, (QStringList{"star.fill", "bolt.fill", "chevron.up", "chevron.down", "trash", "plus", "arrow.down",
                                  "mic", "film", "translate", "nosign"}));
}

TEST(SymbolNames, EverySymbolNamedInTheScreensHasAnIcon)
{
    const QList<Use> uses = allUses();
    ASSERT_FALSE(uses.isEmpty()) << "the sources are read from SONAVRA_SOURCE_DIR";
    for (const Use &use : uses) {
        // The tutorials draw through their own table, which falls back on the app's.
        const bool tutorial = use.file.contains(QLatin1String("/ui/tutorials/"));
        const QUrl source = tutorial ? MockSymbols::source(use.name) : SymbolIcon::sourceFor(use.name);
        EXPECT_FALSE(source.isEmpty()) << use.file.toStdString() << ":" << use.line << " names \""
                                       << use.name.toStdString() << "\", which no symbol table resolves";
    }
}

TEST(SymbolNames, EverySymbolTheKeyboardCanShowIsInTheSharedTable)
{
    // The names the keyboard's own screens write (its symbols are bound to the toolbar's state
    // today, which the keyboard's tests cover), and the mode icons it shows: a new mode's default
    // and the icon picker's set, which is where every stored mode's icon comes from.
    QList<Use> uses = allUses(QStringLiteral("vadezav_evidiroz"));
    const QList<Use> picker = usesIn(qEnvironmentVariable("SONAVRA_SOURCE_DIR")
                                     + "/sonavra_ios/ui/components/IconPicker.qml");
    ASSERT_FALSE(picker.isEmpty()) << "the icon picker's set is not read from SONAVRA_SOURCE_DIR";
    uses << picker << Use{QStringLiteral("a new mode"), 0, Mode().iconName};
    const SymbolIcons shared;
    const bool themed = !SymbolIcons::themeRoots().isEmpty();
    for (const Use &use : uses) {
        const std::string where = use.file.toStdString() + ":" + std::to_string(use.line) + " names \""
                                  + use.name.toStdString() + "\"";
        EXPECT_FALSE(shared.themeIconName(use.name).isEmpty()) << where << ", which the shared table has no row for";
        if (themed) {
            EXPECT_FALSE(shared.source(use.name).isEmpty()) << where << ", whose icon the theme lacks";
        }
    }
}
