// Public storage objects: GET /storage/v1/object/public/<bucket>/<path>, served from
// DATA/storage/<bucket>/<path>. A bucket is a folder; every bucket is public.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "api.h"
#include "http/files.h"

namespace tallo::storage {

struct PublicObject {
  std::optional<ApiResponse> refusal;  // the storage service's 400 answers
  std::filesystem::path file;
  http::FileFacts facts;
  std::string media_type;
};

// `bucket_and_path` is the decoded remainder of the URL after ".../public/".
PublicObject locate(const std::filesystem::path& storage_root, std::string_view bucket_and_path);

}  // namespace tallo::storage
