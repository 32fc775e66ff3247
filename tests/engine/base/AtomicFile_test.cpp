// Files written whole or not at all: onto a full disk, past a file-size limit,
// onto a device that fails every write, with a folder where the file or its
// temporary should go, by two processes on one name in the same second; and
// the start-up clean-up of what a killed writer left.
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "support/SmallDisk.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/file.h>

using eng::AtomicFile;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected bytes instead of throwing.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// `size` bytes that say who wrote them.
std::string bytesOf(const std::string& tag, size_t size)
{
    // The filler letter depends on its position, so lost or shifted bytes show up: bytesOf("x", 5)
    // is "x:cde".
    std::string s = tag + ":";
    while (s.size() < size) s += char('a' + s.size() % 26);
    // Also cuts a tag that is longer than the size asked for, so the length is exact.
    s.resize(size);
    return s;
}

// Each test works in a new folder of its own, which lets it compare the complete list of names
// there and so notice a leftover temporary under whatever name.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/atomicfile-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
        eng::setLogQuiet(true);
    }
    void TearDown() override
    {
        eng::setLogQuiet(false);
        std::error_code ec;
        // The form with an error code does not throw, so a failed clean-up cannot hide the test's
        // own result.
        fs::remove_all(dir, ec);
    }
    // Every name in `folder` (the test's folder by default).
    std::set<std::string> names(const std::string& folder = "") const
    {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder.empty() ? dir : folder)) out.insert(e.path().filename());
        return out;
    }
    // Returns the full path that was really written, which under NextFreeName may differ from the
    // name asked for, or an empty string on failure.
    std::string write(const std::string& name, const std::string& bytes, AtomicFile::IfTaken ifTaken)
    {
        return AtomicFile::write(bytes.data(), bytes.size(), dir + name, {ifTaken, false});
    }
    std::string dir;
};

using IfTaken = AtomicFile::IfTaken;

TEST_F(AtomicFileTest, AFileIsWrittenWholeAndReplacesOrTakesTheNextNumberAsAsked)
{
    EXPECT_EQ(write("a.png", bytesOf("first", 5000), IfTaken::Replace), dir + "a.png");
    EXPECT_EQ(write("a.png", bytesOf("second", 7000), IfTaken::Replace), dir + "a.png");
    EXPECT_EQ(readFile(dir + "a.png"), bytesOf("second", 7000));
    // The name is taken, so the count starts at 2; the next write finds a-2.png taken as well and
    // gets a-3.png.
    EXPECT_EQ(write("a.png", bytesOf("third", 10), IfTaken::NextFreeName), dir + "a-2.png");
    EXPECT_EQ(write("a.png", bytesOf("fourth", 10), IfTaken::NextFreeName), dir + "a-3.png");
    EXPECT_EQ(readFile(dir + "a.png"), bytesOf("second", 7000)) << "never replaced";
    EXPECT_EQ(readFile(dir + "a-2.png"), bytesOf("third", 10));
    EXPECT_EQ(names(), (std::set<std::string>{"a.png", "a-2.png", "a-3.png"})) << "no temporary left";
    // The number goes before the extension. A dot in a folder's name does not count as one, and
    // number 1 stands for the plain name.
    EXPECT_EQ(AtomicFile::numberedName("/d/2017_3_3_9_5_3.png", 2), "/d/2017_3_3_9_5_3-2.png");
    EXPECT_EQ(AtomicFile::numberedName("/d.x/notes", 3), "/d.x/notes-3");
    EXPECT_EQ(AtomicFile::numberedName("/d/a.png", 1), "/d/a.png");
}

