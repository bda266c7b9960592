// View factories of the utility class: labels, pictures, buttons, text fields and the battery
// bar view, built the way the screens build them.
#include "app/core/QDBaseView.h"

#include <algorithm>

namespace {

// Does nothing when either side is null, so a factory called with a null parent still styles the
// view it was given and only skips attaching it.
void add(const std::shared_ptr<ui::View>& parent, const std::shared_ptr<ui::View>& v) {
  if (parent && v) parent->addSubview(v);
}

// Every label factory that takes a plain text goes through here, so a label created inside a
// factory and one passed in by a caller end up with the same look. Each property is overwritten,
// which lets a label be styled again for reuse.
void styleLabel(ui::Label& l, const ui::Rect& rect, const ui::Color& textColor, const ui::Color& bg,
                const ui::Font& font, ui::TextAlign align, const std::string& text) {
  l.setFrame(rect);
  l.setTextColor(textColor);
  l.setBackgroundColor(bg);
  l.setFont(font);
  l.setTextAlignment(align);
  l.setText(text);
}

// Must run after styleLabel: the fit depends on the text, font and frame set there. Zero lines
// means no limit on the number of lines, so long text wraps at words instead of being cut off.
void fitLines(ui::Label& l) {
  l.setNumberOfLines(0);
  l.setLineBreakMode(ui::LineBreak::WordWrap);
  l.sizeToFit();
}

// Frame and background are set on every call, but an empty title or picture name skips its setter.
// A button that is styled again therefore keeps its earlier title or picture; passing an empty
// string does not clear it.
void styleButton(ui::Button& b, const ui::Rect& rect, const ui::Color& bg, const std::string& image,
                 const std::string& blackImage, const std::string& title) {
  b.setFrame(rect);
  b.setBackgroundColor(bg);
  if (!title.empty()) b.setTitle(title);
  if (!image.empty()) b.setImage(ui::imageNamed(image));
  if (!blackImage.empty()) b.setBackgroundImage(ui::imageNamed(blackImage));
}

}  // namespace

// A second name for shareInstance; both give the same object.
std::shared_ptr<QDBaseView> QDBaseView::sharedInstance() {
  return shareInstance();
}

// The label is created here and handed only to the parent. The caller gets no handle to it, so use
// createLabel when the text has to change later.
void QDBaseView::createLabelRect(const ui::Rect& rect, const ui::Color& textColor,
                                 const ui::Color& bg, const ui::Font& font, ui::TextAlign align,
                                 const std::string& text,
                                 const std::shared_ptr<ui::View>& addview) {
  auto l = std::make_shared<ui::Label>();
  styleLabel(*l, rect, textColor, bg, font, align, text);
  add(addview, l);
}

// Styles a label the caller owns and can keep for later updates. A null label returns early,
// before styleLabel would dereference it.
void QDBaseView::createLabel(const std::shared_ptr<ui::Label>& label, const ui::Rect& rect,
                             const ui::Color& textColor, const ui::Color& bg, const ui::Font& font,
                             ui::TextAlign align, const std::string& text,
                             const std::shared_ptr<ui::View>& addview) {
  if (!label) return;
  styleLabel(*label, rect, textColor, bg, font, align, text);
  add(addview, label);
}

void QDBaseView::createNumberOfLineLabelRect(const ui::Rect& rect, const ui::Color& textColor,
                                             const ui::Color& bg, const ui::Font& font,
                                             ui::TextAlign align, const std::string& text,
                                             const std::shared_ptr<ui::View>& addview) {
  auto l = std::make_shared<ui::Label>();
  styleLabel(*l, rect, textColor, bg, font, align, text);
  // The fit comes after styling and before attaching, so the parent receives the label at its
  // final size. The height in rect is only a starting value; the label may end up taller or
  // shorter.
  fitLines(*l);
  add(addview, l);
}

