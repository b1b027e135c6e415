/*
 * Turns a QML snippet into a live item inside its own window, with time under the test's control.
 * The constructor installs the clock, creates the root, attaches it to the window and settles.
 * Tests then look items up, advance time and grab pictures. After a failed load there is no
 * window, so lookups come back empty and save returns a null image.
 */
#include "ui/tutorials/TutorialScene.h"

#include "ui/tutorials/Motion.h"
#include "ui/tutorials/StepPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// Pulls in the statically linked QML module so that the engine can resolve its import. It stands
// outside the namespaces because the macro declares a global symbol.
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)

namespace sonavra::test {

namespace {

// Walks the visual tree, parent before children, so items created by a Repeater are found too.
// Tests index into the resulting order.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

} // namespace

TutorialScene::TutorialScene(const QByteArray &qml, QSize size, bool dark)
    : m_dark(dark)
{
    // Must come before the snippet is created, since players take their clock when constructed.
    StepPlayer::setClock(&clock);
    Motion::setAnimatedByDefault(false);
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Sonavra.Tutorials\n" + qml, QUrl());
    // Creation is split in two so that dark is already set when the components complete.
    QObject *created = component.beginCreate(m_engine.rootContext());
    if (!created) {
        ADD_FAILURE() << component.errorString().toStdString();
        return;
    }
    if (created->property("dark").isValid())
        created->setProperty("dark", dark);
    component.completeCreate();
    m_root.reset(qobject_cast<QQuickItem *>(created));
    if (!m_root) {
        delete created;
        ADD_FAILURE() << "the snippet's root is not an item";
        return;
    }
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    m_window->setColor(dark ? QColor("#000000") : QColor("#F7F7F7"));
    // This sets the visual parent only; m_root still owns the item.
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(size);
    m_window->show();
    settle();
}

TutorialScene::~TutorialScene()
{
    // The root goes before the window that displays it, and the shared clock pointer is cleared
    // before the clock member ends.
    m_root.reset();
    m_window.reset();
    StepPlayer::setClock(nullptr);
}

QQuickItem *TutorialScene::find(const char *objectName) const
{
    const QList<QQuickItem *> all = findAll(objectName);
    return all.isEmpty() ? nullptr : all.first();
}

QObject *TutorialScene::findObject(const char *objectName) const
{
    return m_root ? m_root->findChild<QObject *>(QString::fromLatin1(objectName)) : nullptr;
}

QList<QQuickItem *> TutorialScene::findAll(const char *objectName) const
{
    QList<QQuickItem *> out;
    if (m_root)
        collect(m_root.get(), QString::fromLatin1(objectName), out);
    return out;
}

void TutorialScene::advance(int ms)
{
    clock.advance(std::chrono::milliseconds(ms));
    settle();
}

void TutorialScene::settle()
{
    QCoreApplication::processEvents();
    // polish() only schedules work, which is why events are processed a second time.
    if (m_window)
        m_window->contentItem()->polish();
    QCoreApplication::processEvents();
}

QImage TutorialScene::save(const QString &name, const QString &state)
{
    if (!m_window)
        return {};
    const QImage image = m_window->grabWindow();
    const QString dir = QString::fromLocal8Bit(qgetenv("SONAVRA_BINARY_DIR")) + "/screens/tutorials";
    QDir().mkpath(dir);
    image.save(dir + "/" + name + "-" + state + (m_dark ? "-dark" : "-light") + ".png");
    return image;
}

bool isShown(const QQuickItem *item)
{
    // Opacity of a parent applies to its children when painted, but opacity() reports the item's
    // own value, so the whole chain is checked.
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.0)
            return false;
    return item != nullptr;
}

} // namespace sonavra::test
