/*
 * Recognises JPEG and PNG by their leading signature bytes and applies the picture limits: a side
 * limit for any format and a decoded-memory limit for PNG only.
 */
#include "content/picture_format.h"

#include <array>
#include <fstream>

#include "content/zor_file.h"

namespace zor {

std::string_view pictureFormatOfBytes(std::string_view firstBytes) {
    if (firstBytes.starts_with("\xFF\xD8\xFF")) return "jpeg";
    if (firstBytes.starts_with("\x89PNG\r\n\x1A\n")) return "png";
    return {};
}

// A missing or short file leaves fewer bytes, as gcount reports, so the signature checks fail and
// the format is empty.
std::string_view pictureFormatOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, kPictureSignatureBytes> head{};
    in.read(head.data(), head.size());
    return pictureFormatOfBytes(
        std::string_view(head.data(), static_cast<std::size_t>(in.gcount())));
}

// The test is strict, so a side exactly kMaxPictureSide passes.
bool pictureTooLarge(int width, int height) {
    return width > kMaxPictureSide || height > kMaxPictureSide;
}

bool pictureTooLargeToDecode(std::string_view format, std::int64_t decodedBytes) {
    // The MiB limit is widened to 64 bits before the shift by 20 turns it into bytes.
    return format == "png" && decodedBytes > std::int64_t{kPictureMemoryMiB} << 20;
}

}  // namespace zor
