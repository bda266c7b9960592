/*
 * Declares a control whose look is held in maps from state bits to values, with one label and one
 * image view that show the entry for the present state. Those two views live as long as the button
 * holds them, even while layout has taken them out of the view tree because they have nothing to
 * show.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

// A button with a title, an image and a background image per state. Custom buttons have white
// titles by default, system buttons the tint blue.
class Button : public Control {
 public:
  explicit Button(const Rect& frame = {}, ButtonType type = ButtonType::Custom);

  void setTitle(const std::string& title, unsigned state = Normal);
  std::string titleForState(unsigned state) const;
  std::string currentTitle() const { return titleForState(this->state()); }
  void setTitleColor(const Color& c, unsigned state = Normal);
  Color titleColorForState(unsigned state) const;
  void setImage(const Image& image, unsigned state = Normal);
  Image imageForState(unsigned state) const;
  Image currentImage() const { return imageForState(this->state()); }
  void setBackgroundImage(const Image& image, unsigned state = Normal);
  Image backgroundImageForState(unsigned state) const;

  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ImageView> imageView() const { return imageView_; }
  // Plain fields with no setter: changing one does not ask for layout, so call setNeedsLayout()
  // afterwards.
  EdgeInsets contentEdgeInsets;
  EdgeInsets titleEdgeInsets;
  EdgeInsets imageEdgeInsets;

  void setEnabled(bool e) override;
  void setSelected(bool s) override;
  void setFrame(const Rect& f) override;

  void layoutSubviews() override;
  Size sizeThatFits(Size s) const override;
  void drawRect(Canvas& canvas, const Rect& rect) override;

  std::string dumpText() const override;
  // Driver lists the button as one item and does not walk into its label and image view.
  bool dumpsSubviews() const override { return false; }
  std::vector<std::string> matchTexts() const override;
  std::string kindName() const override { return "Button"; }

 private:
  template <class T>
  static T pick(const std::map<unsigned, T>& m, unsigned state, T fallback);
  void refresh();

  ButtonType type_;
  // Keys are ControlState bits joined together, so selected and disabled is 6, an entry apart from
  // 4 and 2.
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, Color> titleColors_;
  std::map<unsigned, Image> images_;
  std::map<unsigned, Image> backgrounds_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
};

}  // namespace ui
