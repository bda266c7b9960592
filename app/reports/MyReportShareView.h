#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// Receives the share code (666 to 675) of the target a person taps on the share panel.
class MyReportShareViewDelegate {
 public:
  virtual ~MyReportShareViewDelegate() = default;
  virtual void ShareViewSheet(int code) = 0;
};

// The report's share panel: ten targets in rows of four, each an icon, a title and a tap area
// tagged with its share code.
class MyReportShareView : public ui::View {
 public:
  static constexpr int kFirstCode = 666;
  static constexpr int kTargets = 10;

  explicit MyReportShareView(const ui::Rect& frame);

  std::weak_ptr<MyReportShareViewDelegate> delegate;
  std::shared_ptr<ui::Button> shareBtn;
  std::shared_ptr<ui::Label> titleTextLab;
  std::shared_ptr<ui::Button> shareClicked;

  void initSubView();
  void shareBtnClickedd(int tag);
  // The left edge of column k (0..3) for a panel width.
  static double columnEdge(int k, double width);
  std::string kindName() const override { return "MyReportShareView"; }
};
