// Linux command lines, run in batch mode on real temporary trees: only
// the files asked for go. Each case is a tree, a command line and what
// must be gone afterwards; everything else must still be there.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runs/plain_run.h"

namespace {
namespace fs = std::filesystem;

struct Case {
  const char* what;
  std::vector<std::string> files;      // below the start directory
  std::vector<std::string> arguments;  // "@" stands for the start directory
  std::set<std::string> gone;
  int status = -1;  // -1: not checked here
};

class CommandLineRunTest : public TemporaryDriveTest {
 protected:
  void SetUp() override {
    TemporaryDriveTest::SetUp();
    fs::create_directories(base_ + "/outside");
    std::ofstream(base_ + "/outside/x.bak");
  }

  void Make(const std::string& relative) const {
    const fs::path path = fs::path(drive_) / relative;
    fs::create_directories(path.parent_path());
    if (relative.back() == '/') return;
    std::ofstream(path.string());
  }

  std::set<std::string> FilesLeft() const {
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(drive_)) {
      if (entry.is_regular_file()) {
        left.insert(fs::relative(entry.path(), drive_).string());
      }
    }
    return left;
  }

  // Runs the program in the start directory, in a session of its own (no
  // terminal) with empty input.
  int Run(std::vector<std::string> arguments) {
    const std::string outputPath = base_ + "/output";
    for (std::string& argument : arguments) {
      if (argument.rfind('@', 0) == 0) argument.replace(0, 1, drive_);
    }
    const int status =
        RunWithoutTerminal(drive_, arguments, "/dev/null", outputPath);
    output_ = ReadWholeFile(outputPath);
    return status;
  }

  void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : c.files) Make(file);
    const std::set<std::string> before = FilesLeft();
    const int status = Run(c.arguments);
    if (c.status >= 0) {
      EXPECT_EQ(status, c.status) << output_;
    }
    std::set<std::string> expected;
    for (const std::string& file : before) {
      if (c.gone.count(file) == 0) expected.insert(file);
    }
    EXPECT_EQ(FilesLeft(), expected) << output_;
    EXPECT_TRUE(fs::exists(base_ + "/outside/x.bak"));
  }

  // Runs run in a child of its own, in a mount namespace of its own where
  // a tmpfs holding x.bak is mounted at each of names below the start
  // directory: run's result (the child's exit status), or -1 where the
  // machine cannot mount.
  int WithMountsBelow(const std::vector<std::string>& names,
                      const std::function<int()>& run) const {
    constexpr int kCannot = 77;
    const pid_t child = fork();
    if (child == 0) {
      if (unshare(CLONE_NEWNS) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        _exit(kCannot);
      }
      for (const std::string& name : names) {
        const std::string point = drive_ + "/" + name;
        fs::create_directories(point);
        if (mount("vume-test", point.c_str(), "tmpfs", 0, nullptr) != 0) {
          _exit(kCannot);
        }
        std::ofstream(point + "/x.bak");
      }
      _exit(run());
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status) == kCannot ? -1 : WEXITSTATUS(status);
  }
  static constexpr char kCannotMount[] =
      "this machine cannot mount in a private mount namespace";

  std::string output_;
};

const std::vector<std::string> kBinTree = {"bin/a.bak", "bin/b.bak",
                                           "bin/x.bin", "top.bak"};

TEST_F(CommandLineRunTest, SlashSeparatesDirectories) {
  Check({"quoted pattern",
         kBinTree,
         {"bin/*.bak", "/b"},
         {"bin/a.bak", "bin/b.bak"}});
}

// A run asked about files whose input runs out at the first question.
constexpr int kStoppedAtAQuestion = 130;

