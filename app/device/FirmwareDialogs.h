#pragma once

#include <memory>

#include "app/device/FirmwareUpdate.h"
#include "platform/ui/ViewController.h"

// The dialogs of a firmware update shown for the screen that started it: the offer, the
// transfer dialog with its progress bar, the restart dialog with its count-down bar, the
// failure alert and the completion dialog. The transfer and restart dialogs are kept as the
// BLE manager's FirewareProgressAlerm, the completion dialog as FirewareUpdataSuccessAlerm.
class FirmwareDialogs {
 public:
  // The listener a run reports to. Alerts are presented over the screen (or over what it
  // presents); nothing is shown once the screen has ended.
  static FirmwareUpdate::Listener forScreen(std::weak_ptr<ui::ViewController> screen);

  // The transfer dialog at 0 (a previous progress dialog is hidden first).
  static void ShowAlerm();
  // The restart dialog with an empty count-down bar, in place of the transfer dialog.
  static void createNewAlert();
  // The completion dialog.
  static void showSuccess();
  // An alert with one cancel-style button that only closes it.
  static void createAlertCon(const std::weak_ptr<ui::ViewController>& screen,
                             const std::string& title, const std::string& message);
  // The frame of the app's dialogs.
  static ui::Rect dialogFrame();
};
