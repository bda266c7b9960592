// The SOS sequence the wearable's button starts. The sequence itself (position, texts to the
// urgent contacts, e-mail and push) comes with the SOS screens; until then the request is
// logged.
#include "app/core/HomePublicMethod.h"
#include "platform/base/Log.h"

void HomePublicMethod::ZuvoSOS() {
  base::log("SOS from the wearable: no SOS sequence yet");
}
