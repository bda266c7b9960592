#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/LayoutCheck.h"
#include "platform/ui/UI.h"
#include "tests/support/WindowTest.h"

namespace {

using namespace ui;
using Kind = LayoutCheck::Kind;

// A window-sized white root with the views of one case on it.
class LayoutCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::make_shared<View>(Rect{0, 0, 320, 480});
    root->setBackgroundColor(Color::white());
    screen = std::make_shared<View>(root->bounds());
    screen->setBackgroundColor(Color::white());
    root->addSubview(screen);
  }
  std::shared_ptr<Label> label(const Rect& r, const std::string& text, double size = 17) {
    auto l = std::make_shared<Label>(r);
    l->setText(text);
    l->setFont(Font::system(size));
    screen->addSubview(l);
    return l;
  }
  std::vector<std::string> found() {
    std::vector<std::string> keys;
    for (const auto& f : LayoutCheck::run(*root)) keys.push_back(f.key());
    return keys;
  }
  std::vector<std::string> sortedFound() {
    auto keys = found();
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  std::shared_ptr<View> root;
  std::shared_ptr<View> screen;
};

TEST_F(LayoutCheckTest, TextThatFitsFindsNothing) {
  label({10, 100, 200, 24}, "Heart rate");
  auto wrapped = label({10, 140, 150, 80}, "A message on as many lines as it needs");
  wrapped->setNumberOfLines(0);
  auto shrinking = label({10, 230, 150, 24}, "Searching for the wristband");
  shrinking->setAdjustsFontSizeToFitWidth(true);
  shrinking->setMinimumScaleFactor(0.5);
  auto field = std::make_shared<TextField>(Rect{10, 270, 200, 30});
  field->setPlaceholder("E-mail");
  screen->addSubview(field);
  auto button = std::make_shared<Button>(Rect{10, 320, 120, 40});
  button->setTitle("Save");
  button->setBackgroundColor(Color::rgb(16, 175, 35));
  screen->addSubview(button);
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, CutTextIsFoundInLabelsButtonsAndFields) {
  label({10, 100, 80, 24}, "Wristband bound");                    // truncated at the tail
  label({10, 130, 200, 8}, "Too tall");                           // cut at top and bottom
  auto lines = label({10, 150, 90, 60}, "at 09:00:10 and more");  // wraps inside a word
  lines->setNumberOfLines(0);
  lines->setLineBreakMode(LineBreak::CharWrap);
  auto tab = std::make_shared<Button>(Rect{10, 220, 40, 26});
  tab->setTitle("Phone");
  tab->setTitleColor(Color::black());
  screen->addSubview(tab);
  auto field = std::make_shared<TextField>(Rect{10, 260, 60, 30});
  field->setText("someone@example.com");
  screen->addSubview(field);
  auto keys = found();
  for (const char* k :
       {"cut: \"Wristband bound\"", "cut: \"Too tall\"", "cut: \"at 09:00:10 and more\"",
        "cut: \"Phone\"", "cut: {someone@example.com}"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
  EXPECT_EQ(keys.size(), 5u) << testing::PrintToString(keys);
}

TEST_F(LayoutCheckTest, WhiteTitleOnWhiteIsFoundAndDarkOnWhiteIsNot) {
  auto picture = std::make_shared<View>(Rect{20, 100, 200, 60});
  picture->setBackgroundColor(Color::rgb(250, 250, 250));
  screen->addSubview(picture);
  auto unlink = std::make_shared<Button>(Rect{20, 100, 200, 60});
  unlink->setTitle("Unlink");  // custom buttons have white titles
  screen->addSubview(unlink);
  auto dark = label({20, 200, 200, 24}, "Readable");
  dark->setTextColor(Color::rgb(60, 60, 60));
  auto pale = label({20, 240, 200, 24}, "Pale");
  pale->setTextColor(Color::rgb(235, 235, 235));
  EXPECT_EQ(found(), (std::vector<std::string>{"contrast: \"Unlink\"", "contrast: \"Pale\""}));
}

TEST_F(LayoutCheckTest, HeaderUnderTheNavigationBarIsFound) {
  // A screen whose content starts at y 0 under a bar from 20 to 64.
  auto header = label({15, 20, 290, 30}, "Link your account");
  auto logo = std::make_shared<ImageView>(Rect{100, 30, 120, 120});
  logo->setImage(draw::ImageContext({10, 10}, 1).finish().withName("logo"));
  screen->addSubview(logo);
  auto bar = std::make_shared<NavigationBar>();
  bar->setFrame({0, 20, 320, NavigationBar::kHeight});
  screen->addSubview(bar);
  auto keys = found();
  EXPECT_EQ(keys, (std::vector<std::string>{"covered: \"Link your account\"", "covered: @logo"}));
  header->setY(70);
  logo->setY(120);
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, ViewsOutsideTheWindowOrWhollyUnderAnotherAreFound) {
  auto off = std::make_shared<Button>(Rect{280, 200, 80, 40});  // its right half is off screen
  off->setTitle("Next");
  off->setBackgroundColor(Color::blue());
  screen->addSubview(off);
  auto gone = std::make_shared<View>(Rect{-400, 0, 300, 100});  // a panel wholly off screen
  screen->addSubview(gone);
  auto a = std::make_shared<Label>(Rect{10, 10, 100, 20});
  a->setText("Away");
  gone->addSubview(a);
  auto hidden = std::make_shared<Switch>(Rect{20, 300, 50, 30});
  screen->addSubview(hidden);
  auto card = std::make_shared<View>(Rect{10, 290, 100, 60});
  card->setBackgroundColor(Color::white());
  screen->addSubview(card);
  // What a scroll view can scroll to is not outside.
  auto scroll = std::make_shared<ScrollView>(Rect{0, 400, 320, 80});
  scroll->setContentSize({320, 400});
  auto below = std::make_shared<Label>(Rect{10, 300, 200, 20});
  below->setText("Further down");
  scroll->addSubview(below);
  screen->addSubview(scroll);
  auto keys = found();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys.size(), 3u) << testing::PrintToString(keys);
  EXPECT_EQ(keys[0], "covered: <switch off>") << testing::PrintToString(keys);
  EXPECT_EQ(keys[1], "outside: \"Away\"");
  EXPECT_EQ(keys[2], "outside: [Next]");
}

TEST_F(LayoutCheckTest, PicturesWhollyUnderAnOpaqueViewAreFoundOnceForTheirControl) {
  auto picture = [&](const Rect& r, const char* name) {
    auto iv = std::make_shared<ImageView>(r);
    iv->setImage(draw::ImageContext({10, 10}, 1).finish().withName(name));
    screen->addSubview(iv);
  };
  picture({20, 100, 60, 60}, "under");     // wholly under the card
  picture({150, 100, 60, 60}, "halfway");  // its left half under the card
  auto go = std::make_shared<Button>(Rect{20, 170, 100, 40});
  go->setImage(draw::ImageContext({10, 10}, 1).finish().withName("arrow"));
  go->setTitle("Go");
  go->setTitleColor(Color::black());
  screen->addSubview(go);  // its picture and title lie under the card with it
  auto card = std::make_shared<View>(Rect{10, 90, 170, 130});
  card->setBackgroundColor(Color::rgb(240, 240, 240));
  screen->addSubview(card);
  picture({20, 300, 60, 60}, "over");  // drawn after the card: in sight
  auto keys = found();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"covered: @under", "covered: [Go]"}));
  // A see-through card hides nothing.
  card->setBackgroundColor(Color::rgb(240, 240, 240).withAlpha(0.5));
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, WhatAPickerFloatsOverIsNotCovered) {
  auto logo = std::make_shared<ImageView>(Rect{100, 200, 120, 60});
  logo->setImage(draw::ImageContext({10, 10}, 1).finish().withName("logo"));
  screen->addSubview(logo);
  // White on the screen's grey band; under the picker it is not read against the white row.
  auto band = std::make_shared<View>(Rect{0, 265, 320, 34});
  band->setBackgroundColor(Color::rgb(120, 120, 120));
  screen->addSubview(band);
  label({100, 270, 120, 24}, "Below")->setTextColor(Color::white());
  // A wheel opened over the middle of the screen, its rows opaque as well.
  auto wheel = std::make_shared<View>(Rect{40, 180, 240, 130});
  wheel->setBackgroundColor(Color::rgb(236, 236, 237));
  auto row = std::make_shared<View>(Rect{0, 0, 240, 130});
  row->setBackgroundColor(Color::white());
  wheel->addSubview(row);
  screen->addSubview(wheel);
  auto keys = found();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"covered: \"Below\"", "covered: @logo"}));
  wheel->setFloating(true);
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, ABandPastBothSidesIsMeantSoAndOnePastOneSideIsNot) {
  // Wider than the window by 10 on each side, so that its rounded ends are out of sight.
  auto tabs = std::make_shared<SegmentedControl>(std::vector<std::string>{"Following", "Followers"},
                                                 Rect{-10, 100, 340, 50});
  screen->addSubview(tabs);
  EXPECT_EQ(found(), std::vector<std::string>{});
  tabs->setX(0);  // now past the right side only
  auto keys = found();
  ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(keys);
  EXPECT_EQ(keys[0].rfind("outside: ", 0), 0u) << keys[0];
  // A text is cut whichever side it is cut on.
  tabs->removeFromSuperview();
  label({-10, 200, 340, 24}, "A headline as wide as the window and more");
  keys = found();
  EXPECT_NE(
      std::find(keys.begin(), keys.end(), "outside: \"A headline as wide as the window and more\""),
      keys.end())
      << testing::PrintToString(keys);
}

