/*
 * Acts on the reply to a maker-account link request and, on success, leads to the pairing list.
 * linkReplied starts a second query through kzrNetworking, and only if that confirms the link is
 * PairZuvoVC pushed with the returned data. The progress overlay spans both requests, so each way
 * out has to deal with it.
 */
#include "app/account/RegisteringZuvoVC.h"

#include "app/account/KZRKoView.h"
#include "app/account/MakerAccount.h"
#include "app/device/PairZuvoVC.h"
#include "platform/base/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Overlays.h"

void RegisteringZuvoVC::viewWillAppear(bool animated) {
  MakerLinkForm::viewWillAppear(animated);
  // Observing is tied to the time on screen; the matching stop in viewWillDisappear keeps a
  // covered form from reacting to another screen's keyboard.
  observeKeyboard();
}

void RegisteringZuvoVC::viewWillDisappear(bool animated) {
  MakerLinkForm::viewWillDisappear(animated);
  stopObservingKeyboard();
}

void RegisteringZuvoVC::buildLeftItem() {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 44, 30});
  button->setImage(ui::imageNamed("leftArrow"));
  button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
  button->addTarget(std::static_pointer_cast<RegisteringZuvoVC>(shared_from_this()),
                    &RegisteringZuvoVC::dismissblack);
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

void RegisteringZuvoVC::dismissblack() {
  // Does nothing when the screen is not inside a navigation controller.
  if (auto nav = navigationController()) nav->popViewController(true);
}

namespace {

void showRefusal(const std::string& message) {
  auto ko = KZRKoView::initWithFrame_withName(AccountPopup::standardFrame(), message);
  ko->applyStandardShape();
  ko->showKZRView();
}

}  // namespace

void RegisteringZuvoVC::linkReplied(const base::Value& reply, const std::string&) {
  int64_t result = MakerAccount::result(reply);
  if (result == 1) {
    // The overlay stays through the binding query.
    kzrNetworking(MakerAccount::message(reply));
    return;
  }
  // Any result other than 1 ends the wait, but only 0 brings up the server's message; other values
  // just remove the overlay.
  ui::ProgressHUD::dismiss();
  if (result == 0) showRefusal(MakerAccount::message(reply));
}

// Takes the first reply's message along, because that is the text shown if the query does not
// confirm the link.
void RegisteringZuvoVC::kzrNetworking(const std::string& message) {
  std::weak_ptr<RegisteringZuvoVC> weak =
      std::static_pointer_cast<RegisteringZuvoVC>(shared_from_this());
  MakerAccount::post(
      MakerAccount::queryFields(),
      [weak, message](const base::Value& reply) {
        // Dismissed before the controller is checked, so the overlay goes away even when the
        // screen has already been closed.
        ui::ProgressHUD::dismiss();
        base::log("maker-account link check: result ", MakerAccount::result(reply));
        auto self = weak.lock();
        if (!self) return;
        if (MakerAccount::result(reply) != 1) {
          showRefusal(message);
          return;
        }
        auto list = std::make_shared<PairZuvoVC>();
        list->isSetting = false;
        auto data = reply.find("data");
        // Missing data, or data that is not an object, becomes an empty object, so the list screen
        // is given an object in each case.
        list->ZuvoDataDic =
            data != reply.end() && data->is_object() ? *data : base::Value::object();
        if (auto nav = self->navigationController()) nav->pushViewController(list, true);
      },
      [](const net::NetError& error) {
        base::log("maker-account link check failed: ", error.reason);
        ui::ProgressHUD::showErrorWithStatus("");
      });
}