TEST_F(CommandLineRunTest, APatternTheShellExpandedAsksForOneDirectory) {
  // Asked about one by one, the names a shell made of bin/*.bak are bin's
  // BAK files; batch mode takes no file names: it would delete every BAK
  // file below bin, named or not.
  Check({"expanded, each file asked",
         kBinTree,
         {"bin/a.bak", "bin/b.bak"},
         {},
         kStoppedAtAQuestion});
  EXPECT_NE(output_.find("Erase bin/b.bak ? [Y/N]"), std::string::npos)
      << output_;
  Check({"expanded, batch mode",
         kBinTree,
         {"bin/a.bak", "bin/b.bak", "/b"},
         {},
         3});
  EXPECT_NE(output_.find("vume 'bin/*.bak' /b"), std::string::npos) << output_;
  EXPECT_NE(output_.find("shell"), std::string::npos) << output_;
}

TEST_F(CommandLineRunTest, NoSwitchIsLostToALongExpansion) {
  // The /b after a long expansion is seen: batch mode then refuses the
  // file names.
  Case c{"expansion past 127 characters", {"top.bak"}, {}, {}, 3};
  for (int i = 0; i < 12; ++i) {
    const std::string name = "docs/report-number-" + std::to_string(i) + ".bak";
    c.files.push_back(name);
    c.arguments.push_back(name);
  }
  c.arguments.push_back("/b");
  Check(c);
  EXPECT_NE(output_.find("batch mode"), std::string::npos) << output_;
}

TEST_F(CommandLineRunTest, BatchModeTakesNoFileName) {
  const std::vector<std::string> tree = {"a.bak", "sub/b.bak", "sub/x.bak"};
  // Each would widen to every .bak file of the tree.
  for (const char* word : {"a.bak", "sub/x.bak", "x*.bak", "missing.bak"}) {
    Check({word, tree, {word, "/b"}, {}, 3});
  }
  EXPECT_NE(output_.find("vume .bak /b"), std::string::npos) << output_;
  // Patterns of every name and bare extensions are what batch mode takes.
  Check({"pattern", tree, {"sub/*.bak", "/b"}, {"sub/b.bak", "sub/x.bak"}});
  Check({"any name", {}, {"?.bak", "/b"}, {"a.bak"}});
}

TEST_F(CommandLineRunTest, AWordNamingADirectoryIsThatDirectoryDotOrNot) {
  const std::vector<std::string> tree = {"src.old/a.bak", "src.old/b.old",
                                         "c.old", "top.bak"};
  Check({"src.old", tree, {"src.old", "/b"}, {"src.old/a.bak"}});
  // A word that begins with a dot is an extension, whatever is named so
  // (src.old has one, and is not walked without /e).
  Check({".old", {".old/x.bak"}, {".old", "/b"}, {"c.old"}});
}

TEST_F(CommandLineRunTest, RefusalsSayWhatTheWordIs) {
  fs::create_directory_symlink(drive_ + "/real", drive_ + "/linkdir");
  struct Refused {
    std::vector<std::string> arguments;
    const char* says;
  };
  const Refused cases[] = {
      {{"nonexist"}, "'nonexist': no such directory"},
      {{"linkdir"}, "'linkdir': a symbolic link"},
      {{"linkdir/*.bak"}, "linkdir is a symbolic link"},
      {{"Makefile"}, "'Makefile': not a directory"},
      // The word that asks for something else, not merely the second.
      {{"a.bak", "b.bak", "sub/x.bak"}, "'sub/x.bak': asks for other files"},
      // No byte of a word acts on the terminal.
      {{"-\x1b]2;OWNED\a.bak"}, "'-\\033]2;OWNED\\007.bak'"},
      {{"a.bak", "\x1b[31m.txt"}, "'\\033[31m.txt'"},
  };
  for (const Refused& c : cases) {
    Check(
        {c.says, {"real/r.bak", "Makefile", "sub/x.bak"}, c.arguments, {}, 3});
    EXPECT_NE(output_.find(c.says), std::string::npos) << output_;
    EXPECT_EQ(output_.find('\x1b'), std::string::npos) << output_;
  }
}

