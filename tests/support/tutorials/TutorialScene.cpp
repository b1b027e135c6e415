/*
 * Hosts one tutorial snippet in a test window whose time moves only when the test says so. The
 * scene lends its own clock to the step player, turns default animation off and sets the theme,
 * then loads the snippet. Each advance is followed by a settling pass, so lookups and pictures see
 * finished bindings and layouts.
 */
#include "support/tutorials/TutorialScene.h"

#include "ui/components/Theme.h"
#include "ui/tutorials/Motion.h"
#include "ui/tutorials/StepPlayer.h"

#include <QCoreApplication>
#include <QImage>
#include <QtQml/QQmlExtensionPlugin>

// Links in the statically built QML module, which the import added in the constructor relies on.
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)

namespace sonavra::test {

namespace {

// "loop-touch" -> "loopTouch": the gallery splits file names at their dashes.
QString camel(const QString &words)
{
    QString out;
    bool upper = false;
    for (QChar c : words) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

} // namespace

TutorialScene::TutorialScene(const QByteArray &qml, QSize size, bool dark) : m_dark(dark)
{
    // Clock and motion default are set before the load, so the snippet's items start out under
    // them.
    StepPlayer::setClock(&clock);
    Motion::setAnimatedByDefault(false);
    m_rig = std::make_unique<ScreenRig>(size);
    m_rig->addImport(QStringLiteral("Sonavra.Tutorials"));
    // The scheme is set before anything is built, so nothing needs to settle twice.
    Theme::instance()->setDark(dark);
    m_rig->window().setColor(Theme::instance()->surfaceBase());
    m_root = m_rig->load(qml);
    // A root with a size of its own is stretched to the scene's size, so it fills the picture.
    if (m_root && m_root->size() != QSizeF(size))
        m_root->setSize(size);
    settle();
}

TutorialScene::~TutorialScene()
{
    // The items go first, while the clock they may use is still set. The step player must then
    // drop its pointer, as the clock dies with this scene.
    m_rig.reset();
    StepPlayer::setClock(nullptr);
}

QQuickItem *TutorialScene::find(const char *objectName) const
{
    return m_rig->find(QString::fromLatin1(objectName));
}

QList<QQuickItem *> TutorialScene::findAll(const char *objectName) const
{
    return m_rig->findAll(QString::fromLatin1(objectName));
}

QObject *TutorialScene::findObject(const char *objectName) const
{
    // Searches the QObject tree, so it also finds objects that aren't visual items. Null when the
    // snippet didn't load.
    return m_root ? m_root->findChild<QObject *>(QString::fromLatin1(objectName)) : nullptr;
}

void TutorialScene::advance(int ms)
{
    clock.advance(std::chrono::milliseconds(ms));
    settle();
}

// Bindings and layouts only: the clock is the only time that moves here.
void TutorialScene::settle()
{
    // The first pass delivers what is already queued; polish() only schedules layout work, which
    // the second pass gives a chance to run.
    QCoreApplication::processEvents();
    m_rig->window().contentItem()->polish();
    QCoreApplication::processEvents();
}

QImage TutorialScene::save(const QString &name, const QString &state)
{
    const QString file = m_rig->save(QStringLiteral("tutorials"), camel(name), camel(state));
    // Read back from disk, so the image is null when no readable file was written.
    return QImage(file);
}

} // namespace sonavra::test
