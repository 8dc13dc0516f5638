/*
 * Checks that integer preferences survive a restart and that a bad prefs.json never costs the
 * player data. A file that can't be read as prefs is renamed to prefs.json.corrupt and the store
 * starts on defaults; if the rename fails, the file stays and saving is refused. Harness starts
 * and restarts trigger loading and the save at quit, and CrampedFolder supplies a place where
 * renames and new files fail.
 */
#include "engine/core/Prefs.h"
#include "engine/core/PrefsFile.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored, so the result can be compared with what was
// written.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A data folder in which prefs.json can be read but nothing can be renamed or created: its
// path leaves room under PATH_MAX for "prefs.json" and not for "prefs.json.corrupt" or
// "prefs.json.tmp". Unlike a read-only folder, this holds for root too.
class CrampedFolder {
public:
    CrampedFolder() {
        std::string pattern = (fs::temp_directory_path() / "hideseek-cramped-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside pattern itself, so pattern holds the real folder name
        // once the call succeeds.
        base_ = mkdtemp(pattern.data()) ? pattern : "";
        fs::path dir = base_;
        // prefs.json's path then takes 4093 of PATH_MAX's 4096 bytes (with its NUL), prefs.json.tmp's 4097.
        const size_t length = 4081;
        while (dir.string().size() + 201 < length) dir /= std::string(200, 'd');
        // The loop stops with at most 201 characters to go, and this last name fills them together
        // with its slash: from 3950, a slash and 130 letters give 4081. Names stay at 200
        // characters or fewer, so the limit met is the one on the whole path, not on a single
        // name.
        dir /= std::string(length - dir.string().size() - 1, 'd');
        fs::create_directories(dir);
        dir_ = dir.string();
    }
    ~CrampedFolder() {
        std::error_code ec;
        // Removes the whole chain from its top folder. The error code overload keeps a filesystem
        // failure from throwing out of the destructor.
        fs::remove_all(base_, ec);
    }
    const std::string& path() const { return dir_; }

private:
    std::string base_, dir_;
};

} // namespace

TEST(PrefsTest, ValuesSurviveARestart) {
    testkit::Harness h;
    Prefs::SetInt("Coin", 150);
    Prefs::SetInt("Gone", 1);
    // The deletion has to reach the file as well, or the key would be back after the restart.
    Prefs::DeleteKey("Gone");
    h.Restart(); // unsaved writes are saved at quit
    EXPECT_EQ(Prefs::GetInt("Coin", 100), 150);
    EXPECT_FALSE(Prefs::HasKey("Gone"));
    EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
}

TEST(PrefsTest, CorruptFilesAreSetAsideAndTheGameStartsOnDefaults) {
    // Among them are JSON that breaks off, text that isn't JSON, an array where an object is
    // expected, and a value that isn't an integer.
    const char* cases[] = {"{\"Coin\": 15", "not json at all", "[1, 2]", "{\"Coin\": \"many\"}", ""};
    for (const char* text : cases) {
        testkit::Harness h;
        const fs::path file = fs::path(h.dataDir()) / "prefs.json";
        {
            // The stream is a temporary, closed at the end of the statement, so the text is on
            // disk before the restart reads it. No preference has been set yet, so the quit has
            // nothing to save over it.
            std::ofstream(file) << text;
        }
        h.Restart();
        EXPECT_EQ(Prefs::GetInt("Coin", 100), 100) << text;
        EXPECT_TRUE(h.LogContains("starting on defaults")) << text;
        EXPECT_TRUE(fs::exists(fs::path(h.dataDir()) / "prefs.json.corrupt")) << text;
        Prefs::SetInt("Coin", 5);
        EXPECT_TRUE(Prefs::Save());
        h.Restart();
        EXPECT_EQ(Prefs::GetInt("Coin", 100), 5) << "the store works again after a bad file";
    }
}

TEST(PrefsTest, TheWholeIntRangeIsAStoreAndOneBeyondIsForeign) {
    PrefsValues values;
    std::string why;
    ASSERT_TRUE(ParsePrefs(R"({"Hi": 2147483647, "Lo": -2147483648})", values, why)) << why;
    EXPECT_EQ(values["Hi"], INT_MAX);
    EXPECT_EQ(values["Lo"], INT_MIN);
    // Cut down to 32 bits, these would pass as ordinary values: 4294967298 is 2^32 + 2 and would
    // become 2, and 2147483648 would become INT_MIN. They must be rejected instead, and the Hi and
    // Lo left from the parse above cleared.
    for (const char* text : {R"({"Coin": 4294967298})", R"({"Coin": -2147483649})", R"({"Coin": 2147483648})"}) {
        EXPECT_FALSE(ParsePrefs(text, values, why)) << text;
        EXPECT_TRUE(values.empty()) << text;
        EXPECT_NE(why.find("\"Coin\" holds "), std::string::npos) << why;
        EXPECT_NE(why.find("not an integer from -2147483648 to 2147483647"), std::string::npos) << why;
    }
}

TEST(PrefsTest, AFileThatCannotBeSetAsideStaysAsItIsAndIsNeverSavedOver) {
    // Declared before the harness so that it is destroyed after it; the folder must still exist
    // when the harness shuts down.
    CrampedFolder folder;
    const fs::path file = fs::path(folder.path()) / "prefs.json";
    const std::string corrupt = "{\"Coin\": 15";
    std::ofstream(file) << corrupt;
    // Stops the test if the folder could not take the file, since the later checks would then fail
    // for the wrong reason.
    ASSERT_EQ(ReadAll(file), corrupt) << "the folder must hold prefs.json";

    testkit::HarnessDef def;
    def.dataDir = folder.path();
    testkit::Harness h(def);
    EXPECT_EQ(h.LogCount("[Prefs]"), 1);
    EXPECT_TRUE(h.LogContains("could not be set aside as prefs.json.corrupt (File name too long), so it stays as it "
                              "is and no save writes over it; starting on defaults"));
    EXPECT_FALSE(h.LogContains("kept as"));
    EXPECT_EQ(Prefs::GetInt("Coin", 100), 100);

    Prefs::SetInt("Coin", 150);
    // Saving would destroy the only copy of the player's file, so it reports failure, and the
    // bytes compared below must be unchanged.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(h.LogContains("cannot save " + file.string() + ": the file there could not be set aside as "
                              "prefs.json.corrupt (File name too long) and would be lost"));
    EXPECT_EQ(ReadAll(file), corrupt);
}

TEST(PrefsTest, AFailedSaveSaysWhy) {
    CrampedFolder folder;
    testkit::HarnessDef def;
    def.dataDir = folder.path();
    testkit::Harness h(def);
    Prefs::SetInt("Coin", 150);
    // There is no prefs.json here, so the failure comes from creating the temporary file, not from
    // a file that couldn't be set aside. The value stays readable in memory and still counts as
    // unsaved.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(h.LogContains(": cannot create prefs.json.tmp (File name too long)"));
    EXPECT_TRUE(Prefs::hasUnsavedChanges()) << "the value waits for a save that works";
    EXPECT_EQ(Prefs::GetInt("Coin", 100), 150);
}
