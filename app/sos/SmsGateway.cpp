#include "app/sos/SmsGateway.h"

#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"

void SmsGateway::send(const std::string& text, const std::string& phone, Done done) {
  auto config = AppConfig::shared();
  std::string url = config->smsGatewayURL();
  if (url.empty()) {
    done(false, "no SMS gateway configured");
    return;
  }
  base::Value form = {{"from", config->smsSender()}, {"text", text}, {"to", phone}};
  // The gateway's reply body is not read: a 2xx answer means it took the text, whatever the
  // body holds; no answer or another status is a failure.
  auto task = NetworkService::requestWithUrl(
      url, "POST", form, std::nullopt, [done](const base::Value&) { done(true, ""); },
      [done](const net::NetError& error) {
        if (error.kind == net::NetError::Kind::NotJson && error.status >= 200 &&
            error.status <= 299) {
          done(true, "");
          return;
        }
        done(false, error.reason);
      });
  if (!task) done(false, "the request could not be made");
}
