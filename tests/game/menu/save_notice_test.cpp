// The menu's line about the saved progress: what the player sees, and the
// progress shown, for a healthy store, a damaged one and ones that cannot be
// written.

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/services/data_folder.h"
#include "engine/services/prefs.h"
#include "engine/ui/label.h"
#include "game/menu/menu_fixture.h"
#include "game/ui/save_status_presenter.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotice = "Menu Canvas/Safe Area/Save Notice/Text";
constexpr const char* kBalance = "Menu Canvas/Safe Area/Balance/Amount";
constexpr const char* kMission = "Menu Canvas/Safe Area/Mission/Text";

// One row of the table: what happens to the saved files, and the three texts the menu must then
// show. The trouble function takes the connection by reference, so one it opens stays open through
// the test and is closed in TearDown.
struct NoticeCase {
  const char* name;
  // Done to the folder after a store with the player's progress was saved in it.
  std::function<void(const std::string& dir, sqlite3*& other)> trouble;
  const char* line;  // "" for none
  const char* balance;
  const char* mission;
};

class SaveNotice : public MenuFixture, public ::testing::WithParamInterface<NoticeCase> {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // mkdtemp overwrites the X's with the name it picks, so the pattern must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/skybrawl-notice-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  // The second connection ends its transaction and closes first, then the scene and the store go,
  // and the folder is deleted last, when nothing here holds its files open.
  void TearDown() override {
    if (other) {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    MenuFixture::TearDown();
    sb::DataFolder::Set({});
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Leaves a closed store behind, so the trouble that follows acts on finished files. The 260 and
  // the 4 are what the menu shows when the progress can still be read.
  void SaveProgress() {
    ASSERT_TRUE(sb::Prefs::Open(dir));
    sb::Prefs::SetInt("wallet", 260);
    sb::Prefs::SetInt("last_printed_balance", 260);
    sb::Prefs::SetInt("current_level", 4);
    sb::Prefs::Close();
  }
  bool NoticeShown() { return Find(kNotice).GetComponent<sb::Label>()->Enabled(); }

  std::string dir;
  sqlite3* other = nullptr;
};

TEST_P(SaveNotice, TheMenuSaysInOneLineWhatBecameOfTheSave) {
  const NoticeCase& c = GetParam();
  SaveProgress();
  c.trouble(dir, other);
  // The result is not checked, because damaged and locked stores are among the cases; the menu's
  // texts decide the test.
  sb::Prefs::Open(dir);
  Open();
  EXPECT_EQ(Text(kNotice), c.line);
  // The line is wrapped in a string so that its characters are compared, not two pointers.
  EXPECT_EQ(NoticeShown(), std::string(c.line) != "");
  EXPECT_EQ(Text(kBalance), c.balance);
  EXPECT_EQ(Text(kMission), c.mission);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveNotice,
    ::testing::Values(
        NoticeCase{"Healthy", [](const std::string&, sqlite3*&) {}, "", "260", "MISSION 4"},
        NoticeCase{"Damaged",
                   [](const std::string& dir, sqlite3*&) {
                     // A run of x's lacks the header SQLite expects, so the file is no database,
                     // and the menu is expected to show the values of a fresh start.
                     std::ofstream(dir + "/prefs.db", std::ios::trunc) << std::string(3000, 'x');
                   },
                   SaveStatusPresenter::SET_ASIDE_TEXT, "0", "MISSION 1"},
        NoticeCase{"LockedByAnotherProcess",
                   [](const std::string& dir, sqlite3*& other) {
                     sqlite3_open((dir + "/prefs.db").c_str(), &other);
                     // The open exclusive transaction keeps other connections from writing until
                     // TearDown rolls it back.
                     sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                   },
                   SaveStatusPresenter::NOT_SAVING_TEXT, "260", "MISSION 4"},
        NoticeCase{"JournalCannotBeMade",
                   [](const std::string& dir, sqlite3*&) { fs::create_directory(dir + "/prefs.db-journal"); },
                   SaveStatusPresenter::NOT_SAVING_TEXT, "260", "MISSION 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// Saving that stops while the menu is up (the disk fills) shows at once, and
// goes away when a save goes through again.
TEST_F(SaveNotice, FollowsASaveThatStopsAndStartsAgain) {
  SaveProgress();
  ASSERT_TRUE(sb::Prefs::Open(dir));
  Open();
  EXPECT_FALSE(NoticeShown());
  // A directory with the journal's name keeps SQLite from creating its rollback journal there, so
  // writes fail although the database itself is intact.
  fs::create_directory(dir + "/prefs.db-journal");
  EXPECT_FALSE(sb::Prefs::SetInt("wallet", 300));
  Step();
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(Text(kNotice), SaveStatusPresenter::NOT_SAVING_TEXT);
  fs::remove(dir + "/prefs.db-journal");
  // A different key from the one that failed: any save that goes through is enough to clear the
  // notice.
  EXPECT_TRUE(sb::Prefs::SetInt("old_wallet", 260));
  Step();
  EXPECT_FALSE(NoticeShown());
}

}  // namespace
}  // namespace game