TEST_F(LayoutCheckTest, GreyPlaceholderPictureIsFoundUnlessCovered) {
  auto pic = std::make_shared<ImageView>(Rect{20, 100, 100, 100});
  pic->setImage(Image::placeholder("no-such-picture"));
  screen->addSubview(pic);
  EXPECT_EQ(found(), std::vector<std::string>{"placeholder: @no-such-picture"});
  // A screen presented over it fills the window: nothing behind it is looked at.
  auto front = std::make_shared<View>(root->bounds());
  front->setBackgroundColor(Color::white());
  root->addSubview(front);
  EXPECT_EQ(found(), std::vector<std::string>{});
}

// A view that draws what it is given (a chart's scale, a caption, a grid).
class Drawing : public View {
 public:
  Drawing(const Rect& r, std::function<void(draw::Canvas&)> paint)
      : View(r), paint_(std::move(paint)) {}
  void drawRect(draw::Canvas& c, const Rect&) override { paint_(c); }

 private:
  std::function<void(draw::Canvas&)> paint_;
};

void drawLabel(draw::Canvas& c, const std::string& text, Point at, double size = 12) {
  c.drawText(text, at, Font::system(size), Color::rgb(60, 60, 60));
}

// A picture filled with one colour, drawn under a name.
Image solid(const std::string& name, Size size = {40, 20}) {
  draw::ImageContext ctx(size, 1);
  ctx.canvas().setFillColor(Color::rgb(200, 30, 30));
  ctx.canvas().fillRect({0, 0, size.width, size.height});
  return ctx.finish().withName(name);
}

