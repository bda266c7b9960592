#pragma once

// The app's utility class: its shared instance, and class operations of several areas, each
// area in its own section and its own .cpp file (QDBaseView*.cpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/core/EachModel.h"
#include "platform/base/Clock.h"
#include "platform/base/Value.h"
#include "platform/ui/UI.h"

class QDBaseView : public std::enable_shared_from_this<QDBaseView> {
 public:
  static std::shared_ptr<QDBaseView> shareInstance();

  // ---- Dates, JSON, identifiers, digests, notices (QDBaseView.cpp) ----

  // Dates in the local time zone; patterns as text::formatDate.
  static std::string getDateToStringWithFormatter(const std::string& format, base::TimePoint date);
  static std::optional<base::TimePoint> getStringToDateWithFormatter(const std::string& format,
                                                                     const std::string& string);
  // "yyyy-MM-dd HH:mm:ss"
  static std::string changeCustomDate(base::TimePoint date);
  // The day "yyyy-MM-dd" of a "yyyy-MM-dd HH:mm:ss" text; "" when it does not parse.
  static std::string stringFromFormatString(const std::string& text);
  // Whole seconds since 1970 as decimal text, cut toward zero.
  static std::string getTimestamp(base::TimePoint date);
  // "MM:SS" of a count of seconds, each at least two digits: 75 -> "01:15", 6000 -> "100:00".
  std::string TimeInterToString(int64_t seconds) const;

  // The JSON object or array of the text; null when it is empty or not JSON.
  static base::Value dictionaryWithJsonString(const std::string& json);
  // Pretty-printed JSON text (UTF-8).
  static std::string dictionaryToJson(const base::Value& value);
  static std::string ObjectToJsonString(const base::Value& value);

  static std::string identifierForVendor();
  static std::string identifierForAdvertising();
  // True when every character is a decimal digit (also for the empty text).
  static bool isValidateMobile(const std::string& text);

  // Adds 1 to the icon badge and schedules a local notice now with the text as its body,
  // {"infoID": text} and the default sound.
  static void scheduleLocalNotification(const std::string& text);
  // The same with further members in the user information beside "infoID".
  static void scheduleLocalNotification(const std::string& text, const base::Value& extraInfo);
  static void addApplicationIconBadgeNumber();
  static void reduceApplicationIconBadgeNumber();

  // The localised text of the measure or level word the text contains; the text itself when
  // it contains none.
  static std::string localizedSting(const std::string& text);
  // Turns "\uXXXX" escapes (and the other backslash escapes) into characters.
  static std::string replaceUnicode(const std::string& text);

  // ---- Per-user files (QDBaseViewFiles.cpp) ----

  // Removes a file of the documents folder: true when it is gone (or never was), false when
  // the removal failed or the name is not a plain file name.
  static bool deleteFile(const std::string& fileName);
  // The record log: the object appended to the list of the per-user file "tttttt" (no file yet
  // is an empty list).
  static void save(const base::Value& object);

  // ---- Device packet text (QDBaseViewPackets.cpp) ----
  // A received packet as text: two lower-case hex digits per byte, no separators ("0aff").
  static std::string transformCharateristicValueFromData(const std::vector<uint8_t>& data);
  // The text as an unsigned hex number, either case, after optional white space and "0x";
  // stops at the first other character; no digit gives 0.
  static int64_t hexStr(const std::string& text);
  // Each hex digit as four binary digits ("0b" gives "00001011"); other characters are skipped.
  static std::string getBinaryByhex(const std::string& text);
  // The 20-byte firmware digest frame 0x18: the part number, then the first 16 hex digits of
  // the text as 8 bytes.
  static std::vector<uint8_t> MD5Data(const std::string& text, int64_t number);
  // The 19-byte calibration frame 0x19: "Systolic" and "Diastolic" (numbers or texts) as
  // signed 32-bit little-endian numbers.
  static std::vector<uint8_t> CalibrationData(const base::Value& dict);

