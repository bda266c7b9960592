#pragma once

// The home screen's helper object: home data, device replies, SOS texts and the server
// environment. Stateless; each area keeps its section and its own .cpp file, kept with the room
// it serves: the binding replies in app/device, the SOS texts and the guardian and contact
// downloads in app/sos, the rest here.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Value.h"

class HomePublicMethod : public std::enable_shared_from_this<HomePublicMethod> {
 public:
  // ---- Server environment (HomePublicMethod.cpp) ----

  // Derives APPURL, ITALYURL and PUSHAPPKEY from the stored URL: the test environment's values
  // when URL is the development or staging base, else (also with no URL) production's.
  void setURL();

  // ---- Home data (HomePublicMethodHome.cpp) ----

  static constexpr const char* kHomeDataPath = "find3DayData.do";
  // Asks the app server for the user's last three days; a reply with "statusCode" 1 goes to
  // AnalyticalData(). A failure keeps the cache as it is.
  void requestHomePageData();
  // Splits the reply into the home, steps and sleep lists, replaces the three cache files
  // ("HomeFile", "HomeStepsData", "HomeDetailFile") together, regroups the home list and
  // posts "reload". A reply whose day list is not a list changes nothing.
  void AnalyticalData(const base::Value& reply);
  // "<weekday>  <day of month>" of a text starting with "yyyy-MM-dd"; empty when it does not.
  std::string weekdayStringFromDateStr(const std::string& dateStr) const;
  // Whole seconds since 1970, as decimal text.
  static std::string getTimestamp(base::TimePoint date);
  // Whether a time ("yyyy-MM-dd HH:mm:ss") lies in the night window of a day: from 23:59:59
  // of the day before to 23:59:59 of the day, both included.
  bool RestrictionSleep(const std::string& time, const std::string& day) const;
  // The localised text of a mood or fatigue word; any other text as it is.
  static std::string LocalizationString(const std::string& word);

  // ---- Device replies (HomePublicMethodDevice.cpp) ----

  // Raises the low-battery notice for the levels 30, 15, 10 and 5, once per level while the
  // app runs.
  void batteryNotify(int64_t level);

  // ---- Binding replies (app/device/HomePublicMethodBinding.cpp) ----

  // The pause between two frames of the handshake that follow one another.
  static constexpr base::Duration kFramePause = base::millis(10);
  // The app's short version with every "." removed, as a number ("1.2.3" gives 123).
  static int64_t appVersionValue();
  // The wearable's match reply (0x37): matched (bit 0 of the first payload byte) completes
  // the binding with the app version and, after a pause, the second match 1; not matched
  // shows "ble_reset", sends the second match 0, drops the wearable and scans again.
  void parsing_Match_Information_Data(const std::string& packet);
  // The wearable's unbind reply (0x38): 1 drops the wearable and forgets the binding; any
  // other value keeps it bound and connected.
  void parsing_unbundling_Data(const std::string& packet);
  // Ends the link to the held wearable and scans for every wearable again, after a pause, so
  // that the answer just written (a refusal, a failed second match) reaches the wearable
  // before the link ends.
  static void dropWearableAndScan();

  // ---- SOS (app/sos/HomePublicMethodSOS.cpp) ----

  // The texts of the SOS under way (ZuvoBLETool's sosSequence): one per urgent contact with a
  // phone number, with the China links for a "0086" or "+86" prefix.
  void ZuvoSOS();
  // The text as it is when a position is known, else the text without position.
  std::string chackLocalization(const std::string& text);
  // One SOS text: the log record on the app server, the daily cap, the gateway; every text
  // ends in one outcome of its SOS (a text that cannot go is a failure with its notice).
  void sendSMSToServer(const std::string& smsText, const std::string& phoneString,
                       int64_t phoneCount, int64_t sequence);
  // The log record of one text on the app server ("saveMessageRecord.do").
  void SendSmsMessageToOurServers(const std::string& smsText, const std::string& phone);

  // ---- Guardian settings and urgent contacts (app/sos/HomePublicMethodGuardian.cpp) ----

  // The urgent contacts from "getSosContact.do" into the per-user contact file.
  void downloadSOSurgent();
  // The guardian settings from "findGuardian.do" into the settings store (the defaults when
  // the server has none).
  void DownLoadGuardian();
};
