/*
 * Checks core::decodeImage and core::writePng against pictures built in memory, so no sample files
 * are needed. PNG input comes either from the writer itself, read back from disk, or from chunks
 * assembled by hand, while JPEG input is encoded with TurboJPEG. Tests that write files run in a
 * temporary folder of their own; the others hand byte vectors straight to the decoder. Refusals
 * are judged by the returned flag, mostly together with the error text or an output picture that
 * stays empty.
 */
#include "core/net/image.hpp"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Varies the channels with position so that swapped axes or channels show up in a comparison.
// Pixel (1, 2) becomes 40, 180, 197, 254. Larger products wrap in the cast: x = 7 gives 280 - 256
// = 24.
core::Picture gradient(int width, int height) {
    core::Picture image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 90),
                                                     static_cast<uint8_t>(200 - x - y), static_cast<uint8_t>(255 - x)});
        }
    }
    return image;
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which the decoder then refuses.
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<uint8_t> compressJpeg(const core::Picture& image) {
    tjhandle handle = tjInitCompress();
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // Pitch 0 means tightly packed rows. The null data pointer makes TurboJPEG allocate the
    // output, so tjFree has to release it after the copy. Quality 95 without chroma subsampling
    // keeps colours close to the source. A failed call returns an empty vector.
    int result = tjCompress2(handle, image.pixels.data(), image.width, 0, image.height, TJPF_RGBA, &data, &size,
                             TJSAMP_444, 95, 0);
    std::vector<uint8_t> bytes;
    if (result == 0) bytes.assign(data, data + size);
    tjFree(data);
    tjDestroy(handle);
    return bytes;
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction turns the low bit into a mask of all zeros or all ones, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    // Most significant byte first: 4096 is 0x00001000 and is appended as 0, 0, 16, 0.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    putBigEndian(png, static_cast<uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so its start is taken after the length
    // is written. It is an index because the inserts may reallocate and leave a pointer dangling.
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian(png, crc32(png.data() + start, png.size() - start));
}

