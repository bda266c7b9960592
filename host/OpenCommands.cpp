// `open NAME`: shows any screen or view by its class name, whether or not the app opens it;
// `open` alone lists the names.
#include <map>

#include "app/core/BaseNavigationController.h"
#include "app/core/MMDateView.h"
#include "app/core/RightBatteryView.h"
#include "app/core/ZuvoLeftViewController.h"
#include "app/dashboard/HomeDetailVC.h"
#include "app/measurement/BRVC.h"
#include "app/measurement/BloodPressureVC.h"
#include "app/measurement/ComprehensiveMeasurementVC.h"
#include "app/measurement/CustomAnimationView.h"
#include "app/measurement/ECGOriginalView.h"
#include "app/measurement/ECGVC.h"
#include "app/measurement/HeartRateAnalysisVC.h"
#include "app/measurement/MFVC.h"
#include "app/measurement/StartsView.h"
#include "host/HostCommands.h"
#include "platform/ui/Application.h"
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
      bool shown = false;
      if (it->second.screen) {
        if (auto vc = it->second.screen(ctx)) shown = showScreen(vc);
      } else if (auto v = it->second.view(ctx)) {
        auto window = keyWindow();
        if (!v->superview() && window) window->addSubview(v);
        shown = v->superview() != nullptr;
      }
      ctx.loop->runUntilIdle();
      *ctx.out << (shown ? "opened " : "could not open ") << args[0] << "\n";
    });

template <class T>
ScreenMaker plainScreen() {
  return [](HostContext&) { return std::make_shared<T>(); };
}

ScreenRegistrar bpScreen("BloodPressureVC", plainScreen<BloodPressureVC>());
ScreenRegistrar hrScreen("HeartRateAnalysisVC", plainScreen<HeartRateAnalysisVC>());
ScreenRegistrar brScreen("BRVC", plainScreen<BRVC>());
ScreenRegistrar mfScreen("MFVC", plainScreen<MFVC>());
ScreenRegistrar ecgScreen("ECGVC", plainScreen<ECGVC>());
ScreenRegistrar combinedScreen("ComprehensiveMeasurementVC",
                               plainScreen<ComprehensiveMeasurementVC>());
ScreenRegistrar leftScreen("ZuvoLeftViewController", plainScreen<ZuvoLeftViewController>());
ScreenRegistrar navScreen("BaseNavigationController", [](HostContext&) {
  return std::make_shared<BaseNavigationController>(std::make_shared<HomeDetailVC>());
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
