// Screen commands: read the screen as text, tap, type and take a screenshot.
#include <filesystem>

#include "host/HostCommands.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/LayoutCheck.h"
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

// What took a tap, as the host prints it: the view's kind and what it shows.
std::string described(const ui::View& v) {
  std::string text = v.dumpText();
  if (text.empty())
    for (const auto& t : v.matchTexts())
      if (!t.empty()) {
        text = "\"" + t + "\"";
        break;
      }
  return v.kindName() + (text.empty() ? "" : " " + text);
}

Registrar tapCmd("tap",
                 "tap TEXT | tap #TAG  tap the visible control, cell or label with the text (the "
                 "deepest control, also inside a row; @NAME: image button) and say what took it",
                 [](HostContext& ctx, const auto& args) {
                   std::string what = joined(args);
                   if (what.empty()) {
                     *ctx.out << "usage: tap TEXT | tap #TAG\n";
                     return;
                   }
                   ui::Driver d;
                   ui::Driver::TapReport r;
                   if (what[0] == '#' && what.size() > 1) {
                     r = d.tapReportTag(std::atoi(what.c_str() + 1));
                   } else {
                     r = d.tapReport(what);
                   }
                   if (!r.named) {
                     *ctx.out << "nothing to tap: " << what << "\n";
                   } else if (!r.took) {
                     *ctx.out << "nothing to tap: " << what << " (not in sight)\n";
                   } else {
                     bool own = r.took == r.named || r.took->isDescendantOf(r.named.get()) ||
                                r.named->isDescendantOf(r.took.get());
                     *ctx.out << "tapped " << what << ": " << described(*r.took)
                              << (own ? "" : " (in front of " + described(*r.named) + ")") << "\n";
                   }
                 });

Registrar layoutCmd("layout",
                    "layout                what cannot be read or seen on the visible screen: cut "
                    "text (also a chart's own), low contrast, views outside the window or out of "
                    "reach of their scroll view, views under opaque ones, grey placeholder "
                    "pictures, texts over texts, lines across texts, pictures drawn twice",
                    [](HostContext& ctx, const auto&) {
                      auto window = ui::Application::shared()->keyWindow();
                      if (!window) {
                        *ctx.out << "no window\n";
                        return;
                      }
                      auto findings = ui::LayoutCheck::run(*window);
                      for (const auto& f : findings) *ctx.out << f.line() << "\n";
                      *ctx.out << "layout: " << findings.size() << " finding"
                               << (findings.size() == 1 ? "" : "s") << "\n";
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
