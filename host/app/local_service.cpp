/*
 * Makes sure a service answers on loopback port 8720 when the page uses the default API address.
 * start_if_needed either finds something already listening there, or spawns kudiro-service tied to
 * the window's lifetime. when_listening then polls every 50 ms until the port answers, the child
 * exits or 20 seconds pass. It reports once through the stored callback, with an empty problem on
 * success. The destructor stops a child that is still running.
 */
#include "app/local_service.h"

#include "core/page_scripts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace kudiro {
namespace {

constexpr int kPort = 8720;
constexpr gint64 kStartTimeoutUs = 20 * G_USEC_PER_SEC;

bool answers_on_loopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// Beside the window's program (a build folder), or where the package puts it.
std::string find_service_program() {
  GCharPtr self(g_file_read_link("/proc/self/exe", nullptr));
  if (!self) return {};
  GCharPtr dir(g_path_get_dirname(self.get()));
  const std::vector<std::string> candidates = {
      std::string(dir.get()) + "/kudiro-service",
      std::string(dir.get()) + "/../lib/kudiro/kudiro-service",
      std::string(dir.get()) + "/../service/kudiro-service",
  };
  // The first executable candidate, in the order above, wins; when none qualifies the path is
  // empty.
  for (const auto& path : candidates)
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE)) return path;
  return {};
}

// A service the window started must not outlive it, even when the window is killed.
void stop_with_parent(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

}  // namespace

LocalService::Start LocalService::start_if_needed(const std::string& api_url, std::string& problem) {
  // Any other API address means some other server is used, so nothing is started.
  if (api_url != default_page_config().api_url) return Start::NotNeeded;
  // Whatever already answers on the port is used as it is.
  if (answers_on_loopback(kPort)) return Start::AlreadyRunning;
  std::string program = find_service_program();
  if (program.empty()) {
    problem = "kudiro-service is not installed beside the window";
    return Start::Failed;
  }
  GCharPtr data(g_build_filename(g_get_user_data_dir(), "kudiro-service", nullptr));
  std::string listen = "127.0.0.1:" + std::to_string(kPort);
  const gchar* argv[] = {program.c_str(), "serve", "--listen", listen.c_str(), "--data", data.get(), nullptr};
  GObjectPtr<GSubprocessLauncher> launcher = adopt(g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE));
  // Runs in the child before exec, so the service gets SIGTERM when the window's process dies.
  g_subprocess_launcher_set_child_setup(launcher.get(), stop_with_parent, nullptr, nullptr);
  GError* raw_error = nullptr;
  child_ = adopt(g_subprocess_launcher_spawnv(launcher.get(), argv, &raw_error));
  GErrorPtr error(raw_error);
  if (!child_) {
    problem = std::string("kudiro-service could not be run: ") + (error ? error->message : "unknown error");
    return Start::Failed;
  }
  // exited_ is how poll and the destructor learn that the child has ended.
  g_subprocess_wait_async(child_.get(), nullptr, +[](GObject*, GAsyncResult*, gpointer self) {
    static_cast<LocalService*>(self)->exited_ = true;
  }, this);
  return Start::Started;
}

void LocalService::when_listening(std::function<void(const std::string&)> done) {
  done_ = std::move(done);
  deadline_ = g_get_monotonic_time() + kStartTimeoutUs;
  g_timeout_add(50, poll, this);
}

gboolean LocalService::poll(gpointer data) {
  auto* self = static_cast<LocalService*>(data);
  // Exit is checked before the port, so a child that died fails at once instead of waiting for the
  // deadline.
  if (self->exited_) {
    self->finish("kudiro-service stopped as it started; another program may hold 127.0.0.1:8720, or the data folder "
                 "may be unreadable");
    return G_SOURCE_REMOVE;
  }
  if (answers_on_loopback(kPort)) {
    self->finish("");
    return G_SOURCE_REMOVE;
  }
  if (g_get_monotonic_time() > self->deadline_) {
    self->finish("kudiro-service did not answer within 20 seconds");
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void LocalService::finish(const std::string& problem) {
  // done_ is moved out before the call, so the callback runs at most once.
  if (auto done = std::move(done_)) done(problem);
}

LocalService::~LocalService() {
  if (!child_ || exited_) return;
  // The service finishes the requests it holds and closes its database on SIGTERM.
  g_subprocess_send_signal(child_.get(), SIGTERM);
  // Blocks until the child has exited.
  g_subprocess_wait(child_.get(), nullptr, nullptr);
}

}  // namespace kudiro
