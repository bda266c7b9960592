#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The help page of one measure: fixed texts, images and reference scales in a scroll view.
// Presented modally it draws its own navigation bar, whose back arrow dismisses it; pushed onto
// a navigation stack it shows its title and back arrow in that stack's bar, and the arrow goes
// back. Built once when its view loads.
class HelpVC : public ui::ViewController {
 public:
  static ui::Color darkGrey() { return ui::Color::rgb(87, 87, 89); }
  static ui::Color grey() { return ui::Color::rgb(123, 124, 127); }
  static ui::Color lightGrey() { return ui::Color::rgb(197, 199, 200); }
  static ui::Color valueRed() { return ui::Color::rgb(226, 0, 25); }
  static ui::Color fatigueBlue() { return ui::Color::rgb(10, 113, 180); }
  static ui::Color moodGreen() { return ui::Color::rgb(29, 226, 168); }
  static ui::Color trackGrey() { return ui::Color::rgb(246, 246, 246); }

  // The page: 0 heart rate, 1 ECG, 2 blood pressure, 3 breath rate, 4 mood and fatigue,
  // 5 steps, 6 sleep; any other value shows no page.
  int64_t selectedControl = 0;
  // The texts of the heart-rate page (empty when not set).
  std::string max_str;
  std::string min_str;
  std::string bpm_str;

  void viewDidLoad() override;
  void left2();
  void Help();
  void HR_Help();
  void ECG_Help();
  void BP_Help();
  void BR_Help();
  void HRV_Help();
  void STEP_Help();
  void SLEEP_Help();

  // What the page built.
  std::shared_ptr<ui::View> navBar;  // none when pushed
  std::shared_ptr<ui::Button> backButton;
  std::shared_ptr<ui::ScrollView> scrollView;
  // The localisation keys of the paragraphs, in page order.
  std::vector<std::string> paragraphKeys;
  // The bottom of the last text of the page.
  double lastBottom = 0;

 private:
  double W() const;
  void create_scrollView();
  std::shared_ptr<ui::Label> create_a_label(const std::string& text, const ui::Color& color,
                                            ui::TextAlign align, double font, const ui::Rect& rect,
                                            const std::shared_ptr<ui::View>& parent);
  // A paragraph with its bullet at y; returns its bottom.
  double paragraph(const std::string& key, double y);
  // Paragraphs one below the other, 10 apart, the first 10 below `after`; returns the last
  // bottom.
  double nextParagraphs(const std::vector<std::string>& keys, double after);
  void create_roud_image(const ui::Rect& rect);
  void crreate_line_view(const ui::Rect& rect, const ui::Color& color,
                         const std::shared_ptr<ui::View>& parent);
  void insetLine(double y);
  void fullLine(double y);
  void bandTitle(const std::string& key, double font);
  // The blood-pressure reference panel at y; returns it.
  std::shared_ptr<ui::View> bpPanel(double y, bool border, bool dimSystolic, bool dimDiastolic,
                                    bool dimImage);
  // A level row of the mood and fatigue page at T; returns the value label's bottom.
  double levelRow(double T, const std::string& key, const ui::Color& color,
                  const std::string& value, double progress);
  void finish(double bottom);
};
