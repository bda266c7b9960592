/*
 * Plays the part of the system's share sheets and service clients. The sheets, the open-in menu
 * and the clients take the person's choice from ShareTargets and write to the outbox only when it
 * is Sent; the pasteboard writes whatever the choice is. Callers with a callback hear the outcome
 * from the main queue, after the presenting or posting call has returned. Availability is checked
 * when a client sends or posts, but present() leaves that check to the caller.
 */
#include "platform/system/ShareTargets.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/store/AtomicFile.h"

namespace sys {

namespace {

// Puts ", " before an entry only once the output has text: {"a", "b"} gives "a, b", and an empty
// first entry leaves no leading comma.
std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& s : list) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// The person's choice reaches the caller on the next turn of the loop, as a sheet's would.
void report(std::function<void(ShareResult)> handler, ShareResult result) {
  // Calling an empty std::function throws, so without a handler nothing is queued.
  if (!handler) return;
  base::DispatchQueue::main().async([handler = std::move(handler), result] { handler(result); });
}

}  // namespace

ShareTargets& ShareTargets::shared() {
  return *base::SingletonRegistry::get<ShareTargets>();
}

void ShareTargets::setAvailable(const std::string& target, bool available) {
  available_[target] = available;
}

bool ShareTargets::isAvailable(const std::string& target) const {
  auto it = available_.find(target);
  // A target that was never set has no entry and counts as available; only a stored false hides
  // it.
  return it == available_.end() || it->second;
}

// ---- social share sheet ----

bool SocialShareSheet::isAvailableForServiceType(const std::string& service) {
  return ShareTargets::shared().isAvailable(service);
}

void SocialShareSheet::present() {
  ShareResult result = ShareTargets::shared().result();
  if (result == ShareResult::Sent) {
    std::string text = text_;
    // Each URL goes on a line of its own below the text; with no text the first URL starts the
    // message without a blank line.
    for (const auto& url : urls_) text += (text.empty() ? "" : "\n") + url;
    Outbox::shared().deliver({service_, service_ + " timeline", "", text, ""}, images_);
  }
  report(completionHandler, result);
}

// ---- document hand-over ----

bool DocumentInteractionController::presentOpenInMenu() {
  // The file is read before the choice is looked at, so an unreadable one gives false, without
  // didEnd, even if the person would have cancelled.
  auto data = store::readFile(file_);
  if (!data) {
    base::log("open-in: cannot read ", file_.filename().string());
    return false;
  }
  // Any choice but Sent counts as closing the menu: didEnd gets false, while the method still
  // returns true because the menu was shown.
  bool handed = ShareTargets::shared().result() == ShareResult::Sent;
  if (handed) {
    Outbox::shared().deliver(
        {"document", UTI, "", "", ""},
        {{file_.filename().string(), UTI, std::vector<uint8_t>(data->begin(), data->end())}});
  }
  if (didEnd) base::DispatchQueue::main().async([cb = didEnd, handed] { cb(handed); });
  return true;
}

// ---- pasteboard ----

Pasteboard& Pasteboard::general() {
  return *base::SingletonRegistry::get<Pasteboard>();
}

void Pasteboard::setData(std::vector<uint8_t> data, std::string type,
                         std::optional<base::Duration> lifetime) {
  // This must come before the next line, which moves the data and type away.
  Outbox::shared().deliver({"pasteboard", kName, "", "", ""}, {{"pasteboard", type, data}});
  item_ = Item{std::move(data), std::move(type)};
  // A timer left by the previous item would remove this one too. If an item with 60 seconds is
  // replaced after 10 by one without a lifetime, the new item would otherwise vanish 50 seconds
  // later.
  expiry_.cancel();
  if (lifetime) expiry_ = base::Timer::once(*lifetime, [this] { item_.reset(); });
}

void Pasteboard::clear() {
  expiry_.cancel();
  item_.reset();
}

// ---- messaging clients ----