TEST_F(CommandLineRunTest, AWordWithoutDotNamingADirectoryIsThatDirectory) {
  const std::vector<std::string> tree = {"docs/letter.docx", "docs/report.doc",
                                         "docs/old.bak", "report.doc",
                                         "top.bak"};
  Check({"docs", tree, {"docs", "/b"}, {"docs/old.bak"}});
}

// A word without a dot is a directory or nothing: never an extension,
// whatever files have one like it, asked about or in batch mode.
TEST_F(CommandLineRunTest, ABareWordIsADirectoryOrAnError) {
  struct Bare {
    std::vector<std::string> files;
    std::vector<std::string> arguments;
    const char* says;
  };
  const Bare cases[] = {
      // docs was meant; project/thesis.doc has the extension typed.
      {{"docs/", "project/thesis.doc"},
       {"doc", "/b"},
       "'doc': no such directory; an extension is written with its dot: "
       "vume .doc"},
      {{"docs/", "project/thesis.doc"}, {"doc"}, "'doc': no such directory"},
      // Doc and DOC: which one is meant is not guessed.
      {{"Doc/", "DOC/", "thesis.doc", "other/report.doc"},
       {"/b", "doc"},
       "'doc': no directory of exactly that name, but "},
      {{"tmp", "a.tmp"}, {"tmp", "/b"}, "'tmp': not a directory;"},
      // A pattern without a dot is no extension either.
      {{"a.doc"},
       {"doc*", "/b"},
       "'doc*': no such directory; an extension "
       "is written with its dot: vume '.doc*'"},
  };
  for (const Bare& c : cases) {
    Check({c.says, c.files, c.arguments, {}, 3});
    EXPECT_NE(output_.find("vume: " + std::string(c.says)), std::string::npos)
        << output_;
    fs::remove_all(drive_);
    fs::create_directory(drive_);
  }
  // "..": a directory, outside.
  Check({"..", {"a.bak"}, {"..", "/b"}, {}, 3});
  EXPECT_NE(output_.find("'..': outside the directory"), std::string::npos)
      << output_;
}

// The refusals and errors of a command line go to standard error alone,
// and name the start directory as safely as any name.
TEST_F(CommandLineRunTest, RefusalsGoToStandardErrorEscaped) {
  const std::string odd = drive_ + "/odd\x1b]2;OWNED\a\x07dir";
  fs::create_directories(odd);
  struct Refused {
    std::vector<std::string> arguments;
    const char* says;
    int status;
  };
  const Refused cases[] = {
      {{".exe", "/b"}, "vume: Illegal filetype for batch mode:  .EXE;", 3},
      {{"missing/*.bak", "/b"}, "no such directory (missing)", 2},
      {{"../x/*.bak"}, "outside the directory vume was started in (", 3},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.says);
    PlainStart start;
    start.directory = odd;
    start.arguments = c.arguments;
    start.output = base_ + "/stdout";
    start.errors = base_ + "/stderr";
    const pid_t child = StartWithoutTerminal(start);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(ReadWholeFile(start.output), "")
        << "nothing drawn: only the refusal";
    const std::string errors = ReadWholeFile(base_ + "/stderr");
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    EXPECT_EQ(errors.find_first_of("\x1b\x07"), std::string::npos) << errors;
  }
  // The last: the start directory named, escaped.
  EXPECT_NE(ReadWholeFile(base_ + "/stderr").find("odd\\033]2;OWNED\\007"),
            std::string::npos)
      << ReadWholeFile(base_ + "/stderr");
}

