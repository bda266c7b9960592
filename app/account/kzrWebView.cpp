/*
 * Shows the lost-password page in a web view and hides it behind a white cover with a spinner
 * during a load. The web view reports to this controller as its delegate: a start puts the cover
 * up, and both a finish and a failure take it down through loadEnded.
 */
#include "app/account/kzrWebView.h"

#include "app/account/AccountScreens.h"
#include "app/core/AppConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

// retrieveView is still null if the view never loaded. The web view is shared and may outlive the
// controller, so its load is stopped and its delegate dropped here.
kzrWebView::~kzrWebView() {
  if (retrieveView) {
    retrieveView->stopLoading();
    retrieveView->delegate.reset();
  }
}

void kzrWebView::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = std::static_pointer_cast<kzrWebView>(shared_from_this());
  account_screens::addBackArrow(*this);
  battery_ = BatteryBarItem::attach(self, BatteryBarItem::optionsForScreen("kzrWebView"));
  retrieveView =
      std::make_shared<ui::WebView>(ui::Rect{0, 0, ui::Screen::width(), ui::Screen::height()});
  // Set before loadRequest, so that the first start of a load already brings up the cover.
  retrieveView->delegate = self;
  view()->addSubview(retrieveView);
  retrieveView->loadRequest(AppConfig::shared()->lostPasswordURL());
}

void kzrWebView::dismissRetrieveViewBlack() {
  if (auto nav = navigationController()) nav->popViewController(true);
}

void kzrWebView::creatActivityIndicatorView() {
  double W = ui::Screen::width(), H = ui::Screen::height();
  auto cover = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  cover->setBackgroundColor(ui::Color::white());
  // The cover is not kept in a member; loadEnded finds it again by this tag.
  cover->setTag(kCoverTag);
  activityIndicator =
      std::make_shared<ui::ActivityIndicatorView>(ui::Rect{W / 2 - 25, H / 2 - 25, 50, 50});
  activityIndicator->startAnimating();
  cover->addSubview(activityIndicator);
  // Added after the web view, which puts it on top of the page.
  view()->addSubview(cover);
}

void kzrWebView::webViewDidStartLoad(ui::WebView&) {
  creatActivityIndicatorView();
}

void kzrWebView::webViewDidFinishLoad(ui::WebView&) {
  loadEnded();
}

void kzrWebView::webView_didFailLoadWithError(ui::WebView&, const std::string&) {
  loadEnded();
}

// Both parts are checked, so an end of load without a spinner or a cover is harmless.
void kzrWebView::loadEnded() {
  if (activityIndicator) activityIndicator->stopAnimating();
  if (auto cover = view()->viewWithTag(kCoverTag)) cover->removeFromSuperview();
}
