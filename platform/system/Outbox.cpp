/*
 * Stores each delivered message as a numbered JSON file in the outbox folder and reads the folder
 * again for every query; no list is held in memory. Attachments are files of their own that carry
 * the message's number, and they are written first, so the message file is written only once they
 * are all on disk. Work on the folder is serialised by mutex_, which is not recursive.
 */
#include "platform/system/Outbox.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/SingletonRegistry.h"
#include "platform/base/Value.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/Sandbox.h"

namespace sys {

namespace {

std::vector<std::filesystem::path> messageFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code, a folder that does not exist yet gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(Outbox::folder(), ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; names padded to six digits sort as text in the order of their
  // numbers.
  std::sort(files.begin(), files.end());
  return files;
}

std::string member(const base::Value& v, const char* key) {
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Outbox& Outbox::shared() {
  return *base::SingletonRegistry::get<Outbox>();
}

std::filesystem::path Outbox::folder() {
  return store::Sandbox::home() / "outbox";
}

bool Outbox::deliver(const OutboxMessage& m) {
  return deliver(m, {});
}

bool Outbox::deliver(const OutboxMessage& m, const std::vector<File>& attachments) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::error_code ec;
  std::filesystem::create_directories(folder(), ec);
  std::filesystem::permissions(folder(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  size_t next = 1;
  auto files = messageFiles();
  if (!files.empty()) {
    // The number follows the last file: "000009.json" has the stem "000009", read as 9, so the
    // next name is "000010.json". Base 10 is given so that the leading zeros do not make it octal.
    next =
        static_cast<size_t>(std::strtoull(files.back().stem().string().c_str(), nullptr, 10)) + 1;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%06zu.json", next);
  base::Value doc = {
      {"kind", m.kind}, {"to", m.to}, {"subject", m.subject}, {"text", m.text}, {"from", m.from}};
  for (const auto& f : attachments) {
    // Only the last part of the name is used, so the file lands directly in the folder:
    // "docs/a.pdf" on message 10 becomes "000010-a.pdf". A name such as "docs/" leaves nothing and
    // falls back to "attachment".
    std::string leaf = std::filesystem::path(f.name).filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") leaf = "attachment";
    std::string fileName = std::string(name, 6) + "-" + leaf;
    if (!store::writeFileAtomically(folder() / fileName,
                                    std::string(f.data.begin(), f.data.end()))) {
      base::log("outbox: the attachment ", leaf, " could not be written");
      return false;
    }
    // The first push_back turns the new null member into an array, so a message without
    // attachments has no such member. "name" keeps the full name as given.
    doc["attachments"].push_back(base::Value{
        {"name", f.name}, {"type", f.type}, {"size", f.data.size()}, {"file", fileName}});
  }
  // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
  // here.
  bool ok = store::writeFileAtomically(
      folder() / name, doc.dump(2, ' ', false, base::Value::error_handler_t::replace));
  if (!ok) base::log("outbox: a ", m.kind, " message could not be written");
  return ok;
}

std::vector<OutboxMessage> Outbox::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<OutboxMessage> out;
  for (const auto& path : messageFiles()) {
    auto data = store::readFile(path);
    if (!data) continue;
    // Parsing without exceptions gives a discarded value for bad JSON, which is not an object and
    // so is skipped below.
    auto v = base::Value::parse(*data, nullptr, false);
    if (!v.is_object()) {
      base::log("outbox: ", path.filename().string(), " is not a message; skipped");
      continue;
    }
    out.push_back({member(v, "kind"), member(v, "to"), member(v, "subject"), member(v, "text"),
                   member(v, "from")});
  }
  return out;
}

std::vector<OutboxEntry> Outbox::entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<OutboxEntry> out;
  for (const auto& path : messageFiles()) {
    auto data = store::readFile(path);
    auto v = data ? base::parseJson(*data, "outbox message") : std::nullopt;
    if (!v || !v->is_object()) continue;
    OutboxEntry e{{member(*v, "kind"), member(*v, "to"), member(*v, "subject"), member(*v, "text"),
                   member(*v, "from")},
                  {}};
    if (auto it = v->find("attachments"); it != v->end() && it->is_array()) {
      for (const auto& a : *it) {
        if (!a.is_object()) continue;
        std::string file = std::filesystem::path(member(a, "file")).filename().string();
        // The contains() test is needed because [] on a const value must not be given an absent
        // key.
        auto size = a.contains("size") ? base::integerOf(a["size"]) : std::nullopt;
        // A missing or negative size reads as 0, and a missing file name gives an empty path, not
        // the folder itself.
        e.attachments.push_back({member(a, "name"), member(a, "type"),
                                 static_cast<size_t>(std::max<int64_t>(0, size.value_or(0))),
                                 file.empty() ? std::filesystem::path() : folder() / file});
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<OutboxMessage> Outbox::messages(const std::string& kind) const {
  std::vector<OutboxMessage> out;
  // No lock is taken here: messages() takes it, and locking twice on one thread would hang.
  for (auto& m : messages())
    if (m.kind == kind) out.push_back(std::move(m));
  return out;
}

void Outbox::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::error_code ec;
  // Attachments go along with the messages, and once the folder is empty numbering starts again at
  // 1.
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ec))
    if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
}

}  // namespace sys
