/*
 * Chooses the title, colour, image and background for the button's present state and shows them.
 * The setters for these store an entry and call refresh(), which copies the present choice into
 * the label and image view and asks for layout; layoutSubviews() then sizes the two and adds or
 * removes them as children. The background is not a child: drawRect() paints it.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::system(type == ButtonType::System ? 15 : 18));
  titleLabel_->setTextAlignment(TextAlign::Center);
  titleLabel_->setLineBreakMode(LineBreak::TruncateMiddle);
  imageView_ = std::make_shared<ImageView>();
  imageView_->setContentMode(ContentMode::ScaleAspectFit);
}

// With Highlighted and Selected (1 + 4 = 5) the keys tried are 5, 4, 0; with Disabled and Selected
// (6) they are 6, 4, 2, 0, so a selected entry wins over a disabled one. The fallback counts only
// when none of the keys has an entry.
template <class T>
T Button::pick(const std::map<unsigned, T>& m, unsigned state, T fallback) {
  // The exact state, then selected or disabled alone, then normal.
  for (unsigned s : {state, state & Selected, state & Disabled, static_cast<unsigned>(Normal)}) {
    auto it = m.find(s);
    if (it != m.end()) return it->second;
  }
  return fallback;
}

void Button::setTitle(const std::string& title, unsigned state) {
  // Erasing lets pick() fall back to another state's title, so an empty title here means no title
  // of its own, not a blank one. For Normal the empty text is stored.
  if (title.empty() && state != Normal) {
    titles_.erase(state);
  } else {
    titles_[state] = title;
  }
  refresh();
}

std::string Button::titleForState(unsigned state) const {
  return pick(titles_, state, std::string());
}

void Button::setTitleColor(const Color& c, unsigned state) {
  titleColors_[state] = c;
  refresh();
}

Color Button::titleColorForState(unsigned state) const {
  Color fallback = type_ == ButtonType::System ? Color::rgb(0, 122, 255) : Color::white();
  // Grey shows only while pick() finds no entry: a colour set for Normal is used on a disabled
  // system button too.
  if ((state & Disabled) && type_ == ButtonType::System) fallback = Color::gray();
  return pick(titleColors_, state, fallback);
}

void Button::setImage(const Image& image, unsigned state) {
  // A null image is stored, not erased as an empty title is, so it hides the Normal image in that
  // state.
  images_[state] = image;
  refresh();
}

Image Button::imageForState(unsigned state) const {
  return pick(images_, state, Image());
}

void Button::setBackgroundImage(const Image& image, unsigned state) {
  backgrounds_[state] = image;
  refresh();
}

Image Button::backgroundImageForState(unsigned state) const {
  return pick(backgrounds_, state, Image());
}

void Button::setEnabled(bool e) {
  // The base class changes the flag first, since refresh() reads it through state().
  Control::setEnabled(e);
  refresh();
}

void Button::setSelected(bool s) {
  Control::setSelected(s);
  refresh();
}

void Button::setFrame(const Rect& f) {
  Control::setFrame(f);
  setNeedsLayout();
}

void Button::refresh() {
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(titleColorForState(state()));
  imageView_->setImage(currentImage());
  setNeedsLayout();
}

Size Button::sizeThatFits(Size) const {
  // A title of 60 x 18 beside an image of 20 x 20, without insets, gives 88 x 30: the widths plus
  // 8, and the least height of 30. The title and image insets are not counted, nor is a
  // placeholder image.
  Size t = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
  Image img = currentImage();
  Size i = img.hasPixels() ? img.size() : Size{};
  return {t.width + i.width + contentEdgeInsets.left + contentEdgeInsets.right + 8,
          std::max({t.height, i.height, 30.0}) + contentEdgeInsets.top + contentEdgeInsets.bottom};
}

void Button::layoutSubviews() {
  // Title and image are children while they have something to show.
  Rect content = bounds().inset(contentEdgeInsets);
  content.x -= boundsOrigin_.x;
  content.y -= boundsOrigin_.y;
  Image img = currentImage();
  std::string title = currentTitle();
  Rect imageArea = content.inset(imageEdgeInsets);
  Rect titleArea = content.inset(titleEdgeInsets);

  Size imgSize;
  if (img.hasPixels()) {
    imgSize = img.size();
    // Shrinks but never enlarges, keeping the proportions: 100 x 50 in an area of 50 x 40 gives
    // min(1, 0.5, 0.8) = 0.5, so 50 x 25. A side of the area that is zero or less sets no limit.
    double fit =
        std::min({1.0, imageArea.width > 0 ? imageArea.width / std::max(1.0, imgSize.width) : 1.0,
                  imageArea.height > 0 ? imageArea.height / std::max(1.0, imgSize.height) : 1.0});
    imgSize = {imgSize.width * fit, imgSize.height * fit};
  } else if (img.isPlaceholder()) {
    // A placeholder is given a square. Beside a title it takes at most a third of the width: in an
    // area of 60 x 30 the side is 20, without a title 30.
    double side = title.empty() ? std::min(imageArea.width, imageArea.height)
                                : std::min(imageArea.height, std::max(0.0, imageArea.width / 3));
    imgSize = {std::max(0.0, side), std::max(0.0, side)};
  }
  Size titleSize;
  if (!title.empty()) {
    titleSize = titleLabel_->sizeThatFits({});
    // The image has first claim on the width; the title gets what is left, down to zero.
    titleSize.width = std::min(titleSize.width, std::max(0.0, titleArea.width - imgSize.width));
    titleSize.height =
        std::min(std::max(titleSize.height, 0.0), std::max(titleArea.height, titleSize.height));
  }
  double total = imgSize.width + titleSize.width;
  double imgX = 0, titleX = 0;
  // The image stands left of the title in each case. Centred in areas 200 wide from x = 0, an
  // image of 20 and a title of 60 start at 60 and 80; aligned right, at 120 and 140. Fill is
  // treated as Center.
  switch (contentHorizontalAlignment) {
    case HorizontalAlignment::Left:
      imgX = imageArea.x;
      titleX = titleArea.x + imgSize.width;
      break;
    case HorizontalAlignment::Right:
      imgX = imageArea.maxX() - total;
      titleX = titleArea.maxX() - titleSize.width;
      break;
    default:
      imgX = imageArea.midX() - total / 2;
      titleX = titleArea.midX() - total / 2 + imgSize.width;
      break;
  }
  if (!img.isNull()) {
    imageView_->setFrame(
        {imgX, imageArea.midY() - imgSize.height / 2, imgSize.width, imgSize.height});
    // The parent check keeps repeated layouts from adding the same view again.
    if (imageView_->superview().get() != this) addSubview(imageView_);
  } else if (imageView_->superview()) {
    imageView_->removeFromSuperview();
  }
  if (!title.empty()) {
    titleLabel_->setFrame(
        {titleX, titleArea.midY() - titleSize.height / 2, titleSize.width, titleSize.height});
    if (titleLabel_->superview().get() != this) addSubview(titleLabel_);
  } else if (titleLabel_->superview()) {
    titleLabel_->removeFromSuperview();
  }
}

void Button::drawRect(Canvas& c, const Rect& rect) {
  Image bg = backgroundImageForState(state());
  if (!bg.isNull()) c.drawImage(bg, rect);
}

std::string Button::dumpText() const {
  std::string t = currentTitle();
  if (t.empty()) {
    // With no title, the image's name stands in, then the background's, as in "[@name]". With no
    // name either the text is "[]", which Driver::dump() leaves out.
    Image img = currentImage();
    if (img.isNull()) img = backgroundImageForState(state());
    t = img.name().empty() ? "" : "@" + img.name();
  }
  // Keeps the button on one line of the dump; matchTexts() returns the title with its line breaks.
  std::replace(t.begin(), t.end(), '\n', ' ');
  std::string out = "[" + t + "]";
  if (!isEnabled()) out += " (disabled)";
  if (isSelected()) out += " (selected)";
  return out;
}

std::vector<std::string> Button::matchTexts() const {
  std::vector<std::string> m;
  std::string t = currentTitle();
  if (!t.empty()) m.push_back(t);
  if (!currentImage().name().empty()) m.push_back("@" + currentImage().name());
  if (!backgroundImageForState(state()).name().empty())
    m.push_back("@" + backgroundImageForState(state()).name());
  return m;
}

}  // namespace ui
