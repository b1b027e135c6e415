#pragma once

#include <QObject>
#include <QTimer>

struct pa_context;
struct pa_threaded_mainloop;

namespace sonavra {

// The sound server's inputs as the desktop has them, monitors of outputs included (the media
// layer lists only the other kind). Lists them on request and tells when one comes or goes, or
// the default input changes, through the server's own subscription. A server that is not up
// yet, or goes away, is tried again every `retryMs`; it coming up or going away is a change too.
class AudioSources : public QObject
{
    Q_OBJECT

public:
    struct Count
    {
        bool known = false; // false when no sound server answered
        int inputs = 0;     // sources of their own (microphones, line-ins)
        int monitors = 0;   // monitors of outputs
        int total() const { return inputs + monitors; }
    };

    static constexpr int retryMs = 2000;

    // Starts watching the server.
    explicit AudioSources(QObject *parent = nullptr);
    ~AudioSources() override;

    // Asks the server for its sources now, waiting at most `timeoutMs`.
    static Count list(int timeoutMs = 2000);

signals:
    // A source was added or removed, or the server's default input changed.
    void changed();

private:
    static void stateChanged(pa_context *context, void *self);
    // On the main thread: a new context for the server, the last one dropped.
    void connectToServer();
    void lost();

    QTimer m_retry;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

} // namespace sonavra
