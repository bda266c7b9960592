#include "platform/ui/LayoutCheck.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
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
#include "platform/ui/LayoutRecord.h"
#include "platform/ui/LayoutWalk.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace ui {
namespace {

using layout::contrast;
using layout::kEverywhere;
using layout::Node;
using layout::Pixels;
using layout::Recorder;
using layout::rgb;
using layout::Walker;

constexpr double kSlack = 1.0;  // points a text or view may stray before it counts
constexpr double kNearGap =
    3;  // texts on one line closer than this (or half their height) run together
constexpr double kStackGap = 1;       // texts one above the other closer than this touch
constexpr double kCornerGap = 3;      // texts corner to corner closer than this both ways touch
constexpr double kEdgeSlack = 0;      // ink past the window or what clips it shows cut sooner
constexpr double kLowContrast = 1.5;  // below this a text cannot be told from its ground
constexpr double kScreenMargin = 7;   // a text's ink keeps this far from the window's sides
constexpr double kBoxPadding = 3;     // and this far from the sides of the box it sits in
constexpr double kBoxContrast = 1.1;  // a ground this far from what is around it is a box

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

// A button that draws nothing (no title, picture, ground or border): a tap area, not seen.
bool drawsNothing(const View* v) {
  auto* b = dynamic_cast<const Button*>(v);
  return b && b->currentTitle().empty() && b->currentImage().isNull() &&
         b->backgroundImageForState(b->state()).isNull() && b->backgroundColor().a < 0.05 &&
         b->layer.borderWidth <= 0;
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

std::string textOf(const View* v) {
  if (auto* l = dynamic_cast<const Label*>(v)) return l->text();
  if (auto* f = dynamic_cast<const TextField*>(v)) return f->shownText();
  return {};
}

// A figure and its unit ("140677 steps", "66.6 mi"): a number, one space, one word. Read as one
// thing, it belongs on one line.
bool isFigure(const std::string& t) {
  size_t i = 0;
  while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' ||
                          t[i] == ',' || t[i] == ':'))
    ++i;
  if (i == 0 || !std::isdigit(static_cast<unsigned char>(t[0])) || i >= t.size() || t[i] != ' ')
    return false;
  std::string unit = t.substr(i + 1);
  return !unit.empty() && unit.find_first_of(" \t\n") == std::string::npos &&
         !std::isdigit(static_cast<unsigned char>(unit[0]));
}

