/*
 * Turns the reports of a firmware run into dialogs. forScreen builds a listener whose progress and
 * restart callbacks share one RunDialogs, so later reports find the dialog that an earlier one
 * opened. The manager's FirewareProgressAlerm holds whichever progress dialog is current, first
 * transfer, then restart; both callbacks compare against it before updating a dialog, so one that
 * has been replaced gets no more updates. Alerts go to the frontmost presented screen.
 */
#include "app/device/FirmwareDialogs.h"

#include <string>

#include "app/core/CustomAlertView.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/Overlays.h"

namespace {

// What the dialogs of one run remember between the run's reports.
struct RunDialogs {
  // Weak, because the manager holds the dialogs; these tell whether the run has opened its own
  // yet.
  std::weak_ptr<CustomAlertView> transfer;
  std::weak_ptr<CustomAlertView> restart;
};

void hideProgress() {
  auto tool = ZuvoBLETool::shareInstance();
  if (tool->FirewareProgressAlerm) tool->FirewareProgressAlerm->hide();
}

// The screen in front of the given one: what it presents, and so on.
std::shared_ptr<ui::ViewController> frontOf(std::shared_ptr<ui::ViewController> screen) {
  // A null screen skips the loop and comes back as null, which the callers test.
  while (screen) {
    auto presented = screen->presentedViewController();
    if (!presented) break;
    screen = presented;
  }
  return screen;
}

}  // namespace

ui::Rect FirmwareDialogs::dialogFrame() {
  double w = ui::Screen::width(), h = ui::Screen::height();
  // The side margin grows with the width, 20 for 320: a 320 x 568 screen gives x 20, y 209, width
  // 280, height 150.
  double m = w / 320 * 20;
  return {m, (h - 150) / 2, w - 2 * m, 150};
}

void FirmwareDialogs::ShowAlerm() {
  auto tool = ZuvoBLETool::shareInstance();
  // Hidden first, since the assignment below drops the manager's reference to the old dialog.
  hideProgress();
  tool->FirewareProgressAlerm = CustomAlertView::initWithFrame_Friwaretitle(
      dialogFrame(), text::localized("Friwaretitle"), text::localized("Friwaremessage"), {});
  tool->FirewareProgressAlerm->setNumber(0);
  tool->FirewareProgressAlerm->show();
}

void FirmwareDialogs::createNewAlert() {
  auto tool = ZuvoBLETool::shareInstance();
  hideProgress();
  tool->FirewareProgressAlerm = CustomAlertView::initWithFrame_firmwaretitle(
      dialogFrame(), text::localized("ble_zuvo"), "", "", "dian");
  tool->FirewareProgressAlerm->setTimeNumber(1);  // the bar starts empty
  tool->FirewareProgressAlerm->show();
}

void FirmwareDialogs::showSuccess() {
  auto tool = ZuvoBLETool::shareInstance();
  hideProgress();
  tool->FirewareUpdataSuccessAlerm = CustomAlertView::initWithFrame_firmwaretitle(
      dialogFrame(), text::localized("ble_zuvo"), "", "", "else");
  tool->FirewareUpdataSuccessAlerm->show();
}

void FirmwareDialogs::createAlertCon(const std::weak_ptr<ui::ViewController>& screen,
                                     const std::string& title, const std::string& message) {
  // Null once the screen has ended; the alert is then just logged.
  auto front = frontOf(screen.lock());
  if (!front) {
    base::log("firmware: no screen for the alert \"", title, "\"");
    return;
  }
  auto alert = ui::AlertController::make(title, message);
  alert->addAction(
      {text::localized("av_cancelButtonTitle"), ui::AlertActionStyle::Cancel, nullptr});
  front->presentViewController(alert, true);
}

FirmwareUpdate::Listener FirmwareDialogs::forScreen(std::weak_ptr<ui::ViewController> screen) {
  auto dialogs = std::make_shared<RunDialogs>();
  FirmwareUpdate::Listener l;
  l.offer = [screen](const std::string& titleKey, const std::string& messageKey) {
    auto front = frontOf(screen.lock());
    if (!front) {
      // Nobody to ask: the offer is declined, so the next version report can offer again.
      if (auto run = FirmwareUpdate::current()) run->cancelOffer();
      return;
    }
    // The alert holds the run weakly: a button pressed after the run has gone does nothing, and an
    // open alert does not keep the run alive.
    std::weak_ptr<FirmwareUpdate> run = FirmwareUpdate::current();
    auto alert = ui::AlertController::make(text::localized(titleKey), text::localized(messageKey));
    alert->addAction({text::localized("cancel_title"), ui::AlertActionStyle::Cancel, [run] {
                        if (auto r = run.lock()) r->cancelOffer();
                      }});
    alert->addAction({text::localized("confirm_title"), ui::AlertActionStyle::Default, [run] {
                        if (auto r = run.lock()) r->confirmOffer();
                      }});
    front->presentViewController(alert, true);
  };
  l.progress = [dialogs](double p) {
    auto tool = ZuvoBLETool::shareInstance();
    auto transfer = dialogs->transfer.lock();
    // The first report opens the transfer dialog, which also replaces one left by an earlier run.
    if (!transfer) {
      ShowAlerm();
      dialogs->transfer = tool->FirewareProgressAlerm;
      transfer = tool->FirewareProgressAlerm;
    }
    // Once the restart dialog has taken its place, the transfer dialog is left alone.
    if (transfer == tool->FirewareProgressAlerm) transfer->setNumber(p);
  };
  l.restarting = [dialogs](int secondsLeft) {
    auto tool = ZuvoBLETool::shareInstance();
    if (!dialogs->restart.lock()) {
      createNewAlert();
      dialogs->restart = tool->FirewareProgressAlerm;
    }
    auto restart = dialogs->restart.lock();
    if (!restart || restart != tool->FirewareProgressAlerm) return;
    // The share of time left: 1 when all seconds remain, 0 at the end, when the dialog is hidden.
    restart->setTimeNumber(static_cast<double>(secondsLeft) / FirmwareUpdate::kRestartSeconds);
    if (secondsLeft <= 0) restart->hide();
  };
  l.failed = [screen](const std::string& messageKey) {
    auto tool = ZuvoBLETool::shareInstance();
    if (messageKey == "zuvo_battery_low" || messageKey == "fri_running") {
      // Refused before it began: a short message, the dialogs of a running update stay.
      ui::ProgressHUD::setAnimationDuration(2);
      ui::ProgressHUD::showInfoWithStatus(text::localized(messageKey));
      return;
    }
    hideProgress();
    // Hiding alone leaves the manager's pointer set; the reset lets go of the dialog.
    tool->FirewareProgressAlerm.reset();
    createAlertCon(screen, text::localized("Friwaretitle"), text::localized(messageKey));
  };
  // showSuccess also hides the restart dialog, which may still be counting down.
  l.completed = [](const std::string&) { showSuccess(); };
  return l;
}
