#include "platform/ui/Driver.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/TextField.h"

namespace ui {
namespace {

struct Walker {
  std::vector<Driver::Seen>* out;
  int layer;
  bool scrollable;

  void walk(const std::shared_ptr<View>& v, Point parentOrigin, Rect shownClip, Rect reachClip) {
    if (v->isHidden() || v->alpha() <= 0.01 || v->isObscured()) return;
    Rect f = v->frame();
    Rect frame(parentOrigin.x + f.x, parentOrigin.y + f.y, f.width, f.height);
    Rect shown = frame.intersection(shownClip);
    Rect reach = frame.intersection(reachClip);
    bool seen = !shown.isEmpty();
    bool reachable = scrollable && !reach.isEmpty();
    // A view of no size may still hold visible children (no clipping), so go on into it.
    if (seen || reachable) out->push_back({v, shown, frame, layer});
    if (!v->dumpsSubviews() && (seen || reachable)) return;
    Point origin{frame.x - v->bounds().x, frame.y - v->bounds().y};
    Rect childShown = v->clipsToBounds() ? shownClip.intersection(frame) : shownClip;
    Rect childReach = reachClip;
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(v)) {
      Size cs = sv->contentSize();
      EdgeInsets in = sv->contentInset();
      Rect content(origin.x - in.left, origin.y - in.top,
                   std::max(cs.width + in.left + in.right, frame.width),
                   std::max(cs.height + in.top + in.bottom, frame.height));
      // What lies in the content can be scrolled to.
      childReach = Rect(std::min(frame.x, content.x), std::min(frame.y, content.y), 0, 0);
      childReach.width = std::max(frame.maxX(), content.maxX()) - childReach.x;
      childReach.height = std::max(frame.maxY(), content.maxY()) - childReach.y;
    } else if (v->clipsToBounds()) {
      childReach = reachClip.intersection(frame);
    }
    for (auto& s : v->subviews()) walk(s, origin, childShown, childReach);
  }
};

// Reading order: rows top to bottom, each row left to right. Two views share a row when each
// one's middle lies within the other's height (a tall container shares a row with nothing).
void readingOrder(std::vector<Driver::Seen>& items) {
  auto key = [](const Driver::Seen& s) { return s.shown.isEmpty() ? s.frame : s.shown; };
  std::stable_sort(items.begin(), items.end(),
                   [&](auto& a, auto& b) { return key(a).y < key(b).y; });
  auto sameRow = [&](const Driver::Seen& a, const Driver::Seen& b) {
    Rect ra = key(a), rb = key(b);
    return ra.midY() >= rb.y && ra.midY() <= rb.maxY() && rb.midY() >= ra.y &&
           rb.midY() <= ra.maxY();
  };
  size_t i = 0;
  while (i < items.size()) {
    size_t j = i + 1;
    while (j < items.size() && sameRow(items[i], items[j])) ++j;
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(i),
                     items.begin() + static_cast<std::ptrdiff_t>(j),
                     [&](auto& a, auto& b) { return key(a).x < key(b).x; });
    i = j;
  }
}

bool related(const View* a, const View* b) {
  return a == b || a->isDescendantOf(b) || b->isDescendantOf(a);
}

// The part of v in sight, in the window: its bounds within every view around it that clips,
// and within the window; empty when it or a view around it is hidden.
Rect shownInWindow(const View& v, const Window& win) {
  for (const View* p = &v; p; p = p->superviewPtr())
    if (p->isHidden() || p->alpha() <= 0.01 || p->isObscured()) return {};
  Rect r = v.convertRect(v.bounds(), nullptr);
  for (const View* p = v.superviewPtr(); p; p = p->superviewPtr())
    if (p->clipsToBounds()) r = r.intersection(p->convertRect(p->bounds(), nullptr));
  return r.intersection(win.bounds());
}

