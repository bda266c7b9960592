// `open NAME`: shows any screen or view by its class name, whether or not the app opens it;
// `open` alone lists the names.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "app/account/SettingsViewController.h"
#include "app/core/BaseNavigationController.h"
#include "app/core/MMDateView.h"
#include "app/core/RightBatteryView.h"
#include "app/device/ZuvoBLETool.h"
#include "app/measurement/BRVC.h"
#include "app/measurement/BloodPressureVC.h"
#include "app/measurement/ComprehensiveMeasurementVC.h"
#include "app/measurement/CustomAnimationView.h"
#include "app/measurement/ECGOriginalView.h"
#include "app/measurement/ECGVC.h"
#include "app/measurement/HeartRateAnalysisVC.h"
#include "app/measurement/MFVC.h"
#include "app/measurement/MeasurementBaseVC.h"
#include "app/measurement/StartsView.h"
#include "app/shell/ZuvoLeftViewController.h"
#include "host/HostCommands.h"
#include "platform/ui/Application.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace host {

namespace {

struct Openable {
  ScreenMaker screen;
  ViewMaker view;
};

std::map<std::string, Openable>& openables() {
  static std::map<std::string, Openable> m;
  return m;
}

// The names of the measurement screens, which need a connected wearable.
std::set<std::string>& measurementScreens() {
  static std::set<std::string> names;
  return names;
}

std::shared_ptr<ui::Window> keyWindow() {
  return ui::Application::shared()->keyWindow();
}

// Pushes onto the navigation stack of the screen in front, or presents the screen.
bool showScreen(const std::shared_ptr<ui::ViewController>& vc) {
  auto window = keyWindow();
  if (!window) return false;
  auto front = window->frontController();
  if (!front) {
    window->setRootViewController(vc);
    return true;
  }
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(front);
  if (!nav) nav = front->navigationController();
  if (nav && !std::dynamic_pointer_cast<ui::NavigationController>(vc)) {
    nav->pushViewController(vc, false);
  } else {
    front->presentViewController(vc, false, nullptr);
  }
  return true;
}

ui::Rect centred(double w, double h) {
  auto b = ui::Screen::bounds();
  return ui::Rect{(b.width - w) / 2, (b.height - h) / 2, w, h};
}

// Shows the screen or view by its class name; false when it is not there to be shown. The
// view shown is put in `shownView` when asked for.
bool openNamed(HostContext& ctx, const Openable& o,
               std::shared_ptr<ui::View>* shownView = nullptr) {
  bool shown = false;
  if (o.screen) {
    if (auto vc = o.screen(ctx)) shown = showScreen(vc);
  } else {
    auto window = keyWindow();
    size_t layers = window ? window->subviews().size() : 0;
    if (auto v = o.view(ctx)) {
      if (!v->superview() && window) window->addSubview(v);
      shown = v->superview() != nullptr;
      if (shownView) *shownView = v;
    } else {
      // A view that shows itself the way the app shows it (on the window).
      ctx.loop->runUntilIdle();
      shown = window && window->subviews().size() > layers;
    }
  }
  ctx.loop->runUntilIdle();
  return shown;
}

Registrar openCmd(
    "open", "open [NAME]           show a screen or view by its class name (alone: the names)",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      if (args.empty()) {
        for (const auto& [name, o] : openables())
          *ctx.out << "  " << name << (o.screen ? "  (screen)" : "  (view)") << "\n";
        return;
      }
      auto it = openables().find(args[0]);
      if (it == openables().end()) {
        *ctx.out << "nothing is named " << args[0] << " (`open` lists the names)\n";
        return;
      }
      bool shown = openNamed(ctx, it->second);
      *ctx.out << (shown ? "opened " : "could not open ") << args[0] << "\n";
    });

// The findings an allow-list lets pass: "NAME<TAB>finding<TAB>reason" lines ('#': a comment).
std::map<std::string, std::string> readAllowList(const std::string& path) {
  std::map<std::string, std::string> allowed;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    auto tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    if (tab2 == std::string::npos) continue;
    allowed[line.substr(0, tab2)] = line.substr(tab2 + 1);
  }
  return allowed;
}

// Back to the screens and layers there were before a screen or view was opened.
void closeOpened(HostContext& ctx, const std::vector<std::shared_ptr<ui::View>>& layers,
                 const std::shared_ptr<ui::ViewController>& front,
                 const std::shared_ptr<ui::ViewController>& top,
                 const std::shared_ptr<ui::View>& shownView) {
  auto window = keyWindow();
  if (!window) return;
  if (shownView) shownView->removeFromSuperview();
  if (front && front->presentedViewController()) front->dismissViewController(false);
  if (front) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(front);
    if (!nav) nav = front->navigationController();
    if (nav && top && nav->topViewController() != top) nav->popToViewController(top, false);
  }
  auto now = window->subviews();
  for (auto& v : now)
    if (std::find(layers.begin(), layers.end(), v) == layers.end()) v->removeFromSuperview();
  ctx.wait(1);
}

