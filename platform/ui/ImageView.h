#pragma once

#include <vector>

#include "platform/ui/View.h"

namespace ui {

// Shows an image by its content mode. A named image without a file shows as a neutral box
// filling the view.
class ImageView : public View {
 public:
  explicit ImageView(const Rect& frame = {});
  explicit ImageView(const Image& image);

  const Image& image() const { return image_; }
  void setImage(const Image& i) { image_ = i; }
  // Frame images shown in turn while animating (the first is drawn here).
  std::vector<Image> animationImages;
  double animationDuration = 0;
  void startAnimating() { animating_ = true; }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size s) const override;
  void drawRect(Canvas& canvas, const Rect& rect) override;
  std::string kindName() const override { return "ImageView"; }

 private:
  Image image_;
  bool animating_ = false;
};

}  // namespace ui