// The deepest control inside v (front-most first) that the text names exactly (or, when
// partly, the text is part of what names it).
std::shared_ptr<View> deepestControl(const std::shared_ptr<View>& v, const std::string& text,
                                     bool partly) {
  if (v->isHidden() || v->alpha() <= 0.01) return nullptr;
  auto subs = v->subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (auto d = deepestControl(*it, text, partly)) return d;
  if (!v->takesTaps()) return nullptr;
  for (const auto& t : v->matchTexts())
    if (!t.empty() && (t == text || (partly && t.find(text) != std::string::npos))) return v;
  return nullptr;
}

}  // namespace

Driver::Driver(std::shared_ptr<Window> window) : window_(std::move(window)) {}

std::shared_ptr<Window> Driver::window() const {
  return window_ ? window_ : Application::shared()->keyWindow();
}

std::vector<Driver::Seen> Driver::visibleViews(bool includeScrollable) {
  std::vector<Seen> all;
  auto win = window();
  if (!win) return all;
  win->layoutIfNeeded();
  auto& layers = win->subviews();
  int layer = 0;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    std::vector<Seen> items;
    Walker w{&items, layer, includeScrollable};
    w.walk(*it, {0, 0}, win->bounds(), win->bounds());
    readingOrder(items);
    if (!items.empty()) ++layer;
    all.insert(all.end(), items.begin(), items.end());
  }
  return all;
}

std::vector<std::shared_ptr<View>> Driver::findAllByText(const std::string& text) {
  std::vector<std::shared_ptr<View>> exact, partial;
  for (auto& s : visibleViews()) {
    for (auto& t : s.view->matchTexts()) {
      if (t.empty()) continue;
      if (t == text) {
        exact.push_back(s.view);
        break;
      }
      if (t.find(text) != std::string::npos) {
        partial.push_back(s.view);
        break;
      }
    }
  }
  exact.insert(exact.end(), partial.begin(), partial.end());
  return exact;
}

std::shared_ptr<View> Driver::findByText(const std::string& text) {
  auto all = findAllByText(text);
  return all.empty() ? nullptr : all.front();
}

std::shared_ptr<View> Driver::findByTag(int tag) {
  for (auto& s : visibleViews())
    if (s.view->tag() == tag) return s.view;
  return nullptr;
}

void Driver::reveal(const std::shared_ptr<View>& v) {
  // Scroll every scroll view around it so that it comes into sight.
  for (View* p = v->superviewPtr(); p; p = p->superviewPtr()) {
    if (auto* sv = dynamic_cast<ScrollView*>(p))
      sv->scrollRectToVisible(v->convertRect(v->bounds(), sv), false);
  }
}

bool Driver::tapAt(Point p) {
  auto win = window();
  if (!win) return false;
  bool hit = win->tapAt(p) != nullptr;
  base::RunLoop::main().runUntilIdle();
  return hit;
}

Driver::TapReport Driver::tapView(const std::shared_ptr<View>& v) {
  auto win = window();
  if (!v || !win) return {v, nullptr};
  win->layoutIfNeeded();
  reveal(v);
  win->layoutIfNeeded();
  Rect shown;
  for (auto& s : visibleViews(false))
    if (s.view == v) shown = s.shown;
  // A control inside a row is not listed on its own: where it shows, found from its views.
  if (shown.isEmpty()) shown = shownInWindow(*v, *win);
  if (shown.isEmpty()) return {v, nullptr};
  auto took = win->tapAt(shown.center());
  base::RunLoop::main().runUntilIdle();
  return {v, took};
}

bool Driver::tap(const std::shared_ptr<View>& v) {
  auto r = tapView(v);
  return r.took && related(r.took.get(), v.get());
}

