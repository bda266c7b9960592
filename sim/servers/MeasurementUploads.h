#pragma once

// The app server's measurement upload endpoint, "bleOffData.do", on the fake app server: it
// checks the form, keeps the records it took and the sample files that came with them, and
// can be told to refuse, to fail or to hang.

#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/net/HttpHandler.h"

namespace sim {

class FakeAppServer;

class MeasurementUploads {
 public:
  static constexpr const char* kPath = "bleOffData.do";

  enum class Mode {
    Accept,  // {"statusCode": 1}
    Refuse,  // {"statusCode": 0}: the app keeps its records
    Fail,    // HTTP 500 with a body that is not JSON
    Hang,    // no answer: the request ends by the client's time-out
  };

  struct StoredFile {
    std::string userID;
    std::string name;      // form part: "ecgVedio" or "ppgVedio"
    std::string fileName;  // as sent
    std::string content;
  };

  // Adds the endpoint to the server (the server does so when it is made).
  static void install(FakeAppServer& server);
  static void setMode(FakeAppServer& server, Mode mode);
  static Mode mode(const FakeAppServer& server);

  // Every record taken, oldest first, each with the "userID" it came with.
  static std::vector<base::Value> records(const FakeAppServer& server);
  static std::vector<StoredFile> files(const FakeAppServer& server);

  // The endpoint's answer to one request.
  static net::ServerResponse handle(const net::ServerRequest& request, FakeAppServer& server);

  // Why a form is refused; empty when it is sound.
  static std::string checkForm(const net::ServerRequest& request, base::Value& recordsOut);
};

}  // namespace sim
