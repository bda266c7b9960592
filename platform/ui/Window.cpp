#include "platform/ui/Window.h"

#include <algorithm>
#include <ctime>

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Overlays.h"

namespace ui {

Window::Window(const Rect& frame) : View(frame) {}

bool Window::isKeyWindow() const {
  return Application::shared()->keyWindow().get() == this;
}

std::shared_ptr<ViewController> Window::frontController() const {
  return root_ ? root_->frontController() : nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
  if (vc == root_) return;
  auto old = root_;
  if (old) {
    // The old root and everything it presents leave at once.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = old; c; c = c->presented_) chain.push_back(c);
    auto top = chain.back();
    top->beginAppearanceTransition(false, false);
    for (auto& c : chain)
      if (c->view_) {
        c->view_->endEditing(true);
        c->view_->removeFromSuperview();
      }
    top->endAppearanceTransition();
    for (auto& c : chain) {
      c->presented_.reset();
      c->presenting_.reset();
    }
  }
  root_ = std::move(vc);
  if (!root_) return;
  auto v = root_->view();
  v->setFrame(bounds());
  insertSubview(v, 0);
  if (visible_) {
    root_->beginAppearanceTransition(true, false);
    auto r = root_;
    base::DispatchQueue::main().async([r] { r->endAppearanceTransition(); });
  }
}

void Window::makeKeyAndVisible() {
  Application::shared()->setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
  if (visible_) return;
  visible_ = true;
  if (root_) {
    root_->beginAppearanceTransition(true, false);
    auto r = root_;
    base::DispatchQueue::main().async([r] { r->endAppearanceTransition(); });
  }
}

void Window::layoutSubviews() {
  if (root_ && root_->isViewLoaded()) root_->view()->setFrame(bounds());
  for (auto c = root_ ? root_->presented_ : nullptr; c; c = c->presented_)
    if (c->isViewLoaded()) c->view()->setFrame(bounds());
}

void Window::render(Canvas& c) {
  View::render(c);
  // The keyboard covers the bottom of the screen while a field is edited: drawn as a plain
  // panel, so that a picture shows what it hides.
  if (Rect kb = Keyboard::frame(); !kb.isEmpty() && isKeyWindow()) {
    c.save();
    c.setFillColor(Color::rgb(209, 212, 217));
    c.fillRect(kb);
    c.setFillColor(Color::rgb(171, 176, 186));
    c.fillRect({kb.x, kb.y, kb.width, 0.5});
    draw::TextStyle st;
    st.font = Font::system(15);
    st.color = Color::rgb(90, 94, 102);
    st.align = TextAlign::Center;
    st.maxLines = 1;
    c.drawText("keyboard", kb, st, draw::VerticalAlign::Center);
    c.restore();
  }
  // The status bar: the time on the run loop's clock, on top of everything.
  double h = Application::shared()->statusBarHeight();
  c.save();
  if (h > 20) {
    c.setFillColor(Color::rgb(76, 217, 100));
    c.fillRect({0, 0, width(), h - 20});
  }
  std::time_t t = static_cast<std::time_t>(base::toSeconds(base::RunLoop::main().now()));
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M", &tm);
  draw::TextStyle st;
  st.font = Font::boldSystem(12);
  st.align = TextAlign::Center;
  st.maxLines = 1;
  c.drawText(buf, Rect(0, h - 20, width(), 20), st, draw::VerticalAlign::Center);
  c.restore();
}

std::shared_ptr<View> Window::tapAt(Point p) {
  layoutIfNeeded();
  auto hit = hitTest(p);
  if (!hit) return nullptr;
  auto local = [&](View* v) { return v->convertPointFrom(p, nullptr); };
  hit->touchesBegan(local(hit.get()));
  // As the touch begins, every tap recognizer on the way up asks its delegate whether it sees
  // the touch, whatever takes the tap afterwards; the refused ones stay out of it.
  std::vector<std::shared_ptr<View>> chain;
  for (auto v = hit; v; v = v->superview()) chain.push_back(v);
  std::vector<std::shared_ptr<GestureRecognizer>> refused;
  for (auto& v : chain) {
    auto gestures = v->gestureRecognizers();
    for (auto& g : gestures) {
      if (!g->enabled || !g->recognizesTaps()) continue;
      auto d = g->delegate.lock();
      if (d && !d->gestureRecognizer_shouldReceiveTouch(*g, *hit)) refused.push_back(g);
    }
  }
  auto isRefused = [&](const std::shared_ptr<GestureRecognizer>& g) {
    return std::find(refused.begin(), refused.end(), g) != refused.end();
  };
  // A control under the finger takes the tap before any recognizer around it.
  for (auto v = hit; v; v = v->superview()) {
    if (v->takesTaps()) {
      ProgressHUD::controlTapped(v);
      v->performTap(local(v.get()));
      return v;
    }
  }
  // Then tap recognizers, the innermost first.
  for (auto v = hit; v; v = v->superview()) {
    bool fired = false;
    auto gestures = v->gestureRecognizers();
    for (auto& g : gestures) {
      if (!g->enabled || !g->recognizesTaps() || isRefused(g)) continue;
      g->windowLocation_ = p;
      if (g->action) g->action(*g);
      fired = true;
    }
    if (fired) return v;
  }
  // Then a table cell.
  for (auto v = hit; v; v = v->superview()) {
    if (v->selectsOnTap()) {
      v->performTap(local(v.get()));
      return v;
    }
  }
  return hit;
}

}  // namespace ui