bool strays(const Rect& ink, const Rect& box, double slack = kSlack) {
  return ink.x < box.x - slack || ink.y < box.y - slack || ink.maxX() > box.maxX() + slack ||
         ink.maxY() > box.maxY() + slack;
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

// Whether a scroll view can bring each edge of region (in the root, at its present offset) into
// the part of it that shows: false for what lies past its content, under the bounds of what
// clips it or under a panel docked over its bottom, out of reach of its scrolling.
bool reachable(const std::vector<Node>& nodes, size_t s, const Rect& region, double slack) {
  const Node& scrollNode = nodes[s];
  auto* sv = dynamic_cast<const ScrollView*>(scrollNode.view);
  const Rect& f = scrollNode.frame;
  Rect vis = f.intersection(scrollNode.clip);
  if (vis.isEmpty()) return true;  // the scroll view itself is out of sight: told for it
  // A panel docked over its lower part, across all of it, that does not scroll with it.
  for (size_t o = s + 1; o < nodes.size(); ++o) {
    const Node& p = nodes[o];
    if (p.layer != scrollNode.layer || p.floating || !opaque(p) ||
        p.view->isDescendantOf(scrollNode.view))
      continue;
    const Rect& r = p.shown;
    if (r.x <= vis.x + kSlack && r.maxX() >= vis.maxX() - kSlack && r.y > vis.y &&
        r.y < vis.maxY() && r.maxY() >= vis.maxY() - kSlack)
      vis.height = r.y - vis.y;
  }
  auto axis = [&](double lo, double hi, double frameLo, double frameLen, double visLo, double visHi,
                  double offset, double insetLo, double insetHi, double content) {
    double minO = -insetLo;
    double maxO = std::max(minO, content + insetHi - frameLen);
    double vt = visLo - frameLo, vb = visHi - frameLo;
    // An edge at e (relative to the frame at the present offset) shows at offset o when
    // e + offset - o lies in [vt, vb].
    auto edge = [&](double e) {
      double from = std::max(minO, e + offset - vb), to = std::min(maxO, e + offset - vt);
      return from <= to + slack;
    };
    return edge(lo - frameLo) && edge(hi - frameLo);
  };
  EdgeInsets in = sv->contentInset();
  Size cs = sv->contentSize();
  Point o = sv->contentOffset();
  // A scroll view that does not scroll one way shows what its bounds show that way.
  double cw = std::max(cs.width, f.width - in.left - in.right);
  double ch = std::max(cs.height, f.height - in.top - in.bottom);
  return axis(region.y, region.maxY(), f.y, f.height, vis.y, vis.maxY(), o.y, in.top, in.bottom,
              ch) &&
         axis(region.x, region.maxX(), f.x, f.width, vis.x, vis.maxX(), o.x, in.left, in.right, cw);
}

// Reachable by the scroll view at s, or, where that one's bounds hold it, by a scroll view
// around it that moves it (a list as tall as its rows on a scrolling page).
bool reachableIn(const std::vector<Node>& nodes, size_t s, const Rect& region, double slack) {
  for (; s != SIZE_MAX; s = nodes[s].scroll) {
    if (reachable(nodes, s, region, slack)) return true;
    if (!within(region, nodes[s].frame.insetBy(-kSlack, -kSlack))) return false;
  }
  return false;
}

// Whether an opaque view drawn after the view at `earlier` and no later than the one at `later`
// (indexes in the walk, which is the order of drawing, layer after layer) lies over all of area.
bool hiddenBetween(const std::vector<Node>& nodes, size_t earlier, size_t later, const Rect& area) {
  for (size_t o = earlier + 1; o <= later && o < nodes.size(); ++o)
    if (opaque(nodes[o]) && within(area, nodes[o].shown)) return true;
  return false;
}

// Whether the picture has pixels that are more than half opaque in area (device space) of the
// rect it was drawn into.
bool inkedIn(const draw::ImageRecord& p, const Rect& area) {
  const auto& img = p.image;
  int w = img.pixelWidth(), h = img.pixelHeight();
  if (w <= 0 || h <= 0 || p.rect.width <= 0 || p.rect.height <= 0) return false;
  double sx = w / p.rect.width, sy = h / p.rect.height;
  int x0 = std::clamp(static_cast<int>((area.x - p.rect.x) * sx), 0, w - 1);
  int x1 = std::clamp(static_cast<int>(std::ceil((area.maxX() - p.rect.x) * sx)), x0 + 1, w);
  int y0 = std::clamp(static_cast<int>((area.y - p.rect.y) * sy), 0, h - 1);
  int y1 = std::clamp(static_cast<int>(std::ceil((area.maxY() - p.rect.y) * sy)), y0 + 1, h);
  size_t total = 0, inked = 0;
  int step = std::max(1, std::max(x1 - x0, y1 - y0) / 64);
  for (int y = y0; y < y1; y += step)
    for (int x = x0; x < x1; x += step) {
      ++total;
      if (img.pixel(x, y).a > 0.5) ++inked;
    }
  return total > 0 && inked * 10 >= total;
}

// The colour around a view: the ground of the nearest view around it that has one.
Color groundAround(const std::vector<Node>& nodes, size_t i) {
  for (size_t p = nodes[i].parent; p != SIZE_MAX; p = nodes[p].parent) {
    const Color& c = nodes[p].view->backgroundColor();
    if (c.a >= 0.5) return c.withAlpha(1);
  }
  return Color::white();
}

// The box a text sits in: the nearest of its view and the views around it whose edges show (a
// border, a field's frame, a button's picture, a ground unlike what is around it, a picture
// drawn under it as its tile), or none.
size_t boxOf(const std::vector<Node>& nodes, size_t i) {
  for (size_t b = i; b != SIZE_MAX; b = nodes[b].parent) {
    for (size_t k = nodes[b].parent == SIZE_MAX ? b : nodes[b].parent + 1; k < b; ++k) {
      auto* iv = dynamic_cast<const ImageView*>(nodes[k].view);
      if (iv && nodes[k].parent == nodes[b].parent && iv->image().hasPixels() &&
          within(nodes[i].frame, nodes[k].frame))
        return k;
    }
    const View* v = nodes[b].view;
    if (v->layer.borderWidth > 0 && v->layer.borderColor.a > 0.1) return b;
    if (auto* f = dynamic_cast<const TextField*>(v); f && f->borderStyle != BorderStyle::None)
      return b;
    if (auto* btn = dynamic_cast<const Button*>(v);
        btn && !btn->backgroundImageForState(btn->state()).isNull())
      return b;
    const Color& c = v->backgroundColor();
    if (c.a >= 0.5 && contrast(c.withAlpha(1), groundAround(nodes, b)) >= kBoxContrast) return b;
  }
  return SIZE_MAX;
}

// Whether a scroll view around the node scrolls sideways (a strip of tabs, pages): what lies
// near the window's sides there is brought in by scrolling.
bool scrollsSideways(const std::vector<Node>& nodes, size_t i) {
  for (size_t s = nodes[i].scroll; s != SIZE_MAX; s = nodes[s].scroll) {
    auto* sv = dynamic_cast<const ScrollView*>(nodes[s].view);
    if (sv && sv->contentSize().width > nodes[s].frame.width + kSlack) return true;
  }
  return false;
}

// What the drawing shows that the view tree does not: texts a view draws itself that stray out
// of it, texts over texts, lines across texts, pictures over texts and pictures drawn twice.
template <class Add>
void drawnFindings(const Recorder& rec, const std::vector<Node>& nodes,
                   const std::map<const View*, size_t>& index, const std::set<const View*>& covered,
                   const Rect& window, Add&& add) {
  using Kind = LayoutCheck::Kind;
  auto nodeAt = [&](const void* source) -> size_t {
    auto it = index.find(static_cast<const View*>(source));
    return it == index.end() ? SIZE_MAX : it->second;
  };
  struct Shown {
    size_t rec;   // in rec.texts
    size_t node;  // in nodes
    Rect area;    // the ink that shows
  };
  std::vector<Shown> texts;
  for (size_t k = 0; k < rec.texts.size(); ++k) {
    const auto& t = rec.texts[k];
    size_t ni = nodeAt(t.source);
    if (ni == SIZE_MAX || nodes[ni].layer != rec.textOrder[k].layer) continue;
    const Node& n = nodes[ni];
    if (covered.count(n.view) || t.color.a <= 0.05) continue;
    if (dynamic_cast<const ImageView*>(n.view)) continue;  // a placeholder's name
    Rect area = t.ink.intersection(t.clip);
    if (area.width <= 0 || area.height <= 0) continue;
    texts.push_back({k, ni, area});
  }
  std::set<std::string> told;
  auto tell = [&](Kind kind, const Node& n, const std::string& what, const std::string& detail) {
    if (told.insert(std::string(LayoutCheck::kindName(kind)) + what).second)
      add(kind, n, what, detail);
  };

  // A text a view draws itself: its ink within the view, and within what clips it.
  for (const auto& s : texts) {
    const Node& n = nodes[s.node];
    if (dynamic_cast<const Label*>(n.view) || dynamic_cast<const TextField*>(n.view)) continue;
    const auto& t = rec.texts[s.rec];
    Rect shows = n.inScroll ? n.frame.intersection(n.inner) : t.clip.intersection(window);
    Rect box = strays(t.ink, n.frame) ? n.frame : shows;
    if (strays(t.ink, n.frame) || strays(t.ink, shows, kEdgeSlack + 0.5))
      tell(Kind::Cut, n, quoted(t.text), "drawn, needs " + fmt(t.ink) + " in " + fmt(box));
  }

  // Texts over texts, unless an opaque view drawn between them hides the first (also a text
  // of a layer in front, on a see-through card, over one behind it).
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const auto &a = texts[i], &b = texts[j];
      const auto &ta = rec.texts[a.rec], &tb = rec.texts[b.rec];
      Rect over = a.area.intersection(b.area);
      if (over.width <= kSlack || over.height <= kSlack) {
        // Side by side on one line with less than a space between: read as one text.
        // (a line of one beside a block of lines of the other is a column beside it)
        double low = std::min(a.area.height, b.area.height);
        double high = std::max(a.area.height, b.area.height);
        double gap = std::max(kNearGap, low / 2);
        Rect near = a.area.insetBy(-gap / 2, 0).intersection(b.area.insetBy(-gap / 2, 0));
        // One above the other with their ink all but touching.
        Rect stacked =
            a.area.insetBy(0, -kStackGap / 2).intersection(b.area.insetBy(0, -kStackGap / 2));
        // Corner to corner, a smaller text at the top of a larger one (a badge at a title's
        // top right), all but touching: read as one word with it.
        const Rect& small = a.area.height < b.area.height ? a.area : b.area;
        const Rect& large = a.area.height < b.area.height ? b.area : a.area;
        Rect corner = small.height <= 0.8 * large.height && small.midY() < large.midY()
                          ? small.insetBy(-kCornerGap / 2, -kCornerGap / 2)
                                .intersection(large.insetBy(-kCornerGap / 2, -kCornerGap / 2))
                          : Rect{};
        if (near.width > 0 && near.height >= 0.4 * high) {
          over = near;
        } else if (stacked.height > 0 && stacked.width > kSlack) {
          over = stacked;
        } else if (!corner.isEmpty()) {
          over = corner;
        } else {
          continue;
        }
      }
      if (ta.text == tb.text && std::abs(ta.ink.x - tb.ink.x) < 0.5 &&
          std::abs(ta.ink.y - tb.ink.y) < 0.5)
        continue;  // the same text drawn again where it was
      if (hiddenBetween(nodes, std::min(a.node, b.node), std::max(a.node, b.node), over)) continue;
      tell(Kind::Overlap, nodes[b.node], quoted(ta.text) + " and " + quoted(tb.text),
           "at " + fmt(over));
    }

  // Straight lines across a text's ink (its outer point left aside, where an underline or a
  // frame may touch it).
  for (const auto& l : rec.lines) {
    size_t li = nodeAt(l.source);
    if (li == SIZE_MAX || nodes[li].layer != l.at.layer) continue;
    Rect band = l.band.intersection(l.clip);
    if (band.width <= 0 || band.height <= 0) continue;
    for (const auto& s : texts) {
      if (nodes[s.node].layer != l.at.layer) continue;
      Rect core = s.area.insetBy(std::min(1.0, s.area.width / 4), std::min(1.0, s.area.height / 4));
      Rect across = band.intersection(core);
      if (across.width <= 0 || across.height <= 0) continue;
      bool lineFirst = l.at.seq < rec.textOrder[s.rec].seq;
      if (lineFirst && hiddenBetween(nodes, li, s.node, across)) continue;
      if (!lineFirst && hiddenBetween(nodes, s.node, li, across)) continue;
      tell(Kind::Crossed, nodes[s.node], quoted(rec.texts[s.rec].text),
           "by a line at " + fmt(band));
    }
  }

  // Pictures: one drawn twice at an offset; one drawn over a text.
  struct Pic {
    size_t rec;
    size_t node;
    Rect area;
  };
  std::vector<Pic> pics;
  for (size_t k = 0; k < rec.pictures.size(); ++k) {
    const auto& p = rec.pictures[k];
    size_t ni = nodeAt(p.r.source);
    if (ni == SIZE_MAX || nodes[ni].layer != p.at.layer || covered.count(nodes[ni].view)) continue;
    Rect area = p.r.rect.intersection(p.r.clip);
    if (area.width <= kSlack || area.height <= kSlack) continue;
    pics.push_back({k, ni, area});
  }
  auto picName = [&](const draw::ImageRecord& r) {
    return r.image.name().empty() ? std::string("picture") : "@" + r.image.name();
  };
  for (size_t i = 0; i < pics.size(); ++i) {
    const auto& pa = rec.pictures[pics[i].rec];
    for (size_t j = i + 1; j < pics.size(); ++j) {
      const auto& pb = rec.pictures[pics[j].rec];
      if (pa.at.layer != pb.at.layer) continue;
      bool same = pa.r.image.name().empty() ? pa.r.image.surface() == pb.r.image.surface()
                                            : pa.r.image.name() == pb.r.image.name();
      if (!same) continue;
      Rect over = pics[i].area.intersection(pics[j].area);
      if (over.width <= kSlack || over.height <= kSlack) continue;
      if (std::abs(pa.r.rect.x - pb.r.rect.x) < 0.5 && std::abs(pa.r.rect.y - pb.r.rect.y) < 0.5)
        continue;
      tell(Kind::Twice, nodes[pics[j].node], picName(pa.r),
           "at " + fmt(pa.r.rect) + " and " + fmt(pb.r.rect));
    }
    for (const auto& s : texts) {
      if (pa.r.inText) break;  // drawn by the text itself, in its own line
      if (nodes[s.node].layer != pa.at.layer || rec.textOrder[s.rec].seq > pa.at.seq) continue;
      Rect over = pics[i].area.intersection(s.area);
      if (over.width <= kSlack || over.height <= kSlack || !inkedIn(pa.r, over)) continue;
      if (hiddenBetween(nodes, s.node, pics[i].node, over)) continue;
      tell(Kind::Overlap, nodes[pics[i].node],
           picName(pa.r) + " over " + quoted(rec.texts[s.rec].text), "at " + fmt(over));
    }
  }

  // Margins: a text's ink a few points from the window's sides and from its box's sides (a
  // text cut by its view or what clips it is told as cut or outside, not here). The figures of
  // a chart's scale (three or more numbers or times on one view) stand where the chart puts
  // them against its axis: they keep only to their box.
  auto isFigure = [](const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '/';
    });
  };
  // The view that shows a text as its own: the chart around a label, or the view drawing it.
  auto holder = [&](const Node& n) -> const View* {
    return dynamic_cast<const Label*>(n.view) && n.parent != SIZE_MAX ? nodes[n.parent].view
                                                                      : n.view;
  };
  std::map<const View*, int> figures;
  for (const auto& s : texts)
    if (isFigure(rec.texts[s.rec].text)) ++figures[holder(nodes[s.node])];
  auto scaleFigure = [&](const Node& n, const std::string& text) {
    return isFigure(text) && figures[holder(n)] >= 3;
  };
  for (const auto& s : texts) {
    const auto& t = rec.texts[s.rec];
    if (s.area.width < t.ink.width - 0.5) continue;
    const Node& n = nodes[s.node];
    auto side = [&](double left, double right, double least, const char* what) {
      double gap = std::min(left, right);
      if (gap >= least) return false;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.1f pt from the %s %s edge", gap, what,
                    left < right ? "left" : "right");
      tell(Kind::Margin, n, quoted(t.text), std::string(buf) + ", ink " + fmt(t.ink));
      return true;
    };
    if (t.ink.x >= window.x && t.ink.maxX() <= window.maxX() && !scrollsSideways(nodes, s.node) &&
        !scaleFigure(n, t.text) &&
        side(t.ink.x - window.x, window.maxX() - t.ink.maxX(), kScreenMargin, "window's"))
      continue;
    size_t b = boxOf(nodes, s.node);
    if (b == SIZE_MAX) continue;
    const Rect& box = nodes[b].frame;
    if (box.width >= window.width - kSlack && box.x <= window.x + kSlack) continue;  // the window's
    if (t.ink.maxY() <= box.y || t.ink.y >= box.maxY()) continue;                    // not in it
    side(t.ink.x - box.x, box.maxX() - t.ink.maxX(), kBoxPadding, "box's");
  }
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
    case Kind::Overlap:
      return "overlap";
    case Kind::Crossed:
      return "crossed";
    case Kind::Twice:
      return "twice";
    case Kind::Margin:
      return "margin";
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
  // Outside in part: told once for a control and what it holds.
  auto outsideOnce = [&](size_t i, const std::string& detail) {
    bool told = false;
    for (size_t p = nodes[i].parent; p != SIZE_MAX && !told; p = nodes[p].parent)
      told = reportedOutside.count(p) != 0;
    reportedOutside.insert(i);
    if (!told) add(Kind::Outside, nodes[i], whatOf(nodes[i].view), detail);
  };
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
      } else if (fit.lines > 1 && isFigure(textOf(n.view))) {
        why = "a figure parted from its unit";
      } else if (strays(fit.ink, place->box)) {
        why = "needs " + fmt(fit.ink) + " in " + fmt(place->box);
      }
      if (!why.empty()) add(Kind::Cut, n, whatOf(n.view), why + " at " + fmt(n.frame));
    }

    // Outside the window or the view that clips it (a tap area that draws nothing is not seen
    // whatever its bounds).
    const double edge = place ? kEdgeSlack : kSlack;
    const bool drawn = !drawsNothing(n.view);
    if (drawn && !n.inScroll && !region.isEmpty()) {
      Rect seen = region.intersection(n.clip);
      if (seen.isEmpty()) {
        // Reported once, at the outermost view that is out of sight with it.
        size_t top = i;
        while (nodes[top].parent != SIZE_MAX && nodes[nodes[top].parent].shown.isEmpty())
          top = nodes[top].parent;
        if (reportedOutside.insert(top).second)
          add(Kind::Outside, n, whatOf(n.view), "wholly, at " + fmt(region) + " in " + fmt(n.clip));
      } else if (!within(region, seen.insetBy(-edge, -edge)) && !(!place && bleeds(region, seen))) {
        outsideOnce(i, "in part, " + fmt(region) + " shows " + fmt(seen));
      }
    } else if (drawn && n.inScroll && !region.isEmpty() &&
               !within(region, n.inner.insetBy(-edge, -edge)) &&
               !(!place && bleeds(region, region.intersection(n.inner)))) {
      // Cut by a view that clips it inside the scrolling content.
      outsideOnce(i, "in part, " + fmt(region) + " shows " + fmt(region.intersection(n.inner)));
    } else if (drawn && n.inScroll && n.scroll != SIZE_MAX && !region.isEmpty() &&
               !reachableIn(nodes, n.scroll, region, kEdgeSlack)) {
      const Node& s = nodes[n.scroll];
      outsideOnce(i, "out of reach, " + fmt(region) + " in " + s.view->kindName() + " " +
                         fmt(s.frame.intersection(s.clip)));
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
      // Rows passing under the header their table holds at its top come back when scrolled.
      if (auto* table = dynamic_cast<const TableView*>(o.view->superviewPtr());
          table && table->holdsHeaderAtTop(o.view) && n.view->isDescendantOf(table)) {
        covered.insert(n.view);
        break;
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
    rec.layer = static_cast<int>(i);
    canvas.save();
    canvas.translate(l->x() - root.bounds().x, l->y() - root.bounds().y);
    l->render(canvas);
    canvas.restore();
    readLayer();
  }
  canvas.setRecorder(nullptr);
  drawnFindings(rec, nodes, index, covered, window, add);
  return out;
}

}  // namespace ui
