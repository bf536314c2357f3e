// Installing one game version: streamed download with its SHA-256 check, extraction into a
// staging directory, and the swap into versions/<version>.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "platform/http_client.h"
#include "versions/release.h"

namespace zembril {

// Called on the installing thread after every chunk written: bytes so far, bytes expected.
using InstallProgressCallback = std::function<void(std::uint64_t downloaded, std::uint64_t total)>;

// Downloads, checks and installs release under home/versions. Blocks; all network and disk
// work runs on the calling thread. The error is the message for the status line.
std::expected<void, std::string> download_and_install(const std::filesystem::path& home,
                                                      const Release& release,
                                                      const InstallProgressCallback& on_progress,
                                                      const HttpOptions& options);

// Two lowercase hexadecimal digits per byte, in byte order.
std::string digest_to_hex(std::span<const unsigned char> digest);

}  // namespace zembril
