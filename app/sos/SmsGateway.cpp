#include "app/sos/SmsGateway.h"

#include "app/core/AppConfig.h"
#include "app/core/NetworkService.h"
#include "app/sos/GuardianSettings.h"

void SmsGateway::send(const std::string& text, const std::string& phone, Done done) {
  auto config = AppConfig::shared();
  std::string url = config->smsGatewayURL();
  if (url.empty()) {
    done(false, "no SMS gateway configured");
    return;
  }
  base::Value form = {{"from", config->smsSender()}, {"text", text}, {"to", phone}};
  auto task = NetworkService::requestWithUrl(
      url, "POST", form, std::nullopt,
      [done](const base::Value& reply) {
        auto success = GuardianSettings::textOf(reply, "success");
        if (success && GuardianSettings::integerValue(*success) == 1) {
          done(true, "");
        } else {
          done(false, "the gateway refused the text");
        }
      },
      [done](const net::NetError& error) { done(false, error.reason); });
  if (!task) done(false, "the request could not be made");
}
