// What vume.exe's drive never deletes, on a real tree under Wine: each row
// of the table is a file or directory the run meets, and whether it may
// go. Wine 8 makes no reparse point of its own (CreateSymbolicLinkW is a
// stub, FSCTL_SET_REPARSE_POINT unsupported); a Linux symbolic link is
// what it shows instead: one to a directory lists as a directory with the
// reparse-point attribute, one to a file outside the drive as a file on
// another volume. Another volume is another drive letter of Wine's.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "harness/test_drive.h"
#include "platform/windows/dos_view/dos_drive.h"

namespace {
using wintest::TestDrive;

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

void MakeFile(const std::wstring& path, DWORD attributes = 0) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.size();
  CloseHandle(file);
  if (attributes != 0) SetFileAttributesW(path.c_str(), attributes);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void LinkTo(const std::string& target, const std::string& link) {
  wintest::RunLinux(L"/bin/ln -s " + Wide(target) + L" " + Wide(link));
}

struct Found {
  std::string name;
  uint8_t attribute;
};

class DriveSafety : public testing::Test {
 protected:
  // Each case in folders of its own on both drives: root_ is its start
  // directory, far_ a folder on the other volume.
  void SetUp() override {
    const TestDrive drive = wintest::DriveFromEnvironment("VUME_TEST_DRIVE");
    const TestDrive other = wintest::DriveFromEnvironment("VUME_OTHER_DRIVE");
    const std::string name =
        testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = drive.Root() + Wide(name) + L"\\";
    far_ = other.Root() + Wide(name) + L"\\";
    linuxRoot_ = drive.linuxRoot + "/" + name;
    linuxFar_ = other.linuxRoot + "/" + name;
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(far_.c_str(), nullptr));
  }

  // Every entry a search returns, as the core would see it.
  std::vector<Found> Search(windows::DosDrive& dos, const char* pattern,
                            uint16_t attributes) {
    std::vector<Found> found;
    FindRecord record = {};
    dos.SetTransferAddress(&record);
    for (uint16_t code = dos.FindFirst(pattern, attributes); code == kDosOk;
         code = dos.FindNext())
      found.push_back({record.name, record.attribute});
    return found;
  }

  // The pass over one directory in batch mode: every file it would list
  // is deleted; the names deleted.
  std::vector<std::string> DeleteListed(windows::DosDrive& dos,
                                        const std::string& directory) {
    std::vector<std::string> deleted;
    FindRecord record = {};
    dos.SetTransferAddress(&record);
    const std::string pattern = directory + "\\*.BAK";
    for (uint16_t code = dos.FindFirst(pattern.c_str(), kAttrArchive);
         code == kDosOk; code = dos.FindNext()) {
      if ((record.attribute & 0x1F) != 0) continue;
      const std::string path = directory + "\\" + record.name;
      if (dos.DeleteFile(path.c_str()) == kDosOk)
        deleted.push_back(record.name);
      dos.SetTransferAddress(&record);
    }
    return deleted;
  }

  std::wstring root_, far_;
  std::string linuxRoot_, linuxFar_;
};

TEST_F(DriveSafety, OnlyPlainFilesOfTheTreeGo) {
  MakeFile(far_ + L"outside.bak");
  CreateDirectoryW((far_ + L"dir").c_str(), nullptr);
  MakeFile(far_ + L"dir\\inside.bak");
  struct Row {
    const char* what;
    std::wstring path;  // what is left or not
    bool goes;
  } rows[] = {
      {"a plain file", root_ + L"plain.bak", true},
      {"a name no code page carries", root_ + L"\u65e5\u672c.bak", true},
      {"read-only", root_ + L"readonly.bak", false},
      {"hidden", root_ + L"hidden.bak", false},
      {"system", root_ + L"system.bak", false},
      {"a link to a file outside", far_ + L"outside.bak", false},
      {"behind a link to a directory outside", far_ + L"dir\\inside.bak",
       false},
  };
  MakeFile(root_ + L"plain.bak");
  MakeFile(root_ + L"\u65e5\u672c.bak");
  MakeFile(root_ + L"readonly.bak", FILE_ATTRIBUTE_READONLY);
  MakeFile(root_ + L"hidden.bak", FILE_ATTRIBUTE_HIDDEN);
  MakeFile(root_ + L"system.bak", FILE_ATTRIBUTE_SYSTEM);
  LinkTo(linuxFar_ + "/outside.bak", linuxRoot_ + "/link.bak");
  LinkTo(linuxFar_ + "/dir", linuxRoot_ + "/junction");
  ASSERT_TRUE(wintest::WaitForEntry(root_ + L"link.bak"));
  ASSERT_TRUE(wintest::WaitForEntry(root_ + L"junction"));

  windows::DosDrive dos;
  ASSERT_EQ(dos.Mount(root_), 0u);
  // The walk never meets the link to a directory as one it may enter.
  for (const Found& entry : Search(dos, "C:\\*.*", kAttrDirectory)) {
    EXPECT_FALSE(entry.name == "junction" &&
                 (entry.attribute & kAttrSystem) == 0);
  }
  EXPECT_NE(Search(dos, "C:\\junction\\*.BAK", kAttrArchive).size(), 1u);
  DeleteListed(dos, "C:");
  DeleteListed(dos, "C:\\junction");
  for (const Row& row : rows) {
    EXPECT_EQ(Exists(row.path), !row.goes) << row.what;
  }
  EXPECT_TRUE(Exists(root_ + L"link.bak"));
}

