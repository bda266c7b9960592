/*
 * Takes posted measurement forms and keeps their records and sample files in the app server's
 * state, next to the mode that steers the endpoint. The mode is looked at first and may answer
 * without reading the form. In Accept mode the whole form is checked before anything is stored, so
 * a refused form leaves no partial data. records() and files() read the same state back for the
 * caller.
 */
#include "sim/servers/MeasurementUploads.h"

#include <cctype>

#include "sim/servers/FakeAppServer.h"

namespace sim {

namespace {

constexpr const char* kModeKey = "uploads.mode";
constexpr const char* kRecordsKey = "uploads.records";
constexpr const char* kFilesKey = "uploads.files";

bool isDigits(const std::string& s) {
  if (s.empty()) return false;
  // The unsigned type matters: isdigit is undefined for negative values, which a plain char can
  // hold. Signs, spaces and decimal points all fail the test.
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return true;
}

bool isText(const base::Value& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_string();
}

}  // namespace

void MeasurementUploads::install(FakeAppServer& server) {
  server.route(kPath, &MeasurementUploads::handle);
  // Installing also resets: calling it on a server in use drops the records and files taken so far
  // and returns the mode to Accept.
  server.setState(kRecordsKey, base::Value::array());
  server.setState(kFilesKey, base::Value::array());
  setMode(server, Mode::Accept);
}

void MeasurementUploads::setMode(FakeAppServer& server, Mode mode) {
  server.setState(kModeKey, static_cast<int>(mode));
}

MeasurementUploads::Mode MeasurementUploads::mode(const FakeAppServer& server) {
  base::Value v = server.state(kModeKey);
  // A mode that was never stored as an integer reads as Accept.
  return v.is_number_integer() ? static_cast<Mode>(v.get<int>()) : Mode::Accept;
}

std::vector<base::Value> MeasurementUploads::records(const FakeAppServer& server) {
  base::Value v = server.state(kRecordsKey);
  if (!v.is_array()) return {};
  return std::vector<base::Value>(v.begin(), v.end());
}

std::vector<MeasurementUploads::StoredFile> MeasurementUploads::files(const FakeAppServer& server) {
  std::vector<StoredFile> out;
  base::Value v = server.state(kFilesKey);
  if (!v.is_array()) return out;
  for (const auto& f : v) {
    out.push_back({f.value("userID", ""), f.value("name", ""), f.value("fileName", ""),
                   f.value("content", "")});
  }
  return out;
}

std::string MeasurementUploads::checkForm(const net::ServerRequest& request,
                                          base::Value& recordsOut) {
  if (request.method != "POST") return "not a POST";
  if (request.field("userID").empty()) return "no userID";
  if (!request.hasField("data")) return "no data";
  // The last argument turns parse exceptions off, so broken JSON ends in the refusal below.
  base::Value data = base::Value::parse(request.field("data"), nullptr, false);
  if (!data.is_array() || data.empty()) return "data is not a list of records";
  for (const auto& r : data) {
    if (!r.is_object()) return "a record is not an object";
    if (!isText(r, "cmd") || !isText(r, "time") || !isText(r, "value"))
      return "a record lacks cmd, time or value";
    // `r` is const, so [] may only be used on a key known to exist; the check above has made sure
    // of it.
    if (!isDigits(r["time"].get<std::string>())) return "a record's time is not a number";
    for (const char* key : {"rating", "latitude", "longitude"})
      if (r.contains(key) && !r[key].is_string())
        return std::string("a record's ") + key + " is not text";
  }
  for (const auto& f : request.files)
    if (f.name != "ecgVedio" && f.name != "ppgVedio") return "unexpected file part " + f.name;
  // The output is set only after every check has passed; on a refusal the caller's value is left
  // as it was.
  recordsOut = std::move(data);
  return {};
}

net::ServerResponse MeasurementUploads::handle(const net::ServerRequest& request,
                                               FakeAppServer& server) {
  switch (mode(server)) {
    case Mode::Refuse:
      return FakeAppServer::status(0);
    case Mode::Fail:
      return net::ServerResponse{500, "text/html", "<html><body>server error</body></html>"};
    case Mode::Hang: {
      net::ServerResponse r;
      r.hang = true;
      return r;
    }
    case Mode::Accept:
      break;
  }
  base::Value data;
  std::string problem = checkForm(request, data);
  if (!problem.empty()) return FakeAppServer::json({{"statusCode", 0}, {"message", problem}});

  std::string user = request.field("userID");
  base::Value stored = server.state(kRecordsKey);
  if (!stored.is_array()) stored = base::Value::array();
  for (auto& r : data) {
    // The form's user is written over any "userID" the record brought along, so records() shows
    // the user who sent it.
    r["userID"] = user;
    stored.push_back(std::move(r));
  }
  server.setState(kRecordsKey, std::move(stored));

  base::Value files = server.state(kFilesKey);
  if (!files.is_array()) files = base::Value::array();
  // The files are kept in a list of their own and tied to the upload by user only, not to a single
  // record.
  for (const auto& f : request.files) {
    files.push_back(
        {{"userID", user}, {"name", f.name}, {"fileName", f.fileName}, {"content", f.content}});
  }
  server.setState(kFilesKey, std::move(files));
  return FakeAppServer::status(1);
}

}  // namespace sim
