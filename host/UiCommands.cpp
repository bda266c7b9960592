// Screen commands: read the screen as text, tap, type and take a screenshot.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "host/HostCommands.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

// Puts a text of several words together again with single spaces, so "tap Add person" looks for
// "Add person". No arguments give an empty string, which the callers treat as no text.
std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) s += (i ? " " : "") + args[i];
  return s;
}

// The app's window exists from the start; the app may make another one key later.
Registrar uiBoot(10, [](HostContext& ctx) {
  auto app = ui::Application::shared();
  // An exit asked for by the app only sets the flag, and the exit code is not used: the host ends
  // its own loop and can still run its shutdown steps. The handler keeps a reference, so the
  // context must outlive it.
  app->setExitHandler([&ctx](int) { ctx.quit = true; });
  if (!app->keyWindow()) {
    auto window = std::make_shared<ui::Window>();
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
  }
});

Registrar screenCmd("screen",
                    "screen                the visible screen as text (front layers first; a field "
                    "with its #TAG), then what lies further down in its scroll views",
                    [](HostContext& ctx, const auto&) {
                      ui::Driver d;
                      for (auto& line : d.dump(true)) *ctx.out << line << "\n";
                      std::vector<std::string> below;
                      // The second pass also asks for the views that are out of sight and keeps
                      // those whose shown part is empty; the others were printed by the dump
                      // above. Views with no text, or only "[]", are left out so that bare
                      // containers do not fill the list.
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
  // The view's own dump text is preferred; failing that, the first text that a tap could have
  // matched is put in quotes. A view with neither is told by its kind alone.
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
                   // The tag form is tried first, so a word that reads as a tag is never searched
                   // for as text.
                   if (auto tag = tagOf(what)) {
                     r = d.tapReportTag(*tag);
                   } else {
                     r = d.tapReport(what);
                   }
                   // `named` is the view the words found and `took` the one that received the
                   // touch. Telling them apart gives three answers: no such view, a view that
                   // cannot be reached, and a tap.
                   if (!r.named) {
                     *ctx.out << "nothing to tap: " << what << "\n";
                   } else if (!r.took) {
                     *ctx.out << "nothing to tap: " << what << " (not in sight)\n";
                   } else {
                     // A tap counts as the view's own when the taker is the same view, lies inside
                     // it or contains it, as when a label is named and its cell takes the touch.
                     // An unrelated taker lies over the named view, and the output names both.
                     bool own = r.took == r.named || r.took->isDescendantOf(r.named.get()) ||
                                r.named->isDescendantOf(r.took.get());
                     *ctx.out << "tapped " << what << ": " << described(*r.took)
                              << (own ? "" : " (in front of " + described(*r.named) + ")") << "\n";
                   }
                 });

// "layout: N finding(s)", the line the every-screen test reads.
std::string findingCount(size_t n) {
  // Only 1 takes the singular: 0 gives "layout: 0 findings". The wording is read by a test, so a
  // change here has to be made there too.
  return "layout: " + std::to_string(n) + " finding" + (n == 1 ? "" : "s");
}

// The first argument as a number within [low, high], or nothing.
std::optional<double> numberArg(const std::vector<std::string>& args, double low, double high) {
  // Both bounds are inclusive. The number is read from the start of the argument, so "12pt" counts
  // as 12, while "abc" gives nothing. Callers put their limits here and print the usage when the
  // result is empty.
  double v = 0;
  if (args.empty() || std::sscanf(args[0].c_str(), "%lf", &v) != 1 || v < low || v > high)
    return std::nullopt;
  return v;
}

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
                      *ctx.out << findingCount(findings.size()) << "\n";
                    });

