/*
 * Runs HTTP requests on one worker thread with a curl multi handle and hands each reply back to
 * the main run loop. send() splits a request into a Job, which the worker drives, and a Delivery,
 * whose callbacks run on the loop; they share an abort flag. The worker takes queued jobs, sets
 * them up, follows permitted redirects itself, and completes each one by posting its response. The
 * mutex guards the incoming queue and the stop flag. Every beginExternal on the loop is matched by
 * a finishExternal or, at shutdown, an endExternal, as long as the loop still exists.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/FormEncoding.h"
#include "platform/store/AtomicFile.h"

namespace net {

// What only the run loop touches: the caller's callbacks and the virtual time-out.
struct CurlHttpClient::Delivery {
  Completion completion;
  Progress progress;
  std::shared_ptr<HttpTask> task;
  std::weak_ptr<base::RunLoop> loop;
  std::shared_ptr<std::atomic<bool>> abort;
  base::RunLoop::TaskId timeoutTask = 0;
  bool done = false;

  void deliver(const HttpResponse& response) {
    // The virtual time-out and the worker's reply can both arrive; the first one wins and the
    // second is ignored.
    if (done) return;
    done = true;
    if (timeoutTask) {
      if (auto l = loop.lock()) l->cancel(timeoutTask);
      timeoutTask = 0;
    }
    task->markFinished();
    if (task->cancelled()) return;
    // The callback is moved to a local, so what it captured is released once it returns rather
    // than when the Delivery dies.
    Completion c = std::move(completion);
    progress = nullptr;
    if (c) c(response);
  }
};

// What the worker thread touches.
struct CurlHttpClient::Job {
  HttpRequest request;
  std::shared_ptr<Delivery> delivery;  // handed back to the loop when the job ends
  std::shared_ptr<std::atomic<bool>> abort;
  std::weak_ptr<base::RunLoop> loop;
  bool wantsProgress = false;

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  HttpResponse response;
  bool tooLarge = false;
  int64_t downloaded = 0;  // bytes written to the download file
  int fileFd = -1;
  std::string partPath;
  bool fileFailed = false;
  // -1 means that no progress has been reported yet.
  int64_t lastProgress = -1;
  int redirects = 0;
  bool oneAtATime = false;  // waits for the requests sent before it (a virtual clock)

  ~Job() {
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
    if (fileFd >= 0) ::close(fileFd);
    // A path still set here means the part file was never renamed into place, so a failed or
    // dropped download leaves no remains.
    if (!partPath.empty()) ::unlink(partPath.c_str());
  }

  // The status of the latest reply, or 0 before one has arrived; onWrite uses it while the
  // transfer is still running.
  long statusSoFar() const {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  // Ends the job: posts the reply to the loop and releases the loop's external count.
  void finish() {
    auto l = loop.lock();
    if (!l) return;
    // Both are moved into the posted task, so the worker keeps no hold on the callbacks once the
    // loop has them.
    l->finishExternal([d = std::move(delivery), r = std::move(response)]() { d->deliver(r); });
  }
};

namespace {

std::once_flag gCurlInit;

// Receives body bytes from curl. A 2xx reply to a download goes to a part file; everything else,
// including the error page of a failed download, is collected in memory. Returning 0 for a
// non-empty block makes curl end the transfer with a write error, and the flag set beforehand
// tells complete() the real reason.
size_t onWrite(char* data, size_t size, size_t n, void* user) {
  auto* job = static_cast<CurlHttpClient::Job*>(user);
  size_t len = size * n;
  long status = job->statusSoFar();
  if (!job->request.downloadTo.empty() && status >= 200 && status < 300) {
    const int64_t max = job->request.maxDownloadBytes;
    // Checked before writing: with a limit of 100 and 90 bytes stored, a block of 20 is refused
    // whole. A limit of 0 or less means none.
    if (max > 0 && job->downloaded + static_cast<int64_t>(len) > max) {
      job->tooLarge = true;
      return 0;
    }
    job->downloaded += static_cast<int64_t>(len);
    // The file is created at the first successful bytes, so an error reply leaves the disk alone.
    // It lies beside the destination, which keeps the later rename within one directory.
    if (job->fileFd < 0) {
      job->partPath = job->request.downloadTo.string() + ".part-XXXXXX";
      store::makeDirectories(job->request.downloadTo.parent_path());
      job->fileFd = mkstemp(job->partPath.data());
      if (job->fileFd < 0) {
        // Cleared because no file was made, so the destructor has nothing to unlink.
        job->partPath.clear();
        job->fileFailed = true;
        return 0;
      }
      fchmod(job->fileFd, S_IRUSR | S_IWUSR);
    }
    size_t written = 0;
    // write may take only part of the block or be interrupted by a signal; the loop carries on
    // from what was written.
    while (written < len) {
      ssize_t w = ::write(job->fileFd, data + written, len - written);
      if (w < 0) {
        if (errno == EINTR) continue;
        job->fileFailed = true;
        return 0;
      }
      written += static_cast<size_t>(w);
    }
    return len;
  }
  if (job->response.body.size() + len > CurlHttpClient::kMaxBodyBytes) {
    job->tooLarge = true;
    return 0;
  }
  appendReceived(job->response.body, data, len);
  return len;
}

// curl calls this once per header line, status line included. Lines without a colon, such as the
// blank one that ends the headers, are skipped.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* job = static_cast<CurlHttpClient::Job*>(user);
  size_t len = size * n;
  std::string line(data, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    job->response.headers.clear();  // a new reply (after a redirect or 100-continue)
  } else if (auto colon = line.find(':'); colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    // If the value is all blanks the search gives npos, and erasing that many characters leaves it
    // empty.
    value.erase(0, value.find_first_not_of(" \t"));
    job->response.headers.emplace_back(line.substr(0, colon), value);
  }
  return len;
}

// Carries cancellation into curl: a non-zero return ends the transfer with
// CURLE_ABORTED_BY_CALLBACK. It also thins out progress reports for the loop.
int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* job = static_cast<CurlHttpClient::Job*>(user);
  if (job->abort->load()) return 1;
  if (!job->wantsProgress || dlnow == job->lastProgress) return 0;
  const int64_t step = 64 * 1024;
  // The first non-zero count is reported, then every further 64 KiB, and the end when the total is
  // known. After a report at 10000 the next is due at 75536 or at the total.
  bool due = job->lastProgress < 0 || dlnow - job->lastProgress >= step ||
             (dltotal > 0 && dlnow == dltotal);
  if (!due || dlnow == 0) return 0;
  job->lastProgress = dlnow;
  if (auto l = job->loop.lock()) {
    // curl gives 0 for a size it does not know; the callback gets -1 instead.
    int64_t total = dltotal > 0 ? static_cast<int64_t>(dltotal) : -1;
    l->post([d = job->delivery, now = static_cast<int64_t>(dlnow), total]() {
      // Tested when the task runs, not when it is posted, since the request may have been answered
      // or cancelled in between.
      if (!d->done && d->progress && !d->task->cancelled()) d->progress(now, total);
    });
  }
  return 0;
}

// Translates the request into curl options. On false the caller reports the failure, and whatever
// was already allocated is freed by the Job's destructor.
bool setUp(CurlHttpClient::Job& job) {
  const HttpRequest& r = job.request;
  job.easy = curl_easy_init();
  if (!job.easy) return false;
  CURL* e = job.easy;
  // Without a body the fields travel in the query; form and multipart requests send them in the
  // body, and a raw request uses only rawBody.
  std::string url = r.body == BodyKind::None ? urlWithQuery(r.url, r.fields) : r.url;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Redirects are followed by hand (see redirectTarget), never by curl.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "zuvo-companion");
  // At least 1 ms, because curl takes 0 as no time-out at all.
  long timeoutMs = static_cast<long>(std::max<int64_t>(
      1, std::chrono::duration_cast<std::chrono::milliseconds>(r.timeout).count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &job);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
  // A download whose announced size is over its limit ends before a byte is written.
  if (!r.downloadTo.empty() && r.maxDownloadBytes > 0)
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxDownloadBytes));

  for (const auto& [k, v] : r.headers)
    job.headers = curl_slist_append(job.headers, (k + ": " + v).c_str());
  // A header name with nothing after the colon removes curl's own Expect header, so a larger
  // upload does not wait for a 100-continue.
  job.headers = curl_slist_append(job.headers, "Expect:");

  std::string method = r.method;
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  switch (r.body) {
    case BodyKind::None:
      if (method != "GET") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
      break;
    case BodyKind::Form: {
      std::string body = encodeForm(r.fields);
      // The size has to be set before COPYPOSTFIELDS, which copies that many bytes; otherwise the
      // body would be cut at its first NUL. The copy lets the local string go out of scope.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
      job.headers =
          curl_slist_append(job.headers, "Content-Type: application/x-www-form-urlencoded");
      break;
    }
    case BodyKind::Raw: {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.rawBody.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.rawBody.c_str());
      if (!r.rawContentType.empty())
        job.headers = curl_slist_append(job.headers, ("Content-Type: " + r.rawContentType).c_str());
      break;
    }
    case BodyKind::Multipart: {
      job.mime = curl_mime_init(e);
      for (const auto& [k, v] : r.fields) {
        curl_mimepart* part = curl_mime_addpart(job.mime);
        curl_mime_name(part, k.c_str());
        curl_mime_data(part, v.data(), v.size());
      }
      for (const auto& f : r.files) {
        curl_mimepart* part = curl_mime_addpart(job.mime);
        curl_mime_name(part, f.name.c_str());
        // An unreadable file is noticed here, so the request fails before anything is sent.
        if (curl_mime_filedata(part, f.path.c_str()) != CURLE_OK) return false;
        curl_mime_filename(part, f.fileName.c_str());
        curl_mime_type(part,
                       f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
      }
      curl_easy_setopt(e, CURLOPT_MIMEPOST, job.mime);
      break;
    }
  }
  // The body options already make curl send POST; another method replaces just the verb and keeps
  // the body.
  if (r.body != BodyKind::None && method != "POST")
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  // curl does not copy the list, so it stays in the Job until the transfer is over.
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
  return true;
}

// Scheme and host of a URL, lower-case; nothing when it does not parse.
std::optional<std::pair<std::string, std::string>> originOf(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<std::pair<std::string, std::string>> out;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    auto lower = [](std::string t) {
      for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return t;
    };
    out.emplace(lower(scheme), lower(host));
  }
  // These are still null if parsing stopped early, which curl_free accepts.
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(u);
  return out;
}

// Where a finished transfer is to be sent again, or nothing. Only a plain download (no body)
// follows a redirect, and only to the same scheme and host, at most kMaxRedirects times; a
// request with a body never does, so its data cannot reach another server or be dropped by a
// method change. A redirect not followed stays the reply (a 3xx, a failure for the caller).
std::optional<std::string> redirectTarget(CurlHttpClient::Job& job, CURLcode rc) {
  constexpr int kMaxRedirects = 5;
  if (rc != CURLE_OK) return std::nullopt;
  long status = job.statusSoFar();
  if (status < 300 || status > 399) return std::nullopt;
  char* location = nullptr;
  // curl resolves the Location header to an absolute URL here. It stays null for a 3xx without
  // one, such as a 304. The string belongs to the handle, so it is copied before the handle
  // changes.
  curl_easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
  if (!location) return std::nullopt;
  std::string next = location;
  if (job.request.body != BodyKind::None) {
    base::log("http: HTTP status ", status,
              " to a request with a body; the redirect is not followed");
    return std::nullopt;
  }
  char* current = nullptr;
  curl_easy_getinfo(job.easy, CURLINFO_EFFECTIVE_URL, &current);
  // The effective URL is the one last requested, so in a chain each hop is compared with the one
  // before it.
  auto from = originOf(current ? current : job.request.url);
  auto to = originOf(next);
  if (!from || !to || *from != *to) {
    base::log("http: HTTP status ", status, " redirects to another scheme or host; not followed");
    return std::nullopt;
  }
  // The count rises in workerMain for each hop taken: five are followed, and a sixth redirect is
  // returned as the reply.
  if (job.redirects >= kMaxRedirects) {
    base::log("http: too many redirects; the last one is not followed");
    return std::nullopt;
  }
  return next;
}

// Turns curl's result into the response and, for a download, puts the file in place. Any failure
// leaves status 0 with an error text, while an HTTP error status is passed on as it came.
void complete(CurlHttpClient::Job& job, CURLcode rc) {
  HttpResponse& resp = job.response;
  long status = 0;
  curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
  if (rc != CURLE_OK) {
    resp.status = 0;
    if (rc == CURLE_OPERATION_TIMEDOUT) {
      resp.timedOut = true;
      resp.error = "The request timed out.";
    } else if (job.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      resp.error = "The reply is too large.";
    } else if (job.fileFailed) {
      resp.error = "The download could not be written.";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
      resp.error = "cancelled";
    } else {
      resp.error = curl_easy_strerror(rc);
    }
  } else {
    resp.status = static_cast<int>(status);
  }
  const auto& dest = job.request.downloadTo;
  if (!dest.empty()) {
    bool ok = rc == CURLE_OK && status >= 200 && status < 300;
    // No open file after a 2xx reply means that no body bytes arrived.
    if (ok && job.fileFd < 0) {
      ok = store::writeFileAtomically(dest, "");  // an empty reply
    } else if (ok) {
      // Data is flushed before the rename, so the destination name does not appear ahead of its
      // contents. If either step fails, partPath stays set and the destructor removes the part
      // file.
      ok = ::fsync(job.fileFd) == 0;
      ::close(job.fileFd);
      job.fileFd = -1;
      ok = ok && ::rename(job.partPath.c_str(), dest.c_str()) == 0;
      if (ok) job.partPath.clear();
    }
    // The transfer itself succeeded, so the 2xx status set above has to be withdrawn.
    if (!ok && rc == CURLE_OK && status >= 200 && status < 300) {
      resp.status = 0;
      resp.error = "The download could not be written.";
    }
  }
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  // The global set-up must run once per process and before any handle is made, however many
  // clients exist.
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  // Started last, since the worker uses multi_ at once.
  worker_ = std::thread([this] { workerMain(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  // Only after the join may this thread touch abandoned_, which the worker fills as it leaves.
  worker_.join();
  // Requests still in flight are dropped: their callbacks never run.
  for (auto& job : abandoned_) {
    job->delivery.reset();
    if (auto l = job->loop.lock()) l->endExternal();
  }
  abandoned_.clear();
  // The jobs' easy handles were taken out by the worker and freed by the clear above, so the multi
  // handle goes last.
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpTask> CurlHttpClient::send(HttpRequest request, Completion completion,
                                               Progress progress) {
  auto loop = base::RunLoop::mainPtr();
  auto task = std::make_shared<HttpTask>();
  // One flag, set by the cancel hook or the virtual time-out and read by the worker in onProgress.
  auto abort = std::make_shared<std::atomic<bool>>(false);
  task->setCancelHook([abort] { abort->store(true); });

  auto delivery = std::make_shared<Delivery>();
  delivery->completion = std::move(completion);
  delivery->progress = std::move(progress);
  delivery->task = task;
  delivery->loop = loop;
  delivery->abort = abort;

  auto job = std::make_shared<Job>();
  // The worker gets a plain bool, so it need not look at the callback, which belongs to the loop.
  job->wantsProgress = static_cast<bool>(delivery->progress);
  job->request = std::move(request);
  job->delivery = delivery;
  job->abort = abort;
  job->loop = loop;
  job->oneAtATime = loop->isVirtual();

  // curl's time-out counts real time, so under a virtual clock the loop schedules its own. It
  // holds the Delivery weakly and so does not prolong the callbacks' life.
  if (loop->isVirtual()) {
    std::weak_ptr<Delivery> weak = delivery;
    delivery->timeoutTask = loop->schedule(job->request.timeout, [weak] {
      auto d = weak.lock();
      if (!d || d->done) return;
      // This task is already running, so deliver() must not try to cancel it.
      d->timeoutTask = 0;
      d->abort->store(true);
      HttpResponse r;
      r.timedOut = true;
      r.error = "The request timed out.";
      d->deliver(r);
    });
  }
  // Raised before the job is queued; otherwise a quick worker could finish it before it had been
  // counted.
  loop->beginExternal();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return task;
}

void CurlHttpClient::workerMain() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::shared_ptr<Job>> active;
  std::deque<std::shared_ptr<Job>> waiting;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
      // Jobs are moved to a list of the worker's own, so the lock is not held during network work.
      for (auto& job : incoming_) waiting.push_back(std::move(job));
      incoming_.clear();
    }
    // On a virtual clock requests go one at a time in the order they were sent, so that the
    // servers see them, and their replies come back, in that order on every run.
    while (!waiting.empty() && (active.empty() || !waiting.front()->oneAtATime)) {
      std::shared_ptr<Job> job = std::move(waiting.front());
      waiting.pop_front();
      if (setUp(*job) && curl_multi_add_handle(multi, job->easy) == CURLM_OK) {
        active.push_back(std::move(job));
      } else {
        // A job that cannot start is answered through the loop like any other, and its place goes
        // to the next one waiting.
        job->response.error = "The request could not be prepared.";
        job->finish();
      }
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Both values are read now because the message is no longer valid once the handle is
      // removed.
      CURL* easy = msg->easy_handle;
      CURLcode rc = msg->data.result;
      auto it = std::find_if(active.begin(), active.end(),
                             [easy](const auto& j) { return j->easy == easy; });
      if (it == active.end()) continue;
      std::shared_ptr<Job> job = std::move(*it);
      active.erase(it);
      curl_multi_remove_handle(multi, easy);
      if (auto next = redirectTarget(*job, rc)) {
        ++job->redirects;
        // Starts from an empty response, so the redirect's own body and headers do not end up in
        // the final reply.
        job->response = HttpResponse();
        job->tooLarge = false;
        curl_easy_setopt(easy, CURLOPT_URL, next->c_str());
        if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
          active.push_back(std::move(job));
          continue;
        }
      }
      complete(*job, rc);
      job->finish();
    }
    // Sleeps until there is socket activity or a wakeup from send() or the destructor, for 200 ms
    // at most.
    curl_multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  for (auto& job : active) curl_multi_remove_handle(multi, job->easy);
  std::lock_guard<std::mutex> lock(mutex_);
  // Unfinished jobs from all three lists go to the destructor, which settles their external counts
  // with the loop.
  for (auto& job : active) abandoned_.push_back(std::move(job));
  for (auto& job : waiting) abandoned_.push_back(std::move(job));
  for (auto& job : incoming_) abandoned_.push_back(std::move(job));
  incoming_.clear();
}

}  // namespace net
