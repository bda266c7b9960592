#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpTypes.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class WebView;

// Told when a load of the web view starts, finishes or fails; every call on the main thread.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void webView_didFailLoadWithError(WebView&, const std::string& error) { (void)error; }
};

// A web view without a web engine: it fetches the page through the app's HTTP client and
// shows the page's title and its text without the markup. A reply that is not a success, a
// transport failure or a time-out fails the load. Nothing of the page runs.
class WebView : public View {
 public:
  explicit WebView(const Rect& frame = {});
  ~WebView() override;

  std::weak_ptr<WebViewDelegate> delegate;

  // Starts loading the address (a load under way goes on beside it).
  void loadRequest(const std::string& url);
  // Cancels every load under way; no delegate call follows for them.
  void stopLoading();
  bool isLoading() const { return loads_ > 0; }

  const std::string& url() const { return url_; }
  const std::string& pageTitle() const { return title_; }
  const std::string& pageText() const { return text_; }

  // The title and the readable text of an HTML page: scripts, styles and tags dropped, the
  // common entities decoded, white space collapsed, at most maxText bytes of text.
  struct Page {
    std::string title;
    std::string text;
  };
  static Page readPage(std::string_view html, size_t maxText = 4096);

  std::string kindName() const override { return "WebView"; }

 private:
  void finished(const net::HttpResponse& response, const std::string& url);

  std::string url_, title_, text_;
  int loads_ = 0;
  std::vector<std::shared_ptr<net::HttpTask>> tasks_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
