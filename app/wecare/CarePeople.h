#pragma once

// The person switcher of a followed person's screen: the followed people whose request was
// accepted, and a footer that leads back to the user's own timeline. It reports one choice
// at most and removes itself when a person is chosen.

#include <memory>
#include <string>
#include <vector>

#include "app/wecare/WeCareListRecords.h"
#include "platform/ui/TableView.h"

class CarePeopleDelegate {
 public:
  virtual ~CarePeopleDelegate() = default;
  virtual void acceptCarePelpleInfo(const std::shared_ptr<followingModel>&) {}
  virtual void myZuvoPush() {}
};

class CarePeople : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static std::shared_ptr<CarePeople> initWithFrame(
      const ui::Rect& frame, const std::vector<std::shared_ptr<followingModel>>& ary,
      const std::string& userName);
  explicit CarePeople(const ui::Rect& frame) : ui::View(frame) {}

  void titleBtnClicked();

  int tableView_numberOfRowsInSection(ui::TableView&, int) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView&, const ui::IndexPath& ip) override;
  void tableView_willDisplayCell_forRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                   const ui::IndexPath&) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override;

  std::shared_ptr<ui::TableView> tableView;
  std::vector<std::shared_ptr<followingModel>> arrayData;  // accepted rows only
  std::string nameStr;
  bool isYes = false;
  std::weak_ptr<CarePeopleDelegate> delegate;

  std::string kindName() const override { return "CarePeople"; }

 private:
  void initView();
};
