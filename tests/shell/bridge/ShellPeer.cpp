// A second process for the bridge tests: observes or posts notifications, hammers the shared
// state file, writes the level frame.
//
//   shell_peer observe <container> <runtime> <host> <kind>...   prints "ready", then one kind a line
//   shell_peer post <container> <runtime> <host> <kind> [count]
//   shell_peer spoof <channel folder> <uid> <name>              sends as another user (needs root)
//   shell_peer level <file> <level> <timestamp>                 writes one frame, prints "written"
//   shell_peer rmw <state file> <count>                         count increments of activeModeKey
#include "shell/bridge/AudioLevel.h"
#include "shell/bridge/DarwinNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ShellPeerRmw.h"

using namespace sonavra;

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Ends the event loop when the test closes our stdin.
void quitOnStdinClose(QCoreApplication &app)
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            notifier->setEnabled(false);
            app.quit();
        }
    });
}

int observe(QCoreApplication &app, const QStringList &args)
{
    QSet<DarwinNotification> kinds;
    for (const QString &raw : args.mid(3))
        if (auto kind = darwinNotificationFromRawValue(raw))
            kinds.insert(*kind);
    DarwinNotifier notifier(kinds, args[2], args[0], args[1]);
    QObject::connect(&notifier, &DarwinNotifier::received, &app, [&notifier](DarwinNotification kind) {
        say(rawValue(kind).toUtf8());
        if (kind == DarwinNotification::ping)
            notifier.post(DarwinNotification::pong);
    });
    quitOnStdinClose(app);
    say(notifier.isObserving() ? "ready" : "failed");
    return app.exec();
}

int post(const QStringList &args)
{
    const auto kind = darwinNotificationFromRawValue(args[3]);
    if (!kind)
        return 2;
    DarwinNotifier notifier({}, args[2], args[0], args[1]);
    const int count = args.size() > 4 ? args[4].toInt() : 1;
    for (int i = 0; i < count; ++i)
        notifier.post(*kind);
    return 0;
}

int spoof(const QStringList &args)
{
    // Connect while still allowed to enter the private folder, then become someone else: the
    // kernel stamps each message with the credentials of the moment it is sent.
    QList<int> sockets;
    const QDir folder(args[0]);
    for (const QString &entry : folder.entryList({"*.sock"}, QDir::System)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder.filePath(entry));
        std::memcpy(address.sun_path, path.constData(), path.size());
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            sockets.append(fd);
    }
    if (sockets.isEmpty() || ::setuid(args[1].toUInt()) != 0)
        return 2;
    const QByteArray name = args[2].toUtf8();
    for (int fd : sockets)
        if (::send(fd, name.constData(), name.size(), 0) != name.size())
            return 3;
    return 0;
}

int level(const QStringList &args)
{
    const double timestamp = args[2].toDouble();
    AudioLevel frame(args[0], [timestamp] { return timestamp; });
    if (!frame.frame())
        return 2;
    const float value = args[1].toFloat();
    frame.write(std::span<const float>(&value, 1));
    say("written");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const QString command = args.takeFirst();
    if (command == "observe" && args.size() >= 4)
        return observe(app, args);
    if (command == "post" && (args.size() == 4 || args.size() == 5))
        return post(args);
    if (command == "spoof" && args.size() == 3)
        return spoof(args);
    if (command == "level" && args.size() == 3)
        return level(args);
    if (command == "rmw" && args.size() == 2)
        return rmw(args);
    return 2;
}
