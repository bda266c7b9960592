/*
 * Both queues are stateless fronts: tasks from either go to the main run loop, looked up at each
 * call.
 */
#include "platform/base/DispatchQueue.h"

#include "platform/base/RunLoop.h"

namespace base {

DispatchQueue& DispatchQueue::main() {
  static DispatchQueue q;
  return q;
}

DispatchQueue& DispatchQueue::global() {
  static DispatchQueue q;
  return q;
}

// Equivalent to after() with a zero delay.
void DispatchQueue::async(Task task) { RunLoop::main().schedule(Duration::zero(), std::move(task)); }

void DispatchQueue::after(Duration delay, Task task) {
  RunLoop::main().schedule(delay, std::move(task));
}

}  // namespace base
