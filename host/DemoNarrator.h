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
  bool tap(const std::string& what) {
    ui::Driver d;
    bool ok = d.tapReport(what).took != nullptr;
    out_ << "  > tap " << what << (ok ? "" : "   [nothing to tap]") << "\n";
    ctx_.wait(0);
    return ok;
  }
  bool tapAt(ui::Point p, const std::string& what) {
    ui::Driver d;
    bool ok = d.tapAt(p);
    out_ << "  > tap " << what << (ok ? "" : "   [nothing to tap]") << "\n";
    ctx_.wait(0);
    return ok;
  }
  bool tapView(const std::shared_ptr<ui::View>& v, const std::string& what) {
    ui::Driver d;
    bool ok = v && d.tap(v);
    out_ << "  > tap " << what << (ok ? "" : "   [nothing to tap]") << "\n";
    ctx_.wait(0);
    return ok;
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
  HostContext& ctx_;
  std::ostream& out_;
  std::string prefix_;
  int digits_;
  int shots_ = 0;
};

}  // namespace host