  // Bounds-checked readers of packet text fields. Byte k is the characters 2k and 2k+1; each
  // gives nothing when the text is too short for the field, so a short packet is never read
  // past its end.
  static size_t packetByteCount(const std::string& text);
  static std::optional<int64_t> packetByte(const std::string& text, size_t k);
  // Bytes first .. first+count-1 (count 1 to 8) as a little-endian unsigned number.
  static std::optional<uint64_t> packetUnsigned(const std::string& text, size_t first,
                                                size_t count);
  // A 4-byte time at first: signed 32-bit seconds since 1970 on the wearable's clock.
  static std::optional<int32_t> packetTime(const std::string& text, size_t first);
  // Byte k's two characters read as a decimal number (the kind bytes of 0x3E and 0x44).
  static std::optional<int64_t> packetDecimalByte(const std::string& text, size_t k);

  // ---- View factories (QDBaseViewFactories.cpp) ----
  // The one shared instance (the same object as shareInstance()).
  static std::shared_ptr<QDBaseView> sharedInstance();

  // Each factory sets the properties named, adds the view to addview (when given) and returns
  // nothing. Colours: ui::Color::clear() for none; images by name ("" for none).
  void createLabelRect(const ui::Rect& rect, const ui::Color& textColor,
                       const ui::Color& blackGroundColor, const ui::Font& font,
                       ui::TextAlign textAligment, const std::string& text,
                       const std::shared_ptr<ui::View>& addview);
  void createLabel(const std::shared_ptr<ui::Label>& label, const ui::Rect& rect,
                   const ui::Color& textColor, const ui::Color& blackGroundColor,
                   const ui::Font& font, ui::TextAlign textAligment, const std::string& text,
                   const std::shared_ptr<ui::View>& addview);
  void createNumberOfLineLabelRect(const ui::Rect& rect, const ui::Color& textColor,
                                   const ui::Color& blackGroundColor, const ui::Font& font,
                                   ui::TextAlign textAligment, const std::string& text,
                                   const std::shared_ptr<ui::View>& addview);
  void createNumberOfLineLabel(const std::shared_ptr<ui::Label>& label, const ui::Rect& rect,
                               const ui::Color& textColor, const ui::Color& blackGroundColor,
                               const ui::Font& font, ui::TextAlign textAligment,
                               const std::string& text, const std::shared_ptr<ui::View>& addview);
  void createMutableLabel(const std::shared_ptr<ui::Label>& label, const ui::Rect& frame,
                          const std::vector<ui::Color>& colorArray,
                          const std::vector<std::string>& titleArray,
                          const std::vector<ui::Font>& fontArray, ui::TextAlign textAligment,
                          const ui::Color& blackGroundColor,
                          const std::shared_ptr<ui::View>& addview);
  void createMutableLabel(const std::shared_ptr<ui::Label>& label,
                          const std::vector<ui::Color>& colorArray,
                          const std::vector<std::string>& titleArray,
                          const std::vector<ui::Font>& fontArray, ui::TextAlign textAligment,
                          const ui::Color& blackGroundColor);
  void createMutableLabel(const ui::Rect& frame, const std::vector<ui::Color>& colorArray,
                          const std::vector<std::string>& titleArray,
                          const std::vector<ui::Font>& fontArray, ui::TextAlign textAligment,
                          const ui::Color& blackGroundColor,
                          const std::shared_ptr<ui::View>& addview);
  void createLineView(const ui::Rect& rect, const ui::Color& blackgroundcolor,
                      const std::shared_ptr<ui::View>& addview);
  void createImageViewRect(const ui::Rect& rect, const ui::Color& blackColor,
                           const std::string& image, ui::ContentMode contentMode,
                           const std::shared_ptr<ui::View>& addview);
  void createImageView(const std::shared_ptr<ui::ImageView>& imageView, const ui::Rect& rect,
                       const ui::Color& blackColor, const std::string& image,
                       ui::ContentMode contentMode, const std::shared_ptr<ui::View>& addview);
  void createButtonRect(const ui::Rect& rect, const ui::Color& blackColor, const std::string& image,
                        const std::string& blackImage, const std::string& title,
                        const std::shared_ptr<ui::View>& addview);
  void createButton(const std::shared_ptr<ui::Button>& button, const ui::Rect& rect,
                    const ui::Color& blackColor, const std::string& image,
                    const std::string& blackImage, const std::string& title,
                    const std::shared_ptr<ui::View>& addview);
  void createButton(const std::shared_ptr<ui::Button>& button, const ui::Rect& rect,
                    const ui::Color& blackColor, const std::string& image,
                    const std::string& blackImage, const std::string& title,
                    const std::shared_ptr<ui::View>& addview, ui::Control::Action action,
                    unsigned forControlEvents = ui::TouchUpInside);
  static void createBottonFrame(const ui::Rect& frame, const std::string& ImageInLeft,
                                const std::string& TitleInRight, const std::string& blackImage,
                                const std::shared_ptr<ui::View>& addview,
                                ui::Control::Action action,
                                unsigned forControlEvents = ui::TouchUpInside);
  static void createBotton(const std::shared_ptr<ui::Button>& button, const ui::Rect& frame,
                           const std::string& ImageInLeft, const std::string& TitleInRight,
                           const ui::Color& titleColor, const std::string& blackImage,
                           const std::shared_ptr<ui::View>& addview, ui::Control::Action action,
                           unsigned forControlEvents = ui::TouchUpInside);
  void createView(const std::shared_ptr<ui::View>& view, const ui::Rect& rect,
                  const ui::Color& blackColor, const std::shared_ptr<ui::View>& addview);
  void createTextField(const std::shared_ptr<ui::TextField>& textField, const ui::Rect& frame,
                       const std::string& placeholder, const std::string& text,
                       const ui::Color& blackColor, const ui::Color& textColor,
                       const std::shared_ptr<ui::View>& addView);
  void createTextFieldFrame(const ui::Rect& frame, const std::string& placeholder,
                            const std::string& text, const ui::Color& blackColor,
                            const ui::Color& textColor, const std::shared_ptr<ui::View>& addView);
  static void CreateCustomRightButtonTextField(const std::shared_ptr<ui::TextField>& textField,
                                               const ui::Rect& frame,
                                               const std::string& placeholder,
                                               const ui::Color& borderColor,
                                               const std::shared_ptr<ui::View>& rightView,
                                               const std::shared_ptr<ui::View>& superview);
  // The battery bar view: the second picture at the right; the first picture and the text
  // only when connect is set and the text is not empty.
  void createBarView(const std::shared_ptr<ui::View>& container, const ui::Rect& rect,
                     const std::string& firstImage, const std::string& secondImage, bool connect,
                     const std::string& labelTitle);
  // Fills the battery picture's body in proportion to the level text ("80%").
  static void batteryFill(ui::ImageView& battery, const std::string& levelText);

