#pragma once

// The app's one server client and the holder of app-wide shared state. Every request to the
// app server and the maker's account page goes through requestWithUrl(); the per-user files
// of the documents folder are read and written through the file operations below.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "app/core/SOSUrgent.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"
#include "platform/net/HttpTypes.h"
#include "platform/net/JsonSession.h"

class OfflineUploadQueue;
namespace ui {
class View;
}

class NetworkService : public std::enable_shared_from_this<NetworkService> {
 public:
  using Success = std::function<void(const base::Value& reply)>;
  using Failure = std::function<void(const net::NetError& error)>;

  // Replies slower than this fail.
  static constexpr base::Duration kRequestTimeout = base::seconds(30);

  static std::shared_ptr<NetworkService> shareServeUtil();
  NetworkService();  // runs initData()

  // ---- Shared state (NetworkService.cpp) ----

  // Resets the shared state; runs at creation and at every log-out.
  void initData();

  int64_t netType = 0;  // 0 none, 1 Wi-Fi, 2 cellular
  base::Timer uploadTimeTimer;
  std::string alertTip;
  std::string Battery;  // the wearable's battery percentage as text ("80%")
  bool isHomeVC = false;
  std::vector<std::string> ExpandedArray;  // five "1" / "0" section flags of the home table
  // Pending follow requests, each {"name", "id", "friendsId"} as texts, oldest first.
  std::vector<base::Value> wecareAddFriendArray;
  // The dim view under the stack of follow-request popups, owned by the popup with tag 0.
  std::shared_ptr<ui::View> We_CareBackView;
  bool isBackMyTimeLine = true;

  // ---- Requests (NetworkService.cpp) ----

  // Sends a request to url with the time-zone headers and a 30 s time-out: "GET" (any case)
  // with the parameters in the query; "POST" with a file dictionary (even an empty one) as a
  // multipart form, its values being paths of files to attach ("ecgVedio" keeps its name,
  // every other key is sent as "ppgVedio"; a missing file is left out); "POST" without one as
  // a form. Any other method sends nothing and gives nullptr; no callback runs then. A 2xx
  // JSON reply reaches success, anything else failure; both run on the run loop.
  static std::shared_ptr<net::HttpTask> requestWithUrl(const std::string& url,
                                                       const std::string& Method,
                                                       const base::Value& Parames,
                                                       const std::optional<base::Value>& File,
                                                       Success success, Failure failure);

  // The user a request is made for: the stored UserIDZuvo at the time it is sent ("" while no
  // user is stored).
  static std::string requestOwner();
  // Whether the reply of a request made for owner may still be used: it was made while no user
  // was stored, or its user is still the stored one. Otherwise a log line names what is
  // dropped. Every request that writes what its reply carries checks this first
  // (requestWithUrl does it for all of its callers).
  static bool replyIsForStoredUser(const std::string& owner, const std::string& what);
  // Keeps the request so that log-out can cancel it.
  void trackRequest(const std::shared_ptr<net::HttpTask>& task);
  // Log-out: every request in flight is cancelled; none of their callbacks runs.
  void cancelRequestsInFlight();

  // The headers every request carries: "time_zone" (the zone's offset now in milliseconds)
  // and "time_dst" ("3600000" while daylight-saving time is in force, else "0").
  static net::Fields timeZoneHeaders();

  // Report downloads for the report screen: POST URL + path with "userID" (and "page"); the
  // reply is kept in the per-user file named path and announced by the notification of that
  // name. The paged form keeps and announces only replies with "statusCode" 1.
  void downdoad_Myreport_With_Url(const std::string& path, const std::string& UserId);
  void downdoad_Myreport_With__Url(const std::string& path, const std::string& UserId,
                                   const std::string& page);
  // Asks the app server for the app-version notice ("versionUpdateIOS.do").
  void downloadAppVersion();

  void sendNotice(const std::string& name);
  void sendNotice(const std::string& name, const base::Value& value);

  // ---- Per-user files (NetworkServiceFiles.cpp) ----

  // The path of the per-user file: <Documents>/<file name of UserIDZuvo>-<dataName>, also
  // while no id is stored (the empty id). Nothing when dataName is not a safe file name.
  static std::optional<std::filesystem::path> perUserFilePath(const std::string& dataName);
  // The per-user file name of an id and a data name: "<id>-<dataName>" when the id makes a
  // plain, safe name (the empty id included); otherwise "%" and the id's bytes in hexadecimal
  // (or, for a long id, their MD5 digest) in its place, so every id has a file of its own.
  static std::string perUserFileName(const std::string& userId, const std::string& dataName);

  // The JSON object or array of the per-user file; null when missing or not JSON.
  base::Value read_Localfile_with_dataName(const std::string& dataName);
  // Writes the value (pretty-printed) atomically; a null value writes nothing. False when a
  // write was due and failed.
  bool writeLocalfile(const base::Value& value, const std::string& dataName);
  // The same for an array, except that an empty array writes nothing.
  bool writeLocalfileArray(const base::Value& array, const std::string& dataName);
  // {"array": [...]} of the dictionaries given (other elements skipped), and its reading: the
  // dictionaries of the file's "array" (empty when missing). The record-list forms
  // writeData / readDataWithfileName build on these.
  void writeDictionaryList(const std::vector<base::Value>& list, const std::string& dataName);
  std::vector<base::Value> readDictionaryList(const std::string& dataName);

  // ECG and pulse-wave sample files: "a" / "ppg" + time text + ".txt", UTF-8 text.
  void writeDataString(const std::string& text, const std::string& timeText);
  std::optional<std::string> readECGDataStringFileName(const std::string& timeText);
  void writePPGDataString(const std::string& text, const std::string& timeText);
  std::optional<std::string> readPPGDataStringFileName(const std::string& timeText);

