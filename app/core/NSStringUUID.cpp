/*
 * Passes identifier and digest requests straight to the platform's text helpers.
 */
#include "app/core/NSStringUUID.h"

#include "platform/text/Digest.h"

std::string NSStringUUID::UUID() {
  return text::makeUuid();
}

std::string NSStringUUID::md5String(const std::string& text) {
  return text::md5Hex(text);
}
