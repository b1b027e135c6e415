#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace sonavra::platform {

enum class NotifyErrorCode {
    runtimeFolderUnsafe, // the folder exists but is not ours or is open to others
    socketPathTooLong,   // sun_path holds 107 bytes plus the terminator
    socketFailed,        // socket(), bind() or the wake-up pipe failed
};

class NotifyError : public std::runtime_error
{
public:
    NotifyError(NotifyErrorCode code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code)
    {}
    NotifyErrorCode code() const { return m_code; }

private:
    NotifyErrorCode m_code;
};

// Name-only notifications between the processes that share one container, without a daemon.
//
// Every observing process binds one Unix-domain datagram socket in the channel folder
//   <runtime folder>/sonavra-<16 hex digits of SHA-256 of the container's path>/
// (the folder 0700; the runtime folder is $XDG_RUNTIME_DIR, else <temp>/sonavra-<uid>; both are
// checked to be ours and closed to others). Posting sends the name to every socket in the folder, so it reaches
// every observing process; a socket whose process is gone is removed by the first post that
// finds it refused. Receivers ask the kernel for the sender's credentials (SO_PASSCRED) and drop
// every message that does not come from their own user.
class NotifyCenter
{
public:
    using Callback = std::function<void(const QByteArray &name)>;

    // runtimeFolder empty: defaultRuntimeFolder().
    explicit NotifyCenter(const QString &containerPath, const QString &runtimeFolder = {});
    ~NotifyCenter();
    NotifyCenter(const NotifyCenter &) = delete;
    NotifyCenter &operator=(const NotifyCenter &) = delete;

    // Binds this process's socket and starts the receiving thread. `callback` runs on that
    // thread for each accepted message whose name is in `names`. Throws NotifyError.
    // May be called once per instance.
    void observe(const QSet<QByteArray> &names, Callback callback);
    bool isObserving() const { return m_socket >= 0; }

    // Sends the name to every observing process of the container, this one included.
    // Waits at most `sendTimeout` per observer whose queue is full. Throws NotifyError only when
    // the channel folder is unsafe or cannot be made; undeliverable observers are skipped.
    void post(const QByteArray &name);

    QString channelFolder() const { return m_folder; }
    QString socketPath() const { return m_socketPath; }
    // Messages refused because they came from another user (or without credentials).
    quint64 rejectedCount() const { return m_rejected.load(); }

    static QString defaultRuntimeFolder();
    static QString channelFolderFor(const QString &containerPath, const QString &runtimeFolder);
    static constexpr int maxNameLength = 255; // bytes
    static constexpr int sendTimeout = 200;   // ms

private:
    void ensureFolder();
    void receiveLoop();

    QString m_folder;
    QString m_runtimeFolder;
    QString m_socketPath;
    QSet<QByteArray> m_names;
    Callback m_callback;
    int m_socket = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<quint64> m_rejected{0};
    std::thread m_thread;
};

} // namespace sonavra::platform
