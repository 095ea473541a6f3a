#pragma once

// The formats a test shows its pictures in, told from a file's first bytes alone: the
// same test for the check of a test file, which then reads the header on, and for every
// copy of a picture, so that a file that is not a picture never leaves its folder as one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zor {

// As many first bytes as the test needs.
constexpr std::size_t kPictureSignatureBytes = 8;

// "jpeg" or "png" when `firstBytes` begin a JPEG or a PNG file; empty otherwise.
std::string_view pictureFormatOfBytes(std::string_view firstBytes);

// The same for the file at `path` (followed if it is a link); empty when it cannot be read.
std::string_view pictureFormatOfFile(const std::filesystem::path& path);

// The most memory that decoding one picture may take. A photo (JPEG) is decoded straight at
// its shown size, far below this; a PNG is decoded whole first, so a test refuses one that
// would not fit.
constexpr int kPictureMemoryMiB = 128;

// Which pictures a test cannot show, from their headers: a side longer than
// kMaxPictureSide (content/zor_file.h), and a PNG whose whole decoding takes more than
// kPictureMemoryMiB.
bool pictureTooLarge(int width, int height);
bool pictureTooLargeToDecode(std::string_view format, std::int64_t decodedBytes);

}  // namespace zor