// Same steps as createNumberOfLineLabelRect, but on the caller's own label. Calling it again with
// a new text measures the label afresh, because styleLabel first puts the frame back to rect.
void QDBaseView::createNumberOfLineLabel(const std::shared_ptr<ui::Label>& label,
                                         const ui::Rect& rect, const ui::Color& textColor,
                                         const ui::Color& bg, const ui::Font& font,
                                         ui::TextAlign align, const std::string& text,
                                         const std::shared_ptr<ui::View>& addview) {
  if (!label) return;
  styleLabel(*label, rect, textColor, bg, font, align, text);
  fitLines(*label);
  add(addview, label);
}

namespace {
// Builds the full text from the same titles that mark the styled spans, so the offsets counted in
// MutableAttributedString line up with it. For "72" and " bpm" the text is "72 bpm": the first
// color and font cover bytes 0 to 1, the second 2 to 5.
ui::AttributedString joined(const std::vector<ui::Color>& colors,
                            const std::vector<std::string>& titles,
                            const std::vector<ui::Font>& fonts) {
  std::string text;
  for (auto& t : titles) text += t;
  return QDBaseView::MutableAttributedString(text, titles, colors, fonts);
}
}  // namespace

// The three vectors are matched by index: entry i of the colors and fonts styles entry i of the
// titles. Shorter color or font vectors are allowed and leave the remaining titles without that
// attribute.
void QDBaseView::createMutableLabel(const std::shared_ptr<ui::Label>& label, const ui::Rect& frame,
                                    const std::vector<ui::Color>& colorArray,
                                    const std::vector<std::string>& titleArray,
                                    const std::vector<ui::Font>& fontArray, ui::TextAlign align,
                                    const ui::Color& bg, const std::shared_ptr<ui::View>& addview) {
  if (!label) return;
  label->setFrame(frame);
  label->setAttributedText(joined(colorArray, titleArray, fontArray));
  label->setBackgroundColor(bg);
  label->setTextAlignment(align);
  add(addview, label);
}

// Restyles a label without touching its frame or its parent, which suits a label that is already
// on screen and only needs new content.
void QDBaseView::createMutableLabel(const std::shared_ptr<ui::Label>& label,
                                    const std::vector<ui::Color>& colorArray,
                                    const std::vector<std::string>& titleArray,
                                    const std::vector<ui::Font>& fontArray, ui::TextAlign align,
                                    const ui::Color& bg) {
  if (!label) return;
  label->setAttributedText(joined(colorArray, titleArray, fontArray));
  label->setBackgroundColor(bg);
  label->setTextAlignment(align);
}

void QDBaseView::createMutableLabel(const ui::Rect& frame, const std::vector<ui::Color>& colorArray,
                                    const std::vector<std::string>& titleArray,
                                    const std::vector<ui::Font>& fontArray, ui::TextAlign align,
                                    const ui::Color& bg, const std::shared_ptr<ui::View>& addview) {
  // The label passed on is freshly made, so the null check in the other overload cannot stop it.
  // After the call the parent holds it and the caller has no handle.
  createMutableLabel(std::make_shared<ui::Label>(), frame, colorArray, titleArray, fontArray, align,
                     bg, addview);
}

// A line is just a filled view: the shorter side of rect is its thickness, and there is no
// separate stroke width.
void QDBaseView::createLineView(const ui::Rect& rect, const ui::Color& color,
                                const std::shared_ptr<ui::View>& addview) {
  auto v = std::make_shared<ui::View>(rect);
  v->setBackgroundColor(color);
  add(addview, v);
}

void QDBaseView::createImageViewRect(const ui::Rect& rect, const ui::Color& bg,
                                     const std::string& image, ui::ContentMode mode,
                                     const std::shared_ptr<ui::View>& addview) {
  // Forwards to createImageView so that both variants set the same properties. Changes to how
  // pictures are set up belong there.
  createImageView(std::make_shared<ui::ImageView>(), rect, bg, image, mode, addview);
}

