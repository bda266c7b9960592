/*
 * Drives the UI layer the way a user would and checks what comes of it: life-cycle calls, tap
 * routing, tables, typing, animations, messages, menus and the shared application. A test builds
 * its screens, mostly inside a visible window, then acts on them directly or through a Driver that
 * finds things by their text on screen. Transitions and timers run on the environment's clock, so
 * a test moves time forward by hand and checks what has happened before and after. Results are
 * read from small recording delegates, from counters, from the Driver's text picture of the
 * screen, or from a call log that several screens share.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/LayoutCheck.h"
#include "platform/ui/UI.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace ui;
using testing_support::EnvTest;

// A screen that writes its life-cycle calls into a shared log.
class LoggingVC : public ViewController {
 public:
  // The log is borrowed, not owned, so it must outlive the last call this screen gets. Tests pass
  // the fixture's own log.
  LoggingVC(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  // Each entry starts with the screen's name, so when two screens write to one log the test can
  // check how their calls interleave and not just that they happened.
  void viewDidLoad() override { log_->push_back(name_ + ".load"); }
  void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// GoogleTest builds a new fixture for each test, so the log starts empty every time.
class UiTest : public EnvTest {
 protected:
  // Tests hold on to the returned pointer even where they never read it, because it keeps the
  // window alive until the test ends.
  std::shared_ptr<Window> makeWindow(std::shared_ptr<ViewController> root) {
    auto w = std::make_shared<Window>();
    w->setBackgroundColor(Color::white());
    w->setRootViewController(std::move(root));
    w->makeKeyAndVisible();
    // Runs the pending work, so a root's load, willAppear and didAppear are already logged when
    // the caller goes on. Tests that care about later calls clear the log after this.
    env.runUntilIdle();
    return w;
  }
  std::vector<std::string> log;
};

// Each transition has two halves: the will calls run inside the present or dismiss call itself,
// and the did calls and the completion wait for the animation. In both directions the arriving
// screen's didAppear comes before the leaving screen's didDisappear, and the completion comes
// last.
TEST_F(UiTest, LifeCycleOrderOnPresentAndDismiss) {
  auto a = std::make_shared<LoggingVC>("A", &log);
  auto w = makeWindow(a);
  EXPECT_EQ(log, (std::vector<std::string>{"A.load", "A.willAppear", "A.didAppear"}));
  // Clearing between steps lets each expectation list just the calls of its own step.
  log.clear();

  auto b = std::make_shared<LoggingVC>("B", &log);
  bool presented = false;
  a->presentViewController(b, true, [&] {
    log.push_back("presented");
    presented = true;
  });
  // No time has passed yet, so these three calls must have been made before presentViewController
  // returned.
  EXPECT_EQ(log, (std::vector<std::string>{"B.load", "A.willDisappear", "B.willAppear"}));
  // The completion must not have run after 0.2 seconds but must have after 0.4, which sets bounds
  // on the animation's length without fixing its exact value.
  env.advance(0.2);
  EXPECT_FALSE(presented);
  env.advance(0.2);
  EXPECT_EQ(log, (std::vector<std::string>{"B.load", "A.willDisappear", "B.willAppear",
                                           "B.didAppear", "A.didDisappear", "presented"}));
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), a);
  EXPECT_EQ(w->frontController(), b);
  // The covered screen is out of the window while the other is shown.
  EXPECT_EQ(a->view()->window(), nullptr);
  log.clear();

  // Dismissing from the presented screen itself.
  b->dismissViewController(true, [&] { log.push_back("dismissed"); });
  EXPECT_EQ(log, (std::vector<std::string>{"B.willDisappear", "A.willAppear"}));
  // True while the dismissal is still running: the will calls have been made but the clock has not
  // moved.
  EXPECT_TRUE(b->isBeingDismissed());
  env.advance(0.4);
  EXPECT_EQ(log, (std::vector<std::string>{"B.willDisappear", "A.willAppear", "A.didAppear",
                                           "B.didDisappear", "dismissed"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  // After the dismissal the two views have changed places: the uncovered one is back in the window
  // and the dismissed one is out of it.
  EXPECT_EQ(a->view()->window(), w.get());
  EXPECT_EQ(b->view()->window(), nullptr);
}

// Covers two rules: a screen that already presents something refuses a second presentation, and a
// screen inside a presented navigation can close that presentation as if it had been presented
// itself.
TEST_F(UiTest, PresentingTwiceIsRefusedAndDismissInsideANavigationWorks) {
  auto a = std::make_shared<LoggingVC>("A", &log);
  auto w = makeWindow(a);
  auto inner = std::make_shared<LoggingVC>("M", &log);
  auto nav = std::make_shared<NavigationController>(inner);
  a->presentViewController(nav, false);
  env.runUntilIdle();
  EXPECT_EQ(inner->navigationController(), nav);
  // What A presented is the navigation, not M, so M has to find its presenter through the
  // navigation that contains it.
  EXPECT_EQ(inner->presentingViewController(), a);
  a->presentViewController(std::make_shared<LoggingVC>("C", &log), false);
  // The refusal is looked up in the environment's log, which is separate from the fixture's list
  // of life-cycle calls.
  EXPECT_TRUE(env.logContains("present refused"));
  log.clear();
  // The screen inside the presented navigation closes the whole presentation.
  inner->dismissViewController(true);
  env.advance(0.4);
  // C appears nowhere in this list, so the refused screen takes no part in the dismissal.
  EXPECT_EQ(log, (std::vector<std::string>{"M.willDisappear", "A.willAppear", "A.didAppear",
                                           "M.didDisappear"}));
  EXPECT_EQ(w->frontController(), a);
}

// Push and pop make their will calls at once, as presenting does, but finish in the other order:
// the leaving screen's didDisappear comes before the arriving screen's didAppear.
TEST_F(UiTest, LifeCycleOrderOnPushAndPop) {
  auto a = std::make_shared<LoggingVC>("A", &log);
  auto nav = std::make_shared<NavigationController>(a);
  auto w = makeWindow(nav);
  log.clear();
  auto b = std::make_shared<LoggingVC>("B", &log);
  nav->pushViewController(b, true);
  EXPECT_EQ(log, (std::vector<std::string>{"B.load", "A.willDisappear", "B.willAppear"}));
  env.advance(0.4);
  EXPECT_EQ(log, (std::vector<std::string>{"B.load", "A.willDisappear", "B.willAppear",
                                           "A.didDisappear", "B.didAppear"}));
  EXPECT_EQ(b->navigationController(), nav);
  log.clear();
  // The bar offers a back button that pops.
  Driver d;
  // The Driver finds the back button by its shown text. The tap starts an animated pop, so just
  // the will calls are logged until time moves on.
  EXPECT_TRUE(d.tap("< Back"));
  EXPECT_EQ(log, (std::vector<std::string>{"B.willDisappear", "A.willAppear"}));
  env.advance(0.4);
  EXPECT_EQ(log, (std::vector<std::string>{"B.willDisappear", "A.willAppear", "B.didDisappear",
                                           "A.didAppear"}));
  EXPECT_EQ(nav->topViewController(), a);
  // A popped screen loses its link to the navigation. Code that runs after a pop can't reach the
  // navigation through that screen.
  EXPECT_EQ(b->navigationController(), nullptr);
  // Popping with one screen left removes nothing and returns null, so callers must be ready for a
  // null result.
  EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
}

// Replacing the root takes down the whole chain of presented screens, and the old screens are
// finished with before the new one is loaded.
TEST_F(UiTest, NewRootRemovesTheOldOneAndWhatItPresents) {
  auto a = std::make_shared<LoggingVC>("A", &log);
  auto w = makeWindow(a);
  auto b = std::make_shared<LoggingVC>("B", &log);
  a->presentViewController(b, false);
  env.runUntilIdle();
  log.clear();
  auto c = std::make_shared<LoggingVC>("C", &log);
  w->setRootViewController(c);
  env.runUntilIdle();
  // A is absent because its disappearing calls were made when B covered it, before the log was
  // cleared. A covered screen must not be told a second time that it disappears.
  EXPECT_EQ(log, (std::vector<std::string>{"B.willDisappear", "B.didDisappear", "C.load",
                                           "C.willAppear", "C.didAppear"}));
  EXPECT_EQ(b->view()->window(), nullptr);
  // One subview means that C's view is all that is left: neither the old root's view nor the
  // presented one stays behind.
  EXPECT_EQ(w->subviews().size(), 1u);
  EXPECT_EQ(w->frontController(), c);
}

TEST_F(UiTest, TapsGoToControlsThenRecognizersThenCells) {
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto body = a->view();
  int buttonTaps = 0, bodyTaps = 0;
  auto button = std::make_shared<Button>(Rect(20, 100, 120, 40));
  button->setTitle("Start");
  button->addTarget([&](Control&) { ++buttonTaps; });
  body->addSubview(button);
  auto g = std::make_shared<GestureRecognizer>([&](GestureRecognizer&) { ++bodyTaps; });
  body->addGestureRecognizer(g);
  auto note = std::make_shared<Label>(Rect(20, 200, 200, 30));
  note->setText("Just a note");
  body->addSubview(note);

  Driver d;
  EXPECT_TRUE(d.tap("Start"));  // the control wins over the recognizer around it
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(bodyTaps, 0);
  EXPECT_TRUE(d.tap("Just a note"));  // a label passes the tap to the body's recognizer
  EXPECT_EQ(bodyTaps, 1);
  button->setEnabled(false);
  // The disabled button does not fire, and it does not let the tap through to the recognizer
  // behind it either: bodyTaps is still 1 at the end of the test.
  d.tap("Start");
  EXPECT_EQ(buttonTaps, 1);

  // A full-screen dimming view in front takes every tap and passes none on.
  auto dim = std::make_shared<View>(w->bounds());
  // The dimming view is half transparent and goes into the window, in front of the body. The
  // button is enabled again before the next tap, so the failed tap can be due to nothing but the
  // view covering it.
  dim->setBackgroundColor(Color::white(0.3, 0.5));
  w->addSubview(dim);
  button->setEnabled(true);
  EXPECT_FALSE(d.tap("Start"));
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(bodyTaps, 1);
}

// A table on the controller's view with rows as its data source and delegate.
template <class R>
std::shared_ptr<TableView> tableOn(ViewController& a, const std::shared_ptr<R>& rows,
                                   const Rect& frame, TableStyle style = TableStyle::Plain) {
  // The template lets one object be passed as both data source and delegate, which are separate
  // base classes. R must therefore derive from both.
  auto table = std::make_shared<TableView>(frame, style);
  table->setDataSource(rows);
  table->setDelegate(rows);
  a.view()->addSubview(table);
  return table;
}

// Plays three parts at once: supplies the rows, records selections and decides for a recognizer
// which touches it may have.
class Rows : public TableViewDataSource,
             public TableViewDelegate,
             public GestureRecognizerDelegate {
 public:
  std::vector<std::string> items{"Alpha", "Beta", "Gamma"};
  std::vector<int> selected;
  // Counts the cells built from scratch, so a test can tell reuse from new construction.
  int made = 0;
  bool refuseCellTouches = true;
  int tableView_numberOfRowsInSection(TableView&, int) override {
    return static_cast<int>(items.size());
  }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                 const IndexPath& ip) override {
    // Asks the reuse pool first and builds a cell when the pool has none. A reused cell still
    // shows its former row, so both labels are set on every pass, outside the branch.
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(CellStyle::Value1, "row");
      ++made;
    }
    cell->textLabel()->setText(items[ip.row]);
    cell->detailTextLabel()->setText(std::to_string(ip.row));
    return cell;
  }
  std::string tableView_titleForHeaderInSection(TableView&, int) override { return "Letters"; }
  void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    selected.push_back(ip.row);
  }
  bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, View& touched) override {
    // Refuses a touch when it lands on a cell's content view and the flag is set. Touches on other
    // views still go to the recognizer.
    return !(refuseCellTouches && dynamic_cast<TableViewCellContentView*>(&touched));
  }
};

TEST_F(UiTest, TableRowsReuseCellsAndSelectThroughTheDriver) {
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto rows = std::make_shared<Rows>();
  auto table = tableOn(*a, rows, Rect(0, 64, 375, 300));
  int bodyTaps = 0;
  auto g = std::make_shared<GestureRecognizer>([&](GestureRecognizer&) { ++bodyTaps; });
  g->delegate = rows;
  a->view()->addGestureRecognizer(g);

  Driver d;
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_TRUE(d.tap("Beta"));
  EXPECT_EQ(rows->selected, (std::vector<int>{1}));
  // The touch landed on a cell's content view, so the delegate kept the surrounding recognizer out
  // and the row got the tap.
  EXPECT_EQ(bodyTaps, 0);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  // Reload gives the same cells back through the reuse pool.
  rows->items.push_back("Delta");
  // The table has to be told that the items changed. It then gathers the rows again, and its count
  // goes from 3 to 4.
  table->reloadData();
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  // The first load built three cells. The reload reuses those three and builds one more for Delta,
  // giving 4; without reuse it would be 3 + 4 = 7.
  EXPECT_EQ(rows->made, 4);
  EXPECT_TRUE(d.selectRow(table, {0, 3}));
  EXPECT_EQ(rows->selected.back(), 3);
  // Without the delegate's refusal the recognizer around the table takes the tap.
  rows->refuseCellTouches = false;
  d.tap("Alpha");
  EXPECT_EQ(bodyTaps, 1);
  // Still the two selections made before, rows 1 and 3: the tap on Alpha went to the recognizer
  // and did not select the row as well.
  EXPECT_EQ(rows->selected.size(), 2u);
  auto lines = d.dump();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Letters"), lines.end());
  // In the dump a row is one line that starts with a bar and joins the cell's text and detail text
  // with a dot.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "| Alpha · 0"), lines.end());
}

// Two titled sections of ten rows each.
class TwoSections : public TableViewDataSource, public TableViewDelegate {
 public:
  int numberOfSectionsInTableView(TableView&) override { return 2; }
  int tableView_numberOfRowsInSection(TableView&, int) override { return 10; }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&,
                                                                 const IndexPath& ip) override {
    auto c = std::make_shared<TableViewCell>();
    c->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    return c;
  }
  std::string tableView_titleForHeaderInSection(TableView&, int s) override {
    return s == 0 ? "First" : "Second";
  }
};

// A plain table holds each section's header at its top while the section's rows pass under it,
// until the section's end pushes it up; a grouped table's headers scroll with the rows. The rows
// under a held header are not covered: they come back when scrolled back.
TEST_F(UiTest, APlainTableHoldsEachSectionsHeaderAtItsTop) {
  // The positions follow from headers 22 high and rows 44 high: 22 + 10 × 44 = 462, where the
  // second section begins. At offset 450 the first header would be held at 450, but its section
  // ends at 462, so it is pushed up to 462 − 22 = 440.
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto rows = std::make_shared<TwoSections>();
  auto plain = tableOn(*a, rows, Rect(0, 64, 375, 200));
  plain->layoutIfNeeded();
  // Section 0: header at 0, rows to 462; section 1: header at 462.
  struct Case {
    double offset;
    double first, second;  // the headers' tops
    // At offset 500 this is still true for the first header: it rests at 440, the end of its
    // section, and not at its own place at 0.
    bool held;             // the first header held away from its place
  };
  for (const Case& c : {Case{0, 0, 462, false}, Case{100, 100, 462, true},
                        Case{450, 440, 462, true}, Case{500, 440, 500, true}}) {
    SCOPED_TRACE(c.offset);
    // Header positions are in the content's coordinates, so a held header's y grows with the
    // offset while it stays still on screen.
    plain->setContentOffset({0, c.offset});
    auto first = plain->headerViewForSection(0), second = plain->headerViewForSection(1);
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->y(), c.first);
    EXPECT_DOUBLE_EQ(second->y(), c.second);
    EXPECT_EQ(plain->holdsHeaderAtTop(first.get()), c.held);
    auto views = plain->subviews();
    // The last subview is drawn in front. If a header came before the rows in this list, they
    // would be painted over it.
    EXPECT_EQ(views.back(), second);  // drawn over the rows
    // Each problem the layout check finds becomes a failure of its own, marked with the current
    // offset by the trace above.
    for (const auto& f : LayoutCheck::run(*w)) ADD_FAILURE() << f.line();
  }
  plain->removeFromSuperview();
  auto grouped = tableOn(*a, rows, Rect(0, 64, 375, 200), TableStyle::Grouped);
  grouped->layoutIfNeeded();
  // The header's place is read from the table, not written down, since what matters is that
  // scrolling by 100 leaves it unchanged in the content. That means it moves with the rows.
  const double place = grouped->headerViewForSection(0)->y();
  grouped->setContentOffset({0, 100});
  EXPECT_DOUBLE_EQ(grouped->headerViewForSection(0)->y(), place);
}

// Rows with a check box each: the driver taps the box of the row its image names.
class BoxRows : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<int> selected, boxes;
  int tableView_numberOfRowsInSection(TableView&, int) override { return 2; }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&,
                                                                 const IndexPath& ip) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->setFrame({0, 0, 375, 44});
    auto box = std::make_shared<Button>(Rect(30, 11, 21, 21));
    box->setImage(imageNamed(ip.row == 0 ? "box-on" : "box-off"));
    // The row number is copied into the handler, because the index path is a reference that can't
    // be relied on once this call returns. The handler also keeps a plain pointer to this object,
    // which must outlive the taps.
    box->addTarget([this, row = ip.row](Control&) { boxes.push_back(row); });
    cell->contentView()->addSubview(box);
    cell->textLabel()->setText(ip.row == 0 ? "Ada" : "Bo");
    return cell;
  }
  void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    selected.push_back(ip.row);
  }
};

TEST_F(UiTest, TappingAControlsImageInARowTapsThatControlNotTheRow) {
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto rows = std::make_shared<BoxRows>();
  auto table = tableOn(*a, rows, Rect(0, 64, 375, 300));
  Driver d;
  // A name starting with @ looks for an image instead of text. Only row 1 shows box-off, so the
  // recorded box must be 1, and the row around it must not be selected.
  EXPECT_TRUE(d.tap("@box-off"));
  EXPECT_EQ(rows->boxes, std::vector<int>{1});
  EXPECT_TRUE(rows->selected.empty());
  EXPECT_TRUE(d.tap("Ada"));
  EXPECT_EQ(rows->selected, std::vector<int>{0});
  EXPECT_EQ(rows->boxes, std::vector<int>{1});
}

// The front layer is listed first, and a line of two dashes divides it from the layer behind.
// Buttons appear in square brackets, fields in braces, and a placeholder in round brackets inside
// the braces.
TEST_F(UiTest, DumpShowsTitleThenLayersFrontFirstInReadingOrder) {
  auto a = std::make_shared<ViewController>();
  a->setTitle("Settings");
  auto nav = std::make_shared<NavigationController>(a);
  auto w = makeWindow(nav);
  auto right = std::make_shared<Label>(Rect(200, 100, 100, 20));
  right->setText("right");
  auto left = std::make_shared<Label>(Rect(20, 102, 100, 20));
  left->setText("left");
  auto below = std::make_shared<Label>(Rect(20, 150, 100, 20));
  below->setText("below");
  auto field = std::make_shared<TextField>(Rect(20, 200, 200, 30));
  field->setPlaceholder("Name");
  // Added out of reading order on purpose, so the dump can't pass by just following the order of
  // the subviews. Left lies 2 points lower than right but still comes first, because the two
  // overlap in height and count as one line.
  for (auto& v : std::vector<std::shared_ptr<View>>{right, below, left, field})
    a->view()->addSubview(v);
  auto card = std::make_shared<View>(Rect(40, 250, 300, 100));
  auto msg = std::make_shared<Label>(Rect(10, 10, 280, 20));
  msg->setText("Are you sure?");
  auto ok = std::make_shared<Button>(Rect(10, 50, 100, 30));
  ok->setTitle("OK");
  card->addSubview(msg);
  card->addSubview(ok);
  // Added to the window and not to the screen's view, which makes the card a layer of its own in
  // front of the navigation.
  w->addSubview(card);

  Driver d;
  auto lines = d.dump();
  std::vector<std::string> expected{"== Settings", "Are you sure?", "[OK]",  "--",      "Settings",
                                    "left",        "right",         "below", "{(Name)}"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(d.tap("Name"));
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(d.type("Ann"));
  EXPECT_EQ(field->text(), "Ann");
  // While a field is being edited, a bar in the dump marks the insertion point after the text.
  EXPECT_TRUE(d.screenContains("{Ann|}"));
}

class Limit : public TextFieldDelegate {
 public:
  bool textField_shouldChangeCharactersInRange_replacementString(TextField& f, size_t, size_t,
                                                                 const std::string& r) override {
    // Weighs the text before the change plus the new piece, counted in bytes. With 123 in the
    // field another key gives 3 + 1 = 4 and is let in; with 1234 it gives 5 and is refused.
    return f.text().size() + r.size() <= 4;
  }
};

TEST_F(UiTest, TypingGoesKeyByKeyThroughTheFieldDelegate) {
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto field = std::make_shared<TextField>(Rect(20, 100, 200, 30));
  auto limit = std::make_shared<Limit>();
  field->delegate = limit;
  int changes = 0;
  field->addTarget([&](Control&) { ++changes; }, EditingChanged);
  a->view()->addSubview(field);
  Driver d;
  EXPECT_FALSE(d.type("x"));  // nothing is being edited
  ASSERT_TRUE(field->becomeFirstResponder());
  // Typing reports success although the delegate turns down the last two keys: the result says
  // that a field was being edited, not that all the text went in.
  EXPECT_TRUE(d.type("123456"));
  EXPECT_EQ(field->text(), "1234");
  // Four changes for six keys: a refused key leaves the text alone and sends no EditingChanged.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(a->view()->findFirstResponder(), field);
  a->view()->endEditing(true);
  EXPECT_FALSE(field->isEditing());
}

// An animated property has its final value as soon as the block has run, and just the completion
// waits. Code that reads the view during the animation sees the end state.
TEST_F(UiTest, AnimationsApplyAtOnceAndCompleteAfterTheirDuration) {
  auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
  bool done = false;
  View::animate(
      0.5, [&] { v->setAlpha(0.2); }, [&](bool finished) { done = finished; });
  EXPECT_DOUBLE_EQ(v->alpha(), 0.2);
  env.advance(0.4);
  EXPECT_FALSE(done);
  env.advance(0.2);
  EXPECT_TRUE(done);

  bool stopped = false;
  Animation pulse;
  pulse.keyPath = "transform.scale";
  pulse.values = {1.0, 1.2, 0.9};
  pulse.duration = 0.3;
  pulse.onStop = [&](bool) { stopped = true; };
  v->addAnimation("key", pulse);
  EXPECT_NE(v->animationForKey("key"), nullptr);
  // A keyed animation affects what is shown, not the layer's own value, so the scale still reads
  // 1.0 while the animation is attached.
  EXPECT_DOUBLE_EQ(v->layer.transformScale, 1.0);
  env.advance(0.3);
  EXPECT_TRUE(stopped);
  // When its duration is over the animation removes itself, and its key no longer finds anything.
  EXPECT_EQ(v->animationForKey("key"), nullptr);
}

TEST_F(UiTest, ProgressMessagesGoAwayByThemselvesButWaitingStays) {
  auto w = makeWindow(std::make_shared<ViewController>());
  ProgressHUD::showInfoWithStatus("Saved");
  Driver d;
  EXPECT_TRUE(d.screenContains("Saved"));
  // The message's time depends on its text, so the wait is worked out from the same functions the
  // HUD offers, with the fade added and a small margin to get past the end.
  env.advance(ProgressHUD::displayDurationForString("Saved") + ProgressHUD::animationDuration() +
              0.01);
  EXPECT_FALSE(ProgressHUD::isVisible());
  EXPECT_FALSE(d.screenContains("Saved"));
  ProgressHUD::showWithStatus("Loading");
  // A full minute shows that the waiting state has no time limit of this kind: it must be
  // dismissed by whoever showed it.
  env.advance(60);
  EXPECT_EQ(ProgressHUD::kind(), HUDKind::Waiting);
  ProgressHUD::dismiss();
  EXPECT_FALSE(ProgressHUD::isVisible());
}

// A message leaves with the screen it was shown for: when another screen covers it (pushed or
// presented) or it goes itself. The waiting state stays, its screen dismisses it.
TEST_F(UiTest, AMessageLeavesWithItsScreen) {
  struct Case {
    const char* name;
    std::function<void(NavigationController&, const std::shared_ptr<ViewController>&)> leave;
  };
  const Case cases[] = {
      {"another screen pushed",
       [](NavigationController& nav, const std::shared_ptr<ViewController>&) {
         nav.pushViewController(std::make_shared<ViewController>(), true);
       }},
      {"another screen presented",
       [](NavigationController& nav, const std::shared_ptr<ViewController>&) {
         nav.presentViewController(std::make_shared<ViewController>(), true);
       }},
      {"the screen popped",
       [](NavigationController& nav, const std::shared_ptr<ViewController>&) {
         nav.popViewController(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh navigation with a root under the tested screen. The pop needs it, as
    // a navigation does not pop its last screen.
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    auto w = makeWindow(nav);
    auto screen = std::make_shared<ViewController>();
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    ProgressHUD::showSuccessWithStatus("Done");
    // Stops the test here if no message came up; otherwise the check after leaving would pass
    // without proving anything.
    ASSERT_TRUE(ProgressHUD::isVisible());
    c.leave(*nav, screen);
    env.advance(0.5);
    EXPECT_FALSE(ProgressHUD::isVisible());
  }
  // A message shown after a screen was presented belongs to that screen, and goes with it.
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto b = std::make_shared<ViewController>();
  a->presentViewController(b, true);
  // Shown while the presentation is still animating, yet the message already belongs to the
  // arriving screen, so the departure of A does not take it away.
  ProgressHUD::showInfoWithStatus("Done");
  env.advance(0.5);
  // Still up after half a second, so a message's own time is longer than that. Its disappearance
  // after the dismissal comes from the screen leaving.
  EXPECT_TRUE(ProgressHUD::isVisible());
  b->dismissViewController(true);
  env.advance(0.5);
  EXPECT_FALSE(ProgressHUD::isVisible());
  ProgressHUD::showWithStatus("Loading");
  a->presentViewController(std::make_shared<ViewController>(), true);
  env.advance(0.5);
  EXPECT_EQ(ProgressHUD::kind(), HUDKind::Waiting);
  ProgressHUD::dismiss();
}

// A message never covers the button just tapped: it is placed below it, or above it when there
// is no room below.
TEST_F(UiTest, AMessageIsPlacedClearOfTheButtonThatRaisedIt) {
  // The first button ends at 344 and leaves plenty of room below it. The second ends at 650 on a
  // screen 667 high, so the card has to go above it, in the 250 points over its top.
  for (const Rect& frame : {Rect{90, 300, 200, 44}, Rect{90, 250, 200, 400}}) {
    SCOPED_TRACE(frame.height);
    auto vc = std::make_shared<ViewController>();
    auto w = makeWindow(vc);
    auto button = std::make_shared<Button>(frame);
    button->setTitle("Search");
    button->addTarget([](Control&) { ProgressHUD::showSuccessWithStatus("Done"); });
    vc->view()->addSubview(button);
    Driver d;
    ASSERT_TRUE(d.tap("Search"));
    ASSERT_TRUE(ProgressHUD::isVisible());
    const Rect card = ProgressHUD::cardFrame();
    EXPECT_FALSE(card.intersects(button->frame()));
    // The card must also stay on the screen, below the 20 points of the status bar and above the
    // bottom edge, not merely clear of the button.
    EXPECT_GE(card.minY(), 20);
    EXPECT_LE(card.maxY(), Screen::kHeight);
    ProgressHUD::dismiss();
  }
}

TEST_F(UiTest, LabelsFitTheirMeasuredText) {
  auto l = std::make_shared<Label>(Rect(0, 0, 100, 10));
  l->setText("A longer line of text");
  // With a single line the label grows as wide as its text needs, past the 100 points it was
  // given.
  l->sizeToFit();
  EXPECT_GT(l->width(), 150);
  l->setNumberOfLines(0);
  // The frame is set again because sizeToFit has replaced it. With unlimited lines its width is
  // the limit to wrap within, so the label grows in height instead.
  l->setFrame({0, 0, 100, 10});
  l->sizeToFit();
  EXPECT_LE(l->width(), 100);
  EXPECT_GT(l->height(), 30);
  l->setNumberOfLines(1);
  l->setFrame({0, 0, 60, 20});
  l->setAdjustsFontSizeToFitWidth(true);
  // The text needs over 150 points on one line and has 60, so the label must use a smaller font to
  // fit it.
  EXPECT_LT(l->effectiveFont().size, 17);
}

TEST_F(UiTest, SideMenuShowsItsMenuOverTheContent) {
  auto content = std::make_shared<LoggingVC>("Content", &log);
  auto menu = std::make_shared<LoggingVC>("Menu", &log);
  auto side =
      std::make_shared<SideMenuContainer>(std::make_shared<NavigationController>(content), menu);
  auto w = makeWindow(side);
  auto item = std::make_shared<Label>(Rect(20, 100, 100, 20));
  item->setText("Reports");
  // Asking for the menu's view makes sure it is loaded before the log is cleared, which is why the
  // expected calls below have no Menu.load.
  menu->view()->addSubview(item);
  auto inContent = std::make_shared<Label>(Rect(250, 300, 100, 20));
  inContent->setText("Timeline");
  content->view()->addSubview(inContent);
  Driver d;
  EXPECT_FALSE(d.screenContains("Reports"));
  EXPECT_TRUE(d.screenContains("Timeline"));
  log.clear();
  // The content sits inside a navigation, so the container is found by going up through it.
  EXPECT_EQ(content->sideMenuViewController(), side);
  side->presentLeftMenuViewController();
  env.advance(0.4);
  // The content gets no disappearing calls: opening the menu is not a change of screen for it,
  // even though its text can no longer be found.
  EXPECT_EQ(log, (std::vector<std::string>{"Menu.willAppear", "Menu.didAppear"}));
  EXPECT_TRUE(d.screenContains("Reports"));
  EXPECT_FALSE(d.screenContains("Timeline"));
  side->hideMenuViewController();
  env.advance(0.4);
  EXPECT_FALSE(side->isLeftMenuVisible());
  EXPECT_TRUE(d.screenContains("Timeline"));
}

TEST_F(UiTest, SnapshotOfTheWindowIsTheScreenAtTwiceTheSize) {
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  a->view()->setBackgroundColor(Color::rgb(16, 175, 35));
  draw::Image img = w->snapshot();
  // The screen is 375 by 667 points, and two pixels per point give 750 by 1334.
  EXPECT_EQ(img.pixelWidth(), 750);
  EXPECT_EQ(img.pixelHeight(), 1334);
  // Pixel (300, 700) is point (150, 350), inside the coloured view. The tolerance of 0.01 leaves
  // room for rounding to 8 bits, where one step is about 0.004.
  EXPECT_NEAR(img.pixel(300, 700).g, 175 / 255.0, 0.01);
}

class ManyRows : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<int> picked;
  int tableView_numberOfRowsInSection(TableView&, int) override { return 40; }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&,
                                                                 const IndexPath& ip) override {
    auto c = std::make_shared<TableViewCell>();
    c->textLabel()->setText("Row " + std::to_string(ip.row));
    return c;
  }
  void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    picked.push_back(ip.row);
  }
};

TEST_F(UiTest, RowsBelowTheFoldAreScrolledToAndPullingRefreshes) {
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto rows = std::make_shared<ManyRows>();
  auto table = tableOn(*a, rows, Rect(0, 64, 375, 603));
  Driver d;
  // At 44 points a row, row 30 starts 1320 points down, far past the table's 603, and the dump
  // leaves out rows that are not in sight.
  EXPECT_FALSE(d.screenContains("| Row 30"));
  // The Driver scrolls the table until the row is in view and then taps it, so callers need not
  // scroll first. The offset checked below shows that it moved.
  EXPECT_TRUE(d.tap("Row 30"));
  EXPECT_EQ(rows->picked, (std::vector<int>{30}));
  EXPECT_GT(table->contentOffset().y, 0);
  EXPECT_TRUE(d.screenContains("| Row 30 (selected)"));
  int pulls = 0;
  table->setRefreshHeader(std::make_shared<RefreshControl>([&] { ++pulls; }));
  // The tap left the table scrolled down. Pulling to refresh starts from the top, so the offset is
  // put back first.
  table->setContentOffset({0, 0});
  // A negative distance drags the content past its top edge, by 80 points here, which is enough to
  // start one refresh.
  table->dragBy(0, -80);
  EXPECT_EQ(pulls, 1);
  EXPECT_TRUE(table->refreshHeader()->isRefreshing());
  // Refreshing does not stop when the callback returns; it goes on until the owner of the work
  // ends it.
  table->refreshHeader()->endRefreshing();
  EXPECT_FALSE(table->refreshHeader()->isRefreshing());
}

TEST_F(UiTest, SystemAlertRunsTheHandlerAfterItIsGone) {
  auto a = std::make_shared<LoggingVC>("A", &log);
  auto w = makeWindow(a);
  log.clear();
  auto alert = AlertController::make("Update", "A new version is available");
  std::vector<std::string> ran;
  alert->addAction({"Cancel", AlertActionStyle::Cancel, [&] { ran.push_back("cancel"); }});
  alert->addAction({"Update", AlertActionStyle::Default, [&] { ran.push_back("update"); }});
  a->presentViewController(alert, true);
  env.advance(0.4);
  // Unlike a presented screen, an alert makes no life-cycle calls on the screen below it.
  EXPECT_TRUE(log.empty());  // the screen below stays on screen
  Driver d;
  auto lines = d.dump();
  EXPECT_EQ(lines[0], "Update");
  EXPECT_EQ(lines[1], "A new version is available");
  EXPECT_TRUE(d.tap("Update"));  // the button, not the title
  // The handler waits until the alert has been dismissed, so it may itself present something
  // without being refused because the alert is still up.
  EXPECT_TRUE(ran.empty());
  env.advance(0.4);
  EXPECT_EQ(ran, (std::vector<std::string>{"update"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(UiTest, TabsPopoversAndWheelsAnswerAsAPersonUsesThem) {
  auto a = std::make_shared<ViewController>();
  auto w = makeWindow(a);
  auto tabs = std::make_shared<SegmentedControl>(std::vector<std::string>{"Day", "Week", "Month"},
                                                 Rect(0, 100, 375, 44));
  int changes = 0;
  tabs->addTarget([&](Control&) { ++changes; }, ValueChanged);
  a->view()->addSubview(tabs);
  Driver d;
  // Stars mark the selected segment, which is the first one at the start.
  EXPECT_TRUE(d.screenContains("<*Day* | Week | Month>"));
  // The segment's rectangle is in the control's own coordinates. It can serve as a window position
  // here because the control starts at x 0, and 120 lies between its top at 100 and its bottom at
  // 144.
  EXPECT_TRUE(d.tapAt({tabs->segmentRect(2).midX(), 120}));
  EXPECT_EQ(tabs->selectedSegmentIndex(), 2);
  EXPECT_EQ(changes, 1);

  auto list = std::make_shared<Label>(Rect(0, 0, 200, 100));
  list->setText("Italy");
  auto pop = std::make_shared<Popover>();
  bool dismissed = false;
  pop->didDismissHandler = [&] { dismissed = true; };
  pop->showAtPoint({100, 200}, PopoverPosition::Down, list, a->view());
  EXPECT_TRUE(d.screenContains("Italy"));
  EXPECT_EQ(pop->y(), 200);
  // The popover takes this tap itself and closes, so the tap counts as handled although nothing
  // else lies there.
  EXPECT_TRUE(d.tapAt({300, 600}));  // outside the bubble
  EXPECT_TRUE(dismissed);
  EXPECT_FALSE(d.screenContains("Italy"));

  // The frame gives no width or height, yet the tap below has to land on the switch, so its size
  // must not depend on the caller.
  auto sw = std::make_shared<Switch>(Rect(20, 400, 0, 0));
  a->view()->addSubview(sw);
  EXPECT_TRUE(d.tap(std::static_pointer_cast<View>(sw)));
  EXPECT_TRUE(sw->isOn());
  EXPECT_TRUE(d.screenContains("<switch on>"));
}

class BarDelegate : public ApplicationDelegate {
 public:
  std::vector<double> oldHeights;
  void application_didChangeStatusBarFrame(Application&, const Rect& old) override {
    oldHeights.push_back(old.height);
  }
};

// The delegate hears the height that was in force before each change: 20 when the bar grows to 40,
// then 40 when it shrinks back.
TEST_F(UiTest, CallBarMovesTheNavigationBarDownAndTellsTheDelegate) {
  auto a = std::make_shared<ViewController>();
  auto nav = std::make_shared<NavigationController>(a);
  auto w = makeWindow(nav);
  auto delegate = std::make_shared<BarDelegate>();
  Application::shared()->setDelegate(delegate);
  w->layoutIfNeeded();
  EXPECT_EQ(nav->navigationBar()->y(), 20);
  Application::shared()->setStatusBarHeight(40);
  // The navigation bar takes its new place during layout, so layout has to run before its position
  // is read.
  w->layoutIfNeeded();
  EXPECT_EQ(nav->navigationBar()->y(), 40);
  EXPECT_EQ(Application::shared()->statusBarFrame().height, 40);
  // Produces the second callback and also puts the shared application back to its ordinary height.
  Application::shared()->setStatusBarHeight(20);
  EXPECT_EQ(delegate->oldHeights, (std::vector<double>{20, 40}));
}

TEST_F(UiTest, ApplicationRecordsUrlsBadgeAndExit) {
  auto app = Application::shared();
  app->openURL("https://example.invalid/help");
  EXPECT_EQ(app->openedURLs().back(), "https://example.invalid/help");
  app->setApplicationIconBadgeNumber(3);
  EXPECT_EQ(app->applicationIconBadgeNumber(), 3);
  // Starts at −1 so that an exit code of 0 can be told apart from a handler that never ran.
  int code = -1;
  app->setExitHandler([&](int c) { code = c; });
  // Ending the application marks it as terminated and passes the code to the handler; the process
  // goes on, which is what lets the checks below run.
  app->terminate(0);
  EXPECT_TRUE(app->isTerminated());
  EXPECT_EQ(code, 0);
}

}  // namespace
