#pragma once

#include <QObject>

struct pa_context;
struct pa_threaded_mainloop;

namespace sonavra {

// The sound server's inputs as the desktop has them, monitors of outputs included (the media
// layer lists only the other kind). Lists them on request and tells when one comes or goes, or
// the default input changes, through the server's own subscription.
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

    // Starts watching the server; without one it stays silent.
    explicit AudioSources(QObject *parent = nullptr);
    ~AudioSources() override;

    // Asks the server for its sources now, waiting at most `timeoutMs`.
    static Count list(int timeoutMs = 2000);

signals:
    // A source was added or removed, or the server's default input changed.
    void changed();

private:
    static void stateChanged(pa_context *context, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

} // namespace sonavra
