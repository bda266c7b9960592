/*
 * Runs the worker's GLib D-Bus connection. start() opens the bus and subscribes before it loads
 * objects; signals then come in through onSignal, which checks their shape and unpacks them for
 * the worker's handlers. Method calls go out through callOn and come back in onReply. The counters
 * pendingCalls and liveSubscriptions tell stop() when GLib holds no more pointers to the worker.
 * Results leave through post and deliver as closures queued on the loop.
 */
#include "platform/base/Log.h"
#include "platform/ble/BluezWorker.h"

// The worker's bus connection: connecting and subscribing to BlueZ's signals, method calls and
// their time-outs, and what goes back to the loop.

namespace ble {

using bluez::kBluez;
using bluez::kObjectManagerIface;
using bluez::kPropertiesIface;
using bluez::plainMessage;
using bluez::VariantRef;
using Worker = BluezRadio::Worker;

namespace {

// A method call in flight.
struct Call {
  // Not owned. stop() waits for pendingCalls to reach zero, so the pointer still holds when the
  // reply comes in.
  Worker* worker;
  Worker::Reply done;
};

// Takes back the Call that callOn allocated. Either reply or error is set, and both are released
// when done returns, so a callback must copy or reference what it wants to keep.
void onReply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  Worker* w = call->worker;
  // Counted down even while stopping, or the wait in stop() would not end. A skipped callback is
  // still destroyed with the Call, which lets go of any hold it captured.
  --w->pendingCalls;
  if (!w->stopping) call->done(reply, error);
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
}

void onSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
              const gchar* member, GVariant* params, gpointer data) {
  auto* w = static_cast<Worker*>(data);
  if (w->stopping) return;
  (void)sender;
  std::string m = member;
  if (std::string(iface) == kPropertiesIface && m == "PropertiesChanged") {
    // g_variant_get needs a format that fits the value's type, so a message of another shape is
    // dropped first. In the formats, "&" borrows a string from params, while "@" returns a value
    // with its own reference, which VariantRef takes over.
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    const char* changedIface = nullptr;
    GVariant* changed = nullptr;
    GVariant* invalidated = nullptr;
    g_variant_get(params, "(&s@a{sv}@as)", &changedIface, &changed, &invalidated);
    VariantRef c(changed), i(invalidated);
    w->propertiesChanged(path, changedIface, changed, invalidated);
  } else if (m == "InterfacesAdded") {
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(oa{sa{sv}})"))) return;
    const char* objectPath = nullptr;
    GVariant* ifaces = nullptr;
    g_variant_get(params, "(&o@a{sa{sv}})", &objectPath, &ifaces);
    VariantRef r(ifaces);
    w->interfacesAdded(objectPath, ifaces);
  } else if (m == "InterfacesRemoved") {
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(oas)"))) return;
    const char* objectPath = nullptr;
    GVariant* ifaces = nullptr;
    g_variant_get(params, "(&o@as)", &objectPath, &ifaces);
    VariantRef r(ifaces);
    w->interfacesRemoved(objectPath, ifaces);
  } else if (m == "NameOwnerChanged") {
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(sss)"))) return;
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    g_variant_get(params, "(&s&s&s)", &name, &oldOwner, &newOwner);
    // An empty new owner means that the name has left the bus, so the flag is false when BlueZ
    // goes away.
    if (std::string(name) == kBluez) w->bluezOwnerChanged(newOwner && *newOwner);
  }
}

// GLib calls this once it no longer needs the subscription's user data; until then onSignal may
// still be handed the worker.
void onSubscriptionGone(gpointer data) {
  --static_cast<Worker*>(data)->liveSubscriptions;
}

}  // namespace

// Connects synchronously, to the configured address if there is one and to the system bus
// otherwise.
void BluezRadio::Worker::start() {
  GError* error = nullptr;
  std::string address = options.busAddress;
  if (address.empty()) {
    gchar* a = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (a) {
      address = a;
      g_free(a);
    }
  }
  // If the address lookup failed, the address is still empty and connecting is skipped, so error
  // is not handed to a second call while set.
  if (!address.empty()) {
    bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancel, &error);
  }
  // A failed start also counts as started, so that a thread waiting on startedCv_ wakes;
  // busProblem keeps the reason and is set before the state is refreshed.
  if (!bus) {
    busProblem = error ? plainMessage(error) : "no bus address";
    if (error) g_error_free(error);
    refreshState();
    markStarted();
    return;
  }
  // With exit-on-close set, GLib would end the process when the bus connection is lost.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  subscribe(kBluez, kObjectManagerIface, "InterfacesAdded", nullptr);
  subscribe(kBluez, kObjectManagerIface, "InterfacesRemoved", nullptr);
  subscribe(kBluez, kPropertiesIface, "PropertiesChanged", nullptr);
  subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", kBluez);
  loadObjects(true);
}