TEST_F(LayoutCheckTest, TextAViewDrawsItselfIsCheckedLikeALabel) {
  // A chart's scale: "75" drawn half past the left side of the chart, "60" inside it.
  auto chart = std::make_shared<Drawing>(Rect{20, 100, 280, 150}, [](draw::Canvas& c) {
    drawLabel(c, "75", {-8, 10});
    drawLabel(c, "60", {4, 40});
    drawLabel(c, "23:00", {250, 130});  // past the right side
  });
  screen->addSubview(chart);
  auto keys = sortedFound();
  EXPECT_EQ(keys, (std::vector<std::string>{"cut: \"23:00\"", "cut: \"75\""}));
  // Cut as well where the chart clips it: what shows is half a figure.
  chart->setClipsToBounds(true);
  keys = sortedFound();
  EXPECT_EQ(keys, (std::vector<std::string>{"cut: \"23:00\"", "cut: \"75\""}));
}

TEST_F(LayoutCheckTest, TextsWhoseInkOverlapsAreFound) {
  auto title = label({20, 100, 120, 24}, "HEART RATE");
  const double end = 20 + title->sizeThatFits({}).width;  // where the title's text ends
  auto at = std::make_shared<double>(60);                 // where the caption starts
  auto caption = std::make_shared<Drawing>(Rect{0, 100, 320, 24}, [at](draw::Canvas& c) {
    drawLabel(c, "Average (bpm)", {*at, 4});
    drawLabel(c, "300", {260, 4});
    drawLabel(c, *at < 100 ? "09:30" : "", {270, 6});  // a timestamp over the "300"
  });
  screen->addSubview(caption);
  auto keys = sortedFound();
  EXPECT_EQ(keys, (std::vector<std::string>{"overlap: \"300\" and \"09:30\"",
                                            "overlap: \"HEART RATE\" and \"Average (bpm)\""}))
      << testing::PrintToString(keys);
  // Running into the title, less than a thin space from it, is as bad.
  *at = end + 0.5;
  EXPECT_EQ(found(), (std::vector<std::string>{"overlap: \"HEART RATE\" and \"Average (bpm)\""}));
  *at = end + 8;  // a word's space beside the title, and no timestamp
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, ATextWhoseInkTouchesTheOneBelowIsAnOverlap) {
  auto date = label({100, 300, 150, 21}, "2026-12-17 12:02:06", 13);
  auto inkOf = [](const Label& l) {
    auto fit = draw::fitText(draw::AttributedString(l.text()), l.drawnStyle(),
                             {0, 0, l.width(), l.height()}, draw::VerticalAlign::Center);
    return Rect{l.x() + fit.ink.x, l.y() + fit.ink.y, fit.ink.width, fit.ink.height};
  };
  const double bottom = inkOf(*date).maxY();
  auto top = label({100, 330, 40, 21}, "300", 13);
  const double offset = inkOf(*top).y - top->y();  // from the label's top to its ink
  top->setY(bottom + 0.5 - offset);                // half a point below the date's figures
  EXPECT_EQ(found(), std::vector<std::string>{"overlap: \"2026-12-17 12:02:06\" and \"300\""});
  top->setY(bottom + 3 - offset);
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, ABadgeWhoseInkTouchesTheTitleAtItsCornerIsAnOverlap) {
  // A title in 17 points with a small "BETA" at its top right, as a title bar lays them out.
  auto title = label({100, 10, 60, 44}, "Sleep");
  title->sizeToFit();
  title->setY(10 + (44 - title->height()) / 2);
  auto badge = label({0, 10, 40, 16}, "BETA", 13);
  badge->sizeToFit();
  badge->setOrigin({title->right(), 10});  // straight after the title's frame
  EXPECT_EQ(found(), std::vector<std::string>{"overlap: \"Sleep\" and \"BETA\""});
  badge->setX(title->right() + 3);  // a thin space between them
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, AFigureWrappedAwayFromItsUnitIsCut) {
  // "140677 steps" in a box of two lines too narrow for it on one: the unit drops below.
  auto figure = label({200, 100, 90, 50}, "140677 steps", 15);
  figure->setNumberOfLines(2);
  figure->setLineBreakMode(LineBreak::WordWrap);
  EXPECT_EQ(found(), std::vector<std::string>{"cut: \"140677 steps\""});
  figure->setFrame({170, 100, 130, 50});  // one line
  EXPECT_EQ(found(), std::vector<std::string>{});
  // A message on several lines may end a line with a number.
  auto message = label({10, 200, 150, 100}, "Measure again in 5 minutes, when you rest", 15);
  message->setNumberOfLines(0);
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, AMessageOnASeeThroughCardOverTheScreenIsAnOverlap) {
  label({20, 200, 200, 24}, "Heart rate");
  // A message in a layer of its own, on a card that lets the screen show through.
  auto layer = std::make_shared<View>(root->bounds());
  auto card = std::make_shared<View>(Rect{10, 180, 240, 70});
  card->setBackgroundColor(Color::white(0, 0.8));
  layer->addSubview(card);
  auto message = std::make_shared<Label>(Rect{10, 16, 220, 24});
  message->setText("Please bind it first");
  message->setTextColor(Color::white());
  card->addSubview(message);
  root->addSubview(layer);
  EXPECT_EQ(found(),
            std::vector<std::string>{"overlap: \"Heart rate\" and \"Please bind it first\""});
  card->setBackgroundColor(Color::white(0.2, 1));
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, AGridLineAcrossATextIsFound) {
  auto chart = std::make_shared<Drawing>(Rect{20, 100, 280, 150}, [](draw::Canvas& c) {
    drawLabel(c, "60", {4, 40});
    drawLabel(c, "90", {4, 80});
    c.setStrokeColor(Color::rgb(200, 200, 200));
    c.setLineWidth(1);
    c.strokeLine({0, 47}, {280, 47});     // through the middle of "60"
    c.strokeLine({30, 100}, {280, 100});  // under "90", clear of it
    c.setFillColor(Color::rgb(200, 200, 200));
    c.fillRect({10, 0, 0.5, 150});  // an axis drawn as a thin bar, across both
  });
  screen->addSubview(chart);
  auto keys = sortedFound();
  EXPECT_EQ(keys, (std::vector<std::string>{"crossed: \"60\"", "crossed: \"90\""}));
}