// A valid header followed by pixel data that is not compressed data at all, so
// decoding it can only fail.
std::vector<uint8_t> pngWithGarbagePixels(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // Eight bits per channel, RGBA, no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", {1, 2, 3, 4});
    putChunk(png, "IEND", {});
    return png;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // is read only after the call.
        char pattern[] = "/tmp/dm-image-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ImageTest, PngRoundTripsThroughTheWriter) {
    core::Picture original = gradient(5, 3);
    std::string error;
    fs::path path = dir / "shot.png";
    ASSERT_TRUE(core::writePng(original, path.string(), error)) << error;

    core::Picture decoded;
    ASSERT_TRUE(core::decodeImage(readFile(path), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 5);
    EXPECT_EQ(decoded.height, 3);
    // PNG is lossless, so the bytes must match exactly, including alpha values below 255.
    EXPECT_EQ(decoded.pixels, original.pixels);
}

TEST_F(ImageTest, WriterReplacesTheFileAndLeavesNoTemporaryBehind) {
    std::string error;
    fs::path path = dir / "shot.png";
    ASSERT_TRUE(core::writePng(gradient(2, 2), path.string(), error)) << error;
    // The second picture has another width, so reading back 4 proves that it replaced the first.
    ASSERT_TRUE(core::writePng(gradient(4, 1), path.string(), error)) << error;

    core::Picture decoded;
    ASSERT_TRUE(core::decodeImage(readFile(path), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 4);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(ImageTest, WriterRefusesBadPicturesAndMissingFolders) {
    std::string error;
    core::Picture shortPixels = gradient(2, 2);
    // Leaves 15 bytes where a 2 by 2 RGBA picture needs 16.
    shortPixels.pixels.pop_back();
    EXPECT_FALSE(core::writePng(shortPixels, (dir / "a.png").string(), error));
    EXPECT_FALSE(core::writePng(core::Picture{}, (dir / "b.png").string(), error));
    EXPECT_FALSE(core::writePng(gradient(2, 2), (dir / "no" / "c.png").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(Picture, JpegDecodesToRgba) {
    core::Picture solid{8, 4, {}};
    for (int i = 0; i < 8 * 4; ++i) solid.pixels.insert(solid.pixels.end(), {200, 40, 90, 255});
    std::vector<uint8_t> jpeg = compressJpeg(solid);
    ASSERT_FALSE(jpeg.empty());

    core::Picture decoded;
    std::string error;
    ASSERT_TRUE(core::decodeImage(jpeg, decoded, error)) << error;
    EXPECT_EQ(decoded.width, 8);
    EXPECT_EQ(decoded.height, 4);
    // Fatal on mismatch, because the lines below index into the pixels. JPEG is lossy, hence the
    // tolerance of 6, and it stores no alpha, hence exactly 255.
    ASSERT_EQ(decoded.pixels.size(), 8u * 4u * 4u);
    EXPECT_NEAR(decoded.pixels[0], 200, 6);
    EXPECT_NEAR(decoded.pixels[1], 40, 6);
    EXPECT_NEAR(decoded.pixels[2], 90, 6);
    EXPECT_EQ(decoded.pixels[3], 255);
}

TEST(Picture, SizeIsCheckedFromTheHeaderBeforeDecoding) {
    core::Picture decoded;
    std::string error;
    // The pixel data cannot be decoded, so "too large" can only come from the header.
    EXPECT_FALSE(core::decodeImage(pngWithGarbagePixels(4096, 16), decoded, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_FALSE(core::decodeImage(pngWithGarbagePixels(16, 2049), decoded, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // The counterpart: with acceptable sides the same garbage still fails, but for a different
    // reason.
    EXPECT_FALSE(core::decodeImage(pngWithGarbagePixels(16, 16), decoded, error));
    EXPECT_EQ(error.find("too large"), std::string::npos) << error;

    std::vector<uint8_t> jpeg = compressJpeg(gradient(8, 8));
    const uint8_t startOfFrame[] = {0xff, 0xc0};
    auto frame = std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame));
    ASSERT_NE(frame, jpeg.end());
    // Offsets count from the marker: 2 bytes marker, 2 length, 1 precision, 2 height, then the
    // width at 7 and 8. 3000 is 0x0bb8, stored as 0x0b, 0xb8.
    frame[7] = 3000 >> 8;  // width, after marker, length, precision and height
    frame[8] = 3000 & 0xff;
    EXPECT_FALSE(core::decodeImage(jpeg, decoded, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_TRUE(decoded.empty());
}

TEST_F(ImageTest, LargestAllowedSideDecodes) {
    // One row exactly at the limit, which shows that the bound is inclusive.
    core::Picture wide{core::kMaxImageSide, 1, std::vector<uint8_t>(core::kMaxImageSide * 4, 7)};
    fs::path path = dir / "wide.png";
    std::string error;
    ASSERT_TRUE(core::writePng(wide, path.string(), error)) << error;
    core::Picture decoded;
    EXPECT_TRUE(core::decodeImage(readFile(path), decoded, error)) << error;
    EXPECT_EQ(decoded.width, core::kMaxImageSide);
}

TEST(Picture, WrongMagicAndDamagedFilesAreRefused) {
    core::Picture decoded;
    std::string error;
    // Covers empty input, two other formats, and PNG and JPEG openings that stop too early to be
    // recognised.
    const std::vector<std::vector<uint8_t>> notPictures = {
        {}, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, {'B', 'M', 0, 0}, {0x89, 'P', 'N'}, {0xff, 0xd8}};
    for (const auto& bytes : notPictures) {
        EXPECT_FALSE(core::decodeImage(bytes, decoded, error));
        EXPECT_EQ(error, "not a PNG or JPEG picture");
    }

    std::vector<uint8_t> jpeg = compressJpeg(gradient(8, 8));
    // Half a JPEG keeps its opening marker but lacks its end; the output must not hold a partly
    // decoded picture.
    jpeg.resize(jpeg.size() / 2);
    EXPECT_FALSE(core::decodeImage(jpeg, decoded, error));
    EXPECT_TRUE(decoded.empty());

    EXPECT_FALSE(core::decodeImage(pngWithGarbagePixels(4, 4), decoded, error));
    EXPECT_TRUE(decoded.empty());
}

}  // namespace
