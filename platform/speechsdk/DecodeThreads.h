#pragma once

#include <string>

namespace sonavra::speechsdk {

// The processor time a decode costs, without what the rest of the process uses meanwhile (the
// screens, the audio). ggml's worker threads are started by the thread that calls into the
// engine and inherit its name, so a thread that names itself before its first decode marks its
// whole team of workers.
namespace decodeThreads {

// Names the calling thread (at most 15 characters are kept).
void nameCallingThread(const std::string &name);
// Processor seconds used so far by the calling thread and every thread that shares its name.
double processorSeconds();

} // namespace decodeThreads

} // namespace sonavra::speechsdk