TEST_F(LayoutCheckTest, APictureDrawnTwiceOrOverATextIsFound) {
  auto logo = std::make_shared<ImageView>(Rect{100, 30, 120, 30});
  logo->setImage(solid("wecare2-03"));
  screen->addSubview(logo);
  auto again = std::make_shared<ImageView>(Rect{104, 34, 120, 30});
  again->setImage(solid("wecare2-03"));
  screen->addSubview(again);
  label({20, 200, 200, 24}, "Quick measurements");
  auto banner = std::make_shared<ImageView>(Rect{10, 190, 100, 30});
  banner->setImage(solid("banner"));
  screen->addSubview(banner);
  auto keys = sortedFound();
  EXPECT_EQ(keys, (std::vector<std::string>{"overlap: @banner over \"Quick measurements\"",
                                            "twice: @wecare2-03"}))
      << testing::PrintToString(keys);
  // Drawn where the first lies, and under the text: nothing to see.
  again->setFrame(logo->frame());
  banner->removeFromSuperview();
  screen->insertSubview(banner, 0);
  EXPECT_EQ(found(), std::vector<std::string>{});

  // A picture standing in a line of text is part of that text, not drawn over it.
  auto tip = label({20, 260, 280, 40}, "");
  draw::AttributedString line("Touch the ring  with a fingertip");
  line.insertPicture(15, solid("ring"), {15, 15});
  tip->setAttributedText(line);
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LayoutCheckTest, WhatAScrollViewCannotScrollToIsOutside) {
  // A result screen that scrolls only as far as its content size says: the buttons below it
  // are cut by the bottom of the window.
  auto page = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
  page->setContentSize({320, 500});
  auto repeat = std::make_shared<Button>(Rect{20, 510, 130, 40});
  repeat->setTitle("Repeat");
  repeat->setBackgroundColor(Color::rgb(16, 175, 35));
  page->addSubview(repeat);
  screen->addSubview(page);
  EXPECT_EQ(found(), std::vector<std::string>{"outside: [Repeat]"});
  page->setContentSize({320, 570});
  EXPECT_EQ(found(), std::vector<std::string>{});
  page->removeFromSuperview();

  // A list of values in a popup that clips it: the rows past the popup's bottom never show.
  auto popup = std::make_shared<View>(Rect{40, 100, 240, 150});
  popup->setBackgroundColor(Color::white());
  popup->setClipsToBounds(true);
  auto list = std::make_shared<ScrollView>(Rect{0, 30, 240, 200});
  list->setContentSize({240, 200});
  for (int i = 0; i < 5; ++i) {
    auto row = std::make_shared<Label>(Rect{10, 40.0 * i, 200, 40});
    row->setText(std::to_string(60 + 10 * i));
    list->addSubview(row);
  }
  popup->addSubview(list);
  screen->addSubview(popup);
  auto keys = sortedFound();
  EXPECT_EQ(keys, (std::vector<std::string>{"outside: \"100\"", "outside: \"90\""}))
      << testing::PrintToString(keys);
  list->setFrame({0, 30, 240, 120});  // within the popup, scrolling to the last row
  EXPECT_EQ(found(), std::vector<std::string>{});
  popup->removeFromSuperview();

  // A panel docked over the bottom of a page: the page's last line never comes out from under
  // it unless the page scrolls that far.
  auto home = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
  home->setContentSize({320, 480});
  auto banner = std::make_shared<Label>(Rect{10, 385, 300, 30});  // its lower half under it
  banner->setText("Bands, chargers and more");
  home->addSubview(banner);
  screen->addSubview(home);
  auto panel = std::make_shared<View>(Rect{0, 400, 320, 80});
  panel->setBackgroundColor(Color::rgb(240, 240, 240));
  screen->addSubview(panel);
  EXPECT_EQ(found(), std::vector<std::string>{"outside: \"Bands, chargers and more\""});
  home->setContentSize({320, 560});
  EXPECT_EQ(found(), std::vector<std::string>{});
}

