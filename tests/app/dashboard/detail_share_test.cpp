// The day-detail screen's image sharing: the share card, the panel, and each target's
// hand-over as the outbox records it (kind, addressee, files with type, name and size), the
// unavailable targets and the compose results; the sharing and push clients' start-up with
// the configured ids and keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/AppConfig.h"
#include "app/core/SettingsKeys.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/dashboard/HomeViewController.h"
#include "platform/draw/Jpeg.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/system/PushClient.h"
#include "platform/system/ShareTargets.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Overlays.h"
#include "tests/support/WindowTest.h"

namespace {

using testing_support::WindowTest;

std::string L(const std::string& key) {
  return text::localized(key);
}

// A file that cannot be read gives an empty vector, so the caller's size checks fail instead of
// this helper.
std::vector<uint8_t> bytesOf(const std::filesystem::path& file) {
  auto data = store::readFile(file);
  return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>{};
}

class DetailShare : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    store::UserDefaults::standard().setString(SettingsKey::UserIDZuvo, "7");
    // The clients are started before any sharing. The controller used for it is released at the
    // end of the line; the ids it sets stay in the shared clients, where the last test looks for
    // them.
    std::make_shared<HomeViewController>()->registeredShare();
    auto m = std::make_shared<EachModel>();
    m->measuretype = "Heart Rate";
    m->measureData = "72";
    m->measuredate = "2026-12-16 08:30:00";
    detail = std::make_shared<HomeDetailVC>();
    detail->model = m;
    detail->isSelf = true;
    home->presentViewController(detail, true);
    env.advance(1);
    sys::Outbox::shared().clear();
  }
  // Shares to one target and returns only what that call added: the number of entries is taken
  // first, and a second later the list is cut from there. With three entries before and four
  // after, the result holds the fourth. An empty result means that nothing was handed over.
  std::vector<sys::OutboxEntry> share(long code) {
    size_t before = sys::Outbox::shared().entries().size();
    detail->ShareViewSheet(code);
    env.advance(1);
    auto all = sys::Outbox::shared().entries();
    return {all.begin() + static_cast<long>(before), all.end()};
  }
  // Null both when nothing is presented on the detail and when what is presented is not an alert.
  std::shared_ptr<ui::AlertController> alert() {
    return std::dynamic_pointer_cast<ui::AlertController>(detail->presentedViewController());
  }
  // Without an alert it only advances the clock. Cases end with it so that the next one finds its
  // own alert and not the last.
  void closeAlert() {
    if (auto a = alert()) a->dismissViewController(false);
    env.advance(1);
  }
  std::shared_ptr<HomeDetailVC> detail;
};

TEST_F(DetailShare, EachTargetHandsOverAPictureOfTheRightType) {
  struct Case {
    long code;
    const char* kind;
    const char* to;
    const char* name;
    const char* type;
    // Expected format of the bytes themselves, kept apart from the type text because
    // "net.whatsapp.image" does not tell that the file is a JPEG.
    bool jpeg;
  };
  const Case cases[] = {
      {666, "facebook", "facebook timeline", "image.png", "image/png", false},
      {667, "twitter", "twitter timeline", "image.png", "image/png", false},
      {668, "document", "net.whatsapp.image", "whatsAppTmp.wai", "net.whatsapp.image", true},
      {669, "pasteboard", sys::Pasteboard::kName, "pasteboard", "public.jpeg", true},
      {670, "instagram", "instagram feed", "image.png", "image/png", false},
      {671, "wechat", "chat", "image.jpg", "image/jpeg", true},
      {672, "wechat", "timeline", "image.jpg", "image/jpeg", true},
      {673, "qq", "chat", "image.png", "image/png", false},
      {674, "email", "", "shareView.png", "image/png", false},
      {675, "sms", "", "res.jpg", "public.jpeg", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + std::string(" ") + c.to);
    auto entries = share(c.code);
    ASSERT_EQ(entries.size(), 1u);
    const auto& e = entries[0];
    EXPECT_EQ(e.message.kind, c.kind);
    EXPECT_EQ(e.message.to, c.to);
    if (c.code == 673) {  // QQ: an empty title and description with the picture
      EXPECT_EQ(e.message.subject, "");
      EXPECT_EQ(e.message.text, "");
    }
    ASSERT_FALSE(e.attachments.empty());
    const auto& file = e.attachments[0];
    EXPECT_EQ(file.name, c.name);
    EXPECT_EQ(file.type, c.type);
    auto data = bytesOf(file.file);
    // The outbox records a size of its own, which has to match the bytes that can be read from the
    // file after the share.
    EXPECT_GT(file.size, 0u);
    EXPECT_EQ(data.size(), file.size);
    EXPECT_TRUE(c.jpeg ? draw::looksLikeJPEG(data) : draw::looksLikePNG(data));
    closeAlert();
  }
  // LINE gets the picture over the pasteboard and is called with a URL that names it. Six targets
  // follow code 669 in the table, so finding this URL last also shows that none of them opened a
  // different one.
  EXPECT_EQ(ui::Application::shared()->openedURLs().back(),
            std::string("line://msg/image/") + sys::Pasteboard::kName);
}

TEST_F(DetailShare, TemporaryFilesAndThePasteboardDoNotOutliveTheHandOver) {
  share(668);
  EXPECT_FALSE(std::filesystem::exists(store::Sandbox::home() / HomeDetailVC::kWhatsAppFile));
  share(669);
  // The picture is still there one second after the hand-over, so that the other app can fetch it,
  // and is gone once kPasteboardLifetime has passed.
  ASSERT_TRUE(sys::Pasteboard::general().item().has_value());
  env.advance(HomeDetailVC::kPasteboardLifetime);
  EXPECT_FALSE(sys::Pasteboard::general().item().has_value());
}