// A start directory that is a mount point is told as one: vume never
// walks into another file system. Run in a mount namespace of its own.
TEST_F(CommandLineRunTest, AMountPointIsToldAsOne) {
  const std::string outputPath = base_ + "/output";
  const int status = WithMountsBelow({"usb"}, [&] {
    // The word alone, then as a path.
    const int bare = RunWithoutTerminal(drive_, {"usb", "/b"}, "/dev/null",
                                        outputPath + "1");
    const int path = RunWithoutTerminal(drive_, {"usb/*.bak", "/b"},
                                        "/dev/null", outputPath + "2");
    return bare * 10 + path;
  });
  if (status < 0) GTEST_SKIP() << kCannotMount;
  EXPECT_EQ(status, 22);
  EXPECT_EQ(ReadWholeFile(outputPath + "1"),
            "vume: 'usb': a mount point; vume never walks into another file "
            "system\n");
  EXPECT_EQ(ReadWholeFile(outputPath + "2"),
            "vume: 'usb/*.bak': usb is a mount point; vume never walks into "
            "another file system; nothing searched\n");
}

TEST_F(CommandLineRunTest, MountPointsPassedOverAreCountedInTheSummary) {
  // Two mount points inside the tree, one with a dot in its name: neither
  // is walked, with /e or without, and the summary says so.
  std::ofstream(drive_ + "/a.bak");
  const std::string outputPath = base_ + "/output";
  const int status = WithMountsBelow({"usb", "disk.img"}, [&] {
    const int plain =
        RunWithoutTerminal(drive_, {"-n"}, "/dev/null", outputPath + "1");
    const int e =
        RunWithoutTerminal(drive_, {"-n", "/e"}, "/dev/null", outputPath + "2");
    return plain * 10 + e;
  });
  if (status < 0) GTEST_SKIP() << kCannotMount;
  EXPECT_EQ(status, 0);
  for (const char* run : {"1", "2"}) {
    const std::string output = ReadWholeFile(outputPath + run);
    EXPECT_NE(output.find("\n1 file would be deleted, 0 kept, 0 failed, 0 "
                          "directories passed over; left: 2 mount points "
                          "(never walked)\n"),
              std::string::npos)
        << output;
  }
}

// The thousands of names a shell makes of a pattern are read with each
// directory listed once: two thousand of them take fewer host calls than
// listing the start directory for each would. (The file layer's hundredth
// call would fail, and say so in the log.)
TEST_F(CommandLineRunTest, ShellExpandedNamesListEachDirectoryOnce) {
  constexpr int kNames = 2000;
  std::vector<std::string> arguments;
  for (int i = 0; i < kNames; ++i) {
    // Appended: g++ 12 at -O3 warns wrongly (-Wrestrict) about the insert
    // that "f" + a temporary makes.
    arguments.push_back(std::string("f").append(std::to_string(i)) + ".bak");
    Make(arguments.back());
  }
  arguments.push_back("/b");
  const std::string log = base_ + "/log";
  const std::string outputPath = base_ + "/output";
  PlainStart start;
  start.directory = drive_;
  start.arguments = arguments;
  start.program = VUME_FAILING_PROGRAM;
  start.output = outputPath;
  start.environment = {
      "VUME_TEST_FAIL_CALL=100",
      std::string("VUME_TEST_FAIL_ERROR=").append(std::to_string(EIO)),
      "VUME_TEST_LOG=" + log};
  const pid_t child = StartWithoutTerminal(start);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const std::string output = ReadWholeFile(outputPath);
  EXPECT_EQ(WEXITSTATUS(status), 3) << output;
  EXPECT_NE(output.find("'f0.bak': batch mode deletes by extension"),
            std::string::npos)
      << output;
  EXPECT_EQ(ReadWholeFile(log), "");
  EXPECT_EQ(FilesLeft().size(), static_cast<size_t>(kNames));
}

TEST_F(CommandLineRunTest, PathsFromTheHostRoot) {
  const std::vector<std::string> tree = {"proj/sub/a.bak", "proj/b.bak"};
  Check({"inside", tree, {"@/proj/sub/*.bak", "/b"}, {"proj/sub/a.bak"}});
  Check({"outside", {}, {"@/../outside/*.bak", "/b"}, {}, 3});
  Check({"climbing out", {}, {"../outside/*.bak", "/b"}, {}, 3});
  Check({"host root", {}, {"/etc/*.bak", "/b"}, {}, 3});
}

