/*
 * Answers requests from handlers in the same process, with the timing and failures of a network
 * played out on the main run loop. send() picks the handler, builds the request the server would
 * see and packs the rest into a closure, which is either scheduled after the latency or kept in
 * held_ until release() schedules it. That closure calls the handler and then the completion. A
 * time-out may compete with it for the same task, and the task's finished flag decides which of
 * them reports.
 */
#include "platform/net/InProcessHttpClient.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/net/FormEncoding.h"
#include "platform/store/AtomicFile.h"

namespace net {

void InProcessHttpClient::mount(const std::string& urlPrefix,
                                std::shared_ptr<HttpHandler> handler) {
  mounts_[urlPrefix] = std::move(handler);
}

void InProcessHttpClient::unmount(const std::string& urlPrefix) {
  mounts_.erase(urlPrefix);
}

std::shared_ptr<HttpTask> InProcessHttpClient::send(HttpRequest request, Completion completion,
                                                    Progress progress) {
  ++sent_;
  auto task = std::make_shared<HttpTask>();
  auto& loop = base::RunLoop::main();

  // Find the handler with the longest matching prefix.
  std::shared_ptr<HttpHandler> handler;
  std::string rest;
  size_t best = 0;
  for (const auto& [prefix, h] : mounts_) {
    if (request.url.rfind(prefix, 0) == 0 && prefix.size() >= best) {
      best = prefix.size();
      handler = h;
      rest = request.url.substr(prefix.size());
    }
  }

  // The request as the server will see it; files are read now, as a transfer would.
  ServerRequest sreq;
  std::string method = request.method;
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  sreq.method = method;
  sreq.headers = request.headers;
  std::string query;
  // The query is cut off before the path is decoded, so an escaped question mark stays part of the
  // path. Decoding the path also leaves a plus sign alone, unlike in the query.
  if (auto q = rest.find('?'); q != std::string::npos) {
    query = rest.substr(q + 1);
    rest.resize(q);
  }
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  sreq.path = percentDecode(rest, false);
  sreq.fields = parseForm(query);
  bool readFailed = false;
  switch (request.body) {
    case BodyKind::None:
      for (auto& f : request.fields) sreq.fields.push_back(f);
      break;
    case BodyKind::Form:
      for (auto& f : request.fields) sreq.fields.push_back(f);
      sreq.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
      break;
    case BodyKind::Multipart:
      for (auto& f : request.fields) sreq.fields.push_back(f);
      for (auto& f : request.files) {
        auto content = store::readFile(f.path);
        if (!content) {
          readFailed = true;
          // This leaves only the loop over the files; the request goes on, and the failure is
          // reported from the run loop like other transport errors.
          break;
        }
        sreq.files.push_back({f.name, f.fileName, f.contentType, std::move(*content)});
      }
      sreq.headers.emplace_back("Content-Type", "multipart/form-data");
      break;
    case BodyKind::Raw:
      sreq.body = request.rawBody;
      if (!request.rawContentType.empty())
        sreq.headers.emplace_back("Content-Type", request.rawContentType);
      break;
  }

  bool offline = offline_;
  base::Duration delay = latency_;
  // A latency equal to the time-out already counts as a time-out, and the delay is then cut to the
  // time-out.
  bool timesOut = delay >= request.timeout;
  if (timesOut) delay = request.timeout;

  // What remains if the handler hangs: with a time-out of 60 s and a latency of 2 s, 58 s after
  // the handler is called.
  base::Duration untilTimeout = request.timeout - delay;
  bool held = holdMatch_ && holdMatch_(sreq);
  // Shared because both closures below may need to call the same completion.
  auto done = std::make_shared<Completion>(std::move(completion));
  // The end of a request that gets no answer.
  auto timeOut = [task, done]() {
    if (task->finished()) return;
    // Marked before the completion runs, so that finished() is true inside the callback and a
    // later delivery returns at once.
    task->markFinished();
    HttpResponse timedOut;
    timedOut.timedOut = true;
    timedOut.error = "The request timed out.";
    if (*done) (*done)(timedOut);
  };
  // The offline flag, the handler and the time-out decision are captured as they were at the time
  // of sending; later calls to setOffline or unmount do not change this request.
  auto deliver = [task, handler, sreq = std::move(sreq), offline, timesOut, readFailed,
                  untilTimeout, dest = request.downloadTo, maxDownload = request.maxDownloadBytes,
                  completion = done, timeOut, progress = std::move(progress)]() {
    if (task->finished()) return;
    HttpResponse resp;
    if (offline) {
      resp.error = "The Internet connection appears to be offline.";
    } else if (timesOut) {
      resp.timedOut = true;
      resp.error = "The request timed out.";
    } else if (!handler) {
      resp.error = "Could not connect to the server.";
    } else if (readFailed) {
      resp.error = "A file of the request could not be read.";
    } else {
      ServerResponse sres = handler->handle(sreq);
      if (sres.hang) {
        // No answer comes: the request ends at its time-out.
        base::RunLoop::main().schedule(untilTimeout, timeOut);
        return;
      }
      resp.status = sres.status;
      resp.headers.emplace_back("Content-Type", sres.contentType);
      resp.headers.insert(resp.headers.end(), sres.headers.begin(), sres.headers.end());
      // A reply outside 2xx keeps its body in memory even when a download file was asked for, so
      // the caller can read the error text.
      bool ok = sres.status >= 200 && sres.status < 300;
      if (!dest.empty() && ok) {
        // Checked before writing, so a reply that is too large never touches the file. Status 0
        // together with an error makes it look like a failed transport.
        if (maxDownload > 0 && static_cast<int64_t>(sres.body.size()) > maxDownload) {
          resp.status = 0;
          resp.error = "The reply is too large.";
        } else if (!store::writeFileAtomically(dest, sres.body)) {
          resp.status = 0;
          resp.error = "The download could not be written.";
        } else if (progress) {
          auto n = static_cast<int64_t>(sres.body.size());
          progress(n, n);
        }
      } else {
        resp.body = std::move(sres.body);
        // Room after the body's end, as a body received over the network has, so that it is
        // parsed as JSON in place.
        if (resp.body.capacity() - resp.body.size() < base::kJsonReadRoom)
          resp.body.reserve(resp.body.size() + base::kJsonReadRoom);
      }
    }
    task->markFinished();
    if (*completion) (*completion)(resp);
  };
  if (!held) {
    loop.schedule(delay, std::move(deliver));
    return task;
  }
  // Held: the request waits for release() and still times out as it would.
  held_.push_back(std::move(deliver));
  // This timer stays scheduled after release(); if the reply comes first, the finished task turns
  // it into a no-op.
  loop.schedule(request.timeout, timeOut);
  return task;
}

void InProcessHttpClient::hold(Match match) {
  holdMatch_ = std::move(match);
}

size_t InProcessHttpClient::release() {
  holdMatch_ = nullptr;
  auto held = std::move(held_);
  held_.clear();
  for (auto& deliver : held) base::RunLoop::main().schedule(latency_, std::move(deliver));
  // Scheduling moved the closures out of the elements, not the elements out of the vector, so the
  // size is still the number released.
  return held.size();
}

void InProcessHttpClient::dropHeld() {
  holdMatch_ = nullptr;
  held_.clear();
}

}  // namespace net
