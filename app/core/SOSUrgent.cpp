/*
 * Turns urgent contacts from server JSON into objects, and objects into the stored JSON and back.
 * All reading goes through one helper that makes text of whatever kind of value it finds. The two
 * readers differ in what they do with a gap: the server reader fills it with the empty text, the
 * stored-form reader leaves it unset. A downloaded reply is unwrapped first, then its list is
 * built contact by contact.
 */
#include "app/core/SOSUrgent.h"

#include <cmath>

#include "platform/base/Log.h"

namespace {

// A member as text: texts as they are, numbers as their decimal digits; null, absent or any
// other kind as nothing.
std::optional<std::string> member(const base::Value& dict, const char* key) {
  // A value that is no object has no members, so each key reads as nothing.
  if (!dict.is_object()) return std::nullopt;
  auto it = dict.find(key);
  if (it == dict.end()) return std::nullopt;
  const base::Value& v = *it;
  if (v.is_string()) return v.get<std::string>();
  // Read as unsigned, so an id above the signed 64-bit maximum keeps its digits.
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_float()) {
    // A whole number within the 64-bit range as its digits; any other as its JSON text.
    double d = v.get<double>();
    // The bound lies just under 2^63 (about 9.22e18), so the cast cannot overflow: 42.0 gives
    // "42", while 1.5 goes on to its JSON text.
    if (std::isfinite(d) && std::fabs(d) < 9.2e18 && d == std::trunc(d))
      return std::to_string(static_cast<int64_t>(d));
    return v.dump();
  }
  if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
  return std::nullopt;
}

base::Value orNull(const std::optional<std::string>& s) {
  return s ? base::Value(*s) : base::Value(nullptr);
}

}  // namespace

void SOSUrgent::setSerializationFormDictionary(const base::Value& c) {
  // A member the server left out (or sent as null) becomes the empty text, so that every
  // contact is stored with all seven members as texts.
  auto text = [&c](const char* key) { return member(c, key).value_or(""); };
  sosUserName = text("sosUserName");
  sosPhoneNumber = text("sosPhoneNumber");
  prefix = text("prefix");
  email = text("email");
  country = text("country");
  sosid = text("id");
  isZuvo = text("isZuvo");
}

// The id is written under "sosid", not the server's "id", so this form has to be read back with
// setDictionaryToSOSUrgent.
base::Value SOSUrgent::setSOSUrgentToDictionary(const SOSUrgent& c) {
  base::Value d = base::Value::object();
  d["sosUserName"] = orNull(c.sosUserName);
  d["sosPhoneNumber"] = orNull(c.sosPhoneNumber);
  d["prefix"] = orNull(c.prefix);
  d["email"] = orNull(c.email);
  d["country"] = orNull(c.country);
  d["sosid"] = orNull(c.sosid);
  d["isZuvo"] = orNull(c.isZuvo);
  return d;
}

// Null and absent both read as nothing, while a stored "" stays "", so a round trip keeps the two
// apart.
std::shared_ptr<SOSUrgent> SOSUrgent::setDictionaryToSOSUrgent(const base::Value& s) {
  auto c = std::make_shared<SOSUrgent>();
  c->sosUserName = member(s, "sosUserName");
  c->sosPhoneNumber = member(s, "sosPhoneNumber");
  c->prefix = member(s, "prefix");
  c->email = member(s, "email");
  c->country = member(s, "country");
  c->sosid = member(s, "sosid");
  c->isZuvo = member(s, "isZuvo");
  return c;
}

std::vector<std::shared_ptr<SOSUrgent>> SOSUrgent::listFromServer(const base::Value& info,
                                                                  const char* what) {
  std::vector<std::shared_ptr<SOSUrgent>> list;
  if (!info.is_array()) return list;
  size_t malformed = 0;
  for (const auto& element : info) {
    if (!element.is_object()) {
      ++malformed;
      continue;
    }
    auto contact = std::make_shared<SOSUrgent>();
    contact->setSerializationFormDictionary(element);
    list.push_back(std::move(contact));
  }
  if (malformed) base::log(what, ": ", malformed, " element(s) that are not contacts skipped");
  // The list is only reported as too long here, not cut.
  if (list.size() > kMaxContacts)
    base::log(what, ": ", list.size(), " contacts; the first ", kMaxContacts, " are alerted");
  return list;
}

std::optional<std::vector<std::shared_ptr<SOSUrgent>>> SOSUrgent::listOfReply(
    const base::Value& reply, const char* what) {
  auto info = reply.is_object() ? reply.find("info") : reply.end();
  if (!reply.is_object() || info == reply.end() || info->is_null())
    return std::vector<std::shared_ptr<SOSUrgent>>();
  // Nothing, unlike the empty list above, lets a caller tell a malformed reply from a user without
  // contacts.
  if (!info->is_array()) {
    base::log(what, ": the reply's \"info\" is not a list; dropped");
    return std::nullopt;
  }
  return listFromServer(*info, what);
}