TEST_F(CommandLineRunTest, TheRealExtensionDecides) {
  const std::vector<std::string> tree = {
      "data.bakery", "file.bak~",  "notes.bak2", "real.bak", "UPPER.BAK",
      "index.tmpl",  "a.tmp",      "page.html",  "p.htm",    "archive.tar.bak",
      "Makefile",    "sub/x.bak2", "sub/y.BaK"};
  Check({"bak",
         tree,
         {"/b"},
         {"real.bak", "UPPER.BAK", "archive.tar.bak", "sub/y.BaK"}});
}

TEST_F(CommandLineRunTest, ExtensionsOfAnyLengthAndScriptMatchTheRealOne) {
  // The extension the DOS side cannot hold whole is never shortened or
  // replaced: .€ is no ¿, .orig no .ori, and a name that needs an alias
  // (a backslash) is matched by its real name.
  const std::vector<std::string> tree = {
      "x.orig", "Y.ORIG", "x.ori", "x.orig~",  "c.backup",    "c.back",
      "w.€",    "q.¿",    "z.文",  "sub/n.文", "sub/notes.¿", "back\\slash.bé",
      "B.BÉ",   "b.be"};
  Check({"four letters", tree, {".orig", "/b"}, {"x.orig", "Y.ORIG"}});
  Check({"six letters", tree, {".BackUp", "/b"}, {"c.backup"}});
  Check({"beyond code page 437", tree, {".€", "/b"}, {"w.€"}});
  Check({"another script", tree, {".文", "/b"}, {"z.文", "sub/n.文"}});
  Check({"inverted question mark itself",
         tree,
         {".¿", "/b"},
         {"q.¿", "sub/notes.¿"}});
  Check({"a name that needs an alias",
         tree,
         {".bé", "/b"},
         {"back\\slash.bé", "B.BÉ"}});
  EXPECT_NE(output_.find("slash.bé"), std::string::npos) << output_;
  // Shown as asked for, in upper case as every extension is.
  Check({"told by its name", tree, {".orig~", "-n"}, {}, 0});
  EXPECT_NE(output_.find("with the extension \"ORIG~\""), std::string::npos)
      << output_;
  Check({"none found", tree, {".€€", "-n"}, {}, 0});
  EXPECT_NE(output_.find("no files with the extension €€"), std::string::npos)
      << output_;
  // Batch mode still refuses wildcards, at any length.
  Check({"wildcard", tree, {".back*", "/b"}, {}, 3});
}

TEST_F(CommandLineRunTest, LookAlikeExtensions) {
  const std::vector<std::string> tree = {"index.tmpl", "a.tmp", "page.html",
                                         "p.htm"};
  Check({"tmp", tree, {".tmp", "/b"}, {"a.tmp"}});
  Check({"htm", {}, {".htm", "/b"}, {"p.htm"}});
}

TEST_F(CommandLineRunTest, BatchModeRefusesNamesWithoutExtension) {
  Check(
      {"dot", {"Makefile", "LICENSE", "configure", "a.bak"}, {".", "/b"}, {}});
  EXPECT_NE(output_.find("vume: Illegal filetype for batch mode:  .;"),
            std::string::npos)
      << output_;
}

TEST_F(CommandLineRunTest, ATypedNameIsNeverCut) {
  const std::vector<std::string> tree = {"projects/keep.bak",
                                         "projects_old/gone.bak"};
  Check({"backslash",
         tree,
         {"projects_old\\*.bak", "/b"},
         {"projects_old/gone.bak"}});
  Check({"missing long name",
         {"projects/again.bak"},
         {"projects_x/*.bak", "/b"},
         {},
         2});
  EXPECT_NE(output_.find("vume: 'projects_x/*.bak': no such directory "
                         "(projects_x); nothing searched"),
            std::string::npos)
      << output_;
}

