#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The summary tiles of the home screen: the latest blood pressure, heart rate, breathing
// rate, mood, fatigue, sleep, steps and walked distance of the day groups on screen, each with
// the time of its record. A tap posts "MyTimelineSelectedNotification" with the tile's record
// (a placeholder dated "00/00 00:00" for a tile without one) in its dictionary form.
class MyTimelineView : public ui::View {
 public:
  // The tiles built over the frame's origin and width, filled from the groups.
  static std::shared_ptr<MyTimelineView> initWithFrame(const ui::Rect& frame,
                                                       const std::vector<EachModelList>& array);
  MyTimelineView();

  // Collects the latest records of each kind from the groups (newest day first) and updates
  // the tiles on the main queue.
  void readArray(const std::vector<EachModelList>& array);
  // Updates every tile on the main queue; updateTiles() does it now.
  void reloadData();
  void updateTiles();
  // The record of a tile's button (by its tag) is posted.
  void buttonMethod(ui::Control& sender);
  // The record a tile shows (tags 0 to 7), or its placeholder; nothing above 7.
  EachModelPtr recordForTag(int tag) const;

  // "dd/MM|HH:mm" of "yyyy-MM-dd HH:mm:ss".
  static std::string ModelDateToNewDate(const std::string& date);
  // Minutes of a duration text "h:mm" (or plain minutes); prefix rule on each part.
  static int minutesOf(const std::string& duration);
  // Deep-sleep minutes of a night: the record's own deepSleepTime when it has one, else the
  // "SLEEP DEEP" records of the night in `details` (reply order) chained back from it.
  static int deepSleepMinutes(const EachModel& sleep, const EachModelList& details);
  // The localisation key of the sleep-quality word; empty for negative minutes.
  static std::string sleepWordKey(int minutes);
  // The distance texts of a step count: metric number and unit key, imperial number and key.
  struct Distance {
    std::string metric, metricUnit, imperial, imperialUnit;
  };
  static Distance distanceOf(const std::string& steps);

  // Whether the groups are the user's own: an own night is summed from the detail file, a
  // followed person's night carries its own figures (and one without them gets no word).
  bool ownRecords = true;
  // The records of each kind, in the order met.
  EachModelList m_bp, m_hr, m_br, m_mood, m_fatigue, m_sleep, m_step;
  std::string timeStr = "--/--|--:--";
  std::string valueStr = "--";
  std::string BPvalueStr = "--/--";
  std::vector<ui::Color> colorArray;
  std::vector<ui::Font> fontArray;
  std::vector<std::string> titleArray_1;
  std::vector<std::string> titleArray_2;
  std::shared_ptr<ui::Label> bp_sys, bp_dia, hr, br, mood, energy, sleep, step, distance;
  std::shared_ptr<ui::Label> bp_time, hr_time, br_time, mood_time, energy_time, sleep_time,
      step_time, distance_time;
  std::shared_ptr<ui::Label> sleep_detail, distance_detail;
  EachModelPtr model;

  std::string kindName() const override { return "MyTimelineView"; }

 private:
  void createBaseView();
  std::shared_ptr<ui::Label> createLabel(const ui::Rect& frame, const std::string& title,
                                         const ui::Font& font, const std::shared_ptr<ui::View>& to);
  void createTile(int tag, const ui::Rect& frame, const std::string& titleKey,
                  const std::string& imageName);
  void applyDistance();
};