// Lets time pass in half seconds and runs the layout check whenever the screen's text changed
// (a count-down, a message, a result): each finding once, with the instant it was first seen.
Registrar layoutWatchCmd(
    "layout-watch",
    "layout-watch SECONDS  let the time pass in half seconds and run `layout` at each change of "
    "the screen; print each finding once, with the second it was first seen",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto seconds = args.size() == 1 ? numberArg(args, 0.5, 3600) : std::nullopt;
      if (!seconds) {
        *ctx.out << "usage: layout-watch SECONDS (up to 3600)\n";
        return;
      }
      const double total = *seconds;
      std::vector<std::string> last;
      std::set<std::string> seen;
      size_t states = 0;
      // The first look comes at 0 and the test for the end stands before the wait, so no time
      // passes after the last look. For 1 second it looks at 0, 0.5 and 1; for 1.2 it goes on to
      // 1.5, the first half second that is not below the total.
      for (double t = 0;; t += 0.5) {
        auto window = ui::Application::shared()->keyWindow();
        auto now = ui::Driver().dump();
        // The first pass is checked even if the screen has no text, when the dump would equal the
        // empty `last`. After that an unchanged screen is skipped, as the check would only find
        // the same again.
        if (window && (states == 0 || now != last)) {
          ++states;
          last = now;
          for (const auto& f : ui::LayoutCheck::run(*window)) {
            // The set remembers findings by their key over the whole run, so one that persists
            // through ten changes of the screen is printed and counted once.
            if (!seen.insert(f.key()).second) continue;
            char at[32];
            std::snprintf(at, sizeof at, " at %.1f s", t);
            *ctx.out << f.line() << at << "\n";
          }
        }
        if (t >= total) break;
        ctx.wait(0.5);
      }
      *ctx.out << findingCount(seen.size()) << " in " << states << " states\n";
    });

// The scroll view a finger on the view with the text would drag, or the front one that scrolls.
std::shared_ptr<ui::ScrollView> scrollViewFor(const std::string& text) {
  ui::Driver d;
  if (!text.empty()) {
    auto v = d.findByText(text);
    // The climb starts at the view itself and stops at the nearest scroll view, so inside nested
    // ones the innermost is taken, as with a finger. Text that is not found, or lies in no scroll
    // view, gives null.
    for (auto* p = v ? v.get() : nullptr; p; p = p->superviewPtr())
      if (auto* sv = dynamic_cast<ui::ScrollView*>(p))
        return std::static_pointer_cast<ui::ScrollView>(sv->shared_from_this());
    return nullptr;
  }
  // Without a text the choice falls on the first view that can really move: scrolling is enabled
  // and its content is taller than the view. A list that fits its frame is passed over.
  for (auto& s : d.visibleViews(false))
    if (auto sv = std::dynamic_pointer_cast<ui::ScrollView>(s.view);
        sv && sv->scrollEnabled && sv->contentSize().height > sv->height())
      return sv;
  return nullptr;
}

Registrar scrollCmd(
    "scroll",
    "scroll POINTS [TEXT]  drag the scroll view under TEXT (or the front one that scrolls) to show "
    "what lies POINTS further down (negative: up), within its content",
    [](HostContext& ctx, const std::vector<std::string>& args) {
      auto by = numberArg(args, -1e6, 1e6);
      if (!by) {
        *ctx.out << "usage: scroll POINTS [TEXT]\n";
        return;
      }
      // The rest of the arguments, if any, is the text. Stepping past the first is allowed because
      // numberArg gives a number only when there is one.
      auto sv = scrollViewFor(joined({args.begin() + 1, args.end()}));
      if (!sv) {
        *ctx.out << "nothing to scroll\n";
        return;
      }
      sv->dragBy(0, *by);
      // The loop gets a turn before the position is printed. The offset shown is where the view
      // stands after the drag, which at the end of its content can be less than the points asked
      // for.
      ctx.wait(0);
      *ctx.out << "scrolled " << sv->kindName() << " to " << sv->contentOffset().y << "\n";
    });

Registrar typeCmd(
    "type", "type TEXT             type into the field being edited, at its caret (see key)",
    [](HostContext& ctx, const auto& args) {
      ui::Driver d;
      // Characters are compared as unsigned below, because the bytes of letters beyond ASCII can
      // be negative as plain char: the first byte of "é", 0xC3, would then be below 0x20 and the
      // letter would be refused.
      std::string text = joined(args);
      // A control character is no text: erasing and moving the caret are keys.
      if (std::any_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        *ctx.out << "type: the text holds a control character; erase with key backspace\n";
        return;
      }
      *ctx.out << (d.type(text) ? "typed\n" : "no field is being edited\n");
    });

// The keys of the window's keyboard that are no text.
struct KeyName {
  const char* name;
  // Set in each row of the table below; the key command reads it there without a test, so a row
  // without a move must not be added.
  std::optional<ui::CaretMove> move;
};
constexpr KeyName kCaretKeys[] = {{"left", ui::CaretMove::Left},
                                  {"right", ui::CaretMove::Right},
                                  {"home", ui::CaretMove::Home},
                                  {"end", ui::CaretMove::End}};

