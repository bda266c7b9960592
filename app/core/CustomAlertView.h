#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

class CustomAlertView;

// Learns which button of a dialog was pressed: 0 cancel, 1 confirm, 2 the third button.
// Callers tell their dialogs apart by the dialog's tag.
class CustomViewDelegate {
 public:
  virtual ~CustomViewDelegate() = default;
  virtual void customViewDidDismiss(CustomAlertView& view, long index) = 0;
};

// The app's modal dialog: a white card over a dimmed screen, one initialiser per kind of
// question. show() puts it on the key window; a button reports its index to the delegate (when
// one is set) and hides the dialog.
class CustomAlertView : public ui::View {
 public:
  // plain: the fixed picture, title and a one-line message; cancel (0) and confirm (1).
  static std::shared_ptr<CustomAlertView> initWithFrame_imgName(
      const ui::Rect& frame, const std::string& imgName, const std::string& title,
      const std::string& message, std::weak_ptr<CustomViewDelegate> delegate);
  // picture: as plain, with the named picture.
  static std::shared_ptr<CustomAlertView> initWithFrame_imageName(
      const ui::Rect& frame, const std::string& imageName, const std::string& title,
      const std::string& message, std::weak_ptr<CustomViewDelegate> delegate);
  // yes/no: title, the message on as many lines as it needs; no (0) and yes (1).
  static std::shared_ptr<CustomAlertView> initWithFrame_title(
      const ui::Rect& frame, const std::string& title, const std::string& message,
      std::weak_ptr<CustomViewDelegate> delegate);
  // prompt: waiting for the wearable; a close button that reports nothing and a status line
  // rewritten through closeBlock. The msg, imgName and changeTitle arguments are not used.
  static std::shared_ptr<CustomAlertView> initWithFrame_title(const ui::Rect& frame,
                                                              const std::string& title,
                                                              const std::string& msg,
                                                              const std::string& imgName,
                                                              const std::string& changeTitle);
  // unpair: the named picture beside the message; no (0) and yes (1).
  static std::shared_ptr<CustomAlertView> initWithFrame_UnpairTitle(
      const ui::Rect& frame, const std::string& title, const std::string& imgName,
      const std::string& message, std::weak_ptr<CustomViewDelegate> delegate);
  // bind: the watch picture beside the message; no (0) and yes (1).
  static std::shared_ptr<CustomAlertView> initWithFrame_Bindtitle(
      const ui::Rect& frame, const std::string& title, const std::string& message,
      std::weak_ptr<CustomViewDelegate> delegate);
  // environment: three buttons reporting 2, 0 and 1 from the top.
  static std::shared_ptr<CustomAlertView> initWithFrame_Environmenttitle(
      const ui::Rect& frame, const std::string& title, const std::string& msg,
      std::weak_ptr<CustomViewDelegate> delegate);
  // firmware transfer: a progress bar; closes itself when the bar is full.
  static std::shared_ptr<CustomAlertView> initWithFrame_Friwaretitle(
      const ui::Rect& frame, const std::string& title, const std::string& message,
      std::weak_ptr<CustomViewDelegate> delegate);
  // firmware restart: "dian" shows the count-down bar and a status line; any other value the
  // completion button. The irmwaremsg and irmwareimgName arguments are not used.
  static std::shared_ptr<CustomAlertView> initWithFrame_firmwaretitle(
      const ui::Rect& frame, const std::string& title, const std::string& irmwaremsg,
      const std::string& irmwareimgName, const std::string& changeTitle);

  explicit CustomAlertView(const ui::Rect& frame);

  void show();
  void hide();
  bool isShown() const { return bgView_ != nullptr; }

  void cancelAction();
  void confirmAction();
  void otherAction();
  void closeAction();
  void completedButton();

  // From any thread: the work, the store included, is done on the main queue in order.
  void setNumber(double value);
  void setTimeNumber(double value);

  double TimeNumber = 0;
  double number = 0;
  std::weak_ptr<CustomViewDelegate> delegate;
  std::function<void(const std::string& text, const ui::Color& color)> closeBlock;
  std::shared_ptr<ui::ImageView> imgView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> msgLabel;
  std::shared_ptr<ui::Button> cancelBtn;
  std::shared_ptr<ui::Button> confirmBtn;
  std::shared_ptr<ui::ProgressView> progressView;
  std::shared_ptr<ui::ProgressView> progressTimeView;
  std::shared_ptr<ui::Label> changeLabel;
  std::shared_ptr<ui::Button> but;
  std::shared_ptr<ui::Button> button_1;
  std::shared_ptr<ui::Button> button_2;
  std::shared_ptr<ui::Button> button_3;

  std::string kindName() const override { return "CustomAlertView"; }

 private:
  void report(long index);
  // Sets the card's height to b + pad and centres it: y = (screen height - b - m) / 2.
  void finish(double bottom, double pad, double m);
  std::shared_ptr<ui::Label> addLabel(const ui::Rect& r, const std::string& text, double size,
                                      const ui::Color& color, ui::TextAlign align, int lines);
  double addTitleRow(const std::string& title);
  void addYesNo(double y);

  std::shared_ptr<ui::View> bgView_;
};