std::shared_ptr<View> Driver::named(const std::string& text) {
  auto candidates = findAllByText(text);
  if (candidates.empty()) return nullptr;
  // Of the views with the text, a button or a cell before a plain label.
  auto exact = [&](const std::shared_ptr<View>& v) {
    auto m = v->matchTexts();
    return std::find(m.begin(), m.end(), text) != m.end();
  };
  // Front layers first; within a layer exact matches, then a button or cell before a label.
  std::map<const View*, int> layerOf;
  for (auto& s : visibleViews()) layerOf.emplace(s.view.get(), s.layer);
  auto rank = [&](const std::shared_ptr<View>& v) {
    int r = v->takesTaps() ? 0 : v->selectsOnTap() ? 1 : 2;
    return layerOf[v.get()] * 10 + (exact(v) ? r : r + 3);
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](auto& a, auto& b) { return rank(a) < rank(b); });
  auto best = candidates.front();
  // A field's label names the field (a field with no placeholder is reached so).
  if (auto field = labelledField(best)) return field;
  // A row (one line of the screen) named by a control inside it: that control.
  if (!best->dumpsSubviews() && !best->takesTaps()) {
    if (auto inner = deepestControl(best, text, false)) return inner;
    if (auto inner = deepestControl(best, text, true)) return inner;
  }
  return best;
}

bool Driver::isField(const View& v) {
  return dynamic_cast<const TextField*>(&v) || dynamic_cast<const TextView*>(&v);
}

std::shared_ptr<View> Driver::labelledField(const std::shared_ptr<View>& label) {
  if (!std::dynamic_pointer_cast<Label>(label)) return nullptr;
  auto seen = visibleViews();
  auto me = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.view == label; });
  if (me == seen.end()) return nullptr;
  const Rect l = me->frame;
  // Below a field's row, at most this far: a label above its field.
  constexpr double kBelow = 20;
  std::shared_ptr<View> best;
  double bestDistance = 0;
  for (const auto& s : seen) {
    if (s.layer != me->layer || !isField(*s.view)) continue;
    const Rect f = s.frame;
    double distance;
    if (f.midY() >= l.minY() && f.midY() <= l.maxY() && f.minX() >= l.midX()) {
      distance = f.minX() - l.maxX();  // on the label's row, to its right
    } else if (f.minY() >= l.midY() && f.minY() - l.maxY() <= kBelow && f.minX() < l.maxX() &&
               f.maxX() > l.minX()) {
      distance = 10000 + f.minY() - l.maxY();  // just below it
    } else {
      continue;
    }
    if (!best || distance < bestDistance) {
      best = s.view;
      bestDistance = distance;
    }
  }
  return best;
}

Driver::TapReport Driver::tapReport(const std::string& text) {
  auto v = named(text);
  if (!v) return {};
  // A tab of a segmented control is tapped where that tab lies, not at the control's centre.
  if (auto tabs = std::dynamic_pointer_cast<SegmentedControl>(v)) {
    auto win = window();
    for (int i = 0; win && i < tabs->numberOfSegments(); ++i) {
      if (tabs->titleForSegment(i) != text) continue;
      win->layoutIfNeeded();
      reveal(tabs);
      win->layoutIfNeeded();
      auto took = win->tapAt(tabs->convertPoint(tabs->segmentRect(i).center(), nullptr));
      base::RunLoop::main().runUntilIdle();
      return {v, took};
    }
  }
  return tapView(v);
}

bool Driver::tap(const std::string& text) {
  auto r = tapReport(text);
  return r.took && related(r.took.get(), r.named.get());
}

Driver::TapReport Driver::tapReportTag(int tag) {
  auto v = findByTag(tag);
  return v ? tapView(v) : TapReport{};
}

bool Driver::tapTag(int tag) {
  return tap(findByTag(tag));
}

std::shared_ptr<View> Driver::focusedView() const {
  auto win = window();
  return win ? win->findFirstResponder() : nullptr;
}

