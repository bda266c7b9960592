#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"

class ZuvoBLETool;

// One firmware update of the bound wearable: the image download, the digest check, the
// announcement packets (two digest halves and the start), the slices, the sum, the restart
// and the new version's report. Every step runs on the run loop and has a time-out; a lost
// link before the restart, a failed result or an unchanged version ends the run as a failure.
// Only one run exists at a time.
class FirmwareUpdate : public std::enable_shared_from_this<FirmwareUpdate> {
 public:
  using Bytes = std::vector<uint8_t>;

  enum class State {
    Idle,
    Offered,
    Downloading,
    Announcing,
    Streaming,
    Restarting,
    Completed,
    Failed
  };

  // What the screen that started the run shows.
  struct Listener {
    std::function<void(const std::string& titleKey, const std::string& messageKey)> offer;
    std::function<void(double progress)> progress;    // 0 to 1 over the transfer
    std::function<void(int secondsLeft)> restarting;  // the restart count-down
    std::function<void(const std::string& messageKey)> failed;
    std::function<void(const std::string& newVersion)> completed;
  };

  // ---- packets ----
  // Frame 0x18 for part 1 (digest digits 1 to 16) or part 2 (17 to 32); nothing for a digest
  // that is not 32 hexadecimal digits.
  static std::optional<Bytes> MD5Data(const std::string& digestText, int part);
  // Frame 0x15: the version code text read as hexadecimal, low 32 bits, little-endian.
  static Bytes startUpLoad(const std::string& versionCode);
  // The image cut into 20-byte slices, the last one shorter when needed.
  static std::vector<Bytes> uploadData(const Bytes& image);
  // Frame 0x16: the sum of the image bytes modulo 2^32, little-endian.
  static Bytes FirmwareUpdateCRC(const Bytes& image);
  // The whole list: two digest halves, start, slices, sum. Nothing for a bad digest text.
  static std::optional<std::vector<Bytes>> packetList(const Bytes& image,
                                                      const std::string& digestText,
                                                      const std::string& versionCode);
  // The version code (decimal text) of a version report's packet text, or nothing.
  static std::optional<std::string> versionFromReport(const std::string& packetText);
  // The leading digits of a battery text ("85%" gives 85, "" gives 0).
  static int batteryLevel(const std::string& batteryText);
  // A file name taken from a download URL is usable when it is a plain name of letters,
  // digits, '.', '_' and '-' (not "." or "..", at most 128 characters).
  static bool safeFileName(const std::string& name);

  // ---- timing ----
  static constexpr int kMinimumBattery = 30;
  static constexpr int kRestartSeconds = 120;
  base::Duration stepTimeout = base::seconds(30);  // download, each acknowledgement
  base::Duration slicePause = base::millis(10);
  base::Duration streamDelay = base::seconds(3);
  base::Duration versionTimeout = base::seconds(300);  // from the sum to the new version
  // The largest image the wearable can hold (configured); a larger one is refused.
  int64_t maxImageBytes;

  // The run in progress, if any.
  static std::shared_ptr<FirmwareUpdate> current();

  explicit FirmwareUpdate(Listener listener = {});
  ~FirmwareUpdate();

  // Starts a run with the update check's "data". Refused (false, with the failure message)
  // while another run is active or when the battery is under 30 %. updateFlag 1 starts at
  // once; otherwise the listener's offer is shown and confirmOffer or cancelOffer follows.
  bool StartFirmwareUpdate(const base::Value& data, const std::string& batteryText);
  void confirmOffer();
  void cancelOffer();

  State state() const { return state_; }
  const std::string& oldVersion() const { return oldVersion_; }
  std::string FileName;  // the stored image's name below the documents folder
  std::string md5String;

  // Called by the BLE manager for an acknowledged write on the update characteristic.
  void acknowledged();
  bool awaitingAcknowledgement() const { return awaitingAck_; }

 private:
  void download(const std::string& url);
  void downloaded(const std::string& path);
  // Removes a stored image that is not sent to the wearable, then fails the run.
  void refuseImage(const std::string& path, const std::string& why);
  void writeAnnounced(size_t index);
  void streamNext(size_t index);
  void onResult(const base::Notification& note);
  void onVersion(const base::Notification& note);
  void onConnection(const base::Notification& note);
  void arm(base::Duration d, const char* step);
  void fail(const std::string& messageKey, const std::string& why);
  void finish(State state);

  Listener listener_;
  State state_ = State::Idle;
  std::vector<Bytes> packets_;
  size_t acked_ = 0;
  bool awaitingAck_ = false;
  bool resultOk_ = false;
  std::string oldVersion_;
  std::string newVersion_;
  base::Value offered_;
  base::Timer stepTimer_;
  base::Timer workTimer_;
  base::Timer countdown_;
  int secondsLeft_ = 0;
  base::TimePoint startedAt_{};
  std::vector<base::Observation> observers_;
  std::shared_ptr<void> downloadTask_;
};
