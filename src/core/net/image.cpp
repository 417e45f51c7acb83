/*
 * Decodes PNG and JPEG bytes into tightly packed RGBA pixels, four bytes each, and writes such
 * pictures back as PNG. decodeImage() picks the decoder by the leading bytes, and both decoders
 * check the size from the header before allocating pixels. writePng() fills a temporary file next
 * to the target and renames it into place, so a reader of the target path does not see a
 * half-written picture. Failures return false with a text in `error`.
 */
#include "core/net/image.hpp"

#include <fcntl.h>
#include <png.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>

namespace core {

namespace {

constexpr uint8_t kPngMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kJpegMagic[] = {0xff, 0xd8, 0xff};

// The length is compared first so that memcmp() cannot read past the end of a short input.
bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// Must run before the pixel buffer is allocated: a tiny file can announce a huge picture, and
// width * height * 4 bytes would be taken on its word. The limit applies to each side separately.
bool sizeAllowed(uint64_t width, uint64_t height, std::string& error) {
    if (width == 0 || height == 0) {
        error = "picture has no pixels";
        return false;
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        error = fmt::format("picture too large: {} x {} (at most {} x {})", width, height, kMaxImageSide,
                            kMaxImageSide);
        return false;
    }
    return true;
}

bool decodePng(std::span<const uint8_t> bytes, Picture& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = fmt::format("PNG: {}", png.message);
        return false;
    }
    if (!sizeAllowed(png.width, png.height, error)) {
        // This exit needs its own cleanup because libpng still holds its read state;
        // png_image_finish_read() releases that itself, whether it succeeds or fails.
        png_image_free(&png);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format. Pictures without
    // alpha come out opaque.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = fmt::format("PNG: {}", png.message);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return true;
}

// Owns the decoder handle, so every return from decodeJpeg() releases it.
struct JpegDecoder {
    tjhandle handle = tjInitDecompress();
    ~JpegDecoder() {
        if (handle) tjDestroy(handle);
    }
    std::string error() const { return fmt::format("JPEG: {}", tjGetErrorStr2(handle)); }
};

bool decodeJpeg(std::span<const uint8_t> bytes, Picture& image, std::string& error) {
    JpegDecoder decoder;
    if (!decoder.handle) {
        error = "JPEG: decoder unavailable";
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder.handle, bytes.data(), bytes.size(), &width, &height, &subsampling,
                            &colorspace) != 0) {
        error = decoder.error();
        return false;
    }
    if (!sizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height), error)) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // A cut-off or damaged file is an error rather than a grey-filled picture, and
    // a progressive file with an absurd number of scans cannot stall the frame.
    constexpr int kFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // The pitch of 0 means rows of width * 4 bytes with no padding, which matches the buffer size
    // above.
    if (tjDecompress2(decoder.handle, bytes.data(), bytes.size(), pixels.data(), width, 0, height, TJPF_RGBA,
                      kFlags) != 0) {
        error = decoder.error();
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return true;
}

// Created exclusively so two writers never share a temporary file.
int createTemporary(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    // Tries another counter value just when the name is taken; other errors return at once. errno
    // is left for the caller's message. A name looks like "a.png.tmp-4242-0", in the target's own
    // folder, so the later rename stays on one file system.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = fmt::format("{}.tmp-{}-{}", path, getpid(), counter++);
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool decodeImage(std::span<const uint8_t> bytes, Picture& image, std::string& error) {
    // Reset first, and filled by the decoders as their last step, so a failed call leaves an empty
    // picture rather than the old one.
    image = Picture{};
    if (startsWith(bytes, kPngMagic)) return decodePng(bytes, image, error);
    if (startsWith(bytes, kJpegMagic)) return decodeJpeg(bytes, image, error);
    error = "not a PNG or JPEG picture";
    return false;
}

bool writePng(const Picture& image, const std::string& path, std::string& error) {
    // libpng is given a bare pointer and reads width * height * 4 bytes from it, so a buffer of
    // any other size is rejected here. A 2 x 3 picture needs exactly 24 bytes.
    if (image.empty() ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = fmt::format("picture of {} x {} has {} bytes of pixels", image.width, image.height,
                            image.pixels.size());
        return false;
    }
    std::string temporary;
    int fd = createTemporary(path, temporary);
    if (fd < 0) {
        error = fmt::format("cannot create {}: {}", temporary, std::strerror(errno));
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        // errno is read before close() and unlink(), which may change it. The descriptor is still
        // ours to close, since fdopen() takes it over just on success.
        error = fmt::format("cannot open {}: {}", temporary, std::strerror(errno));
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    bool written = png_image_write_to_stdio(&png, file, 0, image.pixels.data(), 0, nullptr) != 0;
    if (!written) error = fmt::format("cannot write {}: {}", path, png.message);
    png_image_free(&png);
    // fflush() hands the buffered bytes to the system and fsync() pushes them to the disk. Both
    // come before the rename, so that a crash does not leave the final name on missing data.
    if (written && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) {
        error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
        written = false;
    }
    // fclose() stands first in the condition so the file is closed even after a failed write,
    // while `written` keeps the earlier error text from being replaced.
    if (std::fclose(file) != 0 && written) {
        error = fmt::format("cannot write {}: {}", path, std::strerror(errno));
        written = false;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = fmt::format("cannot rename {} to {}: {}", temporary, path, std::strerror(errno));
        written = false;
    }
    // After any failure the temporary is removed and whatever was at `path` before stays as it
    // was.
    if (!written) unlink(temporary.c_str());
    return written;
}

}  // namespace core
