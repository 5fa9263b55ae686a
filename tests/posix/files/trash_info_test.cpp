/*
 * Checks the texts the trash is made of: the escaped path, the info file's content, and file names
 * that differ from try to try and stay short enough.
 */
#include "platform/posix/files/trash_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {
TEST(TrashInfo, APathIsEscapedAsAUrlsPathIs) {
  EXPECT_EQ(posix::PercentEncoded("/home/me/a-b_c.d~e/f.bak"),
            "/home/me/a-b_c.d~e/f.bak");
  // Bytes are escaped one by one, so the two bytes of the accented letter give %C3%A9. The percent
  // sign becomes %25, or it would read as the start of an escape.
  EXPECT_EQ(posix::PercentEncoded("/tmp/my caf\xC3\xA9 100%.bak"),
            "/tmp/my%20caf%C3%A9%20100%25.bak");
  EXPECT_EQ(posix::PercentEncoded("#?&=+:;,@[]\n\x7F\xFF"),
            "%23%3F%26%3D%2B%3A%3B%2C%40%5B%5D%0A%7F%FF");
}

TEST(TrashInfo, TheInfoTellsThePathAndTheLocalTime) {
  const char* zone = getenv("TZ");
  // Copied because setenv may invalidate what getenv returned; the pointer itself still tells an
  // unset zone from an empty one.
  const std::string saved = zone != nullptr ? zone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 365 days after the epoch is 1 January 1971, and 3723 seconds are 1 hour, 2 minutes and 3
  // seconds.
  EXPECT_EQ(posix::TrashInfoText("/tmp/a b.bak", 86400 * 365 + 3723),
            "[Trash Info]\nPath=/tmp/a%20b.bak\n"
            "DeletionDate=1971-01-01T01:02:03\n");
  if (zone != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(TrashInfo, EachTryNumbersTheNameBeforeItsExtension) {
  struct Case {
    const char* name;
    unsigned attempt;
    const char* trashName;
  };
  const Case cases[] = {
      {"a.bak", 1, "a.bak"},
      {"a.bak", 2, "a.2.bak"},
      {"archive.tar.BAK", 3, "archive.tar.3.BAK"},
      {"Makefile", 2, "Makefile.2"},
      {"a b.bak", 12, "a b.12.bak"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::TrashName(c.name, c.attempt), c.trashName) << c.name;
  }
}

TEST(TrashInfo, ALongNameIsCutSoItsInfoFileFitsAndNoCharacterIsSplit) {
  // 127 two-byte characters: the name and ".trashinfo" are too long.
  std::string stem;
  for (int i = 0; i < 127; ++i) stem += "\xC3\xA9";
  for (const unsigned attempt : {1u, 2u, 100u}) {
    const std::string name = posix::TrashName(stem + ".bak", attempt);
    // The 10 is the length of ".trashinfo". Uncut, the first name would need 254 + 4 + 10 = 268
    // bytes.
    EXPECT_LE(name.size() + 10, 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".bak");
    const std::string kept = name.substr(0, name.find('.'));
    EXPECT_EQ(kept.size() % 2, 0u) << "a character split";
    // Between stem and extension stands nothing on the first try, and a dot with the number later:
    // 4 bytes for ".100".
    EXPECT_EQ(name.find(".bak") - kept.size(),
              attempt == 1 ? 0u : std::to_string(attempt).size() + 1);
  }
  EXPECT_NE(posix::TrashName(stem + ".bak", 2),
            posix::TrashName(stem + ".bak", 3));
}
}  // namespace