  // ---- Window overlay, text, sorting and validation (QDBaseViewText.cpp) ----
  // The dimming overlay while one is shown (it keeps the last one after it is removed).
  std::shared_ptr<ui::View> windows;
  // A full-screen overlay on the key window that takes every touch; at most one at a time.
  void ShowWindow();
  void HideWindow();
  // A navigation title view: the title with a "BETA" mark after it.
  std::shared_ptr<ui::View> AddBETATip(double height, const std::string& title);
  // The text with piece i (the pieces follow one another from the start) in colour i and font i.
  static ui::AttributedString MutableAttributedString(const std::string& text,
                                                      const std::vector<std::string>& titleArray,
                                                      const std::vector<ui::Color>& colorArray,
                                                      const std::vector<ui::Font>& fontArray);
  // Seconds since 1970 of "yyyy-MM-dd HH:mm:ss" in the phone's time zone; 0 for any other text.
  static double TimeIntervalWithDateString(const std::string& text);
  // Queues on the main queue: the progress overlay's animation duration, then the text as an
  // information message.
  static void ProgressOverlayTime(long seconds, const std::string& message);
  // The size a text takes in the font within the width (unlimited height).
  static ui::Size FromStringToGetHeight(const std::string& text, const ui::Font& font,
                                        double width);

