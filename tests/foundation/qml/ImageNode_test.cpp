// The node shared by the items that paint their picture on the CPU: drawn once, laid out every
// frame, drawn again only when its inputs changed or its node was dropped.
#include "foundation/qml/ImageNode.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace sonavra;

namespace {

// A swatch of one colour at `rect`, counting how often its picture is drawn.
class Swatch : public QQuickItem
{
public:
    Swatch() { setFlag(ItemHasContents); }

    void place(const QRectF &at)
    {
        m_rect = at;
        update();
    }
    void paint(const QColor &color)
    {
        m_color = color;
        m_stale = true;
        update();
    }
    int draws() const { return m_draws.load(); }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        return updateImageNode(*this, old, m_rect, QSGTexture::Nearest, m_stale, [this] {
            ++m_draws;
            QImage image(m_rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(m_color);
            return image;
        });
    }

private:
    QRectF m_rect{20, 30, 40, 20};
    QColor m_color = Qt::red;
    bool m_stale = false; // a new node is drawn without being asked
    std::atomic<int> m_draws{0};
};

struct Scene
{
    QQuickWindow window;
    Swatch *swatch = new Swatch;

    Scene()
    {
        window.resize(100, 100);
        window.setColor(Qt::white);
        swatch->setParentItem(window.contentItem());
        swatch->setSize(QSizeF(100, 100));
        window.show();
    }
    ~Scene() { delete swatch; }

    // The colour at (x, y) of a frame drawn now.
    QColor at(int x, int y)
    {
        const QImage frame = window.grabWindow();
        const qreal scale = frame.width() / 100.0;
        return frame.pixelColor(int(x * scale), int(y * scale));
    }
};

} // namespace

TEST(ImageNode, IsDrawnOnceAndLaidOutAgainEveryFrame)
{
    Scene scene;
    EXPECT_EQ(scene.at(40, 40), QColor(Qt::red));
    EXPECT_EQ(scene.at(10, 40), QColor(Qt::white));
    EXPECT_EQ(scene.swatch->draws(), 1);

    // Moved with its inputs unchanged: the same picture in its new place.
    scene.swatch->place(QRectF(0, 0, 40, 20));
    EXPECT_EQ(scene.at(10, 10), QColor(Qt::red));
    EXPECT_EQ(scene.at(40, 40), QColor(Qt::white));
    EXPECT_EQ(scene.swatch->draws(), 1);

    scene.swatch->paint(Qt::blue);
    EXPECT_EQ(scene.at(10, 10), QColor(Qt::blue));
    EXPECT_EQ(scene.swatch->draws(), 2);
}

TEST(ImageNode, AnEmptyRectShowsNothingAndTheNextNodeIsDrawnAfresh)
{
    Scene scene;
    EXPECT_EQ(scene.at(40, 40), QColor(Qt::red));

    for (const QRectF &empty : {QRectF(20, 30, 0, 20), QRectF(20, 30, 40, 0), QRectF(20, 30, -5, 20)}) {
        scene.swatch->place(empty);
        EXPECT_EQ(scene.at(40, 40), QColor(Qt::white)) << "a " << empty.width() << "x" << empty.height() << " rect";
        EXPECT_EQ(scene.swatch->draws(), 1);
    }

    // The dropped node took its picture with it: the new one is drawn although nothing changed.
    scene.swatch->place(QRectF(20, 30, 40, 20));
    EXPECT_EQ(scene.at(40, 40), QColor(Qt::red));
    EXPECT_EQ(scene.swatch->draws(), 2);
}
