/*
 * Checks how many decode threads ProcessorBudget allows: it takes this process's own runnable
 * threads off the system's running count, as Linux's /proc gives them, and leaves decoding the
 * remaining processors, at least one and at most a ceiling. The parsing and the choice are tested
 * on tables of cases, without any files. The whole path then runs on a made-up proc folder, and
 * last on the machine itself under a narrowed affinity mask.
 */
#include "support/TempDir.h"

#include "platform/speechsdk/ProcessorBudget.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

namespace sonavra {
namespace {

using speechsdk::ProcessorBudget;

TEST(ProcessorBudget, ReadsTheRunningCountOfALoadavgLine)
{
    // The count is the number before the slash in the fourth field. A malformed line gives -1 and
    // not 0, which would pass for an idle machine.
    const struct
    {
        const char *line;
        int running;
    } cases[] = {
        {"0.52 0.61 0.70 3/412 9876\n", 3},
        {"12.00 9.10 7.00 17/1024 1", 17},
        {"0.00 0.00 0.00 1/80", 1},
        {"0.52 0.61 0.70 x/412 9876", -1},
        {"0.52 0.61 0.70 /412 9876", -1},
        {"0.52 0.61 3/412", -1},
        {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProcessorBudget::runningFromLoadavg(c.line), c.running) << c.line;
}

TEST(ProcessorBudget, ReadsATasksStateAfterItsName)
{
    // The name may itself hold brackets and spaces, so the state is the letter after the last
    // closing bracket. D, a wait for the disk, does not count as runnable.
    const struct
    {
        const char *line;
        bool runnable;
    } cases[] = {
        {"4242 (sonavra-ios) R 1 4242 4242 0 -1", true},
        {"4243 (QThread) S 1 4242", false},
        {"4244 (odd) R) name) S 1", false}, // the name holds ") R"
        {"4245 (a (b) c) R 1", true},
        {"4246 (disk) D 1", false},
        {"4247 (cut", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProcessorBudget::taskIsRunnable(c.line), c.runnable) << c.line;
}

TEST(ProcessorBudget, LeavesTheProcessorsOthersAreUsing)
{
    const struct
    {
        int usable, others, ceiling, threads;
    } cases[] = {
        {15, 0, 8, 8},                 // a quiet machine: as many as the ceiling allows
        {15, 12, 8, 3},                // twelve busy tasks: the three free processors
        {15, 40, 8, 1},                // overloaded: one thread, never none
        {4, 1, 8, 3},   {4, -1, 8, 4}, // the run queue could not be read: every usable processor
        {2, 0, 8, 2},                  // an affinity mask of two
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProcessorBudget::choose(c.usable, c.others, c.ceiling), c.threads)
            << c.usable << " usable, " << c.others << " others";
}

// ASSERT_TRUE returns from this function only, so it has to return void, and the calling test goes
// on after a failure.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ProcessorBudget, ThisProcesssOwnRunnableThreadsAreNotCompetition)
{
    test::IsolatedDirs dirs;
    const QString proc = dirs.path() + "/proc";
    writeFile(proc + "/loadavg", "3.10 2.00 1.50 9/700 31337\n");
    writeFile(proc + "/self/task/100/stat", "100 (sonavra-ios) R 1 100");
    writeFile(proc + "/self/task/101/stat", "101 (worker) R 1 100");
    writeFile(proc + "/self/task/102/stat", "102 (QDBusConnection) S 1 100");
    const ProcessorBudget budget(QFile::encodeName(proc).toStdString());
    // 9 running in loadavg less the two own threads in state R leaves 7; the sleeping thread 102
    // takes nothing off.
    EXPECT_EQ(budget.otherRunnableTasks(), 7);
    EXPECT_EQ(budget.threads(64), std::clamp(ProcessorBudget::usableProcessors() - 7, 1, 64));

    // The same budget object must notice that the file is gone, so the count cannot be kept from
    // the first reading.
    QFile::remove(proc + "/loadavg");
    EXPECT_EQ(budget.otherRunnableTasks(), -1);
    EXPECT_EQ(budget.threads(), std::min(ProcessorBudget::usableProcessors(), 8));
}

TEST(ProcessorBudget, CountsOnlyTheProcessorsOfTheAffinityMask)
{
    cpu_set_t before;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "needs two processors";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof two, &two), 0);
    const int usable = ProcessorBudget::usableProcessors();
    const int threads = ProcessorBudget().threads();
    // The mask goes back before the expectations, so tests that run later on this thread have all
    // their processors again.
    pthread_setaffinity_np(pthread_self(), sizeof before, &before);
    EXPECT_EQ(usable, 2);
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, 2);
}

} // namespace
} // namespace sonavra
