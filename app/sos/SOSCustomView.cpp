/*
 * Builds the card for a received SOS and puts it on screen. initWithFrame stores the dictionary,
 * then initView takes the SOS text out of it, parses it into a name and a position, and lays out
 * one label per line while bodyText collects the same text. Coordinates reach the map links only
 * after parseDetails has checked them as numbers within range. showChooseView presents the
 * finished card over a cover in the key window, and the button hands card and cover back to
 * popup::dismiss.
 */
#include "app/sos/SOSCustomView.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/core/PopupPresentation.h"
#include "app/core/QDBaseView.h"
#include "app/sos/followingInfoModel.h"
#include "platform/base/RunLoop.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

// A plain decimal number ("-12.5"), nothing else.
std::optional<double> coordinate(const std::string& text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  // This filter runs before strtod because strtod by itself also takes leading spaces, exponents,
  // hexadecimal, "inf" and "nan".
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+'))
      return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The end check refuses text that strtod read only in part: "1.2.3" stops after "1.2", and a
  // lone "-" converts nothing.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Empty fields are kept, so "SOS//1/2" gives four parts, and an empty text gives one empty part.
// The result therefore holds at least one element.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

SOSDetails SOSCustomView::parseDetails(const std::string& text) {
  auto parts = split(text, '/');
  SOSDetails d;
  if (parts.size() < 4) {
    // Too few fields for a position: the name is the second field, if any.
    if (parts.size() > 1) d.name = parts[1];
    return d;
  }
  // Joins a name that was itself split: "SOS/A/B/10/20" has five parts, i takes 1 and 2, and the
  // name becomes "A/B".
  for (size_t i = 1; i + 2 < parts.size(); ++i) d.name += (i > 1 ? "/" : "") + parts[i];
  const std::string& lonText = parts[parts.size() - 2];
  const std::string& latText = parts[parts.size() - 1];
  auto lon = coordinate(lonText), lat = coordinate(latText);
  // Longitude comes first in the text, so the limits differ by place: "SOS/Dan/95/40" has a
  // position, while "SOS/Dan/40/95" fails the 90 degree limit and returns only the name.
  if (!lon || !lat || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return d;
  // Stores the texts as received, not the parsed doubles, so the links carry the sender's own
  // digits. The pair is latitude first, the reverse of the order in the text.
  if (!(*lat == 0 && *lon == 0)) d.position = std::make_pair(latText, lonText);
  return d;
}

std::string SOSCustomView::sosText(const base::Value& info) {
  if (!info.is_object()) return "";
  for (const char* key : {"content", "infoID"}) {
    auto it = info.find(key);
    if (it != info.end()) return it->is_string() ? it->get<std::string>() : "";
  }
  return "";
}

std::shared_ptr<SOSCustomView> SOSCustomView::initWithFrame(const ui::Rect& frame,
                                                            const base::Value& info) {
  auto v = std::make_shared<SOSCustomView>(frame);
  v->locationInfo = info;
  // Runs after make_shared because initView calls shared_from_this, which needs a shared_ptr that
  // already owns the card; the constructor could not do this.
  v->initView();
  return v;
}

void SOSCustomView::initView() {
  const double W = width(), H = height(), screenW = ui::Screen::width();
  auto header = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W, 50});
  header->setImage(ui::imageNamed("kzrGreen"));
  addSubview(header);
  auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, W, 50});
  title->setText(text::localized("sos_message"));
  title->setTextAlignment(ui::TextAlign::Center);
  title->setTextColor(ui::Color::black());
  addSubview(title);

  // An empty text still makes a card: parsing gives no name and no position, so the no-name text
  // and the no-position line are shown.
  locationStr = sosText(locationInfo);
  const SOSDetails d = parseDetails(locationStr);
  std::string time;
  if (locationInfo.is_object() && locationInfo.contains(kTimeKey) &&
      locationInfo[kTimeKey].is_string()) {
    time = locationInfo[kTimeKey].get<std::string>();
  } else {
    time = QDBaseView::getDateToStringWithFormatter("yyyy-MM-dd HH:mm:ss",
                                                    base::RunLoop::main().now());
  }
  // A sender without a name ("<null>" or nothing) reads as the no-name text, as everywhere.
  const std::string name =
      followingInfoModel::hasValue(d.name) ? d.name : text::localized("user_no_name");
  std::string first = SOSMessage::firstLine(name, time);

  sureBtn = std::make_shared<ui::Button>(ui::Rect{(screenW - 120) / 2, H - 40, 120, 30});
  sureBtn->setBackgroundColor(ui::Color::rgb(2, 146, 25));
  sureBtn->layer.cornerRadius = 10;
  sureBtn->layer.masksToBounds = true;
  sureBtn->setTitle(text::localized("kzr_unlink_confirm"));
  // The card owns the button and the button owns its handler, so a strong pointer captured here
  // would form a cycle and keep the card alive.
  std::weak_ptr<SOSCustomView> weak = std::static_pointer_cast<SOSCustomView>(shared_from_this());
  sureBtn->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->sureBtnClicked();
  });

  // The message scrolls when its lines are more than the card's height holds.
  auto scroller = std::make_shared<ui::ScrollView>(ui::Rect{0, 50, screenW, 200});
  textView = scroller;
  textView->setBackgroundColor(ui::Color::white());
  textView->setClipsToBounds(true);
  addSubview(textView);
  addSubview(sureBtn);
  // Replaces the provisional height of 200 now that the button is placed: with H at 300 the button
  // starts at 260, and the text area is 210 high.
  textView->setFrame({0, 50, screenW, sureBtn->frame().y - 50});

  double y = 4;
  // Adds one wrapped line at y and moves y past it, so calls must come in reading order. A label
  // 20 high at y 4 puts the next one at 30. An empty url makes plain text; any other makes the
  // line blue and tappable.
  auto addLine = [&](const std::string& line, const std::string& url) {
    auto label = std::make_shared<ui::Label>(ui::Rect{8, y, screenW - 16, 0});
    label->setText(line);
    label->setFont(ui::Font::system(16));
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreak::WordWrap);
    auto size = label->sizeThatFits({screenW - 16, 10000});
    label->setFrame({8, y, screenW - 16, size.height});
    if (!url.empty()) {
      label->setTextColor(ui::Color::rgb(0, 102, 204));
      // The handler holds its own copy of url, since a tap comes after the referenced argument may
      // be gone.
      label->addGestureRecognizer(std::make_shared<ui::GestureRecognizer>(
          [url](ui::GestureRecognizer&) { ui::Application::shared()->openURL(url); }));
    }
    textView->addSubview(label);
    y += size.height + 6;
  };
  bodyText = first;
  addLine(first, "");
  if (d.position) {
    auto l = SOSMessage::links(d.position->first, d.position->second);
    links = {l.web, l.maps, l.chinaWeb, l.chinaMaps};
    std::string browser = text::localized("SOSMESSAGE_Browser");
    std::string map = text::localized("SOSMESSAGE_GoogleMap");
    std::string china = text::localized("send_emial_china");
    // bodyText and the addLine calls below state the same lines in the same order; a change to one
    // has to be made to the other.
    bodyText += "\r\n\r\n" + browser + ": " + l.web + "\r\n" + map + ": " + l.maps + "\r\n\r\n" +
                china + "\r\n\r\n" + browser + ": " + l.chinaWeb + "\r\n" + map + ": " +
                l.chinaMaps;
    addLine(browser + ": " + l.web, l.web);
    addLine(map + ": " + l.maps, l.maps);
    addLine(china, "");
    addLine(browser + ": " + l.chinaWeb, l.chinaWeb);
    addLine(map + ": " + l.chinaMaps, l.chinaMaps);
  } else {
    std::string none = text::localized("sos_card_no_position");
    bodyText += "\r\n\r\n" + none;
    addLine(none, "");
  }
  // y has moved past the last label, so it is the full content height, and the view scrolls once
  // that exceeds its frame.
  scroller->setContentSize({screenW, y});
}

void SOSCustomView::showChooseView() {
  auto window = ui::Application::shared()->keyWindow();
  // Without a key window nothing is presented and bgView stays as it was.
  if (!window) return;
  bgView = popup::makeCover(ui::Screen::bounds());
  popup::present(*window, bgView, shared_from_this());
}

void SOSCustomView::sureBtnClicked() {
  popup::dismiss(*this, bgView);
}
