#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "app/gobject_ptr.h"

namespace kudiro {

// A shop with one till needs no terminal: when the window talks to the default
// loopback address and nothing answers there, it starts the kudiro-service
// installed beside it on the user's data folder and stops it when the window
// closes. A service already answering (another window's, or one a person
// started) is used as it is and left running.
class LocalService {
 public:
  enum class Start { NotNeeded, AlreadyRunning, Started, Failed };

  LocalService() = default;
  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;
  ~LocalService();

  // Failed leaves the reason, a plain sentence's end, in `problem`.
  Start start_if_needed(const std::string& api_url, std::string& problem);

  // After Started: calls `done` once, with "" when the service listens, else the reason it will not.
  void when_listening(std::function<void(const std::string&)> done);

 private:
  static gboolean poll(gpointer self);
  void finish(const std::string& problem);

  GObjectPtr<GSubprocess> child_;
  std::function<void(const std::string&)> done_;
  gint64 deadline_ = 0;
  bool exited_ = false;
};

}  // namespace kudiro
