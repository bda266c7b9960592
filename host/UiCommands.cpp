// Screen commands: read the screen as text, tap, type and take a screenshot.
#include <filesystem>

#include "host/HostCommands.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) s += (i ? " " : "") + args[i];
  return s;
}

// The app's window exists from the start; the app may make another one key later.
Registrar uiBoot(10, [](HostContext& ctx) {
  auto app = ui::Application::shared();
  app->setExitHandler([&ctx](int) { ctx.quit = true; });
  if (!app->keyWindow()) {
    auto window = std::make_shared<ui::Window>();
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
  }
});

Registrar screenCmd("screen",
                    "screen                the visible screen as text (front layers first), then "
                    "what lies further down in its scroll views",
                    [](HostContext& ctx, const auto&) {
                      ui::Driver d;
                      for (auto& line : d.dump()) *ctx.out << line << "\n";
                      std::vector<std::string> below;
                      for (auto& s : d.visibleViews(true)) {
                        if (!s.shown.isEmpty()) continue;
                        std::string t = s.view->dumpText();
                        if (!t.empty() && t != "[]") below.push_back(t);
                      }
                      if (below.empty()) return;
                      *ctx.out << "-- further down (scroll to see):\n";
                      for (auto& line : below) *ctx.out << line << "\n";
                    });

Registrar tapCmd("tap",
                 "tap TEXT | tap #TAG  tap the visible button, cell or label (@NAME: image button)",
                 [](HostContext& ctx, const auto& args) {
                   std::string what = joined(args);
                   if (what.empty()) {
                     *ctx.out << "usage: tap TEXT | tap #TAG\n";
                     return;
                   }
                   ui::Driver d;
                   bool ok = false;
                   if (what[0] == '#' && what.size() > 1) {
                     ok = d.tapTag(std::atoi(what.c_str() + 1));
                   } else {
                     ok = d.tap(what);
                   }
                   *ctx.out << (ok ? "tapped " : "nothing to tap: ") << what << "\n";
                 });

Registrar typeCmd("type", "type TEXT             type into the field being edited",
                  [](HostContext& ctx, const auto& args) {
                    ui::Driver d;
                    std::string text = joined(args);
                    *ctx.out << (d.type(text) ? "typed\n" : "no field is being edited\n");
                  });

Registrar shotCmd("shot", "shot FILE             PNG of the whole window (2x)",
                  [](HostContext& ctx, const auto& args) {
                    if (args.empty()) {
                      *ctx.out << "usage: shot FILE\n";
                      return;
                    }
                    std::filesystem::path file = args[0];
                    if (file.is_relative() && !ctx.outDir.empty())
                      file = std::filesystem::path(ctx.outDir) / file;
                    ui::Driver d;
                    *ctx.out << (d.snapshot(file) ? "wrote " + file.string() : "no window to take")
                             << "\n";
                  });

}  // namespace
}  // namespace host
