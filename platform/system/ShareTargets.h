#pragma once

// The places outside the app that pictures and texts are handed to: the social share sheet
// (Facebook, Twitter), the document hand-over to another app, the pasteboard, the two
// messaging clients, the multi-network share client, and the mail and SMS composers.
// Nothing leaves the phone: each hand-over the person completes is written to the outbox
// (kind, addressee, text and the files with their type, name and size), where tests and the
// host read it. Which targets the phone has and what the person does in a sheet are set here
// by tests and the host; by default every target is there and every sheet is sent.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/system/Outbox.h"

namespace sys {

// What the person did with a sheet.
enum class ShareResult { Cancelled, Saved, Sent, Failed };

class ShareTargets {
 public:
  // Target names: "facebook", "twitter", "whatsapp", "line", "instagram", "wechat", "qq",
  // "mail", "sms".
  static ShareTargets& shared();
  void setAvailable(const std::string& target, bool available);
  bool isAvailable(const std::string& target) const;
  // What the person does in the sheets from now on (Sent by default).
  void setResult(ShareResult result) { result_ = result; }
  ShareResult result() const { return result_; }

 private:
  std::map<std::string, bool> available_;
  ShareResult result_ = ShareResult::Sent;
};

// A file handed over with a share.
using ShareFile = Outbox::File;

// The system's share sheet for one social service ("facebook", "twitter").
class SocialShareSheet {
 public:
  static bool isAvailableForServiceType(const std::string& service);
  explicit SocialShareSheet(std::string service) : service_(std::move(service)) {}
  void setInitialText(std::string text) { text_ = std::move(text); }
  void addImage(ShareFile image) { images_.push_back(std::move(image)); }
  void addURL(std::string url) { urls_.push_back(std::move(url)); }
  // Called on the run loop with the person's choice (Sent stands for "done").
  std::function<void(ShareResult)> completionHandler;
  // Shows the sheet; a sent post goes to the outbox.
  void present();
  const std::string& service() const { return service_; }

 private:
  std::string service_;
  std::string text_;
  std::vector<ShareFile> images_;
  std::vector<std::string> urls_;
};

// Hands a file to another app through the open-in menu.
class DocumentInteractionController {
 public:
  explicit DocumentInteractionController(std::filesystem::path file) : file_(std::move(file)) {}
  std::string UTI;  // the file's type identifier
  // Called on the run loop once the other app has the file (or the menu was closed).
  std::function<void(bool handedOver)> didEnd;
  // The menu; with the person's choice the file goes to the app that takes the type.
  // False when the file cannot be read.
  bool presentOpenInMenu();
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

// The general pasteboard: one item at a time. An item put with a lifetime is removed when it
// ends; clear() removes it at once.
class Pasteboard {
 public:
  static Pasteboard& general();
  static constexpr const char* kName = "com.apple.UIKit.pboard.general";
  const char* name() const { return kName; }
  void setData(std::vector<uint8_t> data, std::string type,
               std::optional<base::Duration> lifetime = std::nullopt);
  struct Item {
    std::vector<uint8_t> data;
    std::string type;
  };
  const std::optional<Item>& item() const { return item_; }
  void clear();

 private:
  std::optional<Item> item_;
  base::Timer expiry_;
};

// One messaging service's client ("wechat", "qq"): registered with the app id the service
// issued; sends a picture to a chat or a timeline.
class MessagingClient {
 public:
  static MessagingClient& wechat();
  static MessagingClient& qq();
  explicit MessagingClient(std::string service) : service_(std::move(service)) {}
  bool registerApp(const std::string& appId);
  const std::string& appId() const { return appId_; }
  bool isRegistered() const { return !appId_.empty(); }
  // Whether the URL comes back from this service (its scheme is the app id).
  bool handlesURL(const std::string& url) const;
  // scene 0: a chat, 1: the timeline; the title and description go with the picture. False
  // when the client is not registered or the service's app is not there.
  bool sendImage(int scene, const ShareFile& image, const ShareFile& preview,
                 const std::string& title = "", const std::string& description = "");
  const std::string& service() const { return service_; }

 private:
  std::string service_;
  std::string appId_;
};

// The share client that posts to several networks; used for Instagram.
class MultiNetworkShareClient {
 public:
  static MultiNetworkShareClient& shared();
  void setAppKey(const std::string& key) { appKey_ = key; }
  const std::string& appKey() const { return appKey_; }
  // Instagram: scale the picture or not, and the fill colour around it ("000000").
  void setInstagramOptions(bool scale, std::string fillColor) {
    instagramScales_ = scale;
    instagramFill_ = std::move(fillColor);
  }
  bool instagramScales() const { return instagramScales_; }
  const std::string& instagramFill() const { return instagramFill_; }
  // Posts to each named network; the completion gets the response code (200 when posted).
  void post(const std::vector<std::string>& networks, const std::string& text,
            const ShareFile& image, std::function<void(int responseCode)> completion);

 private:
  std::string appKey_;
  bool instagramScales_ = true;
  std::string instagramFill_;
};

// The mail compose sheet.
class MailComposer {
 public:
  static bool canSendMail();
  std::string subject;
  std::vector<std::string> toRecipients, ccRecipients, bccRecipients;
  std::string body;
  bool isHTML = false;
  std::vector<ShareFile> attachments;
  std::function<void(ShareResult)> didFinish;
  // Shows the sheet; a sent mail goes to the outbox.
  void present();
};

// The text-message compose sheet.
class MessageComposer {
 public:
  static bool canSendText();
  std::vector<std::string> recipients;
  std::string body;
  std::vector<ShareFile> attachments;
  std::function<void(ShareResult)> didFinish;
  void present();
};

}  // namespace sys
