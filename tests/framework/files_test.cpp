// The platform's file calls: the errors CreateFileA reports, what each way
// of opening does to a file that is there, reading back what was written,
// cutting a file, deleting and moving over an old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win32/win32.h"
#include "tests/support/scratch_dir.h"

namespace {

// Gives each test a scratch folder in dir and helpers that take names relative to it. Put and Text
// go through the C++ streams and not through the platform calls, so what CreateFileA, WriteFile
// and the others did to a file is checked by an independent route.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeScratchDir("ov-files");
        // A fatal failure in SetUp keeps the test body from running. With an empty dir, At("f")
        // would give "/f", a path in the root folder.
        ASSERT_FALSE(dir.empty());
    }
    std::string At(const char* name) const { return dir + "/" + name; }
    // The stream is a temporary, so the file is written and closed when the statement ends and the
    // next platform call sees all of it. Old content is replaced.
    void Put(const char* name, const std::string& text) const { std::ofstream(At(name), std::ios::binary) << text; }
    // A file that cannot be opened gives an empty string, the same as an empty file, so tests that
    // care whether a file exists ask std::filesystem::exists.
    std::string Text(const char* name) const {
        std::ifstream in(At(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Opens with share mode 0. The caller closes the handle.
    HANDLE Open(const char* name, DWORD access, DWORD disposition) const {
        return CreateFileA(At(name).c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string dir;
};

TEST_F(Files, CreateFileReportsWhyItFailed) {
    Put("file", "kept");
    Put("target", "kept");
    std::filesystem::create_directory(At("folder"));
    // The link points at a file that exists, so the error in its row comes from the link itself
    // and not from a dangling target.
    std::filesystem::create_symlink(At("target"), At("link"));
    struct Case {
        const char* name;
        DWORD access;
        DWORD disposition;
        DWORD error;
    };
    // The first two rows differ in what is absent: the last name gives FILE_NOT_FOUND, a folder on
    // the way gives PATH_NOT_FOUND. "file/file" uses a plain file as a folder and counts as the
    // second kind.
    const Case cases[] = {
        {"absent", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing/file", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"missing/file", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"file/file", GENERIC_WRITE, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"folder", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"folder", GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {"folder", GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        // A new file replacing the name does not write through a link there.
        {"link", GENERIC_WRITE, CREATE_ALWAYS, ERROR_CANT_RESOLVE_FILENAME},
        {"file", 0, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.disposition));
        HANDLE h = Open(c.name, c.access, c.disposition);
        EXPECT_EQ(INVALID_HANDLE_VALUE, h);
        // Runs only when the open wrongly succeeded, so in a passing row nothing comes between the
        // failed open and GetLastError.
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        EXPECT_EQ(c.error, GetLastError());
    }
    // The failed opens must also leave the disk alone: nothing created, the link's target
    // unwritten, the folder still a folder.
    EXPECT_FALSE(std::filesystem::exists(At("absent")));
    EXPECT_EQ("kept", Text("target"));
    EXPECT_TRUE(std::filesystem::is_directory(At("folder")));
}

// CREATE_ALWAYS empties a file that is there, OPEN_ALWAYS keeps its bytes;
// both say whether it was there. The bytes written read back the same, and
// the end of the file reads as a successful read of nothing.
TEST_F(Files, WrittenBytesReadBackAndOpeningTellsWhetherTheFileWasThere) {
    struct Case {
        DWORD disposition;
        bool existed;
        const char* written;
        const char* after;
    };
    // In the last row three bytes are written over the start of "old bytes", which leaves "new"
    // followed by the old " bytes".
    const Case cases[] = {
        {CREATE_ALWAYS, false, "new", "new"},
        {CREATE_ALWAYS, true, "new", "new"},
        {OPEN_ALWAYS, false, "new", "new"},
        {OPEN_ALWAYS, true, "new", "new bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.disposition) + (c.existed ? " over old bytes" : " new file"));
        // Removing a name that is not there is no error, so every row starts without "f", whatever
        // the row before left.
        std::filesystem::remove(At("f"));
        if (c.existed) Put("f", "old bytes");
        HANDLE h = Open("f", GENERIC_WRITE, c.disposition);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        // The open succeeds and still sets the last error, so it has to be read before another
        // call can change it.
        EXPECT_EQ(c.existed ? (DWORD)ERROR_ALREADY_EXISTS : (DWORD)ERROR_SUCCESS, GetLastError());
        DWORD written = 0;
        // The length is fixed at 3, so the text in each row's written field must have three
        // characters.
        EXPECT_TRUE(WriteFile(h, c.written, 3, &written, nullptr));
        EXPECT_EQ(3u, written);
        EXPECT_TRUE(FlushFileBuffers(h));
        EXPECT_TRUE(CloseHandle(h));

        h = Open("f", GENERIC_READ, OPEN_EXISTING);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        char buf[32] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
        // Built from the count that was read, because ReadFile adds no terminator.
        EXPECT_EQ(std::string(c.after), std::string(buf, got));
        EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
        EXPECT_EQ(0u, got);
        // A handle opened for reading only is refused a write or a cut.
        EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
        EXPECT_FALSE(SetEndOfFile(h));
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
        EXPECT_TRUE(CloseHandle(h));
        // Also shows that the refused write and cut changed nothing.
        EXPECT_EQ(c.after, Text("f"));
    }
}

// Writing four bytes moves the position from 0 to 4, and the cut there drops the remaining
// "456789".
TEST_F(Files, SetEndOfFileCutsAtTheCurrentPosition) {
    Put("f", "0123456789");
    HANDLE h = Open("f", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "abcd", 4, &written, nullptr));
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ("abcd", Text("f"));
}

TEST_F(Files, MoveReplacesAnOldFileOnlyWhenAskedTo) {
    Put("new", "new bytes");
    Put("old", "old bytes");
    EXPECT_FALSE(MoveFileExA(At("new").c_str(), At("old").c_str(), 0));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ("old bytes", Text("old"));

    EXPECT_TRUE(MoveFileExA(At("new").c_str(), At("old").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ("new bytes", Text("old"));
    EXPECT_FALSE(std::filesystem::exists(At("new")));

    // The move above used up "new", so now the source is what is missing, and the replace flag
    // does not help.
    EXPECT_FALSE(MoveFileExA(At("new").c_str(), At("old").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());

    // A folder in the way is not replaced.
    std::filesystem::create_directory(At("folder"));
    EXPECT_FALSE(MoveFileExA(At("old").c_str(), At("folder").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    // The refused move must leave its source in place.
    EXPECT_EQ("new bytes", Text("old"));
}

TEST_F(Files, DeleteRemovesFilesOnly) {
    Put("f", "x");
    std::filesystem::create_directory(At("folder"));
    EXPECT_TRUE(DeleteFileA(At("f").c_str()));
    EXPECT_FALSE(std::filesystem::exists(At("f")));
    // The second delete of the same name finds nothing, which is reported as an error and not
    // passed over.
    EXPECT_FALSE(DeleteFileA(At("f").c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(DeleteFileA(At("folder").c_str()));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    EXPECT_TRUE(std::filesystem::is_directory(At("folder")));
}

}  // namespace
