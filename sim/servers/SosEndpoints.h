#pragma once

// The app server's urgent-contact, guardian and SOS endpoints on the fake app server:
// "getSosContact.do", "findGuardian.do", "sendIosMail.do", "saveMessageRecord.do" and
// "sendMessageToGuardian.do". What the server would send (e-mails, pushes) goes to the outbox.
// Each endpoint can be made to fail (FakeAppServer::failPath) or to refuse ({"statusCode": 0}).

#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace sim {

class FakeAppServer;

class SosEndpoints {
 public:
  static void install(FakeAppServer& server);

  // An urgent contact of the user, as the server keeps it ("id", "sosUserName",
  // "sosPhoneNumber", "prefix", "email", "country", "isZuvo"); returns its id.
  static int64_t addContact(FakeAppServer& server, const std::string& userId,
                            const std::string& name, const std::string& phone,
                            const std::string& email, const std::string& prefix = "",
                            int isZuvo = 1);
  static base::Value contacts(const FakeAppServer& server, const std::string& userId);
  // The user's guardian record (null: none).
  static void setGuardian(FakeAppServer& server, const std::string& userId, base::Value record);

  // While set, the endpoint answers {"statusCode": 0}.
  static void refuse(FakeAppServer& server, const std::string& path, bool refused = true);

  // What the endpoints took, oldest first.
  static std::vector<base::Value> mails(const FakeAppServer& server);
  static std::vector<base::Value> messageRecords(const FakeAppServer& server);
  static std::vector<base::Value> guardianMessages(const FakeAppServer& server);
};

}  // namespace sim
