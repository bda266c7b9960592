#pragma once

// The guardian chooser: a popup that lists the user's accepted followers with a check box
// each, starting from the server's guardian flags, and hands the resulting choices to its
// delegate on OK. It stores and sends nothing itself.

#include <memory>
#include <string>
#include <vector>

#include "app/sos/FollowingTableViewCell.h"
#include "app/sos/followingInfoModel.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class GuandianAlermView;

class GuandianAlermViewDelegate {
 public:
  virtual ~GuandianAlermViewDelegate() = default;
  // The selection: one choice {"friendId", "isGuardian"} per listed follower.
  virtual void GuandianAlermViewDidDissMiss(GuandianAlermView& view, const base::Value& array) = 0;
};

class GuandianAlermView : public ui::View,
                          public FollowingTableViewCellDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kFollowerPath = "/friends/findfollowerbycondition.action";

  static std::shared_ptr<GuandianAlermView> initWithFrame(const ui::Rect& frame);
  explicit GuandianAlermView(const ui::Rect& frame);

  void setCurrentArray(const base::Value& choices);
  void showAlermView();
  void NETWORKFOLLOWER();
  void OKButtonMethod();
  void hideGuandian();
  void FollowingTableViewCell(const base::Value& choice) override;
  const base::Value& selection() const { return select_array_; }

  int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& ip) override;

  std::weak_ptr<GuandianAlermViewDelegate> delegate;
  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::View> VIEW;
  std::shared_ptr<ui::Button> okButton;
  // Over the empty list: why there is nothing to choose (nobody follows the user, or the list
  // could not be loaded); hidden while followers are listed.
  std::shared_ptr<ui::Label> noticeLabel;
  std::vector<std::shared_ptr<followingInfoModel>> m_array;
  base::Value currentArray = base::Value::array();

 private:
  void build();
  void listArrived(const base::Value& reply);
  void endLoading();
  void showNotice(const char* key);
  base::Value select_array_ = base::Value::array();
};