  // Records are JSON objects or pointers to records with a `measuredate` member.
  template <class Record>
  static std::string measureDateOf(const Record& r) {
    if constexpr (std::is_same_v<Record, base::Value>) {
      auto it = r.find("measuredate");
      return it != r.end() && it->is_string() ? it->template get<std::string>() : std::string();
    } else {
      return r ? std::string(r->measuredate) : std::string();
    }
  }
  // In-place quick sorts by measuredate of the records from left to right (both included):
  // oldest first, newest first.
  template <class Array>
  void quickUpSortWithArray(Array& array, long left, long right) {
    quickSort(array, left, right, true);
  }
  template <class Array>
  void quickDownSortWithArray(Array& array, long left, long right) {
    quickSort(array, left, right, false);
  }
  // In every dictionary of the array, its "array" list by time of day, latest first (an absent
  // or empty list becomes an empty list). Returns the array.
  base::Value& sorting(base::Value& array);
  // One bubble pass over the whole array by time of day (the count does not limit it).
  template <class Array>
  Array& getMax(Array& array, long count) {
    (void)count;
    long n = static_cast<long>(array.size());
    for (long p = 0; p + 1 < n; ++p) {
      if (timeOfDayKey(measureDateOf(array[p])) < timeOfDayKey(measureDateOf(array[p + 1])))
        std::swap(array[p], array[p + 1]);
    }
    return array;
  }
  // The hours and minutes of a measuredate as a number (08:30 gives 830).
  static long timeOfDayKey(const std::string& measuredate);

 private:
  template <class Array>
  void quickSort(Array& a, long left, long right, bool up) {
    if (left >= right) return;
    auto pivot = a[left];
    double k = TimeIntervalWithDateString(measureDateOf(pivot));
    long i = left, j = right;
    auto t = [&](long idx) { return TimeIntervalWithDateString(measureDateOf(a[idx])); };
    while (i < j) {
      while (i < j && (up ? t(j) >= k : t(j) <= k)) --j;
      a[i] = a[j];
      while (i < j && (up ? t(i) <= k : t(i) >= k)) ++i;
      a[j] = a[i];
    }
    a[i] = pivot;
    quickSort(a, left, i - 1, up);
    quickSort(a, i + 1, right, up);
  }

 public:
  // ---- Measurement store (QDBaseViewStore.cpp) ----

  // Stores one finished measurement: sample files, UTC time, upload or offline queue, the home
  // list and its day groups, "reload", and the first-time notices of the wearable's records.
  // starts: the star text ("0" to "5", "100" not rated); number: 1 for the wearable's own
  // records, 0 for a screen's; isAutoMeasurement: the upload record carries no rating.
  void uploadDataInFileAndSverice(const EachModelPtr& model, const std::string& starts,
                                  int64_t number, const std::vector<double>& ecgData,
                                  const std::vector<double>& ppgArray, bool isAutoMeasurement);
  void AddMeasurementDataToTimeLine(const EachModelPtr& model, const std::string& starts,
                                    int64_t number, const std::vector<double>& ecgData,
                                    const std::vector<double>& ppgArray, bool isAutoMeasurement);
  // A copy of the list with the record inserted by time of day.
  static EachModelList instertModelToDataSourceArray(const EachModelList& list,
                                                     const EachModelPtr& model);
  // The UTC "yyyy-MM-dd HH:mm:ss" text of a local measurement time, by the zone's offset at
  // that instant; nothing when the text does not fit the form.
  static std::optional<std::string> measurementUtcDate(const std::string& localDate);
  // The upload "time" of a date text: its seconds read as local time, followed by "000".
  static std::string uploadTimeText(const std::string& date);
};
