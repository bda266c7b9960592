#pragma once

// The card of an SOS another user raised: who, when, and tappable map links of their
// position, over a dimmed screen, closed by its one button. Each SOS gets a card of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sos/SOSMessage.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// What an SOS text ("SOS/name/longitude/latitude") says. A name may itself hold "/": the last
// two fields are the coordinates.
struct SOSDetails {
  std::string name;
  std::optional<std::pair<std::string, std::string>> position;  // latitude, longitude
};

class SOSCustomView : public ui::View {
 public:
  // The time of the alert is the dictionary's "time" text ("yyyy-MM-dd HH:mm:ss") when it has
  // one, else the moment the card is made.
  static constexpr const char* kTimeKey = "time";

  static std::shared_ptr<SOSCustomView> initWithFrame(const ui::Rect& frame,
                                                      const base::Value& locationInfo);
  explicit SOSCustomView(const ui::Rect& frame) : ui::View(frame) {}

  // Reads what an SOS text ("SOS/name/longitude/latitude") gives: the name, and the position
  // when the last two fields are numeric coordinates within their ranges ("0/0" is none). A
  // text that is not of that form still gives what could be read ("SOS/Dan": the name Dan,
  // no position): an SOS is shown whatever its form.
  static SOSDetails parseDetails(const std::string& text);
  // The SOS text of a card's dictionary: its "content", else its "infoID"; empty when neither
  // is a text.
  static std::string sosText(const base::Value& info);

  void showChooseView();
  void sureBtnClicked();

  base::Value locationInfo;
  std::string locationStr;
  std::shared_ptr<ui::View> bgView;
  std::shared_ptr<ui::Button> sureBtn;
  // The text area: the first line, the links (tapping one opens it outside the app) and the
  // China line.
  std::shared_ptr<ui::View> textView;
  std::vector<std::string> links;
  std::string bodyText;  // the whole text, as shown

 private:
  void initView();
};
