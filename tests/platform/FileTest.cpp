/*
 * Exercises the file class on real files in a temporary folder: opening and its failure causes,
 * sharing between holders, reading, writing, seeking, and replacing a file on close. Failures are
 * turned into cause codes by two helpers, one for Open's error object and one for thrown
 * exceptions, so that tables of cases can compare them. Sharing is tried within one process and
 * also against a helper process that holds the file. The replace tests check that the old content
 * stays in place until Close succeeds.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/FileException.h"

namespace {

using fw::File;
using fw::FileException;

// Some tests pass 0x3041 as a plain number; this ties it to the named flags.
static_assert((File::kModeCreate | File::kModeNoTruncate | File::kModeWrite |
               File::kShareDenyNone) == 0x3041);

class FileTest : public testing::Test {
protected:
    std::string PathOf(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }

    std::string MakeFile(const std::string& name, const std::string& bytes) const {
        std::string path = PathOf(name);
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Reads through a separate stream, so it sees what the path holds even while a File is open on
    // it. A missing file reads as empty.
    static std::string ContentsOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Names come in QDir's default name order, so expected lists must be sorted too.
    QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    // The File is local, so a successful open does not hold the path after the return. The open is
    // real, though: flags that create without kModeNoTruncate empty an existing file.
    static int OpenCause(const std::string& path, uint32_t flags) {
        File file;
        FileException error;
        if (file.Open(path, flags, &error)) {
            return FileException::kNone;
        }
        EXPECT_EQ(error.fileName(), path);
        return error.cause();
    }

    // Returns kNone when nothing is thrown. Other exception types pass through and fail the test.
    template <typename Action>
    static int CauseOf(Action action) {
        try {
            action();
        } catch (const FileException& error) {
            return error.cause();
        }
        return FileException::kNone;
    }

    QTemporaryDir m_dir;
};

TEST_F(FileTest, OpenFailuresGiveTheirCauses) {
    MakeFile("plain.dat", "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    struct Case {
        const char* name;
        uint32_t flags;
        // A missing parent folder counts as a missing file, while a plain file used as a folder is
        // a bad path. Two access modes at once, or kModeReplace without kModeCreate, give the
        // generic cause.
        int cause;
    } const cases[] = {
        {"missing.dat", File::kModeRead, FileException::kFileNotFound},
        {"missing.dat", File::kModeWrite | File::kShareDenyNone, FileException::kFileNotFound},
        {"no-folder/new.dat", File::kModeCreate | File::kModeWrite, FileException::kFileNotFound},
        {"plain.dat/below", File::kModeRead, FileException::kBadPath},
        {"folder", File::kModeRead, FileException::kAccessDenied},
        {"folder", File::kModeCreate | File::kModeWrite, FileException::kAccessDenied},
        {"plain.dat", File::kModeWrite | File::kModeReadWrite, FileException::kGeneric},
        {"plain.dat", File::kModeRead | 0x50, FileException::kGeneric},
        {"plain.dat", File::kModeWrite | File::kModeReplace, FileException::kGeneric},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenCause(PathOf(c.name), c.flags), c.cause) << c.name << " flags " << c.flags;
    }
}

TEST_F(FileTest, ConstructorThrowsTheOpenFailure) {
    EXPECT_EQ(CauseOf([&] { File file(PathOf("missing.dat"), File::kModeRead); }),
              FileException::kFileNotFound);
}

TEST_F(FileTest, ReadOnlyFileRefusesWriteAccess) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root ignores permission bits; the folder cases cover access denied";
    }
    std::string path = MakeFile("locked.dat", "abc");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(OpenCause(path, File::kModeWrite), FileException::kAccessDenied);
    // Reading still works, so the refusal above comes from the permission bits and not from the
    // file being held.
    EXPECT_EQ(OpenCause(path, File::kModeRead), FileException::kNone);
}

// Two File objects in one process must see each other. Locks that belong to the process, such as
// those of fcntl's F_SETLK, would let both in.
TEST_F(FileTest, ShareModesConflictWithinOneProcess) {
    std::string path = MakeFile("shared.dat", "abc");
    const uint32_t exclusiveRead = File::kModeRead | File::kShareExclusive;
    const uint32_t openRead = File::kModeRead | File::kShareDenyNone;
    struct Case {
        uint32_t held;
        uint32_t second;
        int cause;
    } const cases[] = {
        {exclusiveRead, exclusiveRead, FileException::kSharingViolation},
        {exclusiveRead, openRead, FileException::kSharingViolation},
        {openRead, exclusiveRead, FileException::kSharingViolation},
        {File::kModeCreate | File::kModeWrite | File::kShareExclusive, openRead,
         FileException::kSharingViolation},
        {openRead, File::kModeCreate | File::kModeWrite | File::kShareExclusive,
         FileException::kSharingViolation},
        {openRead, openRead, FileException::kNone},
        {File::kModeRead | File::kShareDenyWrite, File::kModeRead | File::kShareDenyRead,
         FileException::kNone},
        {File::kModeRead, 0x3041, FileException::kNone},
    };
    for (const Case& c : cases) {
        File held(path, c.held);
        EXPECT_EQ(OpenCause(path, c.second), c.cause) << c.held << " then " << c.second;
        held.Close();
        // The same open must succeed once the holder is closed, which shows that Close gives up
        // the hold.
        EXPECT_EQ(OpenCause(path, c.second), FileException::kNone) << "after closing " << c.held;
    }
}

TEST_F(FileTest, CreatingAnExclusivelyHeldFileLeavesItWhole) {
    std::string path = MakeFile("journal.kvl", "content");
    File held(path, File::kModeRead | File::kShareExclusive);
    const uint32_t creates[] = {
        File::kModeCreate | File::kModeWrite | File::kShareExclusive,
        File::kModeCreate | File::kModeWrite | File::kModeReplace | File::kShareDenyNone,
    };
    // The refusal has to come before any truncation; opening with O_TRUNC first and locking
    // afterwards would leave the file empty.
    for (uint32_t flags : creates) {
        EXPECT_EQ(OpenCause(path, flags), FileException::kSharingViolation) << flags;
    }
    EXPECT_EQ(ContentsOf(path), "content");
    EXPECT_EQ(Entries(), QStringList{"journal.kvl"});
}

// The peer process opens the file and holds it until told to end.
class LockPeer {
public:
    // Blocks until the peer prints its first line, so the test goes on only after the peer has
    // tried its open. The flags travel as hexadecimal text. If the peer does not start or stays
    // silent for a minute, the answer becomes "no answer" and the comparison fails.
    LockPeer(const std::string& path, uint32_t flags) {
        m_process.start(KV99_FILE_LOCK_PEER,
                        {QString::fromStdString(path), QString::number(flags, 16)});
        bool answered = m_process.waitForStarted() && m_process.waitForReadyRead(60000);
        m_answer = answered ? m_process.readLine().trimmed().toStdString() : "no answer";
    }
    ~LockPeer() { End(); }

    const std::string& answer() const { return m_answer; }

    // Closing the peer's input tells it to end, and waiting for its exit makes sure its hold on
    // the file is gone. A second call, as from the destructor after an explicit End, finds the
    // process stopped and does nothing.
    void End() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            m_process.waitForFinished(60000);
        }
    }

private:
    QProcess m_process;
    std::string m_answer;
};

TEST_F(FileTest, ExclusiveSharingHoldsAcrossProcesses) {
    std::string path = MakeFile("journal.kvl", "abc");
    const uint32_t exclusiveRead = File::kModeRead | File::kShareExclusive;
    const uint32_t openRead = File::kModeRead | File::kShareDenyNone;
    {
        LockPeer peer(path, File::kModeCreate | File::kModeWrite | File::kShareExclusive);
        ASSERT_EQ(peer.answer(), "opened");
        EXPECT_EQ(OpenCause(path, openRead), FileException::kSharingViolation);
        EXPECT_EQ(OpenCause(path, exclusiveRead), FileException::kSharingViolation);
        peer.End();
        EXPECT_EQ(OpenCause(path, exclusiveRead), FileException::kNone);
    }
    {
        File held(path, exclusiveRead);
        EXPECT_EQ(LockPeer(path, openRead).answer(), "failed 11");
    }
    {
        File held(path, openRead);
        EXPECT_EQ(LockPeer(path, 0x3041).answer(), "opened");
        // The temporary peer of the line before has ended with its statement, so the refusal here
        // comes from held.
        EXPECT_EQ(LockPeer(path, exclusiveRead).answer(), "failed 11");
    }
}

TEST_F(FileTest, ReadIsShortOnlyAtTheEnd) {
    // 300 bytes run through all 256 values, so any translation of line ends or zero bytes would
    // show.
    std::string bytes(300, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i);
    }
    File file(MakeFile("fixes.trk", bytes), File::kModeRead);
    std::vector<size_t> counts;
    std::string read;
    char record[128];
    // Starting at the full size lets the first read happen; the loop stops after the short one,
    // here 128, 128 and then 44.
    for (size_t got = sizeof record; got == sizeof record;) {
        got = file.Read(record, sizeof record);
        counts.push_back(got);
        read.append(record, got);
    }
    EXPECT_EQ(counts, (std::vector<size_t>{128, 128, 44}));
    EXPECT_EQ(read, bytes);
    // Reading at the end gives 0 and does not throw.
    EXPECT_EQ(file.Read(record, sizeof record), 0u);
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncate) {
    struct Case {
        bool exists;
        uint32_t flags;
        // Without truncation the two bytes overwrite the start of "abcdef" and leave "cdef"
        // behind.
        const char* result;
    } const cases[] = {
        {true, File::kModeWrite, "XYcdef"},
        {true, File::kModeCreate | File::kModeWrite, "XY"},
        {true, File::kModeCreate | File::kModeNoTruncate | File::kModeWrite, "XYcdef"},
        {false, File::kModeCreate | File::kModeNoTruncate | File::kModeWrite, "XY"},
        {false, File::kModeCreate | File::kModeReadWrite, "XY"},
    };
    for (const Case& c : cases) {
        std::string path = PathOf("target.dat");
        // Removes what the previous case left; on the first pass there is nothing to remove and
        // the failure is ignored.
        unlink(path.c_str());
        if (c.exists) {
            MakeFile("target.dat", "abcdef");
        }
        File file(path, c.flags);
        file.Write("XY", 2);
        file.Close();
        EXPECT_EQ(ContentsOf(path), c.result) << "exists " << c.exists << " flags " << c.flags;
    }
}

TEST_F(FileTest, TrackLogOpenAppendsAtTheEnd) {
    std::string path = PathOf("kv_0000.trk");
    for (const char* record : {"first", "second"}) {
        File log(path, 0x3041);
        // The file opens at its start, so without this seek "second" would overwrite "first".
        log.SeekToEnd();
        log.Write(record, std::char_traits<char>::length(record));
        log.Close();
    }
    EXPECT_EQ(ContentsOf(path), "firstsecond");
}

TEST_F(FileTest, SeekPositionAndLength) {
    File file(PathOf("seek.dat"), File::kModeCreate | File::kModeReadWrite);
    file.Write(std::string(100, 'a').data(), 100);
    EXPECT_EQ(file.GetLength(), 100u);
    EXPECT_EQ(file.Seek(10, File::kBegin), 10u);
    EXPECT_EQ(file.Seek(5, File::kCurrent), 15u);
    EXPECT_EQ(file.Seek(-20, File::kEnd), 80u);
    EXPECT_EQ(CauseOf([&] { file.Seek(-1, File::kBegin); }), FileException::kBadSeek);
    // The refused seek leaves the position where the last good one put it, 100 - 20 = 80.
    EXPECT_EQ(file.GetPosition(), 80u);

    file.SetLength(50);
    EXPECT_EQ(file.GetLength(), 50u);
    // Growing from 50 to 60 fills the new part with zeros, so the byte at 55 reads as zero; it
    // starts as 'x' to show that the read stored something.
    file.SetLength(60);
    file.Seek(55, File::kBegin);
    char byte = 'x';
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, '\0');

    // Seeking past the end is allowed and does not change the length; writing one byte at 70 then
    // makes it 71.
    EXPECT_EQ(file.Seek(70, File::kBegin), 70u);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 71u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.SeekToEnd(), 71u);
}

TEST_F(FileTest, WriteFailuresRaiseTheirCauses) {
    File readOnly(MakeFile("read.dat", "abc"), File::kModeRead);
    EXPECT_EQ(CauseOf([&] { readOnly.Write("x", 1); }), FileException::kAccessDenied);
    // Changing the length counts as writing, even when it would only shorten the file.
    EXPECT_EQ(CauseOf([&] { readOnly.SetLength(0); }), FileException::kAccessDenied);
    EXPECT_EQ(ContentsOf(PathOf("read.dat")), "abc");

    File writeOnly(PathOf("write.dat"), File::kModeCreate | File::kModeWrite);
    char byte;
    EXPECT_EQ(CauseOf([&] { writeOnly.Read(&byte, 1); }), FileException::kAccessDenied);

    // A File that was never opened refuses reads and writes as invalid, but closing it does no
    // harm.
    File closed;
    EXPECT_EQ(CauseOf([&] { closed.Read(&byte, 1); }), FileException::kInvalidFile);
    EXPECT_EQ(CauseOf([&] { closed.Write("x", 1); }), FileException::kInvalidFile);
    EXPECT_NO_THROW(closed.Close());
}

TEST_F(FileTest, WriteToAFullDiskRaisesDiskFull) {
    File full;
    if (!full.Open("/dev/full", File::kModeWrite)) {
        GTEST_SKIP() << "no /dev/full here";
    }
    // Writes to /dev/full fail for lack of space. The cause must come from Write itself, so even
    // three bytes cannot wait in a buffer until Close.
    EXPECT_EQ(CauseOf([&] { full.Write("abc", 3); }), FileException::kDiskFull);
}

TEST_F(FileTest, PathAndNameOfTheOpenFile) {
    struct Case {
        const char* name;
        const char* fileName;
    } const cases[] = {
        {"name.pkv", "name.pkv"},
        {"back\\slash.pkv", "slash.pkv"},
        {"\xCA\xE0\xF0\xF2\xE0.pkv", "\xCA\xE0\xF0\xF2\xE0.pkv"},  // code page 1251 bytes
    };
    for (const Case& c : cases) {
        std::string path = PathOf(c.name);
        File file(path, File::kModeCreate | File::kModeWrite);
        EXPECT_EQ(file.GetFilePath(), path);
        EXPECT_EQ(file.GetFileName(), c.fileName);
        file.Close();
        // Close clears the path, so read it before closing.
        EXPECT_EQ(file.GetFilePath(), "");
        EXPECT_EQ(access(path.c_str(), F_OK), 0) << c.name;
    }
}

// Saving over an existing file through kModeReplace.
class ReplaceTest : public FileTest {
protected:
    static constexpr uint32_t kReplace =
        File::kModeCreate | File::kModeWrite | File::kModeReplace | File::kShareExclusive;

    void SetUp() override { m_target = MakeFile("map.pkv", "old content"); }

    std::string m_target;
};

TEST_F(ReplaceTest, CloseReplacesTheOldFile) {
    // 0640 differs from the mode a new file usually gets, so the check at the end shows that the
    // replacement took over the old file's permissions.
    ASSERT_EQ(chmod(m_target.c_str(), 0640), 0);
    File file(m_target, kReplace);
    file.Write("new", 3);
    // Until Close, the path still shows the old content, while GetFilePath already names the
    // target and not some working file.
    EXPECT_EQ(ContentsOf(m_target), "old content");
    EXPECT_EQ(file.GetFilePath(), m_target);
    file.Close();
    EXPECT_EQ(ContentsOf(m_target), "new");
    EXPECT_EQ(Entries(), QStringList{"map.pkv"});
    struct stat info {};
    ASSERT_EQ(stat(m_target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ReplaceTest, CreatesAMissingTarget) {
    std::string path = PathOf("new.pkv");
    File file(path, kReplace);
    file.Write("fresh", 5);
    file.Close();
    EXPECT_EQ(ContentsOf(path), "fresh");
    EXPECT_EQ(Entries(), (QStringList{"map.pkv", "new.pkv"}));
}

// Without Close, neither way of ending puts the new content in place. Code that saves this way
// must call Close for the save to count, and an early exit keeps the old file.
TEST_F(ReplaceTest, AbortAndDestructionKeepTheOldFile) {
    {
        File file(m_target, kReplace);
        file.Write("half", 4);
        file.Abort();
    }
    {
        File file(m_target, kReplace);
        file.Write("half", 4);
    }
    EXPECT_EQ(ContentsOf(m_target), "old content");
    EXPECT_EQ(Entries(), QStringList{"map.pkv"});
}

// Limits the size of files this process writes, so that a write really fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignoring it
        // first makes the write fail with an error instead.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Lowering the soft limit alone lets an unprivileged process raise it again in the
        // destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so the signal stays ignored for as long as the low
    // limit holds. Both apply to the whole process, so keep the object's scope short.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};

TEST_F(ReplaceTest, FailedWriteKeepsTheOldFile) {
    File file(m_target, kReplace);
    {
        FileSizeLimit limit(4096);
        std::string big(8192, 'n');
        // 8192 bytes do not fit under 4096, and the failure is reported as a full disk.
        EXPECT_EQ(CauseOf([&] { file.Write(big.data(), big.size()); }), FileException::kDiskFull);
    }
    // With the limit lifted this write raises nothing, but the content already lacks part of the
    // big block. Close must remember the earlier failure and refuse to replace the old file.
    file.Write("more", 4);
    EXPECT_EQ(CauseOf([&] { file.Close(); }), FileException::kDiskFull);
    // Close gives up the file even when it throws, so there is no second try.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ContentsOf(m_target), "old content");
    EXPECT_EQ(Entries(), QStringList{"map.pkv"});
}

}  // namespace