void QDBaseView::createImageView(const std::shared_ptr<ui::ImageView>& imageView,
                                 const ui::Rect& rect, const ui::Color& bg,
                                 const std::string& image, ui::ContentMode mode,
                                 const std::shared_ptr<ui::View>& addview) {
  if (!imageView) return;
  imageView->setFrame(rect);
  imageView->setBackgroundColor(bg);
  // The name is looked up even when it is empty, unlike in styleButton. Setting up an image view
  // again therefore always replaces its picture with the result of the lookup.
  imageView->setImage(ui::imageNamed(image));
  imageView->setContentMode(mode);
  add(addview, imageView);
}

void QDBaseView::createButtonRect(const ui::Rect& rect, const ui::Color& bg,
                                  const std::string& image, const std::string& blackImage,
                                  const std::string& title,
                                  const std::shared_ptr<ui::View>& addview) {
  // Forwards to the overload without an action, and the caller gets no handle, so use one of the
  // createButton overloads for a button that has to react or change.
  createButton(std::make_shared<ui::Button>(), rect, bg, image, blackImage, title, addview);
}

// Styles and attaches the caller's button without registering an action. The caller can add one
// through its own pointer, or use the overload below.
void QDBaseView::createButton(const std::shared_ptr<ui::Button>& button, const ui::Rect& rect,
                              const ui::Color& bg, const std::string& image,
                              const std::string& blackImage, const std::string& title,
                              const std::shared_ptr<ui::View>& addview) {
  if (!button) return;
  styleButton(*button, rect, bg, image, blackImage, title);
  add(addview, button);
}

void QDBaseView::createButton(const std::shared_ptr<ui::Button>& button, const ui::Rect& rect,
                              const ui::Color& bg, const std::string& image,
                              const std::string& blackImage, const std::string& title,
                              const std::shared_ptr<ui::View>& addview, ui::Control::Action action,
                              unsigned events) {
  if (!button) return;
  styleButton(*button, rect, bg, image, blackImage, title);
  // The action arrives by value and is moved on, so it must not be used after this line. It is
  // registered before the button joins the parent, so the button is complete once attached.
  button->addTarget(std::move(action), events);
  add(addview, button);
}

// Builds a button with a square picture slot at the left and the title to the right of it. Both
// positions follow from the frame, so a frame wider than its height plus 10 is expected; otherwise
// the picture's last inset turns negative.
void QDBaseView::createBottonFrame(const ui::Rect& frame, const std::string& imageInLeft,
                                   const std::string& titleInRight, const std::string& blackImage,
                                   const std::shared_ptr<ui::View>& addview,
                                   ui::Control::Action action, unsigned events) {
  auto b = std::make_shared<ui::Button>();
  b->setFrame(frame);
  if (!titleInRight.empty()) b->setTitle(titleInRight);
  if (!imageInLeft.empty()) b->setImage(ui::imageNamed(imageInLeft));
  if (!blackImage.empty()) b->setBackgroundImage(ui::imageNamed(blackImage));
  // For a frame 200 wide and 40 high the last inset is 200 - 10 - 40 = 150. That leaves 200 - 10 -
  // 150 = 40 for the picture, as wide as the button is high, starting 10 from the left edge.
  b->imageEdgeInsets = {0, 10, 0, frame.width - 10 - frame.height};
  // With the same 40 high button the title is inset by 40 + 10 = 50, exactly where the picture
  // slot ends. Change both insets together, or picture and title will overlap or drift apart.
  b->titleEdgeInsets = {0, frame.height + 10, 0, 0};
  b->addTarget(std::move(action), events);
  add(addview, b);
}

