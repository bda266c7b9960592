#pragma once

// One follower row of the guardian chooser: a check box and the follower's name. The box
// shows the follower's current guardian choice; a tap flips it and hands the new choice to the
// delegate. A follower without a user id is shown with its box off and disabled: no choice can
// name them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sos/followingInfoModel.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class FollowingTableViewCell;

class FollowingTableViewCellDelegate {
 public:
  virtual ~FollowingTableViewCellDelegate() = default;
  // One guardian choice {"friendId", "isGuardian"}.
  virtual void FollowingTableViewCell(const base::Value& choice) = 0;
};

class FollowingTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kCellId = "status";
  static constexpr const char* kOnImage = "xuanze_gouxuan.png";
  static constexpr const char* kOffImage = "xuanze_weigouxuan.png";

  // A reused cell of the table, or a new one.
  static std::shared_ptr<FollowingTableViewCell> cellWithTableView(ui::TableView& table);
  FollowingTableViewCell();

  // Shows the model's name and its follower's current choice.
  void cellForModel(const followingInfoModel& model);
  void buttonMethod();
  void setBoxOn(bool on);

  // Whether two "friendId" values (texts or numbers) name the same follower. A value without
  // an id (empty, null, no digits) names nobody, not even another such value.
  static bool sameFollower(const base::Value& a, const base::Value& b);
  // The follower id a "friendId" or "userId" value holds: a whole number, or a text that
  // starts with one (after blanks); nothing otherwise.
  static std::optional<int64_t> followerId(const base::Value& v);

  std::shared_ptr<ui::Button> button;
  std::shared_ptr<ui::Label> label;
  std::vector<std::shared_ptr<followingInfoModel>> array;
  base::Value currentarray = base::Value::array();
  std::weak_ptr<FollowingTableViewCellDelegate> delegate;

 private:
  void build();
};
