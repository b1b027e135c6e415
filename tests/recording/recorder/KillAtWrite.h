#pragma once

namespace sonavra::test {
// From now on, die by SIGKILL just before the k-th write (k <= 0: only count).
void armKillAtWrite(int k);
int writesSinceArmed();
} // namespace sonavra::test