TEST_F(CommandLineRunTest, SwitchesAnywhere) {
  Check({"switch first", {"a.tmp", "b.bak"}, {"/b", ".tmp"}, {"a.tmp"}});
}

TEST_F(CommandLineRunTest, LettersCaseAndCaseTwins) {
  Check({"any case",
         {"docs/a.bak", "b.bak"},
         {"DOCS/*.BAK", "/b"},
         {"docs/a.bak"}});
  const std::vector<std::string> twins = {"Twin/a.bak", "twin/b.bak"};
  Check({"exact case wins", twins, {"twin", "/b"}, {"twin/b.bak"}});
  // TWIN names neither of the two more than the other.
  Check({"twins, other case", {}, {"TWIN", "/b"}, {}, 3});
}

TEST_F(CommandLineRunTest, AccentedLettersFoldInDirectoriesAsInNames) {
  // One rule for a typed name against a name on disk: code page 437's,
  // whose accented letters have both cases.
  Check({"directory",
         {"Caf\xC3\xA9/a.bak", "b.bak"},
         {"CAF\xC3\x89/*.bak", "/b"},
         {"Caf\xC3\xA9/a.bak"}});
  Check({"extension",
         {"x.b\xC3\xA4k", "y.bak"},
         {".B\xC3\x84K", "/b"},
         {"x.b\xC3\xA4k"}});
  // Names a shell made agree in any letter case: asked about, not refused.
  Check({"expanded by the shell",
         {"x.b\xC3\xA4k", "y.B\xC3\x84K"},
         {"x.b\xC3\xA4k", "y.B\xC3\x84K"},
         {},
         kStoppedAtAQuestion});
}

TEST_F(CommandLineRunTest, DirectoriesWithDotsAndBlanks) {
  const std::vector<std::string> tree = {"v1.2/src/a.bak", "v1.2/b.bak",
                                         "my docs/c.bak", "d.bak"};
  Check({"dotted", tree, {"v1.2/src/*.bak", "/b"}, {"v1.2/src/a.bak"}});
  Check({"blank", {}, {"my docs/", "/b"}, {"my docs/c.bak"}});
}

TEST_F(CommandLineRunTest, RefusedCommandLinesTouchNothing) {
  const std::vector<std::string> tree = {"a.c", "b.h", "c.html", "d.bak"};
  Check({"words of several kinds", tree, {"a.c", "b.h", "/b"}, {}, 3});
  Check({"no extension is so long",
         {},
         {"." + std::string(255, 'x'), "/b"},
         {},
         3});
  Check({"unknown option", {}, {"-x", "/b"}, {}, 3});
}

TEST_F(CommandLineRunTest, ALinkIsNeverFollowedOutOfTheDrive) {
  fs::create_directory_symlink(base_ + "/outside", drive_ + "/link");
  Check({"link", {"a.bak"}, {"link/*.bak", "/b"}, {}});
}

TEST_F(CommandLineRunTest, HelpAndVersionDeleteNothing) {
  for (const char* word : {"-h", "--help", "/?"}) {
    Check({word, {"a.bak"}, {word, "/b"}, {}, 0});
    EXPECT_NE(output_.find("Syntax:"), std::string::npos) << word;
    // The Linux section follows the usage screen.
    EXPECT_LT(output_.find("Syntax:"), output_.find("On Linux:")) << word;
    EXPECT_NE(output_.find("More in man vume."), std::string::npos) << word;
  }
  Check({"--version", {"a.bak"}, {"--version", "/b"}, {}, 0});
  EXPECT_EQ(output_, "vume " VUME_VERSION "\n");
  EXPECT_EQ(output_.find("Syntax:"), std::string::npos);
}
}  // namespace
