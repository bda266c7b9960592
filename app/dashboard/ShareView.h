#pragma once

#include <array>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

// Told which share target was chosen (its code, 666 to 675).
class ShareViewDelegate {
 public:
  virtual ~ShareViewDelegate() = default;
  virtual void ShareViewSheet(long code) = 0;
};

// The share panel: ten targets in rows of four, each an icon, a title and a transparent
// button over the cell whose tag is the target's code.
class ShareView : public ui::View {
 public:
  static constexpr int kFirstCode = 666;
  static constexpr double kRowHeight = 85;
  static constexpr double kHeight = 255;
  struct Target {
    const char* title;  // localisation key
    const char* icon;
  };
  static const std::array<Target, 10>& targets();
  // The picture of target i, the same on every share panel.
  static ui::Image targetPicture(size_t i);

  static std::shared_ptr<ShareView> initWithFrame(const ui::Rect& frame);
  explicit ShareView(const ui::Rect& frame) : ui::View(frame) {}

  std::weak_ptr<ShareViewDelegate> delegate;

  void initSubView();
  void shareBtnClickedd(ui::Control& sender);
  std::string kindName() const override { return "ShareView"; }
};
