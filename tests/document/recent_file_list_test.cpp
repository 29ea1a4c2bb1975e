/*
 * Checks that RecentFileList keeps at most four paths, newest first and without repeats, and that
 * the settings store carries them from one list to the next. Entries that are empty or repeated in
 * the store are dropped when a list reads them.
 */
#include "ovitra/document/recent_file_list.h"

#include <gtest/gtest.h>

namespace ovitra {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFileList, KeepsTheFourNewestFirstWithoutRepeatsAndAcrossRuns) {
  platform::MemorySettingsStore store;
  {
    RecentFileList recent(store);
    // Five adds into four slots drop the oldest path, so the list holds e, d, c and b.
    for (const char* path : {"/a.mic", "/b.mic", "/c.mic", "/d.mic", "/e.mic"}) recent.Add(path);
    EXPECT_EQ(recent.Paths(), (Paths{"/e.mic", "/d.mic", "/c.mic", "/b.mic"}));
    // Adding a path already listed moves it to the front and does not copy it, giving c, e, d, b.
    recent.Add("/c.mic");
    EXPECT_EQ(recent.Paths(), (Paths{"/c.mic", "/e.mic", "/d.mic", "/b.mic"}));
    recent.Remove("/e.mic");
  }
  // Once the list is gone, the store holds the three remaining paths from File1 upward, and File4
  // reads empty because no fourth path is left.
  EXPECT_EQ(store.ReadString("Recent File List", "File1"), "/c.mic");
  EXPECT_EQ(store.ReadString("Recent File List", "File4"), "");
  EXPECT_EQ(RecentFileList(store).Paths(), (Paths{"/c.mic", "/d.mic", "/b.mic"}));
}

TEST(RecentFileList, SkipsEmptyAndRepeatedEntriesOfTheSettings) {
  platform::MemorySettingsStore store;
  store.WriteString("Recent File List", "File1", "/x.mic");
  store.WriteString("Recent File List", "File2", "");
  store.WriteString("Recent File List", "File3", "/x.mic");
  store.WriteString("Recent File List", "File4", "/y.mic");
  // File2's empty value and File3's repeat of File1 are both skipped, so four keys give two
  // entries.
  EXPECT_EQ(RecentFileList(store).Paths(), (Paths{"/x.mic", "/y.mic"}));
}

}  // namespace
}  // namespace ovitra
