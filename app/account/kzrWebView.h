#pragma once

#include <memory>

#include "app/device/BatteryBarItem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// The account site's lost-password page inside the app, with a loading cover over the page
// while a load is under way.
class kzrWebView : public ui::ViewController, public ui::WebViewDelegate {
 public:
  static constexpr int kCoverTag = 108;

  ~kzrWebView() override;

  void viewDidLoad() override;
  void dismissRetrieveViewBlack();
  void creatActivityIndicatorView();

  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webView_didFailLoadWithError(ui::WebView& webView, const std::string& error) override;

  std::shared_ptr<ui::WebView> retrieveView;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator;

 private:
  void loadEnded();
  std::shared_ptr<BatteryBarItem> battery_;
};
