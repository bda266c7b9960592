/*
 * Loads both identifiers from one JSON file when constructed, makes new ones for those that are
 * not UUID texts, and saves the pair.
 */
#include "platform/system/DeviceIdentifiers.h"
#include "platform/base/Json.h"

#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/base/Value.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"
#include "platform/text/Digest.h"

namespace sys {

namespace {
std::filesystem::path filePath() {
  return store::Sandbox::library() / "DeviceIdentifiers.json";
}
}  // namespace

std::shared_ptr<DeviceIdentifiers> DeviceIdentifiers::shared() {
  return base::SingletonRegistry::get<DeviceIdentifiers>();
}

DeviceIdentifiers::DeviceIdentifiers() {
  if (auto text = store::readFile(filePath())) {
    auto v = base::parseJson(*text, "device identifiers");
    // A file that does not parse, an absent member and a value that is not text all read as empty
    // text.
    auto textOf = [&](const char* key) -> std::string {
      if (!v || !v->is_object()) return "";
      auto it = v->find(key);
      return it != v->end() && it->is_string() ? it->get<std::string>() : "";
    };
    vendor_ = textOf("vendor");
    advertising_ = textOf("advertising");
  }
  // Each identifier is judged alone: if vendor is good and advertising is a number, vendor is
  // kept, advertising is made anew and both are written. With two good ones the file is not
  // touched.
  if (text::isUuidText(vendor_) && text::isUuidText(advertising_)) return;
  if (!text::isUuidText(vendor_)) vendor_ = text::makeUuid();
  if (!text::isUuidText(advertising_)) advertising_ = text::makeUuid();
  base::Value doc = {{"vendor", vendor_}, {"advertising", advertising_}};
  if (!store::writeFileAtomically(filePath(), base::toJsonText(doc, 2)))
    base::log("device identifiers: cannot save them; they last for this run only");
}

}  // namespace sys
