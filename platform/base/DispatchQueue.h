#pragma once

#include <functional>

#include "platform/base/Clock.h"

namespace base {

// The app's queues. Both run on the main run loop: work that would go to a background queue
// elsewhere keeps its order and timing here and stays exact under a virtual clock.
class DispatchQueue {
 public:
  using Task = std::function<void()>;

  static DispatchQueue& main();
  static DispatchQueue& global();

  void async(Task task);
  void after(Duration delay, Task task);

 private:
  DispatchQueue() = default;
};

}  // namespace base