bool Driver::typeInto(const std::shared_ptr<View>& field, const std::string& text) {
  if (!field) return false;
  if (!field->isFirstResponder() && !field->becomeFirstResponder()) return false;
  // One key press per character.
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) {
      n = 4;
    } else if (c >= 0xE0) {
      n = 3;
    } else if (c >= 0xC0) {
      n = 2;
    }
    std::string ch = text.substr(i, n);
    if (auto tf = std::dynamic_pointer_cast<TextField>(field)) {
      tf->insertText(ch);
    } else if (auto tv = std::dynamic_pointer_cast<TextView>(field)) {
      tv->insertText(ch);
    } else {
      return false;
    }
    i += n;
  }
  base::RunLoop::main().runUntilIdle();
  return true;
}

bool Driver::type(const std::string& text) {
  return typeInto(focusedView(), text);
}

bool Driver::pressReturn() {
  auto tf = std::dynamic_pointer_cast<TextField>(focusedView());
  if (!tf) return false;
  tf->pressReturn();
  base::RunLoop::main().runUntilIdle();
  return true;
}

Driver::Back Driver::goBack() {
  auto win = window();
  if (!win) return Back::Nothing;
  auto menu = std::dynamic_pointer_cast<SideMenuContainer>(win->rootViewController());
  // The menu is in front when nothing is presented over it (the screen in front is the menu
  // or a screen inside it).
  auto inMenu = [&] {
    for (auto c = win->frontController(); c; c = c->parentViewController())
      if (c == menu->leftMenuViewController()) return true;
    return false;
  };
  if (menu && menu->isLeftMenuVisible() && inMenu()) {
    // ... and no dialog stands over it.
    auto front = visibleViews(false);
    auto root = menu->view();
    if (front.empty() || front.front().view == root ||
        front.front().view->isDescendantOf(root.get())) {
      menu->hideMenuViewController();
      base::RunLoop::main().runUntilIdle();
      return Back::MenuClosed;
    }
  }
  double top = Application::shared()->statusBarHeight();
  for (auto& s : visibleViews(false)) {
    if (s.layer != 0) break;
    if (!s.view->takesTaps()) continue;
    double y = s.shown.midY();
    if (y >= top && y <= top + NavigationBar::kHeight && s.shown.midX() < Screen::width() / 3) {
      tap(s.view);
      return Back::BackTapped;
    }
  }
  return Back::Nothing;
}

bool Driver::selectRow(const std::shared_ptr<TableView>& table, const IndexPath& ip) {
  if (!table) return false;
  auto cell = table->cellForRowAtIndexPath(ip);
  if (!cell) return false;
  return tap(cell);
}

std::vector<std::string> Driver::dump(bool fieldTags) {
  std::vector<std::string> lines;
  auto win = window();
  if (!win) return lines;
  auto seen = visibleViews(false);
  if (auto front = win->frontController()) {
    std::string title =
        front->navigationItem().title().empty() ? front->title() : front->navigationItem().title();
    if (auto tv = front->navigationItem().titleView(); tv && title.empty()) {
      std::function<void(const View&)> grab = [&](const View& v) {
        if (auto* l = dynamic_cast<const Label*>(&v); l && !l->text().empty())
          title += (title.empty() ? "" : " ") + l->text();
        for (auto& s : v.subviews()) grab(*s);
      };
      grab(*tv);
    }
    if (!title.empty()) lines.push_back("== " + title);
  }
  int lastLayer = -1;
  for (auto& s : seen) {
    std::string t = s.view->dumpText();
    if (t.empty() || t == "[]") continue;
    if (lastLayer >= 0 && s.layer != lastLayer) lines.push_back("--");
    lastLayer = s.layer;
    if (fieldTags && s.view->tag() != 0 && isField(*s.view))
      t += " #" + std::to_string(s.view->tag());
    lines.push_back(t);
  }
  return lines;
}

std::string Driver::dumpText() {
  std::string out;
  for (auto& l : dump()) out += l + "\n";
  return out;
}

bool Driver::screenContains(const std::string& text) {
  return dumpText().find(text) != std::string::npos;
}

bool Driver::snapshot(const std::filesystem::path& png, double scale) {
  auto win = window();
  if (!win) return false;
  return win->snapshot(scale).writePNG(png);
}

}  // namespace ui
