// The share program: takes audio files from the command line (a file manager's "Open with"),
// copies each into the app's container and hands it to the app to transcribe.
#include "foundation/Bundle.h"
#include "foundation/Disk.h"
#include "shell/bridge/AppInstance.h"
#include "sonavra_share/HandOver.h"
#include "sonavra_share/ShareCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Asked-for help goes to stdout with exit 0. The same text goes to stderr with exit 2 when an
// option is unknown or no file is given, so a caller reading stdout gets only recordings' text.
const char *const kUsage = "usage: sonavra-share FILE...\n"
                           "       sonavra-share --help | --version\n"
                           "Copies each audio file into the app's container and has the app transcribe it into\n"
                           "its history, starting the app when it is not running. Prints each recording's text;\n"
                           "a reason on stderr and a non-zero exit for a file that is not taken. A file stored\n"
                           "whose rewrite by the mode's language model failed still prints its text (exit 0),\n"
                           "with the failure on stderr.\n";

// An empty name means a message about the run or a recording's own text, written without a prefix.
void say(FILE *stream, const QByteArray &name, const QString &message)
{
    if (!name.isEmpty()) {
        // The name goes out as its original bytes. Decoding it to a QString and back would change
        // a name that is not UTF-8.
        std::fwrite(name.constData(), 1, size_t(name.size()), stream);
        std::fputs(": ", stream);
    }
    std::fputs(message.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // File names are the file system's bytes: a name that is not UTF-8 is still the user's file.
    std::vector<QByteArray> files;
    // Once "--" is seen, each later argument is a file, so "-- --help" takes a file called
    // "--help".
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!optionsEnded && argument == "--version") {
            QCoreApplication application(argc, argv);
            std::printf("sonavra-share %s\n", sonavra::Bundle::main().appVersion().toUtf8().constData());
            // A lone "-" fails the length test and is taken as a file name, not as standard input.
            return 0;
        } else if (!optionsEnded && argument.startsWith('-') && argument.size() > 1) {
            std::fprintf(stderr, "Unknown option: %s (a file whose name begins with \"-\" goes after \"--\")\n%s",
                         argv[i], kUsage);
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The arguments are read before this because Qt may remove those it recognises from argc and
    // argv.
    QCoreApplication application(argc, argv);
    const std::optional<QString> container = sonavra::Disk::container();
    if (!container) {
        say(stderr, {}, QString::fromLatin1(sonavra::share::ShareMessage::appGroupNotFound));
        return 1;
    }
    const QString app = sonavra::share::findApp();
    if (app.isEmpty()) {
        say(stderr, {},
            QStringLiteral("The app (%1) is neither beside this program nor on PATH: install both "
                           "(cmake --install build) or add the app's folder to PATH.")
                .arg(QLatin1String(sonavra::AppInstance::kProgram)));
        return 127;
    }
    const QString socket = sonavra::AppInstance::socketPath(*container);
    // The app is brought up at most once, and only when a file has passed its check: a run with
    // nothing but unusable files never starts it. If that call throws, the flag stays false and
    // the next file tries again.
    bool appAnswers = false;
    int result = 0;
    for (const QByteArray &file : files) {
        QString copy;
        try {
            sonavra::share::checkSharedFile(file);
            if (!appAnswers) {
                sonavra::share::ensureAppAnswers(app, socket);
                appAnswers = true;
            }
            copy = sonavra::share::copyIntoContainer(file, *container);
        } catch (const sonavra::share::ShareError &error) {
            say(stderr, file, error.message());
            result = 1;
            continue;
        }
        // No answer at all and an answer that refuses are kept apart: the first leaves a stored
        // copy for later, the second carries the app's own reason.
        const std::optional<QJsonObject> answer = sonavra::share::handOver(socket, copy);
        if (!answer) {
            say(stderr, file,
                QStringLiteral("The app did not answer; its next start transcribes the copy it was handed"));
            result = 1;
            continue;
        }
        // A missing or non-boolean "ok" reads as false, so a malformed answer counts as a refusal.
        if (!answer->value(QStringLiteral("ok")).toBool()) {
            say(stderr, file, answer->value(QStringLiteral("error")).toString());
            result = 1;
            continue;
        }
        say(stdout, {}, answer->value(QStringLiteral("text")).toString());
        // Piped output is block-buffered, so without this flush a reader would wait for later
        // files before seeing this text.
        std::fflush(stdout);
        if (answer->contains(QStringLiteral("warning")))
            say(stderr, file, answer->value(QStringLiteral("warning")).toString());
    }
    // One failed file makes the exit code 1, yet the files after it are still taken.
    return result;
}