// Unlike createBottonFrame this sets no insets: picture and title are laid out from the left edge
// by the alignment. As in styleButton, empty strings leave the button's current title and pictures
// alone, while title color, font and alignment are set each time.
void QDBaseView::createBotton(const std::shared_ptr<ui::Button>& button, const ui::Rect& frame,
                              const std::string& imageInLeft, const std::string& titleInRight,
                              const ui::Color& titleColor, const std::string& blackImage,
                              const std::shared_ptr<ui::View>& addview, ui::Control::Action action,
                              unsigned events) {
  if (!button) return;
  button->setFrame(frame);
  if (!titleInRight.empty()) button->setTitle(titleInRight);
  if (!imageInLeft.empty()) button->setImage(ui::imageNamed(imageInLeft));
  if (!blackImage.empty()) button->setBackgroundImage(ui::imageNamed(blackImage));
  button->setTitleColor(titleColor);
  // Aspect fit keeps the picture's proportions when its size differs from the space the button
  // gives it.
  button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
  button->contentHorizontalAlignment = ui::HorizontalAlignment::Left;
  button->titleLabel()->setFont(ui::Font::system(13));
  button->addTarget(std::move(action), events);
  add(addview, button);
}

// Works for a view of a derived type too, since it only sets the frame and background that every
// view has.
void QDBaseView::createView(const std::shared_ptr<ui::View>& view, const ui::Rect& rect,
                            const ui::Color& bg, const std::shared_ptr<ui::View>& addview) {
  if (!view) return;
  view->setFrame(rect);
  view->setBackgroundColor(bg);
  add(addview, view);
}

// Sets up the caller's field with rounded corners and a left margin. When text is empty or "101"
// the field's text is not touched, so a reused field keeps what it already holds.
void QDBaseView::createTextField(const std::shared_ptr<ui::TextField>& field, const ui::Rect& frame,
                                 const std::string& placeholder, const std::string& text,
                                 const ui::Color& bg, const ui::Color& textColor,
                                 const std::shared_ptr<ui::View>& addView) {
  if (!field) return;
  field->setFrame(frame);
  field->setBackgroundColor(bg);
  field->setPlaceholder(placeholder);
  // "101" stands for "no value yet": the placeholder shows.
  if (!text.empty() && text != "101") field->setText(text);
  field->layer.cornerRadius = 5;
  field->textColor = textColor;
  // An empty view 10 wide acts as the left margin, so the text does not start right at the rounded
  // edge. It is as high as the field, and the mode Always keeps it in place during editing as
  // well.
  field->leftView = std::make_shared<ui::View>(ui::Rect(0, 0, 10, frame.height));
  field->leftViewMode = ui::ViewMode::Always;
  field->setNeedsLayout();
  add(addView, field);
}

void QDBaseView::createTextFieldFrame(const ui::Rect& frame, const std::string& placeholder,
                                      const std::string& text, const ui::Color& bg,
                                      const ui::Color& textColor,
                                      const std::shared_ptr<ui::View>& addView) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setBackgroundColor(bg);
  field->setPlaceholder(placeholder);
  // Only "101" is filtered here. An empty text is passed on, which does no harm because the field
  // is new and has no earlier content to lose.
  if (text != "101") field->setText(text);
  field->textColor = textColor;
  add(addView, field);
}

// Outlines the field and places the caller's view, such as a button, at its right end. Text, text
// color and background are left as they are, so the caller sets them separately.
void QDBaseView::CreateCustomRightButtonTextField(const std::shared_ptr<ui::TextField>& field,
                                                  const ui::Rect& frame,
                                                  const std::string& placeholder,
                                                  const ui::Color& borderColor,
                                                  const std::shared_ptr<ui::View>& rightView,
                                                  const std::shared_ptr<ui::View>& superview) {
  if (!field) return;
  field->setFrame(frame);
  field->setPlaceholder(placeholder);
  field->layer.borderWidth = 1;
  field->layer.cornerRadius = 5;
  field->layer.borderColor = borderColor;
  field->rightView = rightView;
  // Always shows the right view whether or not the field is being edited, so a control placed
  // there stays reachable.
  field->rightViewMode = ui::ViewMode::Always;
  field->setNeedsLayout();
  add(superview, field);
}

