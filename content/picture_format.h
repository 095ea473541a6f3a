#pragma once

// The formats a test shows its pictures in, told from a file's first bytes alone: the
// same test for the check of a test file, which then reads the header on, and for every
// copy of a picture, so that a file that is not a picture never leaves its folder as one.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace zor {

// As many first bytes as the test needs.
constexpr std::size_t kPictureSignatureBytes = 8;

// "jpeg" or "png" when `firstBytes` begin a JPEG or a PNG file; empty otherwise.
std::string_view pictureFormatOfBytes(std::string_view firstBytes);

// The same for the file at `path` (followed if it is a link); empty when it cannot be read.
std::string_view pictureFormatOfFile(const std::filesystem::path& path);

}  // namespace zor