// Margins: a text run up against a side of the window or of the box it sits in is found; the
// same text a few points in, in a box that does not show, in a strip that scrolls sideways, or
// a chart's scale of figures by its axis is not.
TEST_F(LayoutCheckTest, ATextAgainstTheWindowsSideOrItsBoxsSideIsFound) {
  struct Case {
    const char* name;
    std::function<void(View&)> build;
    std::vector<std::string> found;
  };
  auto text = [](View& on, const Rect& r, const std::string& t, TextAlign align = TextAlign::Left,
                 double size = 17) {
    auto l = std::make_shared<Label>(r);
    l->setText(t);
    l->setFont(Font::system(size));
    l->setTextAlignment(align);
    on.addSubview(l);
    return l;
  };
  auto boxed = [](View& on, const Rect& r, const Color& ground, double border) {
    auto b = std::make_shared<View>(r);
    b->setBackgroundColor(ground);
    b->setBorderWidth(border);
    b->setBorderColor(Color::rgb(200, 200, 200));
    on.addSubview(b);
    return b;
  };
  const Case cases[] = {
      {"a title across the window, its ends at the sides",
       [&](View& s) {
         auto l = text(s, {0, 100, 320, 40}, "Measurement complete", TextAlign::Center, 28);
         l->sizeToFit();
         l->setFrame({0, 100, 320, l->height()});
         l->setFont(Font::system(28 * 316 / l->sizeThatFits({1000, 100}).width));
       },
       {"margin: \"Measurement complete\""}},
      {"a title ending 3 points from the right side",
       [&](View& s) {
         text(s, {150, 100, 167, 30}, "Mood and fatigue", TextAlign::Right);
       },
       {"margin: \"Mood and fatigue\""}},
      {"a line starting at the left side",
       [&](View& s) {
         text(s, {0, 100, 200, 30}, "Sleep");
       },
       {"margin: \"Sleep\""}},
      {"a title 15 points in",
       [&](View& s) {
         text(s, {15, 100, 290, 30}, "Sleep");
       },
       {}},
      {"a field's text on its border",
       [&](View& s) {
         text(*boxed(s, {40, 100, 240, 34}, Color::white(), 1), {0, 2, 200, 30}, "name");
       },
       {"margin: \"name\""}},
      {"the same text inset in its border",
       [&](View& s) {
         text(*boxed(s, {40, 100, 240, 34}, Color::white(), 1), {8, 2, 200, 30}, "name");
       },
       {}},
      {"a word filling a coloured tile",
       [&](View& s) {
         auto tile = boxed(s, {100, 100, 100, 40}, Color::rgb(227, 17, 111), 0);
         auto l = text(*tile, {0, 0, 100, 40}, "Very tired", TextAlign::Center);
         tile->setWidth(l->sizeThatFits({1000, 40}).width + 2);
         l->setWidth(tile->width());
       },
       {"margin: \"Very tired\""}},
      {"a word filling the picture of its tile",
       [&](View& s) {
         auto tile = boxed(s, {100, 100, 100, 60}, Color::clear(), 0);
         auto picture = std::make_shared<ImageView>(tile->bounds());
         picture->setImage(draw::ImageContext({10, 10}, 1).finish().withName("tile"));
         tile->addSubview(picture);
         auto l = text(*tile, {0, 0, 100, 60}, "Very tired", TextAlign::Center);
         tile->setWidth(l->sizeThatFits({1000, 60}).width + 2);
         picture->setWidth(tile->width());
         l->setWidth(tile->width());
       },
       {"margin: \"Very tired\""}},
      {"a white panel on white is no box",
       [&](View& s) {
         text(*boxed(s, {100, 100, 150, 40}, Color::white(), 0), {0, 0, 140, 40}, "Tired");
       },
       {}},
      {"a chart's scale of figures by its axis at the left side",
       [&](View& s) {
         auto chart = boxed(s, {0, 100, 320, 200}, Color::white(), 0);
         for (int i = 0; i < 3; ++i)
           text(*chart, {1, 60.0 * i, 30, 20}, std::to_string(75 - 25 * i));
       },
       {}},
      {"one figure alone at the left side",
       [&](View& s) {
         text(*boxed(s, {0, 100, 320, 200}, Color::white(), 0), {1, 0, 30, 20}, "75");
       },
       {"margin: \"75\""}},
      {"a strip of tabs that scrolls sideways",
       [&](View& s) {
         auto strip = std::make_shared<ScrollView>(Rect{0, 100, 320, 40});
         strip->setContentSize({640, 40});
         text(*strip, {0, 0, 80, 40}, "Sleep");
         s.addSubview(strip);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& v : screen->subviews()) v->removeFromSuperview();
    c.build(*screen);
    EXPECT_EQ(found(), c.found);
  }
}

}  // namespace

namespace {

using testing_support::WindowTest;

// A tap named by a control inside a table row reaches that control, not the row.
TEST_F(WindowTest, TapReachesTheButtonInsideARowAndSaysWhatTookIt) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Default, "row");
  cell->setFrame({0, 100, 320, 44});
  cell->textLabel()->setText("Ann");
  int pressed = 0;
  auto remove = std::make_shared<ui::Button>(ui::Rect{260, 7, 30, 30});
  remove->setImage(ui::Image::placeholder("sos_delete"));
  remove->addTarget([&](ui::Control&) { ++pressed; });
  cell->contentView()->addSubview(remove);
  home->view()->addSubview(cell);
  env.runUntilIdle();

  auto report = driver.tapReport("@sos_delete");
  EXPECT_EQ(report.named, remove);
  EXPECT_EQ(report.took, remove);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(driver.tap("@sos_delete"));
  EXPECT_EQ(pressed, 2);
}

}  // namespace
