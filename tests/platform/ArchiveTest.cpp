/*
 * Checks a buffered binary stream over a file. A storing archive may hold bytes back until Close,
 * GetFile or its destruction, so tests that look at the file first go through one of these. A
 * loading archive reads ahead, and GetFile sets the file back to the place the archive has
 * reached, so both can be used in turn. Raw reads at the end come back short, while typed reads
 * throw a FileException. A failed write is reported by Close but not by destruction.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/FileException.h"

namespace {

using fw::Archive;
using fw::File;
using fw::FileException;

// Bytes that differ from offset to offset without a short period, so a chunk
// landing at the wrong place shows.
std::string Pattern(size_t size, size_t firstOffset) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The offset counts from the start of the file, so chunks made one by one join into the
        // same pattern as a single long one.
        uint64_t offset = firstOffset + i;
        bytes[i] = static_cast<char>((offset * 2654435761u) >> 13);
    }
    return bytes;
}

class ArchiveTest : public testing::Test {
protected:
    std::string Path() const { return m_dir.path().toStdString() + "/view.pkv"; }

    File& Create() {
        // Read access is included because a test also reads the stored bytes back through this
        // same file object.
        m_file.Open(Path(), File::kModeCreate | File::kModeReadWrite);
        return m_file;
    }

    File& Reopen() {
        m_file.Open(Path(), File::kModeRead);
        return m_file;
    }

    // Tries to load a four-byte value and returns why that failed, or kNone if it worked. A value
    // that loads is used up.
    static int EndCause(Archive& archive) {
        uint32_t value = 0;
        try {
            archive >> value;
        } catch (const FileException& error) {
            return error.cause();
        }
        return FileException::kNone;
    }

    // Members are destroyed in reverse order, so the file goes before the directory that contains
    // it is removed.
    QTemporaryDir m_dir;
    File m_file;
};

TEST_F(ArchiveTest, RoundTripAcrossTheBufferBoundary) {
    // 1 + 4095 ends exactly on a 4096 boundary, and later sizes hit it, pass it by one or span
    // several blocks. An empty write has to change nothing. The total is 26388 bytes.
    const std::vector<size_t> writes = {1, 4095, 2, 4096, 4097, 10000, 3, 0, 4094};
    std::string written;
    {
        Archive archive(Create(), Archive::kStore);
        for (size_t size : writes) {
            std::string chunk = Pattern(size, written.size());
            archive.Write(chunk.data(), chunk.size());
            written += chunk;
        }
        archive.Close();
    }
    ASSERT_EQ(m_file.GetLength(), written.size());

    // The first seven reads take 26290 bytes, so the eighth asks for 4000 and gets the last 98,
    // and the ninth gets 0.
    const std::vector<size_t> reads = {7, 4096, 1, 4089, 9000, 4097, 5000, 4000, 100};
    Archive archive(Reopen(), Archive::kLoad);
    std::string read;
    for (size_t size : reads) {
        std::string chunk(size, '\0');
        size_t got = archive.Read(chunk.data(), size);
        ASSERT_EQ(got, std::min(size, written.size() - read.size()));
        read.append(chunk, 0, got);
    }
    EXPECT_EQ(read.size(), written.size());
    EXPECT_TRUE(read == written);
}

TEST_F(ArchiveTest, TypedValuesRoundTripInLittleEndianOrder) {
    {
        Archive archive(Create(), Archive::kStore);
        archive << uint32_t{0x04030201} << int8_t{-2} << int16_t{-300} << uint64_t{1} << 1.5f
                << -2.25;
    }
    unsigned char head[5] = {};
    // The file position is at the end after storing, so it has to go back before the first bytes
    // can be read.
    m_file.SeekToBegin();
    ASSERT_EQ(m_file.Read(head, sizeof head), sizeof head);
    // The lowest byte of the 32-bit value comes first, and -2 follows as 0xFE.
    EXPECT_EQ(std::memcmp(head, "\x01\x02\x03\x04\xFE", 5), 0);
    // The length is the bare sum of the value sizes, 27 bytes, so nothing is stored between the
    // values.
    EXPECT_EQ(m_file.GetLength(), 4u + 1 + 2 + 8 + 4 + 8);

    Archive archive(Reopen(), Archive::kLoad);
    uint32_t u32 = 0;
    int8_t i8 = 0;
    int16_t i16 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    archive >> u32 >> i8 >> i16 >> u64 >> f >> d;
    EXPECT_EQ(u32, 0x04030201u);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(i16, -300);
    EXPECT_EQ(u64, 1u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(EndCause(archive), FileException::kEndOfFile);
}

TEST_F(ArchiveTest, ReadPastTheEndIsShortButATypedValueIsEndOfFile) {
    {
        File& file = Create();
        file.Write("0123456789", 10);
        file.Close();
    }
    Archive archive(Reopen(), Archive::kLoad);
    char bytes[20] = {};
    EXPECT_EQ(archive.Read(bytes, 8), 8u);
    // Only 2 of the 10 bytes are left after the first read, and they land at the start of the
    // array.
    EXPECT_EQ(archive.Read(bytes, sizeof bytes), 2u);
    EXPECT_EQ(std::string(bytes, 2), "89");
    EXPECT_EQ(archive.Read(bytes, sizeof bytes), 0u);
    EXPECT_EQ(EndCause(archive), FileException::kEndOfFile);
}

TEST_F(ArchiveTest, StoreArchiveWritesItsBufferWhenDestroyed) {
    File& file = Create();
    {
        Archive archive(file, Archive::kStore);
        archive.Write("abc", 3);
        // The three bytes are still in the buffer, so the file is empty until the scope ends.
        EXPECT_EQ(file.GetLength(), 0u);
    }
    EXPECT_EQ(file.GetLength(), 3u);
}

TEST_F(ArchiveTest, FailedBufferWriteThrowsFromCloseButNotFromDestruction) {
    File full;
    if (!full.Open("/dev/full", File::kModeWrite)) {
        GTEST_SKIP() << "no /dev/full here";
    }
    // The archive is destroyed at the end of this block with its bytes unwritten, and an exception
    // leaving a destructor would normally end the program.
    EXPECT_NO_THROW({
        Archive archive(full, Archive::kStore);
        archive.Write("abc", 3);
    });
    Archive archive(full, Archive::kStore);
    // Three bytes fit in the buffer, so the full device is not noticed until Close writes them
    // out.
    archive.Write("abc", 3);
    try {
        archive.Close();
        ADD_FAILURE() << "Close did not report the full disk";
    } catch (const FileException& error) {
        EXPECT_EQ(error.cause(), FileException::kDiskFull);
    }
}

TEST_F(ArchiveTest, GetFileHandsOverTheArchivePosition) {
    std::string bytes = Pattern(10000, 0);
    {
        Archive archive(Create(), Archive::kStore);
        archive.Write(bytes.data(), 10);
        // GetFile must write out the 10 buffered bytes first, or the 5 written directly would land
        // ahead of them.
        File& file = archive.GetFile();
        EXPECT_EQ(file.GetLength(), 10u);
        file.Write(bytes.data() + 10, 5);
        archive.Write(bytes.data() + 15, bytes.size() - 15);
    }
    ASSERT_EQ(m_file.GetLength(), bytes.size());

    Archive archive(Reopen(), Archive::kLoad);
    std::string read(bytes.size(), '\0');
    ASSERT_EQ(archive.Read(read.data(), 10), 10u);
    File& file = archive.GetFile();
    // The archive may have read far more than 10 bytes into its buffer, so the position has to be
    // moved back for the direct read to continue at byte 10.
    EXPECT_EQ(file.GetPosition(), 10u);
    ASSERT_EQ(file.Read(read.data() + 10, 5), 5u);
    // The archive must go on from byte 15, where the direct read stopped, and not from what it had
    // buffered earlier.
    EXPECT_EQ(archive.Read(read.data() + 15, read.size()), bytes.size() - 15);
    EXPECT_TRUE(read == bytes);
    EXPECT_EQ(archive.GetFilePath(), Path());
}

TEST_F(ArchiveTest, RefusesTheWrongDirectionAndUseAfterClose) {
    Archive archive(Create(), Archive::kStore);
    char byte = 0;
    EXPECT_THROW(archive.Read(&byte, 1), std::logic_error);
    archive.Close();
    EXPECT_THROW(archive.Write(&byte, 1), std::logic_error);
    // A second Close does nothing, whereas Write after Close is an error of the caller and throws.
    EXPECT_NO_THROW(archive.Close());
}

}  // namespace
