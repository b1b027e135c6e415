// Read before every C++ file of ours (sonavra_target_defaults): a task that is started and then
// neither awaited, kept nor handed to detach() is a compile error. Nobody would see its failure,
// and nobody could wait for it. A call that means to let a task run on says so with detach().
#pragma once

namespace QCoro {
template <typename T>
class [[nodiscard("await the task, keep it, or hand it to detach()")]] Task;
} // namespace QCoro