Registrar checkScreensCmd(
    "check-screens",
    "check-screens [ALLOW]   open each screen and view `open` lists in turn and print what "
    "`layout` finds on it (ALLOW: a file of findings to let pass, NAME<TAB>finding<TAB>reason)",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto allowed = args.empty() ? std::map<std::string, std::string>() : readAllowList(args[0]);
      std::set<std::string> used;
      size_t count = 0, passed = 0;
      for (const auto& [name, o] : openables()) {
        auto window = keyWindow();
        if (!window) break;
        auto layers = window->subviews();
        auto front = window->frontController();
        std::shared_ptr<ui::ViewController> top;
        if (front) {
          auto nav = std::dynamic_pointer_cast<ui::NavigationController>(front);
          if (!nav) nav = front->navigationController();
          if (nav) top = nav->topViewController();
        }
        if (measurementScreens().count(name) && !ZuvoBLETool::shareInstance()->isConnected) {
          *ctx.out << name << ": skipped, no wearable is connected\n";
          continue;
        }
        std::shared_ptr<ui::View> shownView;
        if (!openNamed(ctx, o, &shownView)) {
          *ctx.out << name << ": could not open\n";
          ++count;
          continue;
        }
        ctx.wait(1);
        for (const auto& f : ui::LayoutCheck::run(*keyWindow())) {
          std::string key = name + "\t" + f.key();
          if (allowed.count(key)) {
            used.insert(key);
            ++passed;
            continue;
          }
          *ctx.out << name << ": " << f.line() << "\n";
          ++count;
        }
        closeOpened(ctx, layers, front, top, shownView);
      }
      for (const auto& [key, reason] : allowed)
        if (!used.count(key)) *ctx.out << "allowed but not found: " << key << "\n";
      *ctx.out << "check-screens: " << count << " finding" << (count == 1 ? "" : "s") << ", "
               << passed << " allowed\n";
    });

template <class T>
ScreenMaker plainScreen() {
  return [](HostContext&) { return std::make_shared<T>(); };
}

// A measurement screen opens as the side menu opens it: the root of a navigation stack of its
// own, presented, so that its close button and the rating close it. A measurement screen still
// in front is left first, as a person leaves it before the side menu offers the next one: its
// leaving step stops the wearable, and a stop that came after the next screen's start command
// would end that measurement without a result. Without a connected wearable it is not opened:
// the app offers it only with one and closes it at once when the connection is gone.
template <class T>
struct MeasurementScreen {
  explicit MeasurementScreen(const std::string& className)
      : registrar(className, [](HostContext& ctx) -> std::shared_ptr<ui::ViewController> {
          if (!ZuvoBLETool::shareInstance()->isConnected) {
            *ctx.out << "a measurement screen needs a connected wearable\n";
            return nullptr;
          }
          auto window = keyWindow();
          auto front = window ? window->frontController() : nullptr;
          if (std::dynamic_pointer_cast<MeasurementBaseVC>(front)) {
            front->dismissViewController(false);
            ctx.loop->runUntilIdle();
          }
          return ui::NavigationController::make(std::make_shared<T>());
        }) {
    measurementScreens().insert(className);
  }
  ScreenRegistrar registrar;
};

MeasurementScreen<BloodPressureVC> bpScreen("BloodPressureVC");
MeasurementScreen<HeartRateAnalysisVC> hrScreen("HeartRateAnalysisVC");
MeasurementScreen<BRVC> brScreen("BRVC");
MeasurementScreen<MFVC> mfScreen("MFVC");
MeasurementScreen<ECGVC> ecgScreen("ECGVC");
MeasurementScreen<ComprehensiveMeasurementVC> combinedScreen("ComprehensiveMeasurementVC");
ScreenRegistrar leftScreen("ZuvoLeftViewController", plainScreen<ZuvoLeftViewController>());
// Around a screen the app shows as the root of a navigation controller (the day detail has a
// bar of its own and is presented alone).
ScreenRegistrar navScreen("BaseNavigationController", [](HostContext&) {
  return std::make_shared<BaseNavigationController>(std::make_shared<SettingsViewController>());
});

ViewRegistrar dateView("MMDateView", [](HostContext&) -> std::shared_ptr<ui::View> {
  auto v = MMDateView::init();
  v->show();
  return v;
});
ViewRegistrar batteryView("RightBatteryView", [](HostContext&) -> std::shared_ptr<ui::View> {
  return std::make_shared<RightBatteryView>(ui::Rect{ui::Screen::bounds().width - 80, 20, 70, 30});
});
ViewRegistrar startsView("StartsView", [](HostContext&) -> std::shared_ptr<ui::View> {
  return StartsView::initWithStartsFrame(centred(280, 200));
});
ViewRegistrar animationView("CustomAnimationView", [](HostContext&) -> std::shared_ptr<ui::View> {
  return CustomAnimationView::make(centred(200, 200));
});
ViewRegistrar waveView("ECGOriginalView", [](HostContext&) -> std::shared_ptr<ui::View> {
  return ECGOriginalView::make(centred(ui::Screen::bounds().width, 200));
});

}  // namespace

ScreenRegistrar::ScreenRegistrar(const std::string& className, ScreenMaker make) {
  openables()[className] = Openable{std::move(make), nullptr};
}

ViewRegistrar::ViewRegistrar(const std::string& className, ViewMaker make) {
  openables()[className] = Openable{nullptr, std::move(make)};
}

}  // namespace host
