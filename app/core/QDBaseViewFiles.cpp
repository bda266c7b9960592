#include <filesystem>

#include "app/core/QDBaseView.h"
#include "platform/base/Log.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

bool QDBaseView::deleteFile(const std::string& fileName) {
  if (!store::isSafeFileName(fileName)) {
    base::log("deleteFile: refused an unsafe file name");
    return false;
  }
  std::error_code ec;
  std::filesystem::remove(store::Sandbox::documents() / fileName, ec);
  return !ec;
}
