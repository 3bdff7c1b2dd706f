/*
 * Registers the custom URI scheme with WebKit and answers each request from the responder. The
 * path is percent-decoded, looked up, and wrapped in a memory stream with status 200 and a content
 * type. HTML responses also get the security policy and no-store headers. is_interface_uri decides
 * by prefix whether a URI belongs to this origin.
 */
#include "platform/gtk/interface_scheme.h"

#include <libsoup/soup.h>

#include <cstring>
#include <string>

namespace platform::gtk {
namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* responder = static_cast<const serve::Responder*>(data);
  const gchar* raw_path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is served as "/"; for example "/a%20b.css" is looked up as "/a
  // b.css".
  gchar* path = g_uri_unescape_string(raw_path != nullptr ? raw_path : "/", nullptr);
  serve::Response response = responder->respond(path != nullptr ? path : "/");
  g_free(path);

  GInputStream* stream;
  gsize length = response.body().size();
  if (response.html) {
    // The document with its nonces is per response; the stream takes a copy.
    GBytes* bytes = g_bytes_new(response.document.data(), response.document.size());
    stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
  } else {
    // Other content is streamed without a copy, so the responder's bytes must outlive the stream.
    stream = g_memory_input_stream_new_from_data(response.content.data(),
                                                 static_cast<gssize>(length), nullptr);
  }
  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(reply, 200, nullptr);
  std::string type(response.media_type);
  // For example text/css becomes "text/css; charset=utf-8"; other types, such as images, get no
  // charset.
  if (type.starts_with("text/") || type == "application/json") type += "; charset=utf-8";
  webkit_uri_scheme_response_set_content_type(reply, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  if (response.html) {
    soup_message_headers_append(headers, "Content-Security-Policy", response.policy.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-store");
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
}

}  // namespace

void register_interface_scheme(WebKitWebContext* context, const serve::Responder& responder) {
  // The const_cast only satisfies the gpointer parameter; serve_request reads the responder as
  // const.
  webkit_web_context_register_uri_scheme(context, kScheme, serve_request,
                                         const_cast<serve::Responder*>(&responder), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

bool is_interface_uri(const char* uri) {
  static const std::string prefix = std::string(kOrigin) + "/";
  return uri != nullptr && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

}  // namespace platform::gtk
