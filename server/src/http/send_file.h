// Answers a request with a file: validators, 304 on a matching If-None-Match or
// If-Modified-Since, byte ranges (through the HTTP library) and streaming from disk.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "http/files.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace tallo::http {

struct FileAnswer {
  std::filesystem::path file;
  FileFacts facts;
  std::string media_type;
  std::string cache_control;
  std::map<std::string, std::string> extra;
};

void send_file(const httplib::Request& req, httplib::Response& res, const FileAnswer& answer);

}  // namespace tallo::http
