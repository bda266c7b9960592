#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace ui {

// What a person sees and does, for tests and the host: find views by text, tag or kind among
// what is on screen (or can be scrolled to), tap them as a finger would, type into the field
// being edited, pick table rows, and read the screen as lines of text.
//
// The text dump: "== TITLE" (the front screen's title), then each layer of the window from the
// front (dialogs, overlays, presented screens) to the back, layers separated by "--", each in
// reading order: labels as their text, buttons as [title] (or [@image]), fields as {text} or
// {(placeholder)} ("|" while editing), table cells as "| a · b", other controls as <...>.
class Driver {
 public:
  explicit Driver(std::shared_ptr<Window> window = nullptr);
  std::shared_ptr<Window> window() const;

  struct Seen {
    std::shared_ptr<View> view;
    Rect shown;     // the visible part, in the window (empty when only reachable by scrolling)
    Rect frame;     // the whole view, in the window
    int layer = 0;  // 0: the front layer
  };
  // Views a person can see or scroll to, front layer first, each layer in reading order.
  std::vector<Seen> visibleViews(bool includeScrollable = true);

  std::shared_ptr<View> findByText(const std::string& text);
  std::vector<std::shared_ptr<View>> findAllByText(const std::string& text);
  std::shared_ptr<View> findByTag(int tag);
  template <class T>
  std::vector<std::shared_ptr<T>> findAll() {
    std::vector<std::shared_ptr<T>> out;
    for (auto& s : visibleViews())
      if (auto t = std::dynamic_pointer_cast<T>(s.view)) out.push_back(t);
    return out;
  }
  template <class T>
  std::shared_ptr<T> find() {
    auto all = findAll<T>();
    return all.empty() ? nullptr : all.front();
  }

  // A tap on the view with the text (a button's title, a cell's or label's text; "@name" for
  // an image button; a button or cell is preferred to a label with the same text): true when
  // the finger reached it, false when nothing matched or something in front took the tap.
  bool tap(const std::string& text);
  // A tap as the host reports it: the view the text or tag named (the deepest control with it,
  // also inside a table row) and the view that took the tap (nullptr: none).
  struct TapReport {
    std::shared_ptr<View> named;
    std::shared_ptr<View> took;
  };
  TapReport tapReport(const std::string& text);
  TapReport tapReportTag(int tag);
  bool tapTag(int tag);
  bool tap(const std::shared_ptr<View>& v);
  bool tapAt(Point p);
  // Types into the field being edited, key by key.
  bool type(const std::string& text);
  bool typeInto(const std::shared_ptr<View>& field, const std::string& text);
  bool pressReturn();
  // Escape: closes the side menu when it is in front (and no dialog stands over it); else taps
  // the back button (a button at the left of the navigation bar of the screen in front) as a
  // finger would; nothing when the front layer shows none there.
  enum class Back { MenuClosed, BackTapped, Nothing };
  Back goBack();
  std::shared_ptr<View> focusedView() const;
  bool selectRow(const std::shared_ptr<TableView>& table, const IndexPath& ip);

  // fieldTags: a field with a tag shows it after its text ("{(E-mail)} #2001").
  std::vector<std::string> dump(bool fieldTags = false);
  std::string dumpText();
  bool screenContains(const std::string& text);
  bool snapshot(const std::filesystem::path& png, double scale = Screen::kScale);

 private:
  void reveal(const std::shared_ptr<View>& v);
  std::shared_ptr<View> named(const std::string& text);
  static bool isField(const View& v);
  // The text field a label stands for: the nearest one on its row to its right, else the one
  // just below it; nothing for any other view.
  std::shared_ptr<View> labelledField(const std::shared_ptr<View>& label);
  TapReport tapView(const std::shared_ptr<View>& v);
  std::shared_ptr<Window> window_;
};

}  // namespace ui
