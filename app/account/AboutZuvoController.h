/*
 * Declares a screen whose document links are driven by one constant table, read both when the
 * buttons are built and when one is tapped. The views are null until viewDidLoad has run
 * createBaseUI.
 */
#pragma once

#include <memory>
#include <string>

#include "app/device/BatteryBarItem.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The about page: logo, copyright, the app's and the wearable's versions, the four policy
// documents and the closing note.
class AboutZuvoController : public ui::ViewController {
 public:
  struct Document {
    const char* titleKey;
    int tag;
    const char* path;
  };
  // The tags must differ, since the lookup stops at the first match. The order is that of the
  // buttons on the page and of the members they are stored in.
  static constexpr Document kDocuments[] = {
      {"use_policy", 10, "/ZUVO/ACCEPTABLE_USE_POLICY.pdf"},
      {"user_agreement", 11, "/ZUVO/GENERAL_END_USER_LICENCE_AGREEMENT.pdf"},
      {"privacy_policy", 12, "/ZUVO/PRIVACY_POLICY.pdf"},
      {"ierms_service", 13, "/ZUVO/TERMS_OF_SERVICE.pdf"}};

  void viewDidLoad() override;
  void leftBarButton();
  void createBaseUI();
  void BLEisBindNotice(const base::Notification& note);
  void openUrlAction(ui::Control& sender);
  // "firmware_str : version", or "--" for an unknown version.
  static std::string firmwareLine();

  std::shared_ptr<ui::ScrollView> scrollview;
  std::shared_ptr<ui::ImageView> imageview;
  std::shared_ptr<ui::Label> versionLavel, firmVewsionLabel, rementLabel;
  std::shared_ptr<ui::Button> userPolicyBtn, userLicenseBtn, privatePolicyBtn, termsServiceBtn;

 private:
  std::shared_ptr<BatteryBarItem> battery_;
  // Holds the "isBind" registration made in viewDidLoad; its handler reaches the screen through a
  // weak pointer.
  base::Observation bindObservation_;
};
