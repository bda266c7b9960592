#include "platform/ui/LayoutCheck.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "platform/draw/Canvas.h"
#include "platform/draw/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace ui {
namespace {

constexpr double kSlack = 1.0;        // points a text or view may stray before it counts
constexpr double kLowContrast = 1.5;  // below this a text cannot be told from its ground

struct Node {
  View* view = nullptr;
  Rect frame;  // in the root
  Rect clip;   // what the views around it let show, in the root
  Rect shown;  // frame within clip
  int layer = 0;
  size_t parent = SIZE_MAX;
  bool inScroll = false;  // a scroll view around it can bring it into sight
  bool floating = false;  // it or a view around it floats over the screen for a moment
  double alpha = 1;
};

struct Walker {
  std::vector<Node> nodes;
  void walk(View* v, Point origin, Rect clip, int layer, size_t parent, bool inScroll,
            bool floating, double alpha) {
    if (v->isHidden() || v->alpha() <= 0.01 || v->isObscured()) return;
    Rect f = v->frame();
    Node n;
    n.view = v;
    n.frame = {origin.x + f.x, origin.y + f.y, f.width, f.height};
    n.clip = clip;
    n.shown = n.frame.intersection(clip);
    n.layer = layer;
    n.parent = parent;
    n.inScroll = inScroll;
    n.floating = floating || v->isFloating();
    n.alpha = alpha * v->alpha();
    nodes.push_back(n);
    size_t me = nodes.size() - 1;
    Point inner{n.frame.x - v->bounds().x, n.frame.y - v->bounds().y};
    Rect childClip = v->clipsToBounds() ? clip.intersection(n.frame) : clip;
    bool scrolls = inScroll || dynamic_cast<ScrollView*>(v) != nullptr;
    double a = n.alpha;
    bool floats = n.floating;
    auto subviews = v->subviews();
    for (auto& s : subviews) walk(s.get(), inner, childClip, layer, me, scrolls, floats, a);
  }
};

std::string quoted(const std::string& s) {
  std::string t = s;
  std::replace(t.begin(), t.end(), '\n', ' ');
  return "\"" + t + "\"";
}

std::string fmt(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.0f,%.0f %.0fx%.0f", r.x, r.y, r.width, r.height);
  return buf;
}

// The text a view shows as its own content (labels and fields), or nothing.
bool isText(const View* v) {
  if (auto* l = dynamic_cast<const Label*>(v)) return !l->text().empty() && l->textColor().a > 0.05;
  if (auto* f = dynamic_cast<const TextField*>(v)) return !f->shownText().empty();
  return false;
}

bool isContent(const View* v) {
  if (isText(v)) return true;
  if (auto* iv = dynamic_cast<const ImageView*>(v)) return !iv->image().isNull();
  return v->takesTaps();
}

std::string whatOf(const View* v) {
  if (auto* l = dynamic_cast<const Label*>(v)) return quoted(l->text());
  if (auto* f = dynamic_cast<const TextField*>(v))
    return f->text().empty() ? "{(" + f->placeholder() + ")}" : "{" + f->shownText() + "}";
  if (auto* iv = dynamic_cast<const ImageView*>(v))
    return iv->image().name().empty() ? "ImageView" : "@" + iv->image().name();
  std::string d = v->dumpText();
  return d.empty() ? v->kindName() : d;
}

// Where a text's ink lands, in the view's own coordinates, and whether it was cut short; the
// box it must stay within.
struct TextPlace {
  draw::TextFit fit;
  Rect box;
};

std::optional<TextPlace> placeText(const View* v) {
  if (auto* l = dynamic_cast<const Label*>(v)) {
    Rect box(0, 0, l->width(), l->height());
    draw::AttributedString text =
        l->attributedText() ? *l->attributedText() : draw::AttributedString(l->text());
    return TextPlace{draw::fitText(text, l->drawnStyle(), box, draw::VerticalAlign::Center), box};
  }
  if (auto* f = dynamic_cast<const TextField*>(v); f && !f->shownText().empty()) {
    Rect box = f->textRect();
    return TextPlace{draw::fitText(draw::AttributedString(f->shownText()), f->textStyle(), box,
                                   draw::VerticalAlign::Center),
                     box};
  }
  return std::nullopt;
}

bool strays(const Rect& ink, const Rect& box) {
  return ink.x < box.x - kSlack || ink.y < box.y - kSlack || ink.maxX() > box.maxX() + kSlack ||
         ink.maxY() > box.maxY() + kSlack;
}

// Whether a scroll view around v is scrolled away from its top.
bool scrolledDown(const View* v) {
  for (const View* p = v->superviewPtr(); p; p = p->superviewPtr())
    if (auto* sv = dynamic_cast<const ScrollView*>(p))
      return sv->contentOffset().y > -sv->contentInset().top + 0.5;
  return false;
}

bool opaque(const Node& n) {
  if (n.alpha < 0.99) return false;
  if (auto* bar = dynamic_cast<const NavigationBar*>(n.view))
    return !bar->backgroundImage || bar->backgroundImage->hasPixels();
  return n.view->backgroundColor().a >= 0.99;
}

bool within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 &&
         inner.maxX() <= outer.maxX() + 0.5 && inner.maxY() <= outer.maxY() + 0.5;
}