  // Removes a file of the documents folder: true when it is gone (or never was).
  bool deleteFile(const std::string& fileName);

  // ---- Measurements a failed write keeps in memory (NetworkServiceFiles.cpp) ----

  // A measurement's sample file ("a" or "ppg" prefix): when the write fails (a full disk) the
  // text is kept in memory and written with the next write of a measurement or at exit.
  void writeMeasurementSamples(const std::string& prefix, const std::string& text,
                               const std::string& timeText);
  // True while memory holds a measurement that is not on disk (queue, home list, samples).
  bool hasUnsavedMeasurements();
  // Writes what is held in memory only; true when all of it is on disk now. Runs at every write
  // of a measurement, from the storage question and at exit.
  bool retryUnsavedWrites();
  // What a process ending now loses: queued records and sample files held in memory only (the
  // home list is the server's too, so it is not counted).
  size_t unsavedQueueRecords();
  size_t unsavedSampleFiles() const { return unsavedSamples_.size(); }
  // Tells the person when a measurement is held in memory only (the storage question).
  void reportUnsavedMeasurements();

  // ---- Offline upload queue (NetworkServiceQueue.cpp) ----

  // The queue timer's period; it acts only in minutes 55 to 59 of the hour.
  static constexpr base::Duration kUploadTimerInterval = base::seconds(300);

  // The upload records (MeasurementUploadRecord: "cmd", "time", "value", "rating",
  // "latitude", "longitude") waiting for the app server, oldest request first. The per-user
  // file "offLineDataArray" is their lasting form; the list follows it.
  std::vector<base::Value> offLineDataArray();
  // Posts the records to "bleOffData.do" now. uploadFile {"ecg": path, "ppg": path} attaches
  // the two sample files; nothing sends fields only. The records are queued first and leave
  // the queue when the server took them; without a user id they are only queued.
  void upLoadOnLineData(const std::vector<base::Value>& records,
                        const std::optional<base::Value>& uploadFile);
  // Posts the records in their order, in posts of at most kUploadBatch records, each after the
  // one before was taken; when the server takes a batch, exactly those records leave the
  // queue. A refused or failed batch ends the send; it stays queued for the next one. One send
  // at a time: a send asked for meanwhile follows once this one is taken.
  void uploadOffLineData(const std::vector<base::Value>& records);
  // The most records one post of the queue carries.
  static constexpr size_t kUploadBatch = 500;
  // The records in ascending order of "time".
  static std::vector<base::Value> sortingData(const std::vector<base::Value>& records);
  // The timer handler: with a network, in minutes 55 to 59, sends the queue file's records.
  void uploadAtTime();
  // Queues one record while offline: the file's records followed by it, in memory and file.
  void addOffLineData(const base::Value& record);
  // The queue becomes the file's records (empty without a file).
  void reloadOffLineData();
  // The send when the network becomes reachable: the file's records, ordered by time.
  void flushOffLineData();
  // How many queued records the queue file holds: what is on disk, not what memory holds.
  size_t offLineDataOnDisk();
  // True while a send of the queue, or a post of fresh records, waits for the server's reply.
  bool isSendingOffLineData() const;
  // The network type from a reachability status (0, 1, 2); reachable flushes the queue.
  void updateNetType(int status);

  // ---- Home data (NetworkServiceHome.cpp) ----

  EachModelList HomeData;                     // the home list, newest first
  std::vector<EachModelList> homeDataSource;  // up to three days of HomeData, thinned
  std::vector<std::string> homeDateArray;     // "yyyy-MM-dd" of each homeDataSource list

  // "HomeFile": the three main fields of each record, in list order; an empty list keeps the
  // old file. False when the file could not be written: HomeData is then kept as it is until a
  // later write succeeds.
  bool writeHomeData(const EachModelList& list);
  // HomeData becomes the records of "HomeFile" (empty without a file), unless the last write
  // failed: HomeData holds more than the file then and stays.
  void readHomeData();
  // Fills homeDataSource and homeDateArray from a newest-first list.
  void groupHomeData(const EachModelList& list);
  // A day's records with only its first "Sleep" and first "Steps" record.
  static EachModelList SaveOneData(const EachModelList& day);

  // {"array": [...]} files of records in their dictionary form.
  void writeData(const EachModelList& list, const std::string& fileName);
  EachModelList readDataWithfileName(const std::string& fileName);

  // The urgent-contact file: an empty list writes nothing and keeps the old file.
  void writeSOSData(const SOSUrgentList& list, const std::string& fileName);
  // Every stored contact, or the first `atMost` (those an SOS alerts).
  SOSUrgentList readSOSDataWithfileName(const std::string& fileName,
                                        size_t atMost = static_cast<size_t>(-1));

 private:
  static void showErrorMessage(const std::string& text);

  // Offline upload queue and home data.
  OfflineUploadQueue& offlineQueue();
  void initUploadQueue();
  // The queue in batches, oldest measurements first, as long as the server takes them.
  void sendOffLineQueue();
  void sendOffLineBatches(std::function<std::vector<base::Value>()> nextBatch);
  void initHomeData();
  // Writes the per-user file of dataName with the text `fill` appends to the (empty) buffer the
  // cache files are written from; false when the file could not be written.
  bool writeCacheText(const std::string& dataName, const std::function<void(std::string&)>& fill);
  std::vector<std::weak_ptr<net::HttpTask>> inFlight_;
  std::shared_ptr<OfflineUploadQueue> offlineQueue_;
  bool offlineSendWanted_ = false;
  std::mutex homeLock_;
  bool homeUnsaved_ = false;
  std::map<std::filesystem::path, std::string> unsavedSamples_;
};