TEST_F(AtomicFileTest, AFolderInTheWayOfTheFileOrItsTemporaryEndsInOneClearOutcome)
{
    struct Case {
        const char* what;
        std::vector<std::string> folders; // made before the write
        IfTaken ifTaken;
        const char* written; // null: the write fails
    } cases[] = {
        {"a folder under the name, replacing", {"p.png"}, IfTaken::Replace, nullptr},
        {"a folder under the name, never replacing", {"p.png"}, IfTaken::NextFreeName, "p-2.png"},
        {"folders under the name and the next", {"p.png", "p-2.png"}, IfTaken::NextFreeName, "p-3.png"},
        {"folders under the temporaries earlier builds used", {"p.png.part", ".p.png.part"}, IfTaken::Replace, "p.png"},
        {"a file where the folder should be", {}, IfTaken::Replace, nullptr},
        {"a link to a device under the name", {}, IfTaken::Replace, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the folder for each case, so nothing an earlier case made is in the way.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& f : c.folders) fs::create_directory(dir + f);
        std::string target = "p.png";
        // The set-up is chosen by the word "device" in the case's description, so rewording that
        // text changes what is tested.
        if (std::string(c.what).find("device") != std::string::npos) {
            fs::create_symlink("/dev/full", dir + "p.png");
        } else if (c.folders.empty()) {
            // With no folders listed, a plain file takes the place of the parent folder, so no
            // file can be created at blocker/p.png.
            std::ofstream(dir + "blocker") << "a file";
            target = "blocker/p.png";
        }
        const std::set<std::string> before = names();
        // Cleared first, so that a value other than zero afterwards comes from this write.
        errno = 0;
        const std::string got = write(target, bytesOf("photo", 3000), c.ifTaken);
        if (!c.written) {
            EXPECT_EQ(got, "") << "no false success";
            EXPECT_NE(errno, 0) << "the failure says why";
            EXPECT_EQ(names(), before) << "nothing written, no temporary left";
        } else {
            EXPECT_EQ(got, dir + c.written);
            EXPECT_EQ(readFile(got), bytesOf("photo", 3000));
            std::set<std::string> after = before;
            after.insert(c.written);
            EXPECT_EQ(names(), after) << "no temporary left";
        }
        for (const auto& f : c.folders) EXPECT_TRUE(fs::is_directory(dir + f)) << "the folder " << f << " is untouched";
        // Renaming a temporary over the link would have replaced the link itself, so its target is
        // checked too.
        if (fs::is_symlink(dir + "p.png")) {
            EXPECT_EQ(fs::read_symlink(dir + "p.png"), "/dev/full") << "the link is untouched";
        }
    }
}

TEST_F(AtomicFileTest, AWriteThatFailsPartWayIsReportedAndLeavesNothing)
{
    // A child whose files may not grow past 20 000 bytes: the write of a
    // bigger one fails part-way (EFBIG), as on a full disk.
    const std::string out = testsupport::inChildProcess(
        [this] {
            std::string r;
            // The big write comes first: 50000 bytes pass the limit of 20000, and the 8000 after
            // it show that the same process can still write once a write has failed.
            for (size_t size : {size_t(50000), size_t(8000)}) {
                const std::string name = "photo-" + std::to_string(size) + ".png";
                errno = 0;
                const std::string got = write(name, bytesOf(name, size), IfTaken::NextFreeName);
                r += (got.empty() ? "failed " + std::to_string(errno) : "wrote " + got) + "\n";
            }
            // The child reports in text, and the parent checks it, because a failed expectation in
            // another process would not count here.
            return r;
        },
        20000);
    EXPECT_EQ(out, "failed " + std::to_string(EFBIG) + "\nwrote " + dir + "photo-8000.png\n");
    EXPECT_EQ(names(), std::set<std::string>{"photo-8000.png"}) << "no truncated file, no temporary";
    EXPECT_EQ(readFile(dir + "photo-8000.png"), bytesOf("photo-8000.png", 8000));

    // A device that fails every write: each write is checked.
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    // Opening this device succeeds; only the writes to it fail, with ENOSPC.
    ASSERT_GE(full, 0);
    const std::string bytes = bytesOf("x", 100);
    errno = 0;
    EXPECT_FALSE(AtomicFile::writeAll(full, bytes.data(), bytes.size()));
    EXPECT_EQ(errno, ENOSPC);
    close(full);
}

TEST_F(AtomicFileTest, AFullDiskIsReportedAndLeavesNoTruncatedFile)
{
    const std::string disk = dir + "disk/";
    fs::create_directory(disk);
    testsupport::SmallDisk small(disk, 64 * 1024);
    // Where the small disk cannot be mounted, the test is skipped with the reason rather than
    // failed.
    if (!small.mounted()) GTEST_SKIP() << small.why();
    // Fill it with files of 20 000 bytes until one does not fit: each one
    // reported is there whole; the one that did not fit left nothing.
    std::map<std::string, std::string> written;
    std::string failed;
    // The bound of ten ends the loop even if the disk never reports that it is full; `failed` then
    // stays empty and the check below catches it.
    for (int k = 0; k < 10 && failed.empty(); ++k) {
        const std::string bytes = bytesOf("photo " + std::to_string(k), 20000);
        errno = 0;
        const std::string got = AtomicFile::write(bytes.data(), bytes.size(), disk + "2017_3_3_9_5_3.png",
                                                  {IfTaken::NextFreeName, false});
        // errno is turned into text at once, before another call can change it.
        if (got.empty()) failed = std::strerror(errno);
        else written[got] = bytes;
    }
    EXPECT_EQ(failed, std::strerror(ENOSPC));
    EXPECT_GE(written.size(), 1u);
    // Three files take 60000 of the 65536 bytes; a fourth would need 80000.
    EXPECT_LE(written.size(), 3u) << "64 KiB hold at most three";
    EXPECT_EQ(names(disk).size(), written.size()) << "no truncated file, no temporary";
    for (const auto& [path, bytes] : written) EXPECT_EQ(readFile(path), bytes) << path;
    // Larger than the whole disk, so it fails however much room the loop left, and under a new
    // name, so any remains would raise the count.
    const std::string big = bytesOf("too big", 100000);
    EXPECT_EQ(AtomicFile::write(big.data(), big.size(), disk + "settings.xml"), "");
    EXPECT_EQ(names(disk).size(), written.size());
}

