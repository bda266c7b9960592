#pragma once

// The one-to-five-star rating popup shown when Done is pressed on a finished measurement.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class StartsViewDelegate {
 public:
  virtual ~StartsViewDelegate() = default;
  // index: 0 rate now, 1 not now; starts: the stars chosen (0 to 5).
  virtual void StartsViewDidSelectedButtonAtIndex(int64_t index, int64_t starts) = 0;
};

class StartsView : public ui::View {
 public:
  // Built, not shown. A frame at most 300 points high becomes 300 high, centred vertically
  // on the screen.
  static std::shared_ptr<StartsView> initWithStartsFrame(const ui::Rect& frame);
  explicit StartsView(const ui::Rect& frame);

  void setDelegate(std::weak_ptr<StartsViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Dims the key window and puts the dialog on top with a short pop animation.
  void showStartsView();
  void hideStartsView();

  void StartsButtonMethod(ui::Control& sender);
  void ButtonMethod(ui::Control& sender);

  int64_t count = 0;
  std::shared_ptr<ui::Button> button_1, button_2, button_3, button_4, button_5;
  std::vector<std::shared_ptr<ui::Button>> buttonArray;
  std::shared_ptr<ui::Label> startsCountLabel;
  std::shared_ptr<ui::View> backView;

  std::string kindName() const override { return "StartsView"; }

 private:
  void build();
  void selectButton(ui::Button& button, bool selected);
  std::weak_ptr<StartsViewDelegate> delegate_;
};
