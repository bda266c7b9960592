/*
 * Lays out the failure popup in fractions of its own frame, shows it over a full-screen backdrop
 * and hides it from its one button. tryAgainNetworking is a second way through the link that needs
 * no form: it posts the stored e-mail and sign, then puts a new success or failure popup in place
 * of this one.
 */
#include "app/account/KZRKoView.h"

#include "app/account/KZROkVIew.h"
#include "app/account/MakerAccount.h"
#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Overlays.h"

std::shared_ptr<KZRKoView> KZRKoView::initWithFrame_withName(const ui::Rect& frame,
                                                             const std::string& errorInfo) {
  std::shared_ptr<KZRKoView> v(new KZRKoView(frame));
  v->kzrErrorInfo = errorInfo;
  v->setBackgroundColor(ui::Color::white());
  // initView calls shared_from_this for the button's target, so it has to run after the shared
  // pointer above owns the view and cannot move into the constructor.
  v->initView();
  return v;
}

void KZRKoView::initView() {
  double w = bounds().width, h = bounds().height;
  kzrkobgV = std::make_shared<ui::View>(bounds());
  kzrkobgV->setBackgroundColor(ui::Color::white());
  addSubview(kzrkobgV);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, h});
  picture->setImage(ui::imageNamed("sos-request"));
  kzrkobgV->addSubview(picture);
  picture->addSubview(
      line({0, 0, w, 40}, text::localized("kzr_sorry"), ui::Font::system(17), ui::Color::white()));
  auto bold = ui::Font::boldSystem(15);
  auto plain = ui::Font::system(15);
  // Each line starts from the bottom of the one before, with a gap of h/12 between the bold and
  // the plain lines. For h = 504 they span 40-112, 112-154, 196-259, 259-301 and 301-343, and the
  // button starts at 392.
  auto l1 = line({10, 40, w - 20, h / 7}, text::localized("kzr_problem"), bold);
  auto l2 = line({10, l1->bottom(), w - 20, h / 12}, text::localized("kzr_inserted"), bold);
  auto l3 = line({10, l2->bottom() + h / 12, w - 20, h / 8}, text::localized("kzr_verify"), plain);
  auto l4 = line({10, l3->bottom(), w - 20, h / 12}, text::localized("kzr_correct"), plain);
  auto l5 = line({10, l4->bottom(), w - 20, h / 12}, text::localized("kzr_exist"), plain);
  l5->setBackgroundColor(ui::Color::white());
  for (const auto& l : {l1, l2, l3, l4, l5}) kzrkobgV->addSubview(l);
  auto dismiss = std::make_shared<ui::Button>(ui::Rect{(w - 120) / 2, 7 * h / 9, 120, 40});
  dismiss->setBackgroundColor(ui::Color::clear());
  dismiss->setBackgroundImage(ui::imageNamed("eRettangolo-arrotondato-6-copia-2"));
  dismiss->setTitle(text::localized("kzr_igore"));
  dismiss->titleLabel()->setFont(ui::Font::system(14));
  dismiss->setTag(kDismissTag);
  dismiss->addTarget(std::static_pointer_cast<KZRKoView>(shared_from_this()),
                     &KZRKoView::clickKoButton);
  kzrkobgV->addSubview(dismiss);
}

void KZRKoView::showKZRView() {
  showOver({0, 0, ui::Screen::width(), ui::Screen::height()});
}

void KZRKoView::clickKoButton(ui::Control& sender) {
  // The handler acts on the dismiss button's tag alone, so a control added with another tag needs
  // its own branch here.
  if (sender.tag() != kDismissTag) return;
  sender.setEnabled(false);
  hide();
  sender.setEnabled(true);
}

void KZRKoView::tryAgainNetworking() {
  // Read once and captured, so the success popup names the e-mail that was sent even if another
  // attempt is stored meanwhile.
  std::string email = MakerAccount::storedUserName();
  ui::ProgressHUD::show();
  std::weak_ptr<KZRKoView> weak = std::static_pointer_cast<KZRKoView>(shared_from_this());
  MakerAccount::post(
      MakerAccount::linkFields(MakerAccount::kLinkTask, email, MakerAccount::storedSign()),
      [weak, email](const base::Value& reply) {
        ui::ProgressHUD::dismiss();
        auto self = weak.lock();
        int64_t result = MakerAccount::result(reply);
        // Any other result leaves this popup standing, as a network failure does, so a retry can
        // be made from it again.
        if (result != 0 && result != 1) return;
        // This popup may be gone by the time the reply arrives; the outcome is still shown,
        // because the new popups do not depend on it.
        if (self) self->hide();
        if (result == 1) {
          auto ok = KZROkVIew::initWithFrame_withName(AccountPopup::standardFrame(), email);
          ok->applyStandardShape();
          ok->showKZRView();
        } else {
          auto ko = KZRKoView::initWithFrame_withName(AccountPopup::standardFrame(),
                                                      MakerAccount::message(reply));
          ko->applyStandardShape();
          ko->showKZRView();
        }
      },
      [](const net::NetError& error) {
        base::log("maker-account link retry failed: ", error.reason);
        ui::ProgressHUD::dismiss();
      });
}
