/*
 * Pins one PEM certificate for the API's https host. load checks the URL and reads the file,
 * allow_in gives the certificate to WebKit for that host, and check_server opens its own TLS
 * connection to report which certificate the server shows. A check owns a heap Probe that travels
 * as user data through the client's event signal, the connection's accept-certificate signal and
 * the connect callback, which takes ownership back and frees it after answering. The verdict
 * compares the presented certificate with the trusted one; whether the handshake succeeded does
 * not decide it.
 */
#include "app/trusted_certificate.h"

#include <memory>

namespace kudiro {
namespace {

// Handed to g_socket_client_set_timeout so that a silent server makes the connect fail instead of
// leaving `done` waiting.
constexpr guint kCheckTimeoutSeconds = 10;

// Lets std::unique_ptr hold a GUri, whose reference is dropped with g_uri_unref rather than
// delete.
struct GUriUnref {
  void operator()(GUri* uri) const { if (uri) g_uri_unref(uri); }
};

// One check in flight: everything its callbacks need, freed when it answers.
struct Probe {
  GObjectPtr<GSocketClient> client;
  GObjectPtr<GTlsCertificate> trusted;
  GObjectPtr<GTlsCertificate> presented;
  std::function<void(ServerCertificateVerdict)> done;
};

// Called only when the system's authorities do not vouch for the server's certificate: the
// handshake goes on for the trusted one alone.
gboolean on_accept_certificate(GTlsConnection*, GTlsCertificate* peer, GTlsCertificateFlags, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  probe->presented = retain(peer);
  // The peer is recorded before the comparison, so a refused certificate still yields Other rather
  // than Unreachable.
  return g_tls_certificate_is_same(peer, probe->trusted.get());
}

void on_client_event(GSocketClient*, GSocketClientEvent event, GSocketConnectable*, GIOStream* connection,
                     gpointer data) {
  // accept-certificate belongs to the TLS connection, which exists from this event on; connecting
  // here puts the handler in place before the handshake needs it.
  if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING && G_IS_TLS_CONNECTION(connection))
    g_signal_connect(connection, "accept-certificate", G_CALLBACK(on_accept_certificate), data);
}

GTlsCertificate* peer_certificate_of(GSocketConnection* connection) {
  GIOStream* stream = G_IO_STREAM(connection);
  // With TLS enabled the client can hand back a GTcpWrapperConnection; the peer certificate is on
  // the TLS stream beneath it.
  if (G_IS_TCP_WRAPPER_CONNECTION(connection))
    stream = g_tcp_wrapper_connection_get_base_io_stream(G_TCP_WRAPPER_CONNECTION(connection));
  return G_IS_TLS_CONNECTION(stream) ? g_tls_connection_get_peer_certificate(G_TLS_CONNECTION(stream)) : nullptr;
}

void on_connected(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the Probe released in check_server, so it is freed whichever way this callback
  // returns.
  std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
  GError* raw_error = nullptr;
  GObjectPtr<GSocketConnection> connection =
      adopt(g_socket_client_connect_finish(G_SOCKET_CLIENT(source), result, &raw_error));
  GErrorPtr error(raw_error);
  // A certificate the system vouches for never reaches accept-certificate: read it here.
  if (connection && !probe->presented) probe->presented = retain(peer_certificate_of(connection.get()));
  // A connect that fails before any certificate is seen stays Unreachable; a handshake refused
  // after accept-certificate has `presented` set and becomes Other.
  ServerCertificateVerdict verdict = ServerCertificateVerdict::Unreachable;
  if (probe->presented)
    verdict = g_tls_certificate_is_same(probe->presented.get(), probe->trusted.get()) ? ServerCertificateVerdict::Trusted
                                                                                      : ServerCertificateVerdict::Other;
  // Only the certificate was wanted, so the connection is closed at once, synchronously and
  // ignoring errors.
  if (connection) g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
  // This runs inside a C callback; an exception escaping `done` would unwind through GLib's
  // frames, so it is caught and logged here.
  try {
    probe->done(verdict);
  } catch (...) {
    g_printerr("kudiro: the server certificate check could not answer the page\n");
  }
}

}  // namespace

// An enum value outside the three cases leaves the switch and is named "unreachable".
const char* verdict_name(ServerCertificateVerdict verdict) {
  switch (verdict) {
    case ServerCertificateVerdict::Trusted: return "trusted";
    case ServerCertificateVerdict::Other: return "other";
    case ServerCertificateVerdict::Unreachable: break;
  }
  return "unreachable";
}

std::optional<TrustedCertificate> TrustedCertificate::load(const std::string& pem_file, const std::string& api_url,
                                                           std::string& problem) {
  GError* raw_error = nullptr;
  std::unique_ptr<GUri, GUriUnref> uri(g_uri_parse(api_url.c_str(), G_URI_FLAGS_NONE, &raw_error));
  GErrorPtr error(raw_error);
  if (!uri || g_strcmp0(g_uri_get_scheme(uri.get()), "https") != 0 || g_uri_get_host(uri.get()) == nullptr) {
    problem = "KUDIRO_API_CERT needs an https:// KUDIRO_API_URL, and KUDIRO_API_URL is \"" + api_url + "\"";
    return std::nullopt;
  }
  // raw_error is null here because a failed parse returned above, so it can take this call's
  // error.
  GObjectPtr<GTlsCertificate> certificate = adopt(g_tls_certificate_new_from_file(pem_file.c_str(), &raw_error));
  error.reset(raw_error);
  if (!certificate) {
    problem = "KUDIRO_API_CERT=" + pem_file + " is not a readable PEM certificate: " +
              (error ? error->message : "no certificate in it");
    return std::nullopt;
  }
  int port = g_uri_get_port(uri.get());
  return TrustedCertificate(std::move(certificate), g_uri_get_host(uri.get()), port > 0 ? port : 443);
}

void TrustedCertificate::allow_in(WebKitWebContext* context) const {
  // WebKit's allowance is keyed by host alone, so the port kept by load plays no part here.
  webkit_web_context_allow_tls_certificate_for_host(context, certificate_.get(), host_.c_str());
}

void TrustedCertificate::check_server(std::function<void(ServerCertificateVerdict)> done) const {
  auto probe = std::make_unique<Probe>();
  probe->client = adopt(g_socket_client_new());
  probe->trusted = retain(certificate_.get());
  probe->done = std::move(done);
  // With TLS on, the handshake and the signals above happen inside connect_async, before
  // on_connected runs.
  g_socket_client_set_tls(probe->client.get(), TRUE);
  g_socket_client_set_timeout(probe->client.get(), kCheckTimeoutSeconds);
  // Connected before the connect starts, so the TLS_HANDSHAKING event cannot pass unseen.
  g_signal_connect(probe->client.get(), "event", G_CALLBACK(on_client_event), probe.get());
  // Read out first because argument evaluation order is unspecified: probe.release() could empty
  // `probe` before probe->client was read.
  GSocketClient* client = probe->client.get();
  // The name and the port apart: an IPv6 literal needs no brackets this way.
  GObjectPtr<GSocketConnectable> server = adopt(g_network_address_new(host_.c_str(), static_cast<guint16>(port_)));
  // From here on, on_connected owns the Probe and frees it.
  g_socket_client_connect_async(client, server.get(), nullptr, on_connected, probe.release());
}

}  // namespace kudiro
