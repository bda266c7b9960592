#pragma once

// The names under which the app keeps its local state: the settings store's keys and the
// data names of the per-user files in the documents folder (file name: user id, "-", data
// name). Used as they stand; stored data depends on them.

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace SettingsKey {

// Server environment.
inline constexpr const char* URL = "URL";            // app-server base URL, ends in "/"
inline constexpr const char* APPURL = "APPURL";      // install link of the environment
inline constexpr const char* ITALYURL = "ITALYURL";  // the maker's account page
inline constexpr const char* PUSHAPPKEY = "PUSHAPPKEY";

// Identity and registration.
inline constexpr const char* UserIDZuvo = "UserIDZuvo";    // id on the app server
inline constexpr const char* PlenzUserID = "PlenzUserID";  // id on the maker's account server
inline constexpr const char* uuid = "uuid";                // vendor identifier at registration
inline constexpr const char* orig_token = "orig_token";    // registration token (secret)
inline constexpr const char* registeredWith = "registeredWith";
inline constexpr const char* SaveUserName = "SaveUserName";
// When the stored user logged in, in whole seconds since 1970: what the wearable measured
// since is theirs. Absent for a user who logged in before it was kept.
inline constexpr const char* LoginTime = "LoginTime";
// The accounts that logged out on this phone and when each was logged in, oldest first:
// [{"UserIDZuvo": "7", "LoginTime": 1797..., "LogoutTime": 1797...}] (LoginTime 0 when it was
// not kept). What the wearable measured in such a span is that account's.
inline constexpr const char* LoggedOutSessions = "LoggedOutSessions";

// The wearable and its settings.
inline constexpr const char* IDENTIFIER = "IDENTIFIER";
inline constexpr const char* Calibration = "Calibration";
inline constexpr const char* CalibrationDict = "CalibrationDict";
inline constexpr const char* oldVersionCode = "oldVersionCode";
inline constexpr const char* LedZuvoSettingDay = "LedZuvoSettingDay";
inline constexpr const char* LedZuvoSettingNight = "LedZuvoSettingNight";
inline constexpr const char* HPTIME = "HPTIME";
inline constexpr const char* HPOneMin = "HPOneMin";

// The user.
inline constexpr const char* addressDic = "addressDic";  // last position (private)
inline constexpr const char* PersonInfomation = "PersonInfomation";

// First-time notices of the measurement store.
inline constexpr const char* localmeasure = "localmeasure";
inline constexpr const char* localSleep = "localSleep";
inline constexpr const char* localStep = "localStep";

// SOS and guardians.
inline constexpr const char* SosSendMessageCount = "SosSendMessageCount";
inline constexpr const char* SendSosTime = "SendSosTime";
inline constexpr const char* GuardianSendMessageCount = "GuardianSendMessageCount";
inline constexpr const char* SendGuardianTime = "SendGuardianTime";
// The four keys above of every account that used this phone, under its user id, as those keys
// hold them: {"<UserIDZuvo>": {"SosSendMessageCount": "3", "SendSosTime": "1797...", ...}}.
inline constexpr const char* SmsCountsByUser = "SmsCountsByUser";
inline constexpr const char* GuandianMessage = "GuandianMessage";

// The maker account.
inline constexpr const char* kzrUserName = "kzrUserName";
inline constexpr const char* kzrSign = "kzrSign";  // secret
inline constexpr const char* kzrUnlinkUserName = "kzrUnlinkUserName";

// The keys log-out keeps across the removal of the whole settings domain: the server, the
// wearable, the daily text counters (so that a log-out cannot reset a cap) and who was logged
// in when; the address the account registered with goes with the rest.
inline constexpr std::array<const char*, 6> keptAtLogOut = {URL,
                                                            IDENTIFIER,
                                                            SosSendMessageCount,
                                                            GuardianSendMessageCount,
                                                            SmsCountsByUser,
                                                            LoggedOutSessions};

// Keys whose values are secrets or private (never printed in clear).
inline constexpr std::array<const char*, 4> confidential = {orig_token, kzrSign, PUSHAPPKEY,
                                                            addressDic};

// A key listed above, or one whose name says it holds a secret.
inline bool isConfidential(std::string_view key) {
  for (const char* k : confidential)
    if (key == k) return true;
  std::string lower(key);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"token", "sign", "password", "salt", "secret", "key"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace SettingsKey

namespace UserFile {

// Data names of the per-user JSON files.
inline constexpr const char* offLineDataArray = "offLineDataArray";
inline constexpr const char* HomeFile = "HomeFile";
inline constexpr const char* HomeStepsData = "HomeStepsData";
inline constexpr const char* HomeDetailFile = "HomeDetailFile";
inline constexpr const char* ZuvoUrgentPerson = "ZuvoUrgentPerson";
inline constexpr const char* tttttt = "tttttt";

// Sample files (not per user): prefix + the measurement's time text + suffix.
inline constexpr const char* ecgSamplePrefix = "a";
inline constexpr const char* ppgSamplePrefix = "ppg";
inline constexpr const char* sampleSuffix = ".txt";

// Other files of the documents folder.
inline constexpr const char* backgroundSound = "background.wav";

}  // namespace UserFile
