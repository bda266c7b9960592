/*
 * Deletes a named file from the documents directory, and appends a record to a stored list that is
 * read, extended and written back whole through the network service.
 */
#include <filesystem>

#include "app/core/NetworkService.h"
#include "app/core/QDBaseView.h"
#include "app/core/SettingsKeys.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

bool QDBaseView::deleteFile(const std::string& fileName) {
  if (!store::isSafeFileName(fileName)) {
    base::log("deleteFile: refused an unsafe file name");
    return false;
  }
  // Removing a file that does not exist sets no error, so the result is true then as well.
  std::error_code ec;
  std::filesystem::remove(store::Sandbox::documents() / fileName, ec);
  return !ec;
}

void QDBaseView::save(const base::Value& object) {
  auto net = NetworkService::shareServeUtil();
  base::Value list = net->read_Localfile_with_dataName(UserFile::tttttt);
  // A null read starts a new list silently; only some other non-list value is logged.
  if (!list.is_null() && !list.is_array())
    base::log("record log: the stored log is not a list; it starts again");
  if (!list.is_array()) list = base::Value::array();
  list.push_back(object);
  net->writeLocalfileArray(list, UserFile::tttttt);
}
