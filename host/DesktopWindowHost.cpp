// The desktop window of `run --window`: the app's screen in a window on the desktop, driven with
// the mouse and keyboard, beside the commands on standard input.
#include "host/DesktopWindowHost.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/RunLoop.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/Driver.h"

namespace host {
namespace {

OptionRegistrar windowOption("window",
                             "show the app's screen in a desktop window that takes clicks, drags, "
                             "the wheel and keys (needs DISPLAY or WAYLAND_DISPLAY)",
                             OptionKind::Flag, "run");
std::optional<double> scaleValue(const std::string& s) {
  char* end = nullptr;
  double scale = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0' || !std::isfinite(scale) || scale < 0.25 || scale > 4)
    return std::nullopt;
  return scale;
}

OptionRegistrar scaleOption("scale",
                            "with --window: pixels a point, 0.25 to 4, fractions too (default: as "
                            "large as fits the display, at most 2)",
                            OptionKind::Value, "run",
                            {.name = "NUMBER",
                             .check =
                                 [](const std::string& v) {
                                   return scaleValue(v) ? std::string()
                                                        : "takes a number of pixels a point from "
                                                          "0.25 to 4 (e.g. 0.75 or 1.5), not " +
                                                              v;
                                 },
                             .needs = "window"});

std::unique_ptr<desktop::DesktopWindow>& desktopWindow() {
  static std::unique_ptr<desktop::DesktopWindow> w;
  return w;
}

constexpr auto kTurn = std::chrono::milliseconds(16);

// The lines read from standard input, one at a time: the reader waits until the line it handed
// over has run before it reads (and prompts for) the next.
struct Input {
  std::mutex mutex;
  std::condition_variable cv;
  std::optional<std::string> line;
  bool ended = false;
  bool wanted = true;
};

// On a real clock the window is pumped by the loop itself, so it stays live while a command
// lets time pass.
void pumpOnLoop(HostContext* ctx) {
  auto& w = desktopWindow();
  if (!w) return;
  if (!w->pump()) ctx->quit = true;
  base::RunLoop::main().schedule(kTurn, [ctx] { pumpOnLoop(ctx); });
}

Registrar windowCmd("window",
                    "window                whether the desktop window is open, and its scale",
                    [](HostContext& ctx, const std::vector<std::string>&) {
                      auto& w = desktopWindow();
                      if (!w) {
                        *ctx.out << "no desktop window (run --window)\n";
                        return;
                      }
                      *ctx.out << "desktop window open, " << w->scale() << " pixels a point\n";
                    });

Registrar windowAtCmd("window", "at",
                      "window at TEXT | window at #TAG   where the view is in the desktop window",
                      [](HostContext& ctx, const std::vector<std::string>& args) {
                        auto& w = desktopWindow();
                        if (!w) {
                          *ctx.out << "no desktop window (run --window)\n";
                          return;
                        }
                        std::string text;
                        for (const auto& a : args) text += (text.empty() ? "" : " ") + a;
                        ui::Driver d;
                        auto tag = tagOf(text);
                        auto v = tag ? d.findByTag(*tag) : d.findByText(text);
                        for (auto& s : d.visibleViews(false)) {
                          if (s.view != v) continue;
                          auto p = w->toWindow(s.shown.center());
                          *ctx.out << text << " at " << std::lround(p.x) << " " << std::lround(p.y)
                                   << "\n";
                          return;
                        }
                        *ctx.out << "not on screen: " << text << "\n";
                      });

}  // namespace

std::optional<int> openDesktopWindow(HostContext& ctx) {
  if (ctx.mode != "run" || !ctx.has("window")) return std::nullopt;
  // As large as fits the display, unless --scale (checked with the command line) says.
  double scale = ctx.has("scale") ? scaleValue(ctx.option("scale")).value_or(0) : 0;
  if (!desktop::DesktopWindow::displayAvailable()) {
    std::cerr << "zuvo-companion: --window needs a display, and neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set\n";
    return 2;
  }
  std::string error;
  desktopWindow() = desktop::DesktopWindow::open(scale, &error);
  if (!desktopWindow()) {
    std::cerr << "zuvo-companion: --window: " << error << "\n";
    return 2;
  }
  return std::nullopt;
}

bool hasDesktopWindow() {
  return desktopWindow() != nullptr;
}

void runWithDesktopWindow(HostContext& ctx, std::function<bool(std::string&)> readLine) {
  auto& window = desktopWindow();
  auto input = std::make_shared<Input>();
  auto loop = ctx.loop;
  // The reader is left blocked in its read when the window closes first; it holds only what it
  // shares.
  std::thread([input, loop, readLine] {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(input->mutex);
        input->cv.wait(lock, [&] { return input->wanted; });
        input->wanted = false;
      }
      std::string line;
      bool ok = readLine(line);
      {
        std::lock_guard<std::mutex> lock(input->mutex);
        if (ok) {
          input->line = std::move(line);
        } else {
          input->ended = true;
        }
      }
      input->cv.notify_all();
      loop->post([] {});
      if (!ok) return;
    }
  }).detach();

  if (!ctx.virtualClock) pumpOnLoop(&ctx);
  // The window outlives its standard input (at its end from the start when started from a
  // desktop launcher): it lasts until it is closed or the app quits.
  bool reading = true;
  while (!ctx.quit && !window->isClosed()) {
    std::optional<std::string> line;
    bool ended = false;
    {
      std::lock_guard<std::mutex> lock(input->mutex);
      line.swap(input->line);
      ended = input->ended;
    }
    if (line) {
      // What the person did before the command came is done first.
      window->pump();
      runCommand(ctx, *line);
      ctx.wait(0);
      ctx.out->flush();
      window->pump(true);
      {
        std::lock_guard<std::mutex> lock(input->mutex);
        input->wanted = true;
      }
      input->cv.notify_all();
      continue;
    }
    if (ended && reading) {
      reading = false;
      *ctx.out << "(no more commands: the window stays until it is closed)\n";
    }
    if (ctx.virtualClock) {
      if (!window->pump()) break;
      std::unique_lock<std::mutex> lock(input->mutex);
      input->cv.wait_for(lock, kTurn, [&] { return input->line || (input->ended && reading); });
    } else {
      ctx.loop->runFor(kTurn);
    }
    // What the person's clicks sent is answered as the answers come (in real time).
    ctx.loop->runFinishedExternal();
    ctx.out->flush();
  }
  if (window->closedFromOutside())
    *ctx.out << "zuvo-companion: the window was closed by another program; the app ends\n";
  // The loop's own pumping stops with the window.
  atShutdown([](HostContext&) { desktopWindow().reset(); });
}

}  // namespace host