MessagingClient& MessagingClient::wechat() {
  // The registry is asked by type alone and the base class needs a service name, so a local type
  // supplies the name and gives this client an instance apart from the one in qq().
  struct WeChat : MessagingClient {
    WeChat() : MessagingClient("wechat") {}
  };
  return *base::SingletonRegistry::get<WeChat>();
}

MessagingClient& MessagingClient::qq() {
  struct QQ : MessagingClient {
    QQ() : MessagingClient("qq") {}
  };
  return *base::SingletonRegistry::get<QQ>();
}

// An empty id is stored as well, which leaves the client unregistered and gives false.
bool MessagingClient::registerApp(const std::string& appId) {
  appId_ = appId;
  return !appId_.empty();
}

bool MessagingClient::handlesURL(const std::string& url) const {
  auto colon = url.find(':');
  // The whole scheme must equal the id: with "app1", "app1:back" matches but "app10:back" and a
  // text without a colon do not. The registration test keeps ":back" from matching an empty id.
  return isRegistered() && colon != std::string::npos && url.substr(0, colon) == appId_;
}

bool MessagingClient::sendImage(int scene, const ShareFile& image, const ShareFile& preview,
                                const std::string& title, const std::string& description) {
  if (!isRegistered() || !ShareTargets::shared().isAvailable(service_)) return false;
  // True means the request was accepted, not that the picture went out: a cancelled share also
  // ends here, with nothing written.
  if (ShareTargets::shared().result() != ShareResult::Sent) return true;
  std::vector<ShareFile> files{image};
  // A preview without bytes is left out; the picture itself always comes first.
  if (!preview.data.empty()) files.push_back(preview);
  return Outbox::shared().deliver(
      {service_, scene == 1 ? "timeline" : "chat", title, description, ""}, files);
}

// ---- multi-network share client ----

MultiNetworkShareClient& MultiNetworkShareClient::shared() {
  return *base::SingletonRegistry::get<MultiNetworkShareClient>();
}

void MultiNetworkShareClient::post(const std::vector<std::string>& networks,
                                   const std::string& text, const ShareFile& image,
                                   std::function<void(int)> completion) {
  int code = 200;
  for (const auto& n : networks) {
    // One refused network makes the code 500 but does not stop the rest: with the second of three
    // unavailable, the first and third are still posted. Without an app key every network is
    // refused.
    if (appKey_.empty() || !ShareTargets::shared().isAvailable(n)) {
      code = 500;
      continue;
    }
    if (ShareTargets::shared().result() == ShareResult::Sent)
      Outbox::shared().deliver({n, n + " feed", "", text, ""}, {image});
  }
  if (completion) base::DispatchQueue::main().async([completion, code] { completion(code); });
}

// ---- compose sheets ----

bool MailComposer::canSendMail() {
  return ShareTargets::shared().isAvailable("mail");
}

void MailComposer::present() {
  ShareResult result = ShareTargets::shared().result();
  if (result == ShareResult::Sent) {
    // All addressees share one field: "a" and "b" with "c" in copy become "a, b cc: c".
    std::string to = joined(toRecipients);
    if (!ccRecipients.empty()) to += " cc: " + joined(ccRecipients);
    if (!bccRecipients.empty()) to += " bcc: " + joined(bccRecipients);
    // A message that could not be written is reported as Failed, so didFinish gets Sent only for
    // one that reached the outbox.
    if (!Outbox::shared().deliver({"email", to, subject, body, ""}, attachments))
      result = ShareResult::Failed;
  }
  report(didFinish, result);
}

bool MessageComposer::canSendText() {
  return ShareTargets::shared().isAvailable("sms");
}

void MessageComposer::present() {
  ShareResult result = ShareTargets::shared().result();
  if (result == ShareResult::Saved) result = ShareResult::Cancelled;  // texts are not saved
  // The choice is tested first, so a cancelled text never reaches deliver().
  if (result == ShareResult::Sent &&
      !Outbox::shared().deliver({"sms", joined(recipients), "", body, ""}, attachments))
    result = ShareResult::Failed;
  report(didFinish, result);
}

}  // namespace sys