TEST_F(DriveSafety, AnotherVolumeIsNeverEntered) {
  MakeFile(far_ + L"far.bak");
  LinkTo(linuxFar_, linuxRoot_ + "/mounted");
  ASSERT_TRUE(wintest::WaitForEntry(root_ + L"mounted"));
  windows::DosDrive dos;
  ASSERT_EQ(dos.Mount(root_), 0u);
  FindRecord record = {};
  dos.SetTransferAddress(&record);
  EXPECT_NE(dos.FindFirst("C:\\mounted\\*.BAK", kAttrArchive), kDosOk);
  EXPECT_EQ(dos.TakeFailureReason().empty(), false);
  EXPECT_TRUE(Exists(far_ + L"far.bak"));
}

TEST_F(DriveSafety, OnlyTheVeryFileShownGoes) {
  MakeFile(root_ + L"swap.bak");
  MakeFile(root_ + L"spare.tmp");
  MakeFile(root_ + L"other.bak");
  windows::DosDrive dos;
  ASSERT_EQ(dos.Mount(root_), 0u);
  FindRecord record = {};
  dos.SetTransferAddress(&record);
  ASSERT_EQ(dos.FindFirst("C:\\*.BAK", kAttrArchive), kDosOk);
  std::string first = record.name;
  if (first != "swap.bak") {
    // The file shown is the one asked about; the other is "not shown".
    EXPECT_NE(dos.DeleteFile("C:\\swap.bak"), kDosOk);
    EXPECT_EQ(dos.TakeFailureReason(), "not among the files shown");
    ASSERT_EQ(dos.FindNext(), kDosOk);
    first = record.name;
  }
  ASSERT_EQ(first, "swap.bak");
  // Swapped between the question and the answer.
  ASSERT_TRUE(MoveFileExW((root_ + L"spare.tmp").c_str(),
                          (root_ + L"swap.bak").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_NE(dos.DeleteFile("C:\\swap.bak"), kDosOk);
  EXPECT_EQ(dos.TakeFailureReason(), "changed since it was shown");
  EXPECT_TRUE(Exists(root_ + L"swap.bak"));
  // A file is deleted once per showing.
  EXPECT_NE(dos.DeleteFile("C:\\swap.bak"), kDosOk);
}

TEST_F(DriveSafety, ADirectoryWorkedInCannotBeReplaced) {
  CreateDirectoryW((root_ + L"work").c_str(), nullptr);
  MakeFile(root_ + L"work\\a.bak");
  windows::DosDrive dos;
  ASSERT_EQ(dos.Mount(root_), 0u);
  FindRecord record = {};
  dos.SetTransferAddress(&record);
  ASSERT_EQ(dos.FindFirst("C:\\work\\*.BAK", kAttrArchive), kDosOk);
  EXPECT_FALSE(
      MoveFileW((root_ + L"work").c_str(), (root_ + L"moved").c_str()));
  EXPECT_EQ(dos.DeleteFile("C:\\work\\a.bak"), kDosOk);
}

TEST_F(DriveSafety, ADryRunChecksAndKeeps) {
  MakeFile(root_ + L"keep.bak");
  windows::DosDrive dos;
  ASSERT_EQ(dos.Mount(root_), 0u);
  dos.RehearseDeletions(true);
  FindRecord record = {};
  dos.SetTransferAddress(&record);
  ASSERT_EQ(dos.FindFirst("C:\\*.BAK", kAttrArchive), kDosOk);
  EXPECT_EQ(dos.DeleteFile("C:\\keep.bak"), kDosDeletionRehearsed);
  EXPECT_TRUE(Exists(root_ + L"keep.bak"));
}

TEST_F(DriveSafety, PathsPastMaxPathAreWalkedAndShownWhole) {
  std::wstring path = root_;
  std::string dos = "C:";
  for (int level = 0; level < 12; ++level) {
    const std::wstring name = L"level-" + std::to_wstring(level) +
                              L"-with-a-long-name-to-pass-max-path";
    path += name;
    dos += "\\" + std::string(name.begin(), name.end());
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr));
    path += L"\\";
  }
  ASSERT_TRUE(path.size() > MAX_PATH);
  MakeFile(L"\\\\?\\" + path + L"deep.bak");
  windows::DosDrive drive;
  ASSERT_EQ(drive.Mount(root_), 0u);
  // Each level is found by the walk before it is searched.
  std::string walked = "C:";
  for (int level = 0; level < 12; ++level) {
    FindRecord record = {};
    drive.SetTransferAddress(&record);
    ASSERT_EQ(drive.FindFirst((walked + "\\*.*").c_str(), kAttrDirectory),
              kDosOk);
    walked += "\\" + std::string(record.name);
  }
  EXPECT_EQ(DeleteListed(drive, dos), std::vector<std::string>{"deep.bak"});
  EXPECT_EQ(drive.ShownPath(dos + "\\deep.bak"), path + L"deep.bak");
}
}  // namespace
