/*
 * Maps the remainder of a public object URL to a file under the storage root. The text before the
 * first slash names the bucket folder and the rest names the object; each part is joined through
 * `http::safe_join`. A missing bucket gives NoSuchBucket, while a missing object part or file
 * gives NoSuchKey. Both come back in `refusal`, with HTTP status 400 and "404" in the body.
 */
#include "storage/public_object.h"

#include "http/errors.h"

namespace fs = std::filesystem;

namespace tallo::storage {
namespace {

ApiResponse no_bucket() {
  return http::storage_error(400, "404", "NoSuchBucket", "Bucket not found", "Bucket not found");
}

ApiResponse no_object() {
  return http::storage_error(400, "404", "NoSuchKey", "not_found", "Object not found");
}

}  // namespace

PublicObject locate(const fs::path& storage_root, std::string_view bucket_and_path) {
  PublicObject out;
  size_t slash = bucket_and_path.find('/');
  std::string_view bucket = bucket_and_path.substr(0, slash);
  auto bucket_dir = http::safe_join(storage_root, bucket);
  std::error_code ec;
  if (!bucket_dir || !fs::is_directory(*bucket_dir, ec)) {
    out.refusal = no_bucket();
    return out;
  }
  if (slash == std::string_view::npos) {
    out.refusal = no_object();
    return out;
  }
  auto file = http::safe_join(*bucket_dir, bucket_and_path.substr(slash + 1));
  auto facts = file ? http::regular_file_facts(*file) : std::nullopt;
  if (!facts) {
    out.refusal = no_object();
    return out;
  }
  out.file = *file;
  out.facts = *facts;
  out.media_type = http::media_type(*file);
  return out;
}

}  // namespace tallo::storage