// A band laid wider than what shows it, past both of its sides (so that its ends are out of
// sight), and within it the other way: meant so, unlike a view pushed past one side.
bool bleeds(const Rect& region, const Rect& seen) {
  bool acrossX = region.x < seen.x - kSlack && region.maxX() > seen.maxX() + kSlack;
  bool acrossY = region.y < seen.y - kSlack && region.maxY() > seen.maxY() + kSlack;
  bool inX = region.x >= seen.x - kSlack && region.maxX() <= seen.maxX() + kSlack;
  bool inY = region.y >= seen.y - kSlack && region.maxY() <= seen.maxY() + kSlack;
  return (acrossX && inY) || (acrossY && inX);
}

double luminance(const Color& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const Color& a, const Color& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The texts and placeholder pictures a render drew.
struct Recorder : draw::CanvasRecorder {
  std::vector<draw::TextRecord> texts;
  struct Placeholder {
    std::string name;
    Rect rect;
    Rect clip;
    const void* source;
  };
  std::vector<Placeholder> placeholders;
  void painted(const draw::PaintRecord&) override {}
  void drewText(const draw::TextRecord& r) override { texts.push_back(r); }
  void drewPlaceholder(const std::string& name, const Rect& rect, const Rect& clip,
                       const void* source) override {
    placeholders.push_back({name, rect, clip, source});
  }
};

// Pixels of an ARGB32 surface (premultiplied) read back as colours.
struct Pixels {
  cairo_surface_t* s;
  int w, h, stride;
  const unsigned char* data;
  explicit Pixels(cairo_surface_t* surface) : s(surface) {
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    stride = cairo_image_surface_get_stride(s);
    data = cairo_image_surface_get_data(s);
  }
  Color at(int x, int y) const {
    uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    double a = ((p >> 24) & 0xFF) / 255.0;
    auto ch = [&](int shift) {
      double v = ((p >> shift) & 0xFF) / 255.0;
      return a > 0 ? std::min(1.0, v / a) : 1.0;
    };
    // What shows through a transparent pixel is white, as under the window.
    Color c = Color::rgb(0, 0, 0);
    c.r = ch(16) * a + (1 - a);
    c.g = ch(8) * a + (1 - a);
    c.b = ch(0) * a + (1 - a);
    c.a = 1;
    return c;
  }
  // Visits the pixels whose centres lie in r.
  template <class F>
  void each(const Rect& r, F f) const {
    int x0 = std::max(0, static_cast<int>(std::ceil(r.x - 0.5)));
    int y0 = std::max(0, static_cast<int>(std::ceil(r.y - 0.5)));
    int x1 = std::min(w, static_cast<int>(std::ceil(r.maxX() - 0.5)));
    int y1 = std::min(h, static_cast<int>(std::ceil(r.maxY() - 0.5)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) f(at(x, y));
  }
};

std::string rgb(const Color& c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%ld,%ld,%ld", std::lround(c.r * 255), std::lround(c.g * 255),
                std::lround(c.b * 255));
  return buf;
}

}  // namespace

const char* LayoutCheck::kindName(Kind kind) {
  switch (kind) {
    case Kind::Cut:
      return "cut";
    case Kind::Contrast:
      return "contrast";
    case Kind::Outside:
      return "outside";
    case Kind::Covered:
      return "covered";
    case Kind::Placeholder:
      return "placeholder";
  }
  return "?";
}

std::string LayoutCheck::Finding::key() const {
  return std::string(kindName(kind)) + ": " + what;
}

std::string LayoutCheck::Finding::line() const {
  return key() + (detail.empty() ? "" : "  (" + detail + ")");
}

