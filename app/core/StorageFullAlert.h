#pragma once

// Tells the person that a measurement could not be written (the phone's storage is full): the
// app keeps it in memory and writes it with the next measurement or at exit. "Yes" tries the
// write again at once; when it fails again the question stays.

#include <memory>

#include "app/core/CustomAlertView.h"

class StorageFullAlert : public CustomViewDelegate,
                         public std::enable_shared_from_this<StorageFullAlert> {
 public:
  static std::shared_ptr<StorageFullAlert> shared();

  // Shows the question unless it is on screen already.
  void show();
  bool isShown() const { return dialog_ && dialog_->isShown(); }
  std::shared_ptr<CustomAlertView> dialog() const { return dialog_; }

  void customViewDidDismiss(CustomAlertView& view, long index) override;

 private:
  std::shared_ptr<CustomAlertView> dialog_;
};
