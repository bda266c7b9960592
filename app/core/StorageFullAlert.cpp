/*
 * Keeps one dialog on screen until the unsaved writes succeed or the person gives another answer.
 * Button index 1 retries the writes at once, and a failure queues the dialog again on the main
 * queue. The object must be owned by a shared pointer, since it hands out weak pointers to itself.
 */
#include "app/core/StorageFullAlert.h"

#include "app/core/NetworkService.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/text/Localization.h"
#include "platform/ui/Types.h"

std::shared_ptr<StorageFullAlert> StorageFullAlert::shared() {
  return base::SingletonRegistry::get<StorageFullAlert>();
}

void StorageFullAlert::show() {
  if (isShown()) return;
  double W = ui::Screen::width(), H = ui::Screen::height();
  double x = W * 20 / 320;
  dialog_ = CustomAlertView::initWithFrame_title(
      {x, (H - 150) / 2, W - 2 * x, 150}, text::localized("store_full_title"),
      text::localized("store_full_message"), weak_from_this());
  dialog_->show();
  base::log("storage full: the person is told that a measurement is kept in memory");
}

void StorageFullAlert::customViewDidDismiss(CustomAlertView&, long index) {
  if (index != 1) return;
  // The dialog hides itself after this call: the question comes back on the next turn.
  if (NetworkService::shareServeUtil()->retryUnsavedWrites()) return;
  // Held weakly, so the queued call does not keep the alert alive.
  std::weak_ptr<StorageFullAlert> weak = weak_from_this();
  base::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) self->show();
  });
}
