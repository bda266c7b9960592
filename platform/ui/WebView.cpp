/*
 * Loads a page over HTTP and reduces it to a title and plain text shown in a label. loadRequest
 * counts the load, tells the delegate and sends the request; the reply comes back to finished,
 * which reports a failure or passes the body through readPage and updates the label. The small
 * helpers above the class code do the searching, entity decoding and space folding for readPage.
 */
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/net/HttpClient.h"

namespace ui {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char above 127
// can give.
char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The position of needle in haystack from `from` on, ignoring ASCII case; npos when absent.
size_t findNoCase(std::string_view haystack, std::string_view needle, size_t from = 0) {
  if (needle.empty() || haystack.size() < needle.size()) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    bool same = true;
    for (size_t k = 0; k < needle.size() && same; ++k)
      same = lower(haystack[i + k]) == lower(needle[k]);
    if (same) return i;
  }
  return std::string_view::npos;
}

// Works in one pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". An unknown entity is copied as it stands.
std::string decodeEntities(std::string_view s) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"},   {"&lt;", "<"},  {"&gt;", ">"},
      {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [entity, text] : kEntities) {
        if (s.substr(i, entity.size()) == entity) {
          out += text;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i++];
  }
  return out;
}

// A space is written only when another character follows, and not before the first one, so both
// ends come out trimmed: "  a  b " gives "a b".
std::string collapseSpace(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace

WebView::WebView(const Rect& frame) : View(frame) {
  label_ = std::make_shared<Label>(Rect{10, 10, frame.width - 20, frame.height - 20});
  label_->setNumberOfLines(0);
  label_->setFont(Font::system(15));
  addSubview(label_);
}

WebView::~WebView() {
  *alive_ = false;
  for (auto& task : tasks_) task->cancel();
}

// The count goes up before the delegate is told, so isLoading() is already true in
// webViewDidStartLoad.
void WebView::loadRequest(const std::string& url) {
  url_ = url;
  ++loads_;
  if (auto d = delegate.lock()) d->webViewDidStartLoad(*this);
  net::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.timeout = base::seconds(30);
  // The reply may come after the view is gone. alive_ dies with the view, so the weak pointer has
  // expired by then and this is not touched.
  std::weak_ptr<bool> alive = alive_;
  auto task = net::HttpClient::shared()->send(
      std::move(request), [this, alive, url](const net::HttpResponse& response) {
        if (alive.expired()) return;
        finished(response, url);
      });
  if (task) tasks_.push_back(task);
}

void WebView::stopLoading() {
  for (auto& task : tasks_) task->cancel();
  tasks_.clear();
  loads_ = 0;
}

void WebView::finished(const net::HttpResponse& response, const std::string& url) {
  std::erase_if(tasks_, [](const auto& t) { return t->finished(); });
  // The floor of 0 holds even if a reply is handled after stopLoading has reset the count.
  loads_ = std::max(0, loads_ - 1);
  auto d = delegate.lock();
  if (response.transportFailed() || response.status < 200 || response.status > 299) {
    std::string why = response.transportFailed()
                          ? response.error
                          : "the server answered " + std::to_string(response.status);
    base::log("web view: ", url, " did not load: ", why);
    if (d) d->webView_didFailLoadWithError(*this, why);
    return;
  }
  // A failed load returns before this point, so the previous title and text stay. On success they
  // are stored before the delegate is told, so it can read them.
  Page page = readPage(response.body);
  title_ = page.title;
  text_ = page.text;
  label_->setText(title_.empty() ? text_ : title_ + "\n" + text_);
  if (d) d->webViewDidFinishLoad(*this);
}

WebView::Page WebView::readPage(std::string_view html, size_t maxText) {
  Page page;
  std::string body = base::validUtf8(html);
  std::string_view s = body;
  if (size_t t = findNoCase(s, "<title"); t != std::string_view::npos) {
    size_t open = s.find('>', t);
    // Without a '>' after the tag name, open is npos and is passed on as close, which leaves the
    // title empty. For "<title>Hi</title>" open is 6 and close is 9, so 2 characters are taken.
    size_t close = open == std::string_view::npos ? open : findNoCase(s, "</title", open);
    if (close != std::string_view::npos)
      page.title = collapseSpace(decodeEntities(s.substr(open + 1, close - open - 1)));
  }
  std::string text;
  // Scanning stops at twice the limit, 8192 bytes by default, which leaves room for what decoding
  // and space folding take away.
  for (size_t i = 0; i < s.size() && text.size() < maxText * 2;) {
    if (s[i] != '<') {
      text += s[i++];
      continue;
    }
    // Scripts, styles and the head's title leave nothing in the text.
    bool skipped = false;
    for (std::string_view element : {"script", "style", "title"}) {
      if (findNoCase(s.substr(i + 1, element.size()), element) == 0) {
        // An element that is never closed drops the rest of the page.
        size_t end = findNoCase(s, std::string("</") + std::string(element), i);
        i = end == std::string_view::npos ? s.size() : s.find('>', end);
        i = i == std::string_view::npos ? s.size() : i + 1;
        skipped = true;
        break;
      }
    }
    if (skipped) continue;
    size_t close = s.find('>', i);
    i = close == std::string_view::npos ? s.size() : close + 1;
    // A tag leaves a space, so "one<br>two" does not run together; collapseSpace folds the extra
    // ones.
    text += ' ';
  }
  page.text = collapseSpace(decodeEntities(text));
  if (page.text.size() > maxText) {
    // Steps back while the first byte to be dropped is a continuation byte. With a limit of 4 and
    // "abc" followed by a two-byte letter, the cut moves from 4 to 3 and the letter goes as a
    // whole.
    size_t cut = maxText;
    // Never in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(page.text[cut]) & 0xC0) == 0x80) --cut;
    page.text.resize(cut);
  }
  return page;
}

}  // namespace ui
