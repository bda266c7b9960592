/*
 * Shows one follower with a check box and turns a tap on the box into a guardian choice. Whoever
 * fills a cell sets its tag, array, currentarray and delegate first and then calls cellForModel,
 * which finds the follower's choice by id. A tap runs buttonMethod, which finds the follower
 * through the tag, flips the box and passes the new choice on. The cell leaves currentarray as it
 * is, so the delegate must keep the choice and supply it when the row is filled again.
 */
#include "app/sos/FollowingTableViewCell.h"

#include <cctype>

#include "app/core/QDBaseView.h"
#include "app/sos/GuardianSettings.h"
#include "platform/text/Localization.h"

namespace {}  // namespace

std::optional<int64_t> FollowingTableViewCell::followerId(const base::Value& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned()) return static_cast<int64_t>(v.get<uint64_t>());
  if (!v.is_string()) return std::nullopt;
  const std::string text = v.get<std::string>();
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // A digit is required before the parse, so "abc", "-5" and a blank text give no id, while " 42"
  // goes on to be parsed.
  if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  return GuardianSettings::integerValue(text);
}

bool FollowingTableViewCell::sameFollower(const base::Value& a, const base::Value& b) {
  // Ids are compared as numbers, so 7 and "7" are the same follower.
  auto x = followerId(a), y = followerId(b);
  return x && y && *x == *y;
}

std::shared_ptr<FollowingTableViewCell> FollowingTableViewCell::cellWithTableView(
    ui::TableView& table) {
  auto cell = std::dynamic_pointer_cast<FollowingTableViewCell>(
      table.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) {
    cell = std::make_shared<FollowingTableViewCell>();
    // The frame comes before build, which computes its positions from it. The constructor cannot
    // call build, because shared_from_this needs a cell already owned by a shared_ptr.
    cell->setFrame({0, 0, table.width(), 44});
    cell->build();
  }
  return cell;
}

FollowingTableViewCell::FollowingTableViewCell()
    : ui::TableViewCell(ui::CellStyle::Default, kCellId) {}

void FollowingTableViewCell::build() {
  double w = width(), h = height();
  setBackgroundColor(ui::Color::clear());
  selectionStyle = ui::CellSelectionStyle::None;
  accessoryType = ui::CellAccessory::DisclosureIndicator;
  button = std::make_shared<ui::Button>(ui::Rect{w / 10, (h - 21) / 2, 21, 21});
  button->setImage(ui::imageNamed(kOffImage));
  // The cell owns the button, so a strong pointer in the handler would make a cycle and keep both
  // alive.
  std::weak_ptr<FollowingTableViewCell> weak =
      std::static_pointer_cast<FollowingTableViewCell>(shared_from_this());
  button->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->buttonMethod();
  });
  contentView()->addSubview(button);
  double x = button->right() + 30;
  label = std::make_shared<ui::Label>(ui::Rect{x, 0, w - x, h});
  contentView()->addSubview(label);
}

void FollowingTableViewCell::setBoxOn(bool on) {
  button->setSelected(on);
  button->setImage(ui::imageNamed(on ? kOnImage : kOffImage));
}

void FollowingTableViewCell::cellForModel(const followingInfoModel& model) {
  std::string name =
      followingInfoModel::hasValue(model.name) ? QDBaseView::replaceUnicode(model.name) : "";
  label->setText(name.empty() ? text::localized("user_no_name") : name);
  const bool choosable = followerId(base::Value(model.userId)).has_value();
  // Set both ways, since a reused cell still has the state of its previous follower.
  button->setEnabled(choosable);
  bool on = false;
  if (choosable && currentarray.is_array()) {
    for (const auto& choice : currentarray) {
      if (!choice.is_object() || !choice.contains("friendId")) continue;
      if (!sameFollower(choice["friendId"], base::Value(model.userId))) continue;
      auto flag = GuardianSettings::textOf(choice, "isGuardian");
      on = flag && GuardianSettings::integerValue(*flag) == 1;
      // The first choice with this id decides, even if its flag is off.
      break;
    }
  }
  setBoxOn(on);
}

void FollowingTableViewCell::buttonMethod() {
  int row = button->tag();
  if (row < 0 || static_cast<size_t>(row) >= array.size() || !array[row]) return;
  if (!followerId(base::Value(array[row]->userId))) return;
  setBoxOn(!button->isSelected());
  // Built after the flip, so tapping an empty box sends "1".
  base::Value choice = {{"friendId", array[row]->userId},
                        {"isGuardian", button->isSelected() ? "1" : "0"}};
  if (auto d = delegate.lock()) d->FollowingTableViewCell(choice);
}