// Draws the charge level as a plain view over the battery picture. The image view must already
// have its final frame, because the fill is computed once from it and does not follow later
// resizing. Each call adds a further fill, so it expects a battery view that has none yet.
void QDBaseView::batteryFill(ui::ImageView& battery, const std::string& levelText) {
  // The level is the leading whole number of the text ("80%"); none reads as empty.
  int level = 0;
  // Reading stops at the first character that is not a digit, so "80%" gives 80 and "%80" gives 0.
  // Capping inside the loop also keeps long digit runs from overflowing: "250" goes 2, 25, 100,
  // and further digits stay at 100.
  for (char ch : levelText) {
    if (ch < '0' || ch > '9') break;
    level = std::min(100, level * 10 + (ch - '0'));
  }
  // The picture is 30 x 14 with its body's inside from (2.6, 2.6) to (24.4, 11.4), drawn
  // aspect-fit and centred in the image view.
  const ui::Rect f = battery.frame();
  // The smaller ratio wins, as in an aspect fit. A 60 x 42 frame gives min(2, 3) = 2, so the
  // picture is drawn 60 x 28 with x0 = 0 and y0 = (42 - 28) / 2 = 7.
  const double scale = std::min(f.width / 30, f.height / 14);
  const double x0 = (f.width - 30 * scale) / 2, y0 = (f.height - 14 * scale) / 2;
  // 21.8 and 8.8 are the inside's width and height (24.4 - 2.6 and 11.4 - 2.6). In the 60 x 42
  // frame a level of 80 gives a fill at (5.2, 12.2), 21.8 * 2 * 0.8 = 34.88 wide and 17.6 high;
  // only the width depends on the level.
  auto fill = std::make_shared<ui::View>(
      ui::Rect(x0 + 2.6 * scale, y0 + 2.6 * scale, 21.8 * scale * level / 100, 8.8 * scale));
  fill->setBackgroundColor(ui::Color::rgb(123, 124, 127));
  battery.addSubview(fill);
}

// Puts the second picture in the right part of the container and, when there is a level to show,
// the battery above its text in the left part. Subviews are added and existing ones are not
// removed, so the container should come in empty.
void QDBaseView::createBarView(const std::shared_ptr<ui::View>& container, const ui::Rect& rect,
                               const std::string& firstImage, const std::string& secondImage,
                               bool connect, const std::string& labelTitle) {
  if (!container) return;
  container->setFrame(rect);
  container->setBackgroundColor(ui::Color::clear());
  double w = rect.width, h = rect.height;
  auto icon = std::make_shared<ui::ImageView>(ui::Rect(w / 2 + 10, 0, w / 2 - 10, h - 10));
  icon->setImage(ui::imageNamed(secondImage));
  icon->setContentMode(ui::ContentMode::ScaleAspectFit);
  container->addSubview(icon);
  // Without a connection or a level text only the icon is shown; no empty battery is drawn that
  // could be mistaken for a flat one.
  if (connect && !labelTitle.empty()) {
    auto battery = std::make_shared<ui::ImageView>(ui::Rect(20, 5, w / 2 - 5, h / 2 - 5));
    battery->setImage(ui::imageNamed(firstImage));
    battery->setContentMode(ui::ContentMode::ScaleAspectFit);
    container->addSubview(battery);
    // Reads the frame given to the battery's constructor above, so it must follow any change to
    // that frame.
    batteryFill(*battery, labelTitle);
    // Uses the battery's left edge and width, so the centered text sits under the battery. For a
    // height of 40 the battery covers y 5 to 20 and the label 20 to 35.
    auto label = std::make_shared<ui::Label>(ui::Rect(20, h / 2, w / 2 - 5, h / 2 - 5));
    label->setText(labelTitle);
    label->setTextAlignment(ui::TextAlign::Center);
    label->setFont(ui::Font::system(10));
    // Lets a longer level text shrink to the label's width instead of being cut off.
    label->setAdjustsFontSizeToFitWidth(true);
    container->addSubview(label);
  }
}
