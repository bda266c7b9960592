/*
 * Carries one firmware image from the server to the wearable, as a state machine driven by timers,
 * notifications and acknowledgements. StartFirmwareUpdate stores the run in the manager and offers
 * it or begins at once; confirmOffer downloads, and downloaded checks the image and cuts it into
 * packets_. The first three packets each wait for an acknowledgement, the slices follow on a
 * timer, and the sum waits again. A changed version report then completes the run. A started run
 * ends through finish, which releases the manager's reference and may destroy the object, so no
 * member may be touched after it.
 */
#include "app/device/FirmwareUpdate.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/AppConfig.h"
#include "app/core/DeviceNotificationNames.h"
#include "app/core/SettingsKeys.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"
#include "app/device/ZuvoBLETool.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/JsonSession.h"
#include "platform/store/Sandbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Digest.h"

namespace N = DeviceNotificationName;

namespace {

constexpr size_t kSliceBytes = 20;
constexpr size_t kAnnounced = 3;  // digest halves and start, each acknowledged

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Low byte first: 0x0000010C goes out as 0C 01 00 00.
void putLE32(FirmwareUpdate::Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string textOf(const base::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  return {};
}

// The first payload byte of a packet text (hex characters 10 and 11), or -1.
int firstPayloadByte(const std::string& text) {
  // A packet text has two characters per byte, and the payload starts at byte 5.
  if (text.size() < 12) return -1;
  int hi = hexDigit(text[10]), lo = hexDigit(text[11]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

// ---- packets ----

std::optional<FirmwareUpdate::Bytes> FirmwareUpdate::MD5Data(const std::string& digestText,
                                                             int part) {
  if (digestText.size() != 32 || (part != 1 && part != 2)) return std::nullopt;
  Bytes payload{static_cast<uint8_t>(part)};
  size_t start = part == 1 ? 0 : 16;
  for (size_t i = start; i < start + 16; i += 2) {
    int hi = hexDigit(digestText[i]), lo = hexDigit(digestText[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    payload.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return DataSendPeripheral::frameWithPayload(DeviceCommand::FirmwareDigestHalf, payload);
}

// Reads the version text as hex up to the first other character, so "18" is sent as 18 00 00 00
// and an empty text as 0. More than eight digits keep the low 32 bits.
FirmwareUpdate::Bytes FirmwareUpdate::startUpLoad(const std::string& versionCode) {
  uint64_t value = 0;
  for (char c : versionCode) {
    int d = hexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<uint64_t>(d);
  }
  Bytes payload;
  putLE32(payload, static_cast<uint32_t>(value));
  return DataSendPeripheral::frameWithPayload(DeviceCommand::FirmwareStart, payload);
}

// 45 bytes give slices of 20, 20 and 5; an empty image gives none. The slices are bare image bytes
// without a frame.
std::vector<FirmwareUpdate::Bytes> FirmwareUpdate::uploadData(const Bytes& image) {
  std::vector<Bytes> slices;
  slices.reserve((image.size() + kSliceBytes - 1) / kSliceBytes);
  for (size_t at = 0; at < image.size(); at += kSliceBytes) {
    size_t n = std::min(kSliceBytes, image.size() - at);
    slices.emplace_back(image.begin() + static_cast<std::ptrdiff_t>(at),
                        image.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return slices;
}

// A plain sum of the image bytes modulo 2^32, not a polynomial CRC: FF 02 gives 0x101, sent as 01
// 01 00 00. The frame adds its own sum as well.
FirmwareUpdate::Bytes FirmwareUpdate::FirmwareUpdateCRC(const Bytes& image) {
  uint32_t sum = 0;
  for (uint8_t b : image) sum += b;
  Bytes payload;
  putLE32(payload, sum);
  return DataSendPeripheral::frameWithPayload(DeviceCommand::FirmwareSum, payload);
}

// The order is fixed, as the sending steps go by index: 0 and 1 are the digest halves, 2 the
// start, then the slices, last the sum. A 45-byte image gives 7 packets, with slices at 3 to 5 and
// the sum at 6.
std::optional<std::vector<FirmwareUpdate::Bytes>> FirmwareUpdate::packetList(
    const Bytes& image, const std::string& digestText, const std::string& versionCode) {
  auto first = MD5Data(digestText, 1), second = MD5Data(digestText, 2);
  if (!first || !second) return std::nullopt;
  std::vector<Bytes> list;
  list.reserve(image.size() / kSliceBytes + 5);
  list.push_back(std::move(*first));
  list.push_back(std::move(*second));
  list.push_back(startUpLoad(versionCode));
  auto slices = uploadData(image);
  std::move(slices.begin(), slices.end(), std::back_inserter(list));
  list.push_back(FirmwareUpdateCRC(image));
  return list;
}

// Reads bytes 5 to 8 as a little-endian number, from the high byte down: 0C 01 00 00 gives "268".
// Needs 18 characters, 10 before the payload and 8 for the number.
std::optional<std::string> FirmwareUpdate::versionFromReport(const std::string& packetText) {
  if (packetText.size() < 18) return std::nullopt;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    int hi = hexDigit(packetText[10 + 2 * i]), lo = hexDigit(packetText[11 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v = v * 256 + static_cast<uint32_t>(hi * 16 + lo);
  }
  return std::to_string(v);
}

// Takes the leading digits: "85%" gives 85, and an empty text gives 0, which is below the minimum.
// Stopping above 1000 keeps a long digit string from overflowing the int.
int FirmwareUpdate::batteryLevel(const std::string& batteryText) {
  int v = 0;
  for (char c : batteryText) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > 1000) break;
  }
  return v;
}

// Admits no path separator, so the name stays a single path component; "." and ".." would pass the
// character test but name directories.
bool FirmwareUpdate::safeFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-';
  });
}

// ---- the run ----

std::shared_ptr<FirmwareUpdate> FirmwareUpdate::current() {
  return ZuvoBLETool::shareInstance()->firmwareRun;
}

FirmwareUpdate::FirmwareUpdate(Listener listener)
    : maxImageBytes(AppConfig::shared()->firmwareImageMaxBytes()), listener_(std::move(listener)) {}

FirmwareUpdate::~FirmwareUpdate() {
  if (auto task = std::static_pointer_cast<net::HttpTask>(downloadTask_)) task->cancel();
}

bool FirmwareUpdate::StartFirmwareUpdate(const base::Value& data, const std::string& batteryText) {
  auto tool = ZuvoBLETool::shareInstance();
  if (tool->firmwareRun) {
    base::log("firmware: an update is already running; the new one is refused");
    if (listener_.failed) listener_.failed("fri_running");
    return false;
  }
  if (batteryLevel(batteryText) < kMinimumBattery) {
    base::log("firmware: battery under ", kMinimumBattery, " %, no update");
    if (listener_.failed) listener_.failed("zuvo_battery_low");
    return false;
  }
  if (!data.is_object()) {
    base::log("firmware: update data is not an object; dropped");
    return false;
  }
  // From here the manager owns the run, while callbacks hold it weakly. shared_from_this needs the
  // run to be held by a shared_ptr already.
  tool->firmwareRun = shared_from_this();
  tool->haveShowFirewareUpdateAlerm = true;
  offered_ = data;
  oldVersion_ = tool->versionCode;
  auto flag = data.contains("updateFlag") ? data["updateFlag"] : base::Value();
  bool forced = (flag.is_number_integer() && flag.get<int64_t>() == 1) ||
                (flag.is_string() && flag.get<std::string>() == "1");
  if (forced) {
    confirmOffer();
  } else {
    // Set before the listener is called, because it may decline at once and cancelOffer acts just
    // in this state.
    state_ = State::Offered;
    if (listener_.offer) listener_.offer("alertCtrl_title", "alertCtrl_message");
  }
  // Says that the run was taken on; a forced one may already have failed inside confirmOffer.
  return true;
}

void FirmwareUpdate::cancelOffer() {
  if (state_ != State::Offered) return;
  ZuvoBLETool::shareInstance()->haveShowFirewareUpdateAlerm = false;
  finish(State::Idle);
}

void FirmwareUpdate::confirmOffer() {
  // Idle is allowed too, because a forced run comes here without having been offered. A second
  // confirmation during the update finds another state and is ignored.
  if (state_ != State::Idle && state_ != State::Offered) return;
  md5String = textOf(offered_.value("description", base::Value()));
  std::string url = textOf(offered_.value("filepath", base::Value()));
  // Weak, since the run keeps these observers itself; a strong capture would make a cycle.
  std::weak_ptr<FirmwareUpdate> weak = weak_from_this();
  auto& center = base::NotificationCenter::defaultCenter();
  observers_.push_back(center.addObserver(N::device_updata_result, [weak](const auto& n) {
    if (auto self = weak.lock()) self->onResult(n);
  }));
  observers_.push_back(center.addObserver(N::device_version_match_result, [weak](const auto& n) {
    if (auto self = weak.lock()) self->onVersion(n);
  }));
  observers_.push_back(center.addObserver(N::BLEisConnect, [weak](const auto& n) {
    if (auto self = weak.lock()) self->onConnection(n);
  }));
  state_ = State::Downloading;
  startedAt_ = base::RunLoop::main().now();
  if (listener_.progress) listener_.progress(0);
  download(url);
}

void FirmwareUpdate::arm(base::Duration d, const char* step) {
  std::weak_ptr<FirmwareUpdate> weak = weak_from_this();
  std::string what = step;
  stepTimer_ = base::Timer::once(d, [weak, what] {
    if (auto self = weak.lock()) self->fail("fri_Failure", "no answer in time at " + what);
  });
}

void FirmwareUpdate::download(const std::string& url) {
  auto slash = url.find_last_of('/');
  // For an address ending in /fw/v2.bin?id=7 and user 15 this gives v2.bin, then 15-v2.bin.
  std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
  if (auto q = last.find_first_of("?#"); q != std::string::npos) last.resize(q);
  std::string user = store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo);
  std::string name = user + "-" + last;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    fail("fri_Failure", "image address is not http(s)");
    return;
  }
  // The last part is tested by itself, because the prefix would hide an empty name or "..": "15-"
  // and "15-.." pass the test.
  if (!safeFileName(last) || !safeFileName(name)) {
    fail("fri_Failure", "image file name refused");
    return;
  }
  FileName = name;
  auto path = store::Sandbox::documents() / name;
  net::HttpRequest request = net::JsonSession::get(url, {});
  request.downloadTo = path;
  request.maxDownloadBytes = maxImageBytes;  // written to the file as it comes, never held whole
  std::weak_ptr<FirmwareUpdate> weak = weak_from_this();
  arm(stepTimeout * 3, "download");
  downloadTask_ = net::JsonSession().download(
      request, nullptr, [weak, p = path.string()](const std::optional<net::NetError>& error) {
        auto self = weak.lock();
        // An answer that comes after the run has ended or moved on is dropped.
        if (!self || self->state_ != State::Downloading) return;
        if (error) {
          self->fail("fri_Failure", "image download failed: " + error->reason);
          return;
        }
        self->downloaded(p);
      });
}

void FirmwareUpdate::refuseImage(const std::string& path, const std::string& why) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) base::log("firmware: the refused image could not be removed (", ec.message(), ")");
  fail("fri_Failure", why);  // may destroy this
}

// Each refusal deletes the stored file and ends the run. The size is tested before the file is
// read, and the digest before the packets are built, so nothing is sent from an image that failed
// a check.
void FirmwareUpdate::downloaded(const std::string& path) {
  auto tool = ZuvoBLETool::shareInstance();
  if (!tool->isBind) {
    refuseImage(path, "wearable not bound at the end of the download");
    return;
  }
  // Only an image the wearable can hold is read into memory.
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    refuseImage(path, "stored image unreadable");
    return;
  }
  // A negative limit is raised to 0 first; cast directly it would become a huge unsigned number
  // and let nearly any size through.
  if (size > static_cast<uintmax_t>(std::max<int64_t>(0, maxImageBytes))) {
    refuseImage(path, "image larger than the wearable can hold");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    refuseImage(path, "stored image unreadable");
    return;
  }
  std::string digest =
      text::md5Hex(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  if (lower(digest) != lower(md5String)) {
    refuseImage(path, "image digest differs from the offer");
    return;
  }
  auto list = packetList(image, md5String, tool->versionCode);
  if (!list) {
    refuseImage(path, "offered digest is not 32 hex digits");
    return;
  }
  if (!tool->characteristic_DeviceUpdata || !tool->characteristic_SendData) {
    refuseImage(path, "update characteristics not found");
    return;
  }
  packets_ = std::move(*list);
  tool->AllFileArray = packets_;
  tool->count = 0;
  acked_ = 0;
  state_ = State::Announcing;
  writeAnnounced(0);
}

void FirmwareUpdate::writeAnnounced(size_t index) {
  auto tool = ZuvoBLETool::shareInstance();
  // Flag and deadline are set before the write, so an acknowledgement finds them ready however
  // soon it comes.
  awaitingAck_ = true;
  arm(stepTimeout, index + 1 == packets_.size() ? "sum" : "announcement");
  tool->sendCode(packets_[index], tool->characteristic_DeviceUpdata);
}

void FirmwareUpdate::acknowledged() {
  // A repeated or unexpected acknowledgement, such as one during the slices, must not advance the
  // run.
  if (!awaitingAck_) return;
  awaitingAck_ = false;
  stepTimer_.cancel();
  auto tool = ZuvoBLETool::shareInstance();
  tool->count = static_cast<int64_t>(++acked_);
  double n = static_cast<double>(packets_.size());
  if (listener_.progress) listener_.progress(static_cast<double>(acked_) / n);
  // With 7 packets, the first two acknowledgements send packets 1 and 2, and the third starts the
  // slices. streamNext then raises acked_ to 6, so the sum's acknowledgement makes it 7.
  if (acked_ < kAnnounced) {
    writeAnnounced(acked_);
  } else if (acked_ == kAnnounced) {
    state_ = State::Streaming;
    std::weak_ptr<FirmwareUpdate> weak = weak_from_this();
    workTimer_ = base::Timer::once(streamDelay, [weak] {
      if (auto self = weak.lock()) self->streamNext(kAnnounced);
    });
  } else if (acked_ == packets_.size()) {
    // The sum is acknowledged: the wearable checks the image and restarts.
    tool->SendFirewareFileOver = true;
    // Comes before the notice and the restart, since onConnection forgives a lost link in this
    // state.
    state_ = State::Restarting;
    tool->sendNotice(N::UpDateFinish);
    secondsLeft_ = kRestartSeconds;
    std::weak_ptr<FirmwareUpdate> weak = weak_from_this();
    countdown_ = base::Timer::repeating(
        base::seconds(1),
        [weak] {
          auto self = weak.lock();
          if (!self || self->state_ != State::Restarting) return;
          if (self->listener_.restarting) self->listener_.restarting(self->secondsLeft_);
          // Starting from 3, the ticks would report 3, 2, 1, 0; the one that reports 0 ends the
          // countdown.
          if (--self->secondsLeft_ < 0) {
            // The wearable should have restarted by now: drop the link so it reconnects.
            self->countdown_.cancel();
            auto t = ZuvoBLETool::shareInstance();
            if (t->m_manger && t->m_peripheral)
              t->m_manger->cancelPeripheralConnection(t->m_peripheral);
          }
        },
        true);
    // From now on a version report, a refusing result or this deadline ends the run.
    arm(versionTimeout, "new version report");
  }
}

void FirmwareUpdate::streamNext(size_t index) {
  if (state_ != State::Streaming) return;
  auto tool = ZuvoBLETool::shareInstance();
  if (!tool->isBind || !tool->isConnected) {
    fail("fri_Failure", "link lost while sending the image");
    return;
  }
  if (index + 1 >= packets_.size()) {  // all slices out: the sum
    writeAnnounced(index);
    return;
  }
  std::weak_ptr<FirmwareUpdate> weak = weak_from_this();
  // A one-shot timer per slice spaces the writes and lets the run loop work between them; the call
  // at its end therefore does not deepen the stack.
  workTimer_ = base::Timer::once(slicePause, [weak, index] {
    auto self = weak.lock();
    if (!self || self->state_ != State::Streaming) return;
    auto t = ZuvoBLETool::shareInstance();
    t->sendWithOutResponeCode(self->packets_[index], t->characteristic_SendData);
    // Here acked_ counts slices written, not acknowledged, so that the progress and the final
    // count work out.
    self->acked_ = index + 1;
    t->count = static_cast<int64_t>(self->acked_);
    if (self->listener_.progress) {
      self->listener_.progress(static_cast<double>(self->acked_) /
                               static_cast<double>(self->packets_.size()));
    }
    self->streamNext(index + 1);
  });
}

void FirmwareUpdate::onResult(const base::Notification& note) {
  if (state_ == State::Completed || state_ == State::Failed || state_ == State::Idle) return;
  std::string text = note.userInfo.is_string() ? note.userInfo.get<std::string>() : std::string();
  int result = firstPayloadByte(text);
  if (result == 0) {
    fail("fri_Failure", "the wearable refused the image");
  } else if (result == 1) {
    // Success is just remembered; the run is completed by the changed version report.
    resultOk_ = true;
  } else {
    base::log("firmware: result packet not understood; ignored");
  }
}

void FirmwareUpdate::onVersion(const base::Notification& note) {
  if (state_ != State::Restarting) return;
  std::string text = note.userInfo.is_string() ? note.userInfo.get<std::string>() : std::string();
  auto version = versionFromReport(text);
  if (!version) return;
  if (*version == oldVersion_) {
    fail("fri_Failure", "the wearable still reports version " + *version);
  } else {
    // A changed version is the update installed, whether or not its result packet arrived
    // before the restart (0x00 has ended the run already).
    if (!resultOk_) base::log("firmware: the new version came without a result packet");
    newVersion_ = *version;
    auto tool = ZuvoBLETool::shareInstance();
    tool->SendFirewareFileOver = false;
    tool->haveShowFirewareUpdateAlerm = false;
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(base::RunLoop::main().now() -
                                                                      startedAt_);
    base::log("firmware: update complete, version ", oldVersion_, " -> ", newVersion_, " in ",
              took.count() / 1000.0, " s");
    // finish() may destroy this, so the listener is copied and the local version is passed on, not
    // newVersion_.
    auto listener = listener_;
    finish(State::Completed);
    if (listener.completed) listener.completed(version.value());
  }
}

void FirmwareUpdate::onConnection(const base::Notification&) {
  if (state_ == State::Restarting) return;  // the restart drops the link on purpose
  if (!ZuvoBLETool::shareInstance()->isConnected) {
    fail("fri_Failure", "link lost during the update");
  }
}

// Callers return right after it, as the run may be gone. messageKey is read after finish(), so it
// must not refer to a member of the run. A failure after the run has completed or failed is
// ignored.
void FirmwareUpdate::fail(const std::string& messageKey, const std::string& why) {
  if (state_ == State::Completed || state_ == State::Failed) return;
  base::log("firmware: update failed: ", why);
  auto tool = ZuvoBLETool::shareInstance();
  tool->AllFileArray.clear();
  tool->SendFirewareFileOver = false;
  tool->haveShowFirewareUpdateAlerm = false;
  auto listener = listener_;
  finish(State::Failed);
  if (listener.failed) listener.failed(messageKey);
}

void FirmwareUpdate::finish(State state) {
  // State first: a callback set off by the cancelling below then finds the run over.
  state_ = state;
  awaitingAck_ = false;
  stepTimer_.cancel();
  workTimer_.cancel();
  countdown_.cancel();
  observers_.clear();
  if (auto task = std::static_pointer_cast<net::HttpTask>(downloadTask_)) task->cancel();
  downloadTask_.reset();
  auto tool = ZuvoBLETool::shareInstance();
  // Must stay the last statement. The comparison keeps a run that is not the current one from
  // clearing another's place.
  if (tool->firmwareRun.get() == this) tool->firmwareRun.reset();  // may destroy this
}
