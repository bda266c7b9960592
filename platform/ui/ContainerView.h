#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace ui {

// A plain view that lets its owner lay out its children (container screens use it).
class ContainerView : public View {
 public:
  using View::View;
  std::function<void()> onLayout;
  void layoutSubviews() override {
    if (onLayout) onLayout();
  }
};

}  // namespace ui
