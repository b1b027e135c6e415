// The share program: takes audio files from the command line (a file manager's "Open with"),
// copies each into the app's container and hands it to the app to transcribe.
#include "foundation/Disk.h"
#include "shell/bridge/AppInstance.h"
#include "sonavra_share/HandOver.h"
#include "sonavra_share/ShareCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

const char *const kUsage = "usage: sonavra-share FILE...\n"
                           "Copies each audio file into the app's container and has the app transcribe it;\n"
                           "the app's answer (the text) is printed. Exits non-zero when a file is refused.\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList files = QCoreApplication::arguments().mid(1);
    if (files == QStringList{QStringLiteral("--help")} || files == QStringList{QStringLiteral("-h")}) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    if (!files.isEmpty() && files.first() == QStringLiteral("--"))
        files.removeFirst();
    if (files.isEmpty()) {
        QTextStream(stderr) << kUsage;
        return 2;
    }
    const std::optional<QString> container = sonavra::Disk::container();
    if (!container) {
        QTextStream(stderr) << "The app-group container cannot be created.\n";
        return 1;
    }
    const QString app = sonavra::share::findApp();
    if (app.isEmpty()) {
        QTextStream(stderr) << "The app (" << sonavra::AppInstance::kProgram
                            << ") is neither beside this program nor on PATH: install both "
                               "(cmake --install build) or add the app's folder to PATH.\n";
        return 127;
    }
    int result = 0;
    for (const QString &file : files) {
        QString copy;
        try {
            copy = sonavra::share::copyIntoContainer(file, *container);
        } catch (const sonavra::share::ShareError &error) {
            QTextStream(stderr) << error.message() << '\n';
            result = 1;
            continue;
        }
        const int code = sonavra::share::handOver(app, copy);
        if (code == 127) // never reached the app: the copy is nobody's
            QFile::remove(copy);
        if (code != 0)
            result = code;
    }
    return result;
}
