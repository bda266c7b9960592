#include "app/reports/ECGReplayLink.h"

#include "app/charts/ECGVideoController.h"

std::shared_ptr<ui::ViewController> makeECGReplay(const base::Value& row) {
  auto page = std::make_shared<ECGVideoController>();
  page->setAry(row);
  return page;
}