TEST_F(AtomicFileTest, TwoProcessesWritingOneNameInTheSameSecondKeepEveryFile)
{
    // Two processes, released together, each write 25 photos under one name.
    int gate[2];
    // The pipe serves as a starting gate: nothing is ever written to it, and the readers wait for
    // its end of file.
    ASSERT_EQ(pipe(gate), 0);
    std::vector<std::unique_ptr<testsupport::ChildProcess>> children;
    for (int child = 0; child < 2; ++child)
        children.push_back(std::make_unique<testsupport::ChildProcess>([&, child] {
            // The child's own copy of the write end has to go, or its read would wait for ever:
            // end of file comes only when no process holds that end open.
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
            } // the gate opens when the parent closes its end
            std::string r;
            for (int k = 0; k < 25; ++k) {
                const std::string tag = "child " + std::to_string(child) + " photo " + std::to_string(k);
                const std::string got = write("2017_3_3_9_5_3.png", bytesOf(tag, 30000), IfTaken::NextFreeName);
                r += (got.empty() ? std::string("failed") : got) + "|" + tag + "\n";
            }
            return r;
        }));
    close(gate[0]);
    // Closes the last write end, which lets both children's reads return 0 at about the same
    // moment.
    close(gate[1]);
    std::vector<std::string> outs;
    // The results are collected only after the gate is open; waiting for a child before that would
    // never end.
    for (auto& c : children) outs.push_back(c->finish());

    std::map<std::string, std::string> tagOf; // path → what its writer put there
    for (const std::string& out : outs) {
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t bar = line.find('|');
            ASSERT_NE(bar, std::string::npos) << out;
            const std::string path = line.substr(0, bar);
            ASSERT_NE(path, "failed");
            // emplace refuses a path that is already there, which would mean that two writes both
            // claimed the same file.
            EXPECT_TRUE(tagOf.emplace(path, line.substr(bar + 1)).second) << path << " reported twice";
        }
    }
    EXPECT_EQ(tagOf.size(), 50u) << "fifty photos reported";
    EXPECT_EQ(names().size(), 50u) << "fifty files, no temporary";
    // Comparing the whole content shows that no photo was overwritten or mixed with one from the
    // other process.
    for (const auto& [path, tag] : tagOf) EXPECT_EQ(readFile(path), bytesOf(tag, 30000)) << path;
}

TEST_F(AtomicFileTest, StartUpRemovesOnlyTheTemporariesOfWritersThatDied)
{
    // Each belongs to a name that `ours` accepts and has no lock on it: two with a six-character
    // ending, one with the older .part ending.
    const std::vector<std::string> stale = {"UserDefault.xml.tmp-a1B2c3", "2017_1_2_3_4_5.png.tmp-QWErty",
                                            "2017_1_2_3_4_5.png.part"};
    // Each is spared for its own reason: a finished photo, a temporary locked below, two whose
    // names are not ours, and one with nothing after ".tmp-".
    const std::vector<std::string> kept = {"2017_1_2_3_4_5.png", "2017_1_2_3_4_5.png.tmp-LIVE01",
                                           "notes.txt.tmp-abcdef", "icon.png.part", "UserDefault.xml.tmp-"};
    for (const auto& n : stale) std::ofstream(dir + n) << "half";
    for (const auto& n : kept) std::ofstream(dir + n) << "keep";
    // A folder stays even though its name has the form of a temporary.
    fs::create_directory(dir + "2017_9_9_9_9_9.png.tmp-folder");
    // A writer at work: it holds its temporary's lock.
    int live = open((dir + "2017_1_2_3_4_5.png.tmp-LIVE01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // An flock lock belongs to this one opening of the file, so the clean-up, opening the file
    // anew, meets the lock even within the same process.
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    // Judges the final name, without the temporary's ending: "UserDefault.xml.tmp-a1B2c3" is
    // accepted through the exact match with "UserDefault.xml".
    auto ours = [](const std::string& name) { return name == "UserDefault.xml" || name.rfind("2017_", 0) == 0; };
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(dir, ours), 3);
    std::set<std::string> left(kept.begin(), kept.end());
    left.insert("2017_9_9_9_9_9.png.tmp-folder");
    EXPECT_EQ(names(), left);
    // Closing the only descriptor releases the lock, as the death of a writer would.
    close(live);
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(dir, ours), 1) << "its writer gone, it goes too";
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(dir + "missing/", ours), 0);
}

} // namespace
