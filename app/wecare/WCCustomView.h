#pragma once

// The popup on which the user answers a follow request, or changes what they share with a
// follower: seven toggles for the eight sharing flags (mood and fatigue share one) and the
// buttons later, refuse and accept. Accept and refuse send the answer with the flags.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class WCCustomViewDelegate {
 public:
  virtual ~WCCustomViewDelegate() = default;
  // The server answered an accept or a refuse.
  virtual void WCCustomViewReloadData() {}
};

class WCCustomView : public ui::View {
 public:
  static constexpr const char* kWecareReloadData = "WecareReloadData";
  static constexpr const char* kAnswerPath = "/friends/updatefriendsrequestappstatus.action";
  static constexpr int kToggleTag = 666;  // + flag index; mood and fatigue share 672
  static constexpr int kMoodFatigueTag = 672;
  static constexpr int kLaterTag = 777;
  static constexpr int kRefuseTag = 778;
  static constexpr int kAcceptTag = 779;

  // ID: the relation id sent as "id"; name: the other person's name (escapes decoded for the
  // title); friendsId: the other person's id, naming the popup's pending-queue entry; dic: a
  // follower row whose care texts "1" preset the toggles (null: none).
  static std::shared_ptr<WCCustomView> initWithFrame(const ui::Rect& frame, const std::string& ID,
                                                     const base::Value& name,
                                                     const std::string& friendsId,
                                                     const base::Value& dic = nullptr);
  explicit WCCustomView(const ui::Rect& frame) : ui::View(frame) {}

  // Shows the popup in the key window (the popup with tag 0 over a new dim view).
  void showChooseView();
  void hide();
  void btnClicked(ui::Button& sender);
  void bottomBtnClicked(ui::Button& sender);
  void nerWorking();

  // The app delegate's side of a follow-request push: every popup of the window goes, and
  // one popup per pending request is shown, the oldest (tag 0) at the bottom.
  static void showPendingRequests();

  // The eight flags, "1" shared or "0" not, in the order of CareFlags::kAll.
  std::vector<std::string> upSever;
  std::string frStr;
  std::string friendsId;
  std::string frAppstatus = "0";
  std::string HnameStr;
  base::Value careAry;
  base::Value wcDic;
  int tagBottom = 0;
  std::weak_ptr<WCCustomViewDelegate> delegate;
  std::shared_ptr<ui::View> bgV;
  std::shared_ptr<ui::Button> HBottomBtn;  // accept
  std::shared_ptr<ui::Label> titleLabel;

  // The toggle of a flag index, and whether it is on.
  std::shared_ptr<ui::Button> toggle(int index) const;
  bool isOn(int index) const;

  std::string kindName() const override { return "WCCustomView"; }

 private:
  void initView();
  void setToggle(ui::Button& b, bool on);
  void updateAcceptLook();
  // Removes this popup's entry from the pending queue; remembers it for a failed send.
  void takeQueueEntry();
  void restoreQueueEntry();
  std::vector<std::shared_ptr<ui::Button>> toggles_;  // seven, by tag order
  std::optional<std::pair<size_t, base::Value>> takenEntry_;
};