std::vector<LayoutCheck::Finding> LayoutCheck::run(View& root) {
  std::vector<Finding> out;
  root.layoutIfNeeded();
  Rect window(0, 0, root.width(), root.height());
  Walker w;
  auto layers = root.subviews();
  for (size_t i = 0; i < layers.size(); ++i)
    w.walk(layers[i].get(), {-root.bounds().x, -root.bounds().y}, window, static_cast<int>(i),
           SIZE_MAX, false, false, root.alpha());
  auto& nodes = w.nodes;

  // Layers behind one that fills the window are out of sight.
  int front = 0;
  for (auto& n : nodes)
    if (!n.inScroll && opaque(n) && within(window, n.shown)) front = std::max(front, n.layer);

  std::map<const View*, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i].view] = i;
  auto add = [&](Kind k, const Node& n, std::string what, std::string detail) {
    out.push_back({k, std::move(what), std::move(detail), n.frame, n.view});
  };

  // A dialog's dimming cover over the whole window: what lies under it is not read through it
  // (it is looked at for cut text, not for being covered).
  size_t lastCover = 0;
  bool anyCover = false;
  for (size_t j = 0; j < nodes.size(); ++j) {
    const Node& o = nodes[j];
    if (o.inScroll || o.layer < front || !within(window, o.shown) || opaque(o)) continue;
    if (o.alpha > 0.1 && o.view->backgroundColor().a > 0.1) {
      lastCover = j;
      anyCover = true;
    }
  }
  // Under an opaque view of a layer in front of its own: out of sight, not looked at.
  auto hiddenByLaterLayer = [&](const Node& n, const Rect& region) {
    for (size_t j = 0; j < nodes.size(); ++j) {
      const Node& o = nodes[j];
      if (o.layer > n.layer && opaque(o) && within(region, o.shown)) return true;
    }
    return false;
  };

  std::set<const View*> covered;
  std::map<size_t, Rect> whollyUnder;  // node -> the cover it lies wholly under
  std::set<size_t> reportedOutside;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (n.layer < front || !isContent(n.view)) continue;
    auto place = placeText(n.view);
    // The part of the view that has to be seen: a text's ink (within the view, which clips
    // it), else the whole view.
    Rect region = n.frame;
    if (place) {
      Rect ink = place->fit.ink.intersection(place->box);
      region = {n.frame.x + ink.x, n.frame.y + ink.y, ink.width, ink.height};
    }

    if (!region.isEmpty() && hiddenByLaterLayer(n, region)) {
      covered.insert(n.view);
      continue;
    }

    // Cut text.
    if (place && (n.inScroll || !n.shown.isEmpty())) {
      const auto& fit = place->fit;
      std::string why;
      if (fit.truncated) {
        why = "truncated";
      } else if (fit.brokenWord) {
        why = "a word broken across lines";
      } else if (strays(fit.ink, place->box)) {
        why = "needs " + fmt(fit.ink) + " in " + fmt(place->box);
      }
      if (!why.empty()) add(Kind::Cut, n, whatOf(n.view), why + " at " + fmt(n.frame));
    }

    // Outside the window or the view that clips it.
    if (!n.inScroll && !region.isEmpty()) {
      Rect seen = region.intersection(n.clip);
      if (seen.isEmpty()) {
        // Reported once, at the outermost view that is out of sight with it.
        size_t top = i;
        while (nodes[top].parent != SIZE_MAX && nodes[nodes[top].parent].shown.isEmpty())
          top = nodes[top].parent;
        if (reportedOutside.insert(top).second)
          add(Kind::Outside, n, whatOf(n.view), "wholly, at " + fmt(region) + " in " + fmt(n.clip));
      } else if (!within(region, seen.insetBy(-kSlack, -kSlack)) &&
                 !(!place && bleeds(region, seen))) {
        // Once for a control and what it holds.
        bool told = false;
        for (size_t p = n.parent; p != SIZE_MAX && !told; p = nodes[p].parent)
          told = reportedOutside.count(p) != 0;
        reportedOutside.insert(i);
        if (!told)
          add(Kind::Outside, n, whatOf(n.view), "in part, " + fmt(region) + " shows " + fmt(seen));
      }
    }

    // Under an opaque view drawn after it.
    Rect visible = region.intersection(n.clip);
    if (visible.isEmpty()) continue;
    if (anyCover && lastCover > i) {
      covered.insert(n.view);  // behind a dialog: what it is drawn on is not read here
      continue;
    }
    // Inside a view already found wholly under the same cover: told once, for that view.
    bool inCovered = false;
    for (size_t p = n.parent; p != SIZE_MAX && !inCovered; p = nodes[p].parent) {
      auto it = whollyUnder.find(p);
      inCovered = it != whollyUnder.end() && within(visible, it->second);
    }
    if (inCovered) {
      covered.insert(n.view);
      continue;
    }
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      const Node& o = nodes[j];
      if (o.layer != n.layer || !opaque(o) || o.view->isDescendantOf(n.view)) continue;
      Rect over = visible.intersection(o.shown);
      if (over.width <= kSlack || over.height <= kSlack) continue;
      if (o.floating) {
        covered.insert(n.view);  // out of sight on purpose; not read through the picker
        continue;
      }
      bool bar = dynamic_cast<const NavigationBar*>(o.view) != nullptr;
      // Content scrolled up under a bar comes back when scrolled down.
      if (bar && n.inScroll && scrolledDown(n.view)) continue;
      if (bar || within(visible, o.shown)) {
        covered.insert(n.view);
        if (within(visible, o.shown)) whollyUnder[i] = o.shown;
        add(Kind::Covered, n, whatOf(n.view),
            std::string(within(visible, o.shown) ? "wholly " : "partly ") + "under " +
                o.view->kindName() + " " + fmt(o.shown));
        break;
      }
    }
  }

  // What the texts are drawn on: the layers in sight drawn without their texts, each text
  // read against the picture as it stands when its own layer is drawn (a layer in front
  // is not what lies under it).
  draw::ImageContext ctx({root.width(), root.height()}, 1.0);
  Recorder rec;
  auto& canvas = ctx.canvas();
  canvas.setRecorder(&rec);
  canvas.setDrawsText(false);
  canvas.setFillColor(root.backgroundColor().isClear() ? Color::white() : root.backgroundColor());
  canvas.fillRect(window);

  auto nodeOf = [&](const void* source) -> const Node* {
    auto it = index.find(static_cast<const View*>(source));
    if (it == index.end()) return nullptr;
    const Node& n = nodes[it->second];
    return n.layer < front ? nullptr : &n;
  };
  std::set<std::pair<const void*, std::string>> seenTexts, seenPictures;
  const Color grey = Color::rgb(226, 228, 231);
  size_t textsDone = 0, picturesDone = 0;
  auto readLayer = [&] {
    draw::Image ground = ctx.image();
    Pixels px(ground.surface());
    for (; textsDone < rec.texts.size(); ++textsDone) {
      const auto& t = rec.texts[textsDone];
      const Node* n = nodeOf(t.source);
      if (!n || covered.count(n->view) || t.color.a <= 0.05) continue;
      Rect area = t.ink.intersection(t.clip);
      if (area.isEmpty() || !seenTexts.insert({t.source, t.text}).second) continue;
      size_t total = 0, low = 0;
      double r = 0, g = 0, b = 0;
      // Most pixels under a text are of one colour: a pixel of the previous one's colour takes
      // its verdict instead of working out the contrast again.
      std::optional<Color> lastUnder;
      bool lastLow = false;
      px.each(area, [&](const Color& under) {
        ++total;
        if (lastUnder != under) {
          Color ink = under;
          double a = t.color.a;
          ink.r = t.color.r * a + under.r * (1 - a);
          ink.g = t.color.g * a + under.g * (1 - a);
          ink.b = t.color.b * a + under.b * (1 - a);
          lastLow = contrast(ink, under) < kLowContrast;
          lastUnder = under;
        }
        if (lastLow) {
          ++low;
          r += under.r;
          g += under.g;
          b += under.b;
        }
      });
      if (total == 0 || low * 10 < total * 6) continue;
      Color under = Color::rgb(0, 0, 0);
      under.r = r / static_cast<double>(low);
      under.g = g / static_cast<double>(low);
      under.b = b / static_cast<double>(low);
      char ratio[32];
      std::snprintf(ratio, sizeof ratio, "%.1f:1", contrast(t.color.withAlpha(1), under));
      add(Kind::Contrast, *n, quoted(t.text),
          "text " + rgb(t.color) + " on " + rgb(under) + ", " + ratio + " at " + fmt(area));
    }
    for (; picturesDone < rec.placeholders.size(); ++picturesDone) {
      const auto& p = rec.placeholders[picturesDone];
      const Node* n = nodeOf(p.source);
      if (!n || covered.count(n->view)) continue;
      Rect area = p.rect.intersection(p.clip);
      if (area.isEmpty() || !seenPictures.insert({p.source, p.name}).second) continue;
      size_t total = 0, box = 0;
      px.each(area, [&](const Color& c) {
        ++total;
        if (std::abs(c.r - grey.r) < 0.01 && std::abs(c.g - grey.g) < 0.01 &&
            std::abs(c.b - grey.b) < 0.01)
          ++box;
      });
      if (total > 0 && box * 4 >= total)
        add(Kind::Placeholder, *n, "@" + p.name, "grey box " + fmt(area));
    }
  };
  for (size_t i = static_cast<size_t>(front); i < layers.size(); ++i) {
    auto& l = layers[i];
    if (l->isHidden() || l->alpha() <= 0.01 || l->isObscured()) continue;
    canvas.save();
    canvas.translate(l->x() - root.bounds().x, l->y() - root.bounds().y);
    l->render(canvas);
    canvas.restore();
    readLayer();
  }
  canvas.setRecorder(nullptr);
  return out;
}

}  // namespace ui