TEST_F(DetailShare, MailHasNoEmptyAddresses) {
  share(674);
  ASSERT_TRUE(detail->mailComposer);
  // The lists have to be empty, not filled with one empty address.
  EXPECT_TRUE(detail->mailComposer->toRecipients.empty());
  EXPECT_TRUE(detail->mailComposer->ccRecipients.empty());
  EXPECT_TRUE(detail->mailComposer->bccRecipients.empty());
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), L("share_mail_success"));
}

TEST_F(DetailShare, UnavailableTargetsAndCancelledSheets) {
  struct Case {
    const char* name;
    // An empty name leaves the targets available, and only the result of the sheet differs. Of the
    // two cancelled sheets the mail one ends without an alert, the text one with a message.
    const char* target;
    long code;
    sys::ShareResult result;
    const char* message;  // "" : no alert
  };
  const Case cases[] = {
      {"no Facebook account", "facebook", 666, sys::ShareResult::Sent, "share_facebook_prompt"},
      {"no Twitter account", "twitter", 667, sys::ShareResult::Sent, "share_twitter_prompt"},
      {"no WhatsApp", "whatsapp", 668, sys::ShareResult::Sent, "share_whatsApp_message"},
      {"no LINE", "line", 669, sys::ShareResult::Sent, "share_line_message"},
      {"no WeChat", "wechat", 671, sys::ShareResult::Sent, "share_WeChatFriend_fail"},
      {"no mail account", "mail", 674, sys::ShareResult::Sent, "share_mail_message"},
      {"no texts", "sms", 675, sys::ShareResult::Sent, "share_message_prompt"},
      {"mail cancelled", "", 674, sys::ShareResult::Cancelled, ""},
      {"text cancelled", "", 675, sys::ShareResult::Cancelled, "share_message_cancle"},
      {"mail failed", "", 674, sys::ShareResult::Failed, "share_mail_fail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& targets = sys::ShareTargets::shared();
    if (*c.target) targets.setAvailable(c.target, false);
    targets.setResult(c.result);
    EXPECT_TRUE(share(c.code).empty());
    if (*c.message) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->message(), L(c.message));
    } else {
      EXPECT_FALSE(alert());
    }
    closeAlert();
    // The targets are shared between cases, so each one puts availability and result back;
    // otherwise a later case could fail for the reason of an earlier one.
    if (*c.target) targets.setAvailable(c.target, true);
    targets.setResult(sys::ShareResult::Sent);
  }
}

TEST_F(DetailShare, PanelRisesAndTheCoverLowersIt) {
  const double H = ui::Screen::height();
  detail->shareBtnClicked(1);
  env.advance(1);
  ASSERT_TRUE(detail->v);
  auto panel = detail->v;
  EXPECT_EQ(panel->frame().y, H - ShareView::kHeight);
  EXPECT_FALSE(detail->bgImageView->isHidden());
  detail->touchesBegan();
  env.advance(1);
  // At y = H the panel lies just below the screen's lower edge: it is moved out of sight, not
  // destroyed.
  EXPECT_EQ(panel->frame().y, H);
  EXPECT_TRUE(detail->bgImageView->isHidden());
  detail->shareBtnClicked(1);
  env.advance(1);
  EXPECT_EQ(detail->v, panel);  // reused
  // Choosing a target leaves it up.
  detail->ShareViewSheet(670);
  env.advance(1);
  EXPECT_EQ(panel->frame().y, H - ShareView::kHeight);
}

TEST_F(DetailShare, ClientsStartWithTheConfiguredIdsAndKeys) {
  auto keys = AppConfig::shared()->sharingKeys();
  // Without this check the comparison below would also hold with both ids empty.
  EXPECT_FALSE(keys.qqAppId.empty());
  EXPECT_EQ(sys::MessagingClient::qq().appId(), keys.qqAppId);
  EXPECT_EQ(sys::MessagingClient::wechat().appId(), keys.weChatAppId);
  EXPECT_EQ(sys::MultiNetworkShareClient::shared().appKey(), keys.shareKey);
  EXPECT_FALSE(sys::MultiNetworkShareClient::shared().instagramScales());

  // The key is stored before registering, so that the client can start with it. The alias "7" is
  // the user id from SetUp.
  store::UserDefaults::standard().setString(SettingsKey::PUSHAPPKEY, "0123456789abcdef01234567");
  auto screen = std::make_shared<HomeViewController>();
  screen->RegisterPushClient();
  auto& push = sys::PushClient::shared();
  EXPECT_EQ(push.appKey(), "0123456789abcdef01234567");
  EXPECT_EQ(push.channel(), keys.pushChannel);
  EXPECT_EQ(push.alias(), "7");
  EXPECT_EQ(ui::Application::shared()->userNotificationTypes(), 7);

  // Only the two messaging apps' own schemes are theirs.
  EXPECT_TRUE(screen->application_openURL(keys.qqAppId + "://response"));
  EXPECT_TRUE(screen->application_openURL(keys.weChatAppId + "://oauth"));
  // The app id appears in the path only; the scheme decides, so this URL is refused.
  EXPECT_FALSE(screen->application_openURL("https://example.com/" + keys.qqAppId));
}

}  // namespace
