/*
 * Draws one image in the view's rectangle, placed by the content mode. drawRect first settles
 * which image to show, then turns its size into a destination rectangle, then draws inside a saved
 * canvas state. Both constructors switch user interaction off, so a caller that wants touches must
 * turn it back on.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image& image) : View(Rect({0, 0}, image.size())), image_(image) {
  setUserInteractionEnabled(false);
}

Size ImageView::sizeThatFits(Size) const {
  return image_.hasPixels() ? image_.size() : size();
}

void ImageView::drawRect(Canvas& c, const Rect& rect) {
  const Image& img =
      image_.isNull() && animating_ && !animationImages.empty() ? animationImages.front() : image_;
  if (img.isNull()) return;
  if (!img.hasPixels()) {
    c.drawImage(img, rect);
    return;
  }
  Size s = img.size();
  Rect r = rect;
  // The 0.001 floor keeps an image of zero width or height from dividing by zero.
  double sx = rect.width / std::max(0.001, s.width), sy = rect.height / std::max(0.001, s.height);
  switch (contentMode()) {
    case ContentMode::ScaleToFill:
      break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // A 100x50 image in a 200x200 view has sx 2 and sy 4: fit takes 2 and gives 200x100, fill
      // takes 4 and gives 400x200.
      double k = contentMode() == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      r = {rect.midX() - s.width * k / 2, rect.midY() - s.height * k / 2, s.width * k,
           s.height * k};
      break;
    }
    case ContentMode::Center:
      r = {rect.midX() - s.width / 2, rect.midY() - s.height / 2, s.width, s.height};
      break;
    case ContentMode::Top:
      r = {rect.midX() - s.width / 2, rect.y, s.width, s.height};
      break;
    case ContentMode::Bottom:
      r = {rect.midX() - s.width / 2, rect.maxY() - s.height, s.width, s.height};
      break;
    case ContentMode::Left:
      r = {rect.x, rect.midY() - s.height / 2, s.width, s.height};
      break;
    case ContentMode::Right:
      r = {rect.maxX() - s.width, rect.midY() - s.height / 2, s.width, s.height};
      break;
  }
  c.save();
  // Fill overflows on one side by design, so it is clipped whatever clipsToBounds says.
  if (contentMode() == ContentMode::ScaleAspectFill || clipsToBounds()) c.clipToRect(rect);
  c.drawImage(img, r);
  c.restore();
}

}  // namespace ui
