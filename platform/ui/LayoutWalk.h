#pragma once

// The layout check's walk over a view tree: every shown view with its frame, what clips it and
// the scroll view, layer and alpha around it, in the order of drawing. Only LayoutCheck.cpp
// uses it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace ui::layout {

inline const Rect kEverywhere(-1e9, -1e9, 2e9, 2e9);

struct Node {
  View* view = nullptr;
  Rect frame;  // in the root
  Rect clip;   // what the views around it let show, in the root
  Rect shown;  // frame within clip
  int layer = 0;
  size_t parent = SIZE_MAX;
  bool inScroll = false;     // a scroll view around it can bring it into sight
  size_t scroll = SIZE_MAX;  // the nearest scroll view around it
  Rect inner;                // what the views between it and that scroll view let show
  bool floating = false;     // it or a view around it floats over the screen for a moment
  double alpha = 1;
};

struct Walker {
  std::vector<Node> nodes;
  void walk(View* v, Point origin, Rect clip, int layer, size_t parent, bool inScroll,
            bool floating, double alpha, size_t scroll = SIZE_MAX, Rect innerClip = kEverywhere) {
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
    n.scroll = scroll;
    n.inner = innerClip;
    n.floating = floating || v->isFloating();
    n.alpha = alpha * v->alpha();
    nodes.push_back(n);
    size_t me = nodes.size() - 1;
    Point inner{n.frame.x - v->bounds().x, n.frame.y - v->bounds().y};
    Rect childClip = v->clipsToBounds() ? clip.intersection(n.frame) : clip;
    bool isScroll = dynamic_cast<ScrollView*>(v) != nullptr;
    bool scrolls = inScroll || isScroll;
    double a = n.alpha;
    bool floats = n.floating;
    size_t around = isScroll ? me : scroll;
    Rect within = isScroll             ? kEverywhere
                  : v->clipsToBounds() ? n.inner.intersection(n.frame)
                                       : n.inner;
    auto subviews = v->subviews();
    for (auto& s : subviews)
      walk(s.get(), inner, childClip, layer, me, scrolls, floats, a, around, within);
  }
};

}  // namespace ui::layout
