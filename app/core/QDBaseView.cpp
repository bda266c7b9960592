#include "app/core/QDBaseView.h"

#include "platform/base/SingletonRegistry.h"

std::shared_ptr<QDBaseView> QDBaseView::shareInstance() {
  return base::SingletonRegistry::get<QDBaseView>();
}
