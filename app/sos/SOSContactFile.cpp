/*
 * Turns the user's saved urgent contacts into the distinct numbers an alert texts. alertList reads
 * the per-user file and hands the contacts to alertNumbers, which filters, joins and caps them
 * without touching storage.
 */
#include "app/sos/SOSContactFile.h"

#include <algorithm>
#include <limits>

#include "app/core/NetworkService.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"

std::string SOSContactFile::contactFileName() {
  return NetworkService::perUserFileName(
      store::UserDefaults::standard().stringForKey(SettingsKey::UserIDZuvo), kFileName);
}

std::vector<SOSContactFile::AlertNumber> SOSContactFile::alertNumbers(
    const SOSUrgentList& contacts) {
  std::vector<AlertNumber> out;
  for (const auto& c : contacts) {
    if (!c || !c->sosPhoneNumber || c->sosPhoneNumber->empty()) continue;
    // Prefix "0086" and number "13" give the phone "008613". Repeats are judged on this joined
    // text, so "+8613" counts as another number.
    AlertNumber n{c->prefix.value_or(""), c->prefix.value_or("") + *c->sosPhoneNumber};
    bool repeated = std::any_of(out.begin(), out.end(),
                                [&n](const AlertNumber& e) { return e.phone == n.phone; });
    if (repeated) {
      base::log("urgent contacts: a number listed twice gets one text");
      continue;
    }
    out.push_back(std::move(n));
    // Checked after the push, so repeats and contacts without a number use up none of the places.
    if (out.size() == kMaxContacts) break;
  }
  return out;
}

SOSContactFile::AlertList SOSContactFile::alertList() {
  // The whole file: a number repeated among the first contacts leaves room for a later one.
  const SOSUrgentList contacts = NetworkService::shareServeUtil()->readSOSDataWithfileName(
      kFileName, std::numeric_limits<size_t>::max());
  return {alertNumbers(contacts), contacts.size()};
}
