#pragma once

// The demo's narrator: prints what the person does and sees, and writes a PNG of each screen.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "host/HostCommands.h"
#include "platform/ui/Driver.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/SideMenuContainer.h"

namespace host {

// The transcript: numbered steps, each with what the person does and what the screen shows,
// and a PNG of the window.
class Demo {
 public:
  explicit Demo(HostContext& ctx, std::string prefix = "", int digits = 2)
      : ctx_(ctx), out_(*ctx.out), prefix_(std::move(prefix)), digits_(digits) {}

  void say(const std::string& text) { out_ << "\n" << text << "\n"; }
  void wait(double seconds, const std::string& why = "") {
    ctx_.wait(seconds);
    if (!why.empty()) out_ << "  (" << seconds << " s later: " << why << ")\n";
  }
  // A step that finds nothing to tap fails the demo.
  bool tap(const std::string& what) {
    ui::Driver d;
    return tapped(d.tapReport(what).took != nullptr, what);
  }
  bool tapAt(ui::Point p, const std::string& what) {
    ui::Driver d;
    return tapped(d.tapAt(p), what);
  }
  bool tapView(const std::shared_ptr<ui::View>& v, const std::string& what) {
    ui::Driver d;
    return tapped(v && d.tap(v), what);
  }
  // The side menu's button, unless the menu is open already (a screen opened from it and
  // closed again leaves it open).
  void openMenu() {
    if (menuOpen()) {
      out_ << "  (the side menu is still open)\n";
      return;
    }
    tap("@mainMenu2");
    wait(1, "the side menu is open");
  }
  // Closes the side menu as the Escape key does; nothing when it is closed.
  void closeMenu() {
    if (!menuOpen()) return;
    ui::Driver d;
    bool closed = d.goBack() == ui::Driver::Back::MenuClosed;
    out_ << "  > key escape" << (closed ? ": the side menu closed" : "   [the menu stayed]")
         << "\n";
    if (!closed) ++ctx_.untapped;
    ctx_.wait(0);
  }
  // Prints the screen and writes its PNG.
  void shot(const std::string& name) {
    ui::Driver d;
    char file[64];
    std::snprintf(file, sizeof file, "%s%0*d-%s.png", prefix_.c_str(), digits_, ++shots_,
                  name.c_str());
    std::filesystem::path path = std::filesystem::path(ctx_.outDir) / file;
    out_ << "  +--- screen (" << file << ")\n";
    for (const auto& line : d.dump()) out_ << "  | " << line << "\n";
    out_ << "  +---\n";
    if (!d.snapshot(path)) {
      out_ << "  [could not write " << path.string() << "]\n";
      ++ctx_.unwritten;
    }
    // What a person could not read or see on it.
    if (auto window = d.window())
      for (const auto& f : ui::LayoutCheck::run(*window))
        out_ << "  ! layout " << file << ": " << f.line() << "\n";
  }

 private:
  bool tapped(bool ok, const std::string& what) {
    out_ << "  > tap " << what << (ok ? "" : "   [nothing to tap]") << "\n";
    if (!ok) ++ctx_.untapped;
    ctx_.wait(0);
    return ok;
  }
  static bool menuOpen() {
    auto window = ui::Driver().window();
    auto menu = window
                    ? std::dynamic_pointer_cast<ui::SideMenuContainer>(window->rootViewController())
                    : nullptr;
    return menu && menu->isLeftMenuVisible();
  }

  HostContext& ctx_;
  std::ostream& out_;
  std::string prefix_;
  int digits_;
  int shots_ = 0;
};

}  // namespace host
