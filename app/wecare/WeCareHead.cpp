/*
 * Lays out the head of a WeCare screen with fixed vertical positions: the title band covers y 64
 * to 114 and the tabs 114 to 164. Both functions add their views straight to the parent, and
 * putTabs also returns the control so that the caller can reach it later.
 */
#include "app/wecare/WeCareHead.h"

#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

void WeCareHead::putTitleBand(ui::View& parent) {
  auto band = std::make_shared<ui::View>(ui::Rect{0, 64, ui::Screen::width(), 50});
  band->setBackgroundColor(ui::Color::rgb(233, 233, 234));
  // Uses the band's own coordinates, so the label starts at 0 inside the band and not at y 64.
  auto title = std::make_shared<ui::Label>(band->bounds());
  title->setText(text::localized("set_top_care"));
  title->setTextColor(ui::Color::gray());
  title->setFont(ui::Font::system(20));
  title->setTextAlignment(ui::TextAlign::Center);
  band->addSubview(title);
  parent.addSubview(band);
}

std::shared_ptr<ui::SegmentedControl> WeCareHead::putTabs(ui::View& parent,
                                                          std::function<void(int)> changed) {
  const double w = ui::Screen::width();
  auto tabs = std::make_shared<ui::SegmentedControl>(
      std::vector<std::string>{text::localized("weCare_following"),
                               text::localized("weCare_follower")},
      ui::Rect{-10, 114, w + 20, 50});
  tabs->setBackgroundColor(ui::Color::gray());
  tabs->titleColor = ui::Color::white();
  tabs->selectedTitleColor = ui::Color::white();
  // Selected before the target is added, so this initial choice is not reported to `changed`.
  tabs->setSelectedSegmentIndex(0);
  tabs->addTarget(
      [changed = std::move(changed)](ui::Control& c) {
        if (changed) changed(static_cast<ui::SegmentedControl&>(c).selectedSegmentIndex());
      },
      ui::ValueChanged);
  parent.addSubview(tabs);
  // Added after the tabs so that the lines lie over them; the second, at 163, covers their last
  // point.
  for (double y : {114.0, 163.0}) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, w, 1});
    line->setBackgroundColor(ui::Color::lightGray());
    parent.addSubview(line);
  }
  return tabs;
}
