// The shared transcription test fakes (ManualTiming, LogCapture), built into this program too.
#include "../Fakes.cpp"
