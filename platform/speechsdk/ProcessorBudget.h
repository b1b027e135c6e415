#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sonavra::speechsdk {

// How many threads a decode should take right now. ggml's workers meet at a barrier after every
// step of the graph, so a worker that another task has pushed off its processor stalls all the
// others: on a busy machine a fixed count runs many times slower than one that fits the free
// processors. The count is the processors this process may run on (its affinity mask) less the
// tasks of other processes that are ready to run, within 1 … ceiling.
class ProcessorBudget
{
public:
    static constexpr int kCeiling = 8;
    static constexpr int kSamples = 5;                         // looks at the run queue per estimate
    static constexpr std::chrono::microseconds kSpacing{1000}; // between two looks

    // procRoot: where the kernel's process files are (tests point it at a folder of their own).
    explicit ProcessorBudget(std::string procRoot = "/proc");

    // The processors in this process's affinity mask (at least 1).
    static int usableProcessors();
    // Tasks ready to run that are not threads of this process: the median of several looks at
    // the run queue a moment apart, so one short spike does not decide. -1 when unreadable.
    int otherRunnableTasks() const;
    // usableProcessors() less otherRunnableTasks(), within 1 … ceiling; all of them, up to the
    // ceiling, when the run queue cannot be read.
    int threads(int ceiling = kCeiling) const;

    static int choose(int usable, int otherRunnable, int ceiling);
    // The running count of a loadavg line ("0.52 0.61 0.70 3/412 9876" gives 3); -1 when malformed.
    static int runningFromLoadavg(std::string_view line);
    // Whether a task's stat line ("42 (name) R 1 …") says it is running or ready to run.
    static bool taskIsRunnable(std::string_view statLine);

private:
    int lookOnce() const;

    std::string m_procRoot;
};

} // namespace sonavra::speechsdk