Registrar keyCmd(
    "key",
    "key NAME              press a key: backspace, delete, left, right, home, end (in the field\n"
    "                      being edited), return, or escape (closes the side menu, else taps\n"
    "                      the back button of the screen in front)",
    [](HostContext& ctx, const auto& args) {
      // Anything but exactly one argument leaves the name empty, which matches no key and ends at
      // the usage line.
      std::string name = args.size() == 1 ? args[0] : "";
      ui::Driver d;
      // The field may be null here. Escape and return are handled before it is tested, since
      // escape needs no field and return leaves the matter to the driver.
      auto tf = std::dynamic_pointer_cast<ui::TextField>(d.focusedView());
      if (name == "escape") {
        switch (d.goBack()) {
          case ui::Driver::Back::MenuClosed:
            *ctx.out << "closed the side menu\n";
            break;
          case ui::Driver::Back::BackTapped:
            *ctx.out << "tapped the back button\n";
            break;
          case ui::Driver::Back::Nothing:
            *ctx.out << "escape: no side menu or back button in front\n";
            break;
        }
        ctx.wait(0);
        return;
      }
      if (name == "return") {
        *ctx.out << (d.pressReturn() ? "pressed return\n" : "no field is being edited\n");
        return;
      }
      bool caretKey = false;
      // The name is checked before the field, so a misspelt key gets the usage line even when
      // nothing is being edited.
      for (const auto& k : kCaretKeys) caretKey = caretKey || name == k.name;
      if (!caretKey && name != "backspace" && name != "delete") {
        *ctx.out << "usage: key backspace|delete|left|right|home|end|return|escape\n";
        return;
      }
      if (!tf) {
        *ctx.out << "no field is being edited\n";
        return;
      }
      for (const auto& k : kCaretKeys)
        if (name == k.name) tf->moveCaret(*k.move);
      if (name == "backspace") tf->deleteBackward();
      if (name == "delete") tf->deleteForward();
      ctx.wait(0);
      *ctx.out << "pressed " << name << ": " << tf->dumpText() << "\n";
    });

// A date as the date wheel shows it ("YYYY-MM-DD", "HH:MM" or both): its parts, or nothing
// when the text is no such date.
std::optional<std::array<int, 5>> wheelDate(const std::string& text, ui::DatePickerMode mode) {
  // A mode reads only its own parts and the others keep these values, which form a valid date and
  // time. "07:30" in time mode thus becomes 2000-01-01 07:30 and passes the range check below.
  int y = 2000, mo = 1, d = 1, h = 0, mi = 0;
  char tail = 0;
  bool ok = false;
  switch (mode) {
    case ui::DatePickerMode::Date:
      // The last %c catches anything after the date: "2024-02-03x" fills four values instead of
      // three. The length test turns away short forms such as "2024-2-3", which would also fill
      // three.
      ok = std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) == 3 && text.size() == 10;
      break;
    case ui::DatePickerMode::Time:
    case ui::DatePickerMode::CountDownTimer:
      ok = std::sscanf(text.c_str(), "%2d:%2d%c", &h, &mi, &tail) == 2 && text.size() == 5;
      break;
    case ui::DatePickerMode::DateAndTime:
      ok = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) == 5 &&
           text.size() == 16;
      break;
  }
  // February has 29 here, and the separate test below takes the day away outside leap years:
  // 2024-02-29 passes and 2023-02-29 does not. By the century rule 2000 is a leap year and 1900 is
  // not.
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The order matters: the month is proved to lie within 1 to 12 before it is used as an index
  // into the table of days.
  if (!ok || y < 1 || mo < 1 || mo > 12 || d < 1 || d > days[mo - 1] ||
      (mo == 2 && d == 29 && !leap) || h < 0 || h > 23 || mi < 0 || mi > 59)
    return std::nullopt;
  return std::array<int, 5>{y, mo, d, h, mi};
}

