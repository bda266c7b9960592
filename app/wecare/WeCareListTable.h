#pragma once

// The list table of the WeCare screens: grey separators, an empty footer, the owner as data
// source and delegate, a pull-down refresh control and, when asked, a pull-up one.

#include <functional>
#include <memory>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

class WeCareListTable {
 public:
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<ui::RefreshControl> header;
  std::shared_ptr<ui::RefreshControl> footer;  // only with a pull-up action

  // The table is added to `parent`.
  template <class Owner>
  static WeCareListTable make(const ui::Rect& frame, const std::shared_ptr<Owner>& owner,
                              ui::View& parent, std::function<void()> pullDown,
                              std::function<void()> pullUp = nullptr) {
    return make(frame, std::static_pointer_cast<ui::TableViewDataSource>(owner),
                std::static_pointer_cast<ui::TableViewDelegate>(owner), parent, std::move(pullDown),
                std::move(pullUp));
  }
  static WeCareListTable make(const ui::Rect& frame,
                              const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                              const std::shared_ptr<ui::TableViewDelegate>& delegate,
                              ui::View& parent, std::function<void()> pullDown,
                              std::function<void()> pullUp);

  // The same for a list whose pulls ask it to reload: owner->reloadNetworkData(true) on a
  // pull-down, (false) on a pull-up.
  template <class Owner>
  static WeCareListTable makeReloading(const ui::Rect& frame, const std::shared_ptr<Owner>& owner,
                                       ui::View& parent) {
    std::weak_ptr<Owner> weak = owner;
    auto pull = [weak](bool down) {
      return [weak, down] {
        if (auto s = weak.lock()) s->reloadNetworkData(down);
      };
    };
    return make(frame, owner, parent, pull(true), pull(false));
  }

  // Separators and cell content run the full width (for willDisplayCell).
  static void fullWidth(ui::TableView& table, ui::TableViewCell& cell);
};
