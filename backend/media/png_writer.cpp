/*
 * Encodes an RGB buffer as a PNG held in a string. encodePngRgb puts a filter byte before each
 * row, compresses the rows with zlib and wraps the result in chunks through putChunk.
 */
#include "media/png_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace torv::backend {

namespace {

// PNG integers have their highest byte first: 640 becomes 00 00 02 80.
void putU32(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>((v >> 24) & 0xff));
    out.push_back(static_cast<char>((v >> 16) & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
    out.push_back(static_cast<char>(v & 0xff));
}

void putChunk(std::string& out, const char* type, const std::string& data)
{
    putU32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so these two are joined first.
    std::string body(type, 4);
    body += data;
    out += body;
    putU32(out, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
}

} // namespace

std::string encodePngRgb(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    const size_t stride = static_cast<size_t>(width) * 3;
    if (width <= 0 || height <= 0 || rgb.size() != stride * static_cast<size_t>(height)) {
        throw std::invalid_argument("pixel buffer does not match the image size");
    }
    std::string raw;
    // One extra byte per row for the filter: 640 by 400 pixels take 400 * 1921 = 768400 bytes.
    raw.reserve((stride + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0'); // filter: none
        raw.append(reinterpret_cast<const char*>(rgb.data() + stride * static_cast<size_t>(y)),
                   stride);
    }
    // The upper bound for the packed size; compress2 replaces it with the real size, to which the
    // buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  6) != Z_OK) {
        throw std::runtime_error("PNG compression failed");
    }
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    // The explicit length is needed because the text contains zero bytes, at which the string
    // would otherwise end.
    header += std::string("\x08\x02\x00\x00\x00",
                          5); // 8-bit, truecolour, deflate, no filter set, no interlace
    // The order is fixed by the format: IHDR first, IEND last.
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return png;
}

} // namespace torv::backend
