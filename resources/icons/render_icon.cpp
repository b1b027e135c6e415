// Renders the scalable app icon into the square PNG sizes desktops pick from:
//   render_icon ICON.svg OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/<SIZE>.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

// Sizes are handled in order, so a failure at a later one leaves the earlier files written. Exits
// with 2 for bad arguments and 1 for a file that cannot be read or written.
int main(int argc, char *argv[])
{
    // Must be set before the application object, which picks its platform on construction;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        QTextStream(stderr) << "usage: render_icon ICON.svg OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        QTextStream(stderr) << arguments.at(1) << ": not a readable SVG image\n";
        return 1;
    }
    for (const QString &size : arguments.mid(3)) {
        const int pixels = size.toInt();
        // toInt() gives 0 for text that is no number, so "abc", "0" and "-16" all stop here.
        if (pixels <= 0) {
            QTextStream(stderr) << "not a size: " << size << '\n';
            return 2;
        }
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialized pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString out = arguments.at(2) + QLatin1Char('/') + size + QStringLiteral(".png");
        if (!image.save(out, "PNG")) {
            QTextStream(stderr) << "could not write " << out << '\n';
            return 1;
        }
    }
    return 0;
}
