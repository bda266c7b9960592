// The web view stand-in: a page's title and text without its markup, and the delegate's start,
// finish and failure for a page, a missing page and no network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/InProcessHttpClient.h"
#include "platform/ui/WebView.h"
#include "tests/support/TestEnv.h"

namespace {

// The title and text come from the static readPage, so no view, client or event loop is needed.
// The rows fix its rules: tag names match in either case, entities are decoded, markup between
// words leaves one space, and script and style bodies vanish. A tag cut off at the end is dropped,
// and a title without its end tag yields neither title nor text.
TEST(WebViewPage, TitleAndTextWithoutMarkup) {
  struct Case {
    const char* name;
    std::string html;
    const char* title;
    std::string text;
  } cases[] = {
      {"plain",
       "<html><head><TITLE>Lost &amp; found</TITLE></head><body><p>Hello</p>\n<p>world"
       "</p></body></html>",
       "Lost & found", "Hello world"},
      {"scripts and styles", "<script>alert('x')</script><style>p{}</style><b>only</b> this", "",
       "only this"},
      {"unclosed tag", "text <p", "", "text"},
      {"no title end", "<title>never ends", "", ""},
      {"bad UTF-8", "caf\xC3 ok", "", "caf\xEF\xBF\xBD ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = ui::WebView::readPage(c.html);
    EXPECT_EQ(page.title, c.title);
    EXPECT_EQ(page.text, c.text);
  }
  // A long text is cut, never inside a character.
  std::string longText;
  // Each round adds one two-byte UTF-8 character, giving 6000 bytes, far above the limit of 101
  // passed below.
  for (int i = 0; i < 3000; ++i) longText += "\xC3\xA9";
  auto page = ui::WebView::readPage(longText, 101);
  EXPECT_LE(page.text.size(), 101u);
  // The limit is odd on purpose: a cut at exactly 101 bytes would split a character, so an even
  // size such as 100 shows that the cut moved back to a boundary.
  EXPECT_EQ(page.text.size() % 2, 0u);
}

// The path arrives without the mount prefix or a leading slash, hence the bare "page.html". The
// 404 answer has a title of its own, so the test would notice if an error page replaced the last
// good one.
class Site : public net::HttpHandler {
 public:
  net::ServerResponse handle(const net::ServerRequest& r) override {
    if (r.path == "page.html") return {200, "text/html", "<title>Page</title><p>Body</p>"};
    return {404, "text/html", "<title>Not found</title>"};
  }
};

class Recorder : public ui::WebViewDelegate {
 public:
  void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
  void webView_didFailLoadWithError(ui::WebView&, const std::string&) override {
    events.push_back("fail");
  }
  std::vector<std::string> events;
};

TEST(WebView, TellsItsDelegateHowEachLoadEnded) {
  testing_support::TestEnv env;
  auto client = std::make_shared<net::InProcessHttpClient>();
  client->mount("http://site.test/", std::make_shared<Site>());
  net::HttpClient::setShared(client);
  auto recorder = std::make_shared<Recorder>();
  auto web = std::make_shared<ui::WebView>(ui::Rect{0, 0, 375, 600});
  web->delegate = recorder;

  web->loadRequest("http://site.test/page.html");
  // The load only begins here; its result arrives when runUntilIdle runs the pending work.
  EXPECT_TRUE(web->isLoading());
  env.runUntilIdle();
  EXPECT_EQ(web->pageTitle(), "Page");
  EXPECT_EQ(web->pageText(), "Body");
  web->loadRequest("http://site.test/missing.html");
  env.runUntilIdle();
  client->setOffline(true);
  web->loadRequest("http://site.test/page.html");
  env.runUntilIdle();
  EXPECT_EQ(recorder->events,
            (std::vector<std::string>{"start", "finish", "start", "fail", "start", "fail"}));
  EXPECT_EQ(web->pageTitle(), "Page");  // a failed load leaves the last page
  EXPECT_FALSE(web->isLoading());

  // Stopped or gone: no call follows.
  client->setOffline(false);
  web->loadRequest("http://site.test/page.html");
  web->stopLoading();
  web->loadRequest("http://site.test/page.html");
  // The view goes away with its second load still pending, before the loop runs again.
  web.reset();
  env.runUntilIdle();
  // Six events came before; the stopped and the abandoned load add one "start" each and no ending,
  // so 6 + 2 = 8.
  EXPECT_EQ(recorder->events.size(), 8u);
  // The shared client is global state and would otherwise stay set for later tests.
  net::HttpClient::setShared(nullptr);
}

}  // namespace