Registrar pickCmd(
    "pick",
    "pick VALUE            turn the picker in front to VALUE: a date wheel to YYYY-MM-DD (or "
    "HH:MM), a list wheel to the row with that title or number (a VALUE for each wheel)",
    [](HostContext& ctx, const auto& args) {
      if (args.empty()) {
        *ctx.out << "usage: pick VALUE\n";
        return;
      }
      ui::Driver d;
      // The first picker met is the one served, and each path through its branch returns, so a
      // second picker further back is never touched.
      for (auto& s : d.visibleViews(false)) {
        if (auto date = std::dynamic_pointer_cast<ui::DatePicker>(s.view)) {
          auto mode = date->datePickerMode;
          auto p = wheelDate(joined(args), mode);
          if (!p) {
            *ctx.out << "pick: the date wheel takes "
                     << (mode == ui::DatePickerMode::Date ? "a date YYYY-MM-DD"
                         : mode == ui::DatePickerMode::DateAndTime
                             ? "a date and time YYYY-MM-DD HH:MM"
                             : "a time HH:MM")
                     << ", not " << joined(args) << "\n";
            return;
          }
          auto& v = *p;
          // The wheel is set from the parts first, and pickDate then gets the date the wheel
          // itself holds. The output shows the wheel's text rather than the argument, so it tells
          // what was really picked.
          date->setLocalDate(v[0], v[1], v[2], v[3], v[4]);
          date->pickDate(date->date());
          ctx.wait(0);
          *ctx.out << "picked " << date->shownText() << "\n";
          return;
        }
        auto wheel = std::dynamic_pointer_cast<ui::PickerView>(s.view);
        if (!wheel) continue;
        int wheels = wheel->numberOfComponents();
        if (static_cast<int>(args.size()) != wheels) {
          *ctx.out << "pick: the picker has " << wheels << " wheel(s); give a value for each\n";
          return;
        }
        // A row by its title, or by the number it starts with ("170" for "170 cm").
        std::vector<int> rows;
        // All the rows are found before the first wheel is turned, so a wrong value for the second
        // wheel leaves the first where it was.
        for (int k = 0; k < wheels; ++k) {
          const std::string& want = args[static_cast<size_t>(k)];
          int found = -1;
          for (int r = 0; r < wheel->numberOfRowsInComponent(k) && found < 0; ++r) {
            std::string title = wheel->titleForRow(r, k);
            // The space after the wanted text makes the number match whole: "170" finds "170 cm"
            // but not "1700 cm". The search stops at the first row that fits, so of two equal
            // titles the upper one is taken.
            if (title == want || title.rfind(want + " ", 0) == 0) found = r;
          }
          if (found < 0) {
            *ctx.out << "pick: no row " << want << " on wheel " << k + 1 << "\n";
            return;
          }
          rows.push_back(found);
        }
        std::string picked;
        for (int k = 0; k < wheels; ++k) {
          wheel->pickRow(rows[static_cast<size_t>(k)], k);
          picked += (k ? " " : "") + wheel->titleForRow(rows[static_cast<size_t>(k)], k);
        }
        ctx.wait(0);
        *ctx.out << "picked " << picked << "\n";
        return;
      }
      *ctx.out << "pick: no picker on screen\n";
    });

Registrar shotCmd("shot", "shot FILE             PNG of the whole window (2x)",
                  [](HostContext& ctx, const auto& args) {
                    if (args.empty()) {
                      *ctx.out << "usage: shot FILE\n";
                      return;
                    }
                    std::filesystem::path file = args[0];
                    // A relative name goes into the output folder when the session has one,
                    // otherwise into the working directory; an absolute path is used as given.
                    if (file.is_relative() && !ctx.outDir.empty())
                      file = std::filesystem::path(ctx.outDir) / file;
                    ui::Driver d;
                    if (!d.window()) {
                      *ctx.out << "no window to take\n";
                      return;
                    }
                    // With an error code the folder test does not throw: a folder that is missing
                    // or cannot be read counts as none. Testing it first gives a message of its
                    // own, apart from a picture that could not be written. A bare file name has no
                    // parent path, so "." is tested instead.
                    std::error_code ec;
                    auto folder = file.has_parent_path() ? file.parent_path() : ".";
                    if (!std::filesystem::is_directory(folder, ec)) {
                      *ctx.out << "cannot write " << file.string() << ": no folder "
                               << folder.string() << "\n";
                    } else if (!d.snapshot(file)) {
                      *ctx.out << "cannot write " << file.string() << "\n";
                    } else {
                      *ctx.out << "wrote " << file.string() << "\n";
                    }
                  });

}  // namespace
}  // namespace host
