/*
 * Joins the caller's run loop to a GLib main context that a second thread runs. Requests become
 * idle sources on that context, and those that carry a Hold keep the loop counting outside work
 * until the last copy is gone. State, status line and started flag are what the worker shares
 * back, through an atomic and a mutex. Shutting down joins the thread before releasing the context
 * and worker it uses.
 */
#include "platform/ble/BluezRadio.h"

#include <gio/gio.h>

#include "platform/base/Hex.h"
#include "platform/ble/BluezWorker.h"

// The radio on the loop's side: it starts and ends the worker thread and hands each request to
// the worker (see BluezWorker.h for the files that make up the worker).

namespace ble {

// The loop's hold on work in the worker.
struct BluezRadio::Hold {
  // Weak, because a hold can be released on the worker after the loop is gone; the end call is
  // then skipped.
  std::weak_ptr<base::RunLoop> loop;
  explicit Hold(std::weak_ptr<base::RunLoop> l) : loop(std::move(l)) {
    if (auto lp = loop.lock()) lp->beginExternal();
  }
  ~Hold() {
    if (auto lp = loop.lock()) lp->endExternal();
  }
};

// Puts the six address bytes behind ten fixed ones, so equal addresses give equal identifiers and
// different ones differ. For "C4:7F:51:0A:3E:01", b[10] is 12 * 16 + 4 = 0xC4 and b[15] is 0x01.
std::optional<Uuid> BluezRadio::peerIdFor(const std::string& address) {
  if (address.size() != 17) return std::nullopt;
  std::array<uint8_t, 16> b{0xB1, 0x0E, 0x2A, 0xDD, 0x00, 0x00, 0x40, 0x00,
                            0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (size_t i = 0; i < 6; ++i) {
    size_t at = i * 3;
    // The last pair starts at 15 and has no separator; index 17 would be past the text.
    if (i < 5 && address[at + 2] != ':') return std::nullopt;
    int hi = base::hexDigitValue(address[at]), lo = base::hexDigitValue(address[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    b[10 + i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Uuid(b);
}

BluezRadio::BluezRadio(Options options) : options_(std::move(options)) {}

// The worker's fields are all set before the thread starts, so it needs no lock to read them. The
// raw pointers to radio and worker hold because shutdown() joins the thread before either goes
// away.
std::shared_ptr<BluezRadio> BluezRadio::make(Options options) {
  std::shared_ptr<BluezRadio> radio(new BluezRadio(std::move(options)));
  radio->loop_ = base::RunLoop::mainPtr();
  auto w = std::make_unique<Worker>();
  w->radio = radio.get();
  w->self = radio;
  w->loop = radio->loop_;
  w->options = radio->options_;
  w->ctx = g_main_context_new();
  w->mainLoop = g_main_loop_new(w->ctx, FALSE);
  w->cancel = g_cancellable_new();
  radio->worker_ = std::move(w);
  Worker* worker = radio->worker_.get();
  radio->thread_ = std::thread([worker] {
    // Makes ctx the thread's default, so asynchronous GIO calls started on this thread report back
    // through it.
    g_main_context_push_thread_default(worker->ctx);
    worker->start();
    g_main_loop_run(worker->mainLoop);
    worker->stop();
    g_main_context_pop_thread_default(worker->ctx);
  });
  return radio;
}

BluezRadio::~BluezRadio() {
  shutdown();
}

// Safe to repeat, as the destructor calls it again: the second call returns at once.
void BluezRadio::shutdown() {
  if (stopped_ || !worker_) return;
  stopped_ = true;
  // The quit travels as a source instead of a direct call, which would be lost if the thread had
  // not yet entered g_main_loop_run. At the same idle priority as requests, it also queues behind
  // those handed over earlier.
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      worker_->mainLoop, nullptr);
  g_source_attach(quit, worker_->ctx);
  g_source_unref(quit);
  if (thread_.joinable()) thread_.join();
  // Work handed over after the quit is dropped with the context (its holds let go).
  g_main_loop_unref(worker_->mainLoop);
  g_main_context_unref(worker_->ctx);
  g_object_unref(worker_->cancel);
  state_.store(static_cast<int>(ManagerState::PoweredOff));
  {
    std::lock_guard<std::mutex> lock(statusMutex_);
    status_ = "Bluetooth off: the BlueZ radio was shut down";
    // Lets a thread in waitForStartup go even if the first look at the bus never finished.
    started_ = true;
  }
  startedCv_.notify_all();
  worker_.reset();
}

std::string BluezRadio::waitForStartup(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(statusMutex_);
  // The predicate covers a startup that finished before the call as well as spurious wake-ups. On
  // a time-out the line as it stands is returned.
  startedCv_.wait_for(lock, limit, [&] { return started_; });
  return status_;
}

std::string BluezRadio::statusLine() const {
  std::lock_guard<std::mutex> lock(statusMutex_);
  return status_;
}

// The source owns the task and deletes it through its destroy notify, whether or not it ran, so
// captured holds are released in both cases. After shutdown the request is dropped here.
void BluezRadio::onWorker(std::function<void(Worker&)> fn) {
  if (stopped_ || !worker_) return;
  struct Task {
    Worker* worker;
    std::function<void(Worker&)> fn;
  };
  auto* task = new Task{worker_.get(), std::move(fn)};
  GSource* source = g_idle_source_new();
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<Task*>(data);
        // Requests dispatched after the worker has begun stopping are discarded unrun.
        if (!t->worker->stopping) t->fn(*t->worker);
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<Task*>(data); });
  g_source_attach(source, worker_->ctx);
  g_source_unref(source);
}

std::shared_ptr<void> BluezRadio::hold() {
  return std::make_shared<Hold>(loop_);
}

Radio::ClientId BluezRadio::attach(std::weak_ptr<RadioClient> client) {
  // Identifiers start at 1, which leaves 0 free to mark a peer without a link.
  ClientId id = nextClient_++;
  clients_[id] = std::move(client);
  onWorker([id](Worker& w) { w.attach(id); });
  return id;
}

void BluezRadio::detach(ClientId client) {
  clients_.erase(client);
  onWorker([client](Worker& w) { w.detach(client); });
}

ManagerState BluezRadio::state() const {
  return static_cast<ManagerState>(state_.load());
}

void BluezRadio::startScan(ClientId client, const std::vector<Uuid>& services) {
  // The lambda's copy keeps the hold alive after this function returns, and the worker passes it
  // on with the request.
  auto h = hold();
  onWorker([client, services, h](Worker& w) { w.startScan(client, services, h); });
}

void BluezRadio::stopScan(ClientId client) {
  auto h = hold();
  onWorker([client, h](Worker& w) { w.stopScan(client, h); });
}

void BluezRadio::connect(ClientId client, const Uuid& peer, const ConnectOptions&) {
  auto h = hold();
  onWorker([client, peer, h](Worker& w) { w.connect(client, peer, h); });
}

void BluezRadio::cancelConnection(ClientId client, const Uuid& peer) {
  onWorker([client, peer](Worker& w) { w.cancelConnection(client, peer); });
}

void BluezRadio::discoverServices(ClientId client, const Uuid& peer,
                                  const std::vector<Uuid>& filter) {
  auto h = hold();
  // Captures by value, since the caller's references may be gone by the time the worker runs this.
  onWorker([=](Worker& w) { w.discoverServices(client, peer, filter, h); });
}

void BluezRadio::discoverCharacteristics(ClientId client, const Uuid& peer, const Uuid& service,
                                         const std::vector<Uuid>& filter) {
  auto h = hold();
  onWorker([=](Worker& w) { w.discoverCharacteristics(client, peer, service, filter, h); });
}

void BluezRadio::setNotify(ClientId client, const Uuid& peer, uint16_t handle, bool enabled) {
  auto h = hold();
  onWorker([=](Worker& w) { w.setNotify(client, peer, handle, enabled, h); });
}

void BluezRadio::write(ClientId client, const Uuid& peer, uint16_t handle, const Bytes& value,
                       WriteType type) {
  auto h = hold();
  onWorker([=](Worker& w) { w.write(client, peer, handle, value, type, h); });
}

void BluezRadio::flush() {
  auto h = hold();
  onWorker([h](Worker& w) { w.flush(h); });
}

}  // namespace ble
