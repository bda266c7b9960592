#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The popups of the account screens: a view added to the key window above a dim backdrop
// (white 0.2 at alpha 0.5), popping in with a 0.3-second scale animation.
class AccountPopup : public ui::View {
 public:
  using ui::View::View;

  // The frame the screens give their popups: (10, H/4, W - 20, H/2), corner radius 10,
  // clipped to its bounds.
  static ui::Rect standardFrame();
  void applyStandardShape();

  // Shows the popup with its backdrop over `dimFrame` of the key window.
  void showOver(const ui::Rect& dimFrame);
  void hide();
  bool isShown() const { return dim_ != nullptr; }
  std::shared_ptr<ui::View> backdrop() const { return dim_; }

 protected:
  // A label of the popup's content.
  static std::shared_ptr<ui::Label> line(const ui::Rect& frame, const std::string& text,
                                         const ui::Font& font,
                                         ui::Color color = ui::Color::black());

 private:
  std::shared_ptr<ui::View> dim_;
};