void BluezRadio::Worker::markStarted() {
  started = true;
  {
    // The flag changes under the mutex, so a waiter cannot check it, miss the change and then
    // sleep through the notification.
    std::lock_guard<std::mutex> lock(radio->statusMutex_);
    radio->started_ = true;
  }
  radio->startedCv_.notify_all();
}

// The order matters: calls and subscriptions hand GLib a raw pointer to this worker, so both
// counts must be down to zero before the connection is closed and released.
void BluezRadio::Worker::stop() {
  stopping = true;
  // Cancelled calls finish early with an error, but onReply still has to run for each of them in
  // the context.
  g_cancellable_cancel(cancel);
  while (pendingCalls > 0) g_main_context_iteration(ctx, TRUE);
  if (bus) {
    for (guint id : subscriptions) g_dbus_connection_signal_unsubscribe(bus, id);
    subscriptions.clear();
    while (liveSubscriptions > 0) g_main_context_iteration(ctx, TRUE);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    bus = nullptr;
  }
  // Runs what is already queued, without waiting for more.
  while (g_main_context_iteration(ctx, FALSE)) {
  }
}

void BluezRadio::Worker::subscribe(const char* sender, const char* iface, const char* member,
                                   const char* arg0) {
  ++liveSubscriptions;
  subscriptions.push_back(g_dbus_connection_signal_subscribe(bus, sender, iface, member, nullptr,
                                                             arg0, G_DBUS_SIGNAL_FLAGS_NONE,
                                                             &onSignal, this, &onSubscriptionGone));
}

// Without a bus, done runs before this returns; otherwise it runs later from the context. Callers
// therefore set their own state before calling.
void BluezRadio::Worker::callOn(const char* destination, const std::string& path, const char* iface,
                                const char* method, GVariant* params, const char* replyType,
                                std::chrono::milliseconds timeout, Reply done) {
  if (!bus) {
    // A floating params would be consumed by the D-Bus call; here it is sunk and released instead,
    // or it would leak.
    if (params) g_variant_unref(g_variant_ref_sink(params));
    GError* e = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, "no D-Bus connection");
    done(nullptr, e);
    g_error_free(e);
    return;
  }
  ++pendingCalls;
  g_dbus_connection_call(bus, destination, path.c_str(), iface, method, params,
                         replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                         static_cast<gint>(timeout.count()), cancel, &onReply,
                         new Call{this, std::move(done)});
}

void BluezRadio::Worker::call(const std::string& path, const char* iface, const char* method,
                              GVariant* params, Reply done,
                              std::optional<std::chrono::milliseconds> timeout) {
  callOn(kBluez, path, iface, method, params, nullptr, timeout.value_or(options.callTimeout),
         std::move(done));
}

void BluezRadio::Worker::flush(HoldPtr hold) {
  // The bus answers in order: once this reply is in, every signal sent before it has been
  // handled, and the results are queued on the loop ahead of the hold's release.
  callOn("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", nullptr,
         nullptr, options.callTimeout, [hold](GVariant*, const GError*) {});
}

void BluezRadio::Worker::post(std::function<void()> fn) {
  if (auto l = loop.lock()) l->post(std::move(fn));
}

void BluezRadio::Worker::logLine(std::string line) {
  post([line = std::move(line)] { base::logLine(line); });
}

// Looks the client up when the closure runs on the loop, so one that has gone in the meantime is
// skipped. The weak reference keeps queued closures from prolonging the radio's life.
void BluezRadio::Worker::deliver(ClientId client, std::function<void(RadioClient&)> fn) {
  post([weak = self, client, fn = std::move(fn)] {
    auto r = weak.lock();
    if (!r) return;
    auto it = r->clients_.find(client);
    if (it == r->clients_.end()) return;
    if (auto c = it->second.lock()) fn(*c);
  });
}

// The link is checked now, not when the closure runs on the loop.
void BluezRadio::Worker::deliverOnLink(const Uuid& peer, std::function<void(RadioClient&)> fn) {
  Peer& p = peers[peer];
  if (!p.linked) return;
  deliver(p.linked, std::move(fn));
}

}  // namespace ble
