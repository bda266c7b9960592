/*
 * Starts a private dbus-daemon from a configuration written into a fresh temporary folder,
 * connects to it over GDBus, and turns the mock's controls into D-Bus method calls. A constructor
 * step that fails leaves its reason in error_ and conn_ null, after which call() fails the test
 * instead of sending. The controls build a parameter tuple, hand it to call(), which takes over
 * its floating reference, and then unpack or drop the reply they own. stop() takes things down in
 * a fixed order: mock, connection, daemon, folder.
 */
#include "tests/support/BluezMockBus.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace testing_support {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kMockIface = "org.bluez.Mock";

// Gives a full path because posix_spawn, unlike posix_spawnp, does not search PATH. Empty when
// none of the three can be executed.
std::string findDaemon() {
  for (const char* p : {"/usr/bin/dbus-daemon", "/bin/dbus-daemon", "/usr/local/bin/dbus-daemon"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

std::string templatePath() {
  return std::string(ZUVO_SOURCE_DIR) + "/sim/wearable/bluez_wearable_mock.py";
}

// Runs argv to its end with its output discarded; its exit status, -1 when it could not start.
int runQuietly(std::vector<std::string> args) {
  // argv holds pointers into the strings of args, so args must stay unchanged until the spawn has
  // returned.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  // A child ended by a signal has no exit status and also gives -1, so callers can treat any
  // nonzero result as failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An error sent by the other side gives its D-Bus name: "GDBus.Error:org.bluez.Error.Failed: busy"
// becomes "org.bluez.Error.Failed". A local error, such as a timeout, has no such name and gives
// its message.
std::string errorName(const GError* e) {
  if (!g_dbus_error_is_remote_error(e)) return e->message ? e->message : "error";
  char* name = g_dbus_error_get_remote_error(e);
  std::string out = name ? name : "";
  g_free(name);
  return out;
}

// The result copies the bytes and is floating: the g_variant_new call it is passed to takes
// ownership, so callers do not unref it.
GVariant* byteArray(const std::vector<uint8_t>& bytes) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
}

// Copies the bytes out, since the pointer belongs to the variant and dies with it. The caller
// still owns ay and may unref it straight after.
std::vector<uint8_t> bytesOf(GVariant* ay) {
  gsize n = 0;
  const auto* p = static_cast<const uint8_t*>(g_variant_get_fixed_array(ay, &n, 1));
  return n ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
}

}  // namespace

std::string BluezMockBus::unavailableReason() {
  // Worked out once per process, because the last check starts a Python interpreter. The cheaper
  // file checks come first and the first one that fails gives the reason.
  static const std::string reason = [] {
    if (findDaemon().empty())
      return std::string("dbus-daemon is not installed (scripts/setup.sh installs dbus-daemon)");
    if (::access(kPython, X_OK) != 0)
      return std::string("python3 is not installed (scripts/setup.sh installs python3-dbusmock)");
    if (runQuietly({kPython, "-c", "import dbusmock.templates.bluez5"}) != 0)
      return std::string("python3-dbusmock is not installed (scripts/setup.sh installs it)");
    return std::string();
  }();
  return reason;
}

BluezMockBus::BluezMockBus(Options options) {
  std::string daemon = findDaemon();
  // mkdtemp replaces the X's in place, so this must be a writable array. With no daemon found, the
  // test below stops before a folder is made.
  char tmpl[] = "/tmp/zuvo-bluez-XXXXXX";
  if (daemon.empty() || !::mkdtemp(tmpl)) {
    error_ = "no dbus-daemon or no temporary folder";
    return;
  }
  dir_ = tmpl;
  std::string socket = "unix:path=" + dir_ + "/bus";
  // Made even without BlueZ, because bus.conf names this folder in both cases.
  std::filesystem::create_directories(dir_ + "/services");
  if (options.withBluez) {
    std::ofstream service(dir_ + "/services/org.bluez.service");
    // The bus starts the mock from this file when org.bluez is first needed. env puts this bus's
    // address in the mock's environment, so that --session means the private bus and not the
    // user's own.
    service << "[D-BUS Service]\nName=org.bluez\nExec=/usr/bin/env DBUS_SESSION_BUS_ADDRESS="
            << socket << " " << kPython << " -m dbusmock --session -t " << templatePath() << "\n";
  }
  {
    // The enclosing block closes the stream, which flushes the file before the daemon is spawned
    // and reads it.
    std::ofstream conf(dir_ + "/bus.conf");
    conf << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n  <type>session</type>\n  <listen>"
         << socket << "</listen>\n  <servicedir>" << dir_
         << "/services</servicedir>\n  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n";
    // Mandatory rules are applied after the default ones and the last match wins, so this deny
    // overrides the general allow above.
    if (options.denyBluez)
      conf << "  <policy context=\"mandatory\">\n"
              "    <deny send_destination=\"org.bluez\"/>\n  </policy>\n";
    conf << "</busconfig>\n";
  }

  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // The 3 in --print-address is the descriptor that the dup2 action below sets up in the child.
  std::vector<std::string> args{daemon, "--config-file=" + dir_ + "/bus.conf", "--nofork",
                                "--print-address=3"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The read end is closed before the dup2: if the pipe's read end happened to be 3, the opposite
  // order would close the descriptor the address is written to.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  std::string log = dir_ + "/daemon.log";
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT, 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    error_ = "dbus-daemon did not start";
    return;
  }
  // Stored before the address is read, so that stop() ends and reaps the daemon even when a later
  // step fails.
  daemonPid_ = pid;
  // The daemon writes its address once it listens (or closes the pipe when it fails).
  std::string line;
  // Read byte by byte up to the newline. End of file can only be seen if the daemon exits because
  // the parent closed its own write end above.
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(fds[0]);
  if (line.empty()) {
    error_ = "dbus-daemon failed; see " + log;
    return;
  }
  address_ = line;
  GError* e = nullptr;
  // The message bus flag sends the Hello call, without which the daemon would not accept other
  // messages from this connection.
  conn_ = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e);
  if (!conn_) {
    error_ = std::string("cannot connect to the test bus: ") + e->message;
    g_error_free(e);
  }
}

BluezMockBus::~BluezMockBus() {
  stop();
}

// Works from any state the constructor can leave, since each part is checked before it is ended.
// The mock's process id has to be asked for while the bus still runs.
void BluezMockBus::stop() {
  if (conn_) {
    // The mock was started by the bus for this test: end it by its process id.
    GVariant* r = g_dbus_connection_call_sync(
        conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", "org.bluez"), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    // There is no reply when nothing owns org.bluez, as when the mock was never started; then
    // there is no process to end.
    if (r) {
      guint32 pid = 0;
      g_variant_get(r, "(u)", &pid);
      g_variant_unref(r);
      // kill() with 0 would signal the test's own process group, and 1 is the init process.
      if (pid > 1) ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    g_dbus_connection_close_sync(conn_, nullptr, nullptr);
    g_object_unref(conn_);
    conn_ = nullptr;
  }
  if (daemonPid_ > 0) {
    ::kill(daemonPid_, SIGTERM);
    // Waiting reaps the daemon, so no zombie is left and it has stopped using the folder before
    // that is removed.
    int status = 0;
    ::waitpid(daemonPid_, &status, 0);
    daemonPid_ = -1;
  }
  if (!dir_.empty()) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

GVariant* BluezMockBus::call(const std::string& path, const std::string& iface,
                             const std::string& method, GVariant* params, const char* replyType) {
  if (!conn_) {
    ADD_FAILURE() << "no test bus: " << error_;
    // Nothing will consume the parameters here. Sinking turns the floating reference into an owned
    // one, and the unref then frees it.
    if (params) g_variant_unref(g_variant_ref_sink(params));
    return nullptr;
  }
  GError* e = nullptr;
  // The wait of up to 20 s also covers the bus starting the mock on the first call. A null
  // replyType accepts a reply of any type.
  GVariant* r = g_dbus_connection_call_sync(
      conn_, "org.bluez", path.c_str(), iface.c_str(), method.c_str(), params,
      replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &e);
  if (!r) {
    ADD_FAILURE() << "mock call " << method << " failed: " << e->message;
    g_error_free(e);
  }
  return r;
}

// Unlike call(), an error is the expected result here, so it is returned without a test failure.
std::string BluezMockBus::callError(const std::string& path, const std::string& iface,
                                    const std::string& method, GVariant* params) {
  GError* e = nullptr;
  GVariant* r =
      g_dbus_connection_call_sync(conn_, "org.bluez", path.c_str(), iface.c_str(), method.c_str(),
                                  params, nullptr, G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &e);
  if (r) {
    g_variant_unref(r);
    return {};
  }
  std::string name = errorName(e);
  g_error_free(e);
  return name;
}

namespace {
void drop(GVariant* v) {
  if (v) g_variant_unref(v);
}
std::string stringReply(GVariant* r) {
  if (!r) return {};
  const char* s = nullptr;
  g_variant_get(r, "(&s)", &s);
  // &s borrows the text from the reply, so it is copied before the unref.
  std::string out = s;
  g_variant_unref(r);
  return out;
}
}  // namespace

std::string BluezMockBus::addAdapter(const std::string& name) {
  return stringReply(call("/", kMockIface, "AddAdapter",
                          g_variant_new("(ss)", name.c_str(), "zuvo test computer"), "(s)"));
}

std::string BluezMockBus::addWearable(const std::string& adapter, const std::string& address,
                                      const std::string& name) {
  return stringReply(call("/", kMockIface, "AddWearable",
                          g_variant_new("(sss)", adapter.c_str(), address.c_str(), name.c_str()),
                          "(s)"));
}

void BluezMockBus::setPowered(const std::string& adapterPath, bool on) {
  // The builder lives on the stack and needs no clearing: g_variant_new ends it when it takes it
  // for the a{sv} slot.
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&b, "{sv}", "Powered", g_variant_new_boolean(on));
  drop(call(adapterPath, "org.freedesktop.DBus.Mock", "UpdateProperties",
            g_variant_new("(sa{sv})", "org.bluez.Adapter1", &b)));
}

void BluezMockBus::dropWearable(const std::string& device) {
  drop(call("/", kMockIface, "WearableDrop", g_variant_new("(s)", device.c_str())));
}

void BluezMockBus::setInRange(const std::string& device, bool inRange) {
  drop(call("/", kMockIface, "WearableSetInRange", g_variant_new("(sb)", device.c_str(), inRange)));
}

void BluezMockBus::failWrites(const std::string& device, const std::string& characteristic,
                              bool fail) {
  drop(call("/", kMockIface, "WearableFailWrites",
            g_variant_new("(ssb)", device.c_str(), characteristic.c_str(), fail)));
}

void BluezMockBus::stallWrites(const std::string& device, double seconds) {
  drop(
      call("/", kMockIface, "WearableStallWrites", g_variant_new("(sd)", device.c_str(), seconds)));
}

void BluezMockBus::setBloodPressure(const std::string& device, int systolic, int diastolic) {
  // A y slot carries one byte, so pressures must lie in 0 to 255; 300 would be sent as 44.
  drop(call("/", kMockIface, "WearableSetBloodPressure",
            g_variant_new("(syy)", device.c_str(), static_cast<guchar>(systolic),
                          static_cast<guchar>(diastolic))));
}

void BluezMockBus::bindTo(const std::string& device, const std::vector<uint8_t>& phone) {
  // @ay takes the ready-made variant as it is, along with its floating reference.
  drop(call("/", kMockIface, "WearableBindTo",
            g_variant_new("(s@ay)", device.c_str(), byteArray(phone))));
}

std::vector<std::vector<uint8_t>> BluezMockBus::writes(const std::string& device) {
  std::vector<std::vector<uint8_t>> out;
  GVariant* r =
      call("/", kMockIface, "WearableWrites", g_variant_new("(s)", device.c_str()), "(aay)");
  if (!r) return out;
  // The reply is a tuple of one, so child 0 is the list. Each child fetched is a new reference
  // with its own unref.
  GVariant* list = g_variant_get_child_value(r, 0);
  for (gsize i = 0; i < g_variant_n_children(list); ++i) {
    GVariant* item = g_variant_get_child_value(list, i);
    out.push_back(bytesOf(item));
    g_variant_unref(item);
  }
  g_variant_unref(list);
  g_variant_unref(r);
  return out;
}

std::vector<uint8_t> BluezMockBus::boundPhone(const std::string& device) {
  GVariant* r =
      call("/", kMockIface, "WearableBoundPhone", g_variant_new("(s)", device.c_str()), "(ay)");
  if (!r) return {};
  GVariant* ay = g_variant_get_child_value(r, 0);
  auto out = bytesOf(ay);
  g_variant_unref(ay);
  g_variant_unref(r);
  return out;
}

// False means either that the mock reported nothing sent or that the call failed; only the second
// also fails the test.
bool BluezMockBus::sendRaw(const std::string& device, const std::string& characteristic,
                           const std::vector<uint8_t>& bytes) {
  GVariant* r = call(
      "/", kMockIface, "WearableSendRaw",
      g_variant_new("(ss@ay)", device.c_str(), characteristic.c_str(), byteArray(bytes)), "(b)");
  if (!r) return false;
  // g_variant_get writes a gboolean, which is an int, so a C++ bool would be too small to receive
  // it.
  gboolean sent = FALSE;
  g_variant_get(r, "(b)", &sent);
  g_variant_unref(r);
  return sent != FALSE;
}

void BluezMockBus::sendMalformed(const std::string& device, const std::string& characteristic) {
  // The v slot accepts a value of any type, so a string can travel where sendRaw passes a byte
  // array.
  drop(call("/", kMockIface, "WearableSendMalformed",
            g_variant_new("(ssv)", device.c_str(), characteristic.c_str(),
                          g_variant_new_string("not bytes"))));
}

uint32_t BluezMockBus::emitTimed(const std::string& device, const std::string& characteristic,
                                 uint32_t count, uint32_t intervalUs) {
  // call() waits at most 20 s for the count. A failed call gives 0 and fails the test.
  GVariant* r = call(
      "/", kMockIface, "WearableEmitTimed",
      g_variant_new("(ssuu)", device.c_str(), characteristic.c_str(), count, intervalUs), "(u)");
  if (!r) return 0;
  guint32 sent = 0;
  g_variant_get(r, "(u)", &sent);
  g_variant_unref(r);
  return sent;
}

}  // namespace testing_support
