#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace testing_support {

// A private D-Bus daemon started for one test, on which BlueZ is the python-dbusmock mock with
// the wristband (sim/wearable/bluez_wearable_mock.py), started by the bus on the first call to
// org.bluez. The test talks to the mock on its own connection; the radio under test gets
// address(). Everything it started is ended in the destructor.
class BluezMockBus {
 public:
  struct Options {
    bool withBluez = true;   // false: nothing owns org.bluez
    bool denyBluez = false;  // the bus policy refuses every message to org.bluez
  };

  // Why the mock cannot run on this machine (no dbus-daemon, no python3 with dbusmock);
  // empty when it can.
  static std::string unavailableReason();

  BluezMockBus() : BluezMockBus(Options{}) {}
  explicit BluezMockBus(Options options);
  ~BluezMockBus();
  BluezMockBus(const BluezMockBus&) = delete;
  BluezMockBus& operator=(const BluezMockBus&) = delete;

  // Empty when the bus is up; else what went wrong.
  const std::string& error() const { return error_; }
  const std::string& address() const { return address_; }

  // A call on the mock; the reply (owned by the caller, null on error, which fails the test).
  GVariant* call(const std::string& path, const std::string& iface, const std::string& method,
                 GVariant* params, const char* replyType = nullptr);
  // The same, for calls expected to fail: the D-Bus error name, empty on success.
  std::string callError(const std::string& path, const std::string& iface,
                        const std::string& method, GVariant* params);

  // The mock's controls.
  std::string addAdapter(const std::string& name);
  std::string addWearable(const std::string& adapter, const std::string& address,
                          const std::string& name);
  void setPowered(const std::string& adapterPath, bool on);
  void dropWearable(const std::string& device);
  // Out of range, BlueZ's connect fails.
  void setInRange(const std::string& device, bool inRange);
  void failWrites(const std::string& device, const std::string& characteristic, bool fail);
  void stallWrites(const std::string& device, double seconds);
  void setBloodPressure(const std::string& device, int systolic, int diastolic);
  void bindTo(const std::string& device, const std::vector<uint8_t>& phone);
  std::vector<std::vector<uint8_t>> writes(const std::string& device);
  std::vector<uint8_t> boundPhone(const std::string& device);
  bool sendRaw(const std::string& device, const std::string& characteristic,
               const std::vector<uint8_t>& bytes);
  void sendMalformed(const std::string& device, const std::string& characteristic);
  // Sends count timestamped notifications, one every intervalUs; returns how many went out.
  uint32_t emitTimed(const std::string& device, const std::string& characteristic, uint32_t count,
                     uint32_t intervalUs);

 private:
  void stop();

  std::string dir_;
  std::string address_;
  std::string error_;
  int daemonPid_ = -1;
  GDBusConnection* conn_ = nullptr;
};

}  // namespace testing_support
