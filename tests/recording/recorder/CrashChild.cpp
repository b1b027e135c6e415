// The second process of the crash test: stores one shared file as a recording, armed to die
// at the k-th write of the save. Prints the number of writes when it lives to the end.
#include "KillAtWrite.h"
#include "support/recorder/RecorderRig.h"

#include "support/Await.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString copy = QString::fromLocal8Bit(argv[2]);
    const int k = QString::fromLocal8Bit(argv[3]).toInt();
    sonavra::test::RecorderRig rig(root, false);
    // Armed once the voice step runs: what follows is the save of the finished recording.
    rig.batch->duringTranscription = [k] { sonavra::test::armKillAtWrite(k); };
    sonavra::test::await(rig.recorder->transcribeSharedFile(copy));
    const bool stored = rig.recorder->recordingState() == sonavra::RecordingState::complete;
    std::printf("%s %d\n", stored ? "stored" : "failed", sonavra::test::writesSinceArmed());
    std::fflush(stdout);
    return stored ? 0 : 1;
}
