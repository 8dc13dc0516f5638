// The fuzz corpus (tests/fuzz/corpus) through the game's real loaders: each bad map or store is
// one log line naming the file and what is wrong, never a crash or a hang; the other rooms are
// not touched, and a foreign store is kept byte for byte.

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// The source folder comes from the build, so the corpus is found whatever folder the tests are run
// from.
const fs::path kCorpus = fs::path(HS_SOURCE_DIR) / "tests" / "fuzz" / "corpus";

// Binary mode keeps line endings as they are, which the byte-for-byte comparisons below rely on. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string AllLines(const engine::testkit::Harness& h) {
    std::string all;
    for (const auto& line : h.logLines()) all += "  " + line.text + "\n";
    return all;
}

// A test name from a corpus file's name: "int-4294967298.json" -> "int4294967298".
std::string CaseName(const char* file) {
    // googletest takes only letters, digits and underscores in a parameter name, so the dashes
    // have to go. Names must also stay distinct within one table; truncated.json can appear in
    // both because each table belongs to its own suite.
    std::string name = fs::path(file).stem().string();
    std::erase(name, '-');
    return name;
}

// The one line a refused map gives: "[MapLoader] <file>: <fault>; room skipped."
void ExpectOneRefusal(const engine::testkit::Harness& h, const std::string& file, const std::string& fault) {
    const auto lines = h.logLines();
    // The count is asserted before lines[0] is read. A failed assertion leaves only this helper,
    // so the calling test carries on with its remaining checks.
    ASSERT_EQ(lines.size(), 1u) << AllLines(h);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    const std::string& text = lines[0].text;
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(text.rfind("[MapLoader] " + file + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(fault), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("; room skipped.")) << text;
}

struct MapCase {
    const char* file;
    const char* fault; // part of the line
};

class CorpusMap : public ::testing::TestWithParam<MapCase> {};

// The harness comes first because the loader's line is read back from its log. Besides the null
// root, the scene is searched for a "Floor", inactive objects included, so a half-built room that
// was merely switched off would also fail.
TEST_P(CorpusMap, IsRefusedInOneLineAndBuildsNothing) {
    engine::testkit::Harness h;
    const std::string file = (kCorpus / "maps" / GetParam().file).string();
    const maps::LoadedRoom room = maps::LoadRoomFile(file);
    EXPECT_EQ(room.root, nullptr);
    ExpectOneRefusal(h, file, GetParam().fault);
    EXPECT_EQ(engine::Object::FindIncludingInactive("Floor"), nullptr);
}

// Most faults start at the ": " after the file name, and many run up to the ";" before "room
// skipped.", which pins the whole message: ": format: expected 1;" leaves no space for other text.
// The format case holds 2^32 + 1, which would pass as 1 if it were cut to 32 bits. 1e400 is beyond
// the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Table, CorpusMap,
    ::testing::Values(
        MapCase{"number-out-of-range.json", ": line 74, column 91: number out of range \"1e400\";"},
        MapCase{"format-4294967297.json", ": format: expected 1;"},
        MapCase{"huge-prop.json", ": objects[0] \"BallPit\": parts: 530 parts, more than the limit of 256 per object;"},
        MapCase{"dense-prop.json", " triangles, more than the limit of 65536 per object;"}, // "objects[1] "Beads": 79360"
        MapCase{"dense-room.json", ": triangles: more than the limit of 524288 in the room (reached at objects[9]"},
        MapCase{"floor-20000.json", ": extent: the parts span 20000 x 54 x 20000, more than the limit of 1000 along"},
        MapCase{"objects-1001.json", ": objects: 1001 objects, more than the limit of 1000;"},
        MapCase{"materials-257.json", ": materials: 257 materials, more than the limit of 256;"},
        MapCase{"deep-nesting.json", ": nested deeper than 16 levels;"},
        MapCase{"truncated.json", ": parse error at line 208, column 53: syntax error while parsing value"},
        MapCase{"name-with-newline.json", ": objects[1] \"Sofa\\x0AError: injected\": unknown key \"colour\";"}),
    [](const auto& info) { return CaseName(info.param.file); });

// Too big to check in: written here, each far over a limit that refuses it before it is read
// whole (10 000 objects take 600 KB; a million, 60 MB, is never read past the file limit).
TEST(CorpusMapGenerated, TenThousandAndAMillionObjectsAreRefusedInOneLine) {
    struct Case {
        int objects;
        const char* fault;
    };
    // The two sizes meet different limits. The smaller file stays under 1048576 bytes, so its
    // objects get counted: 10000 boxes plus the floor make 10001. The larger one is refused for
    // its bytes, before any count.
    for (const Case c : {Case{10000, "objects: 10001 objects, more than the limit of 1000"},
                         Case{1000000, "the file is over the limit of 1048576 bytes"}}) {
        engine::testkit::Harness h;
        const fs::path file = fs::path(h.dataDir()) / ("objects-" + std::to_string(c.objects) + ".json");
        {
            // The inner block closes the stream, and so writes out its buffer, before LoadRoomFile
            // opens the same path.
            std::ofstream out(file);
            out << R"({"format": 1, "root": "Crowd", "spawn": {"position": [0, 7, 0]},
  "materials": {"wood": {"colors": ["#AA7744"]}},
  "models": {"box": [{"shape": "box", "position": [0, 0.5, 0], "size": [1, 1, 1], "material": "wood"}]},
  "objects": [
    {"name": "Floor", "kind": "floor", "position": [0, -0.5, 0], "shape": "box", "size": [200, 1, 200], "material": "wood"})";
            // Boxes fill a 100 x 100 grid from -50 to 49 on x and z, so box 250 stands at x 0, z
            // -48. After 10000 boxes the places repeat. Each entry begins with its own comma,
            // since the floor is already in the list.
            for (int i = 0; i < c.objects; ++i)
                out << ",\n    {\"name\": \"Box" << i << "\", \"kind\": \"prop\", \"position\": [" << i % 100 - 50
                    << ", 0, " << i / 100 % 100 - 50 << "], \"model\": \"box\"}";
            out << "\n  ]\n}\n";
        }
        const maps::LoadedRoom room = maps::LoadRoomFile(file.string());
        EXPECT_EQ(room.root, nullptr);
        ExpectOneRefusal(h, file.string(), c.fault);
    }
}

struct StoreCase {
    const char* file;
    const char* why; // part of the line
};

class CorpusStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(CorpusStore, IsSetAsideUnchangedInOneLineAndTheStoreWorksOnDefaults) {
    engine::testkit::Harness h;
    const fs::path dir = h.dataDir();
    const std::string bytes = ReadAll(kCorpus / "prefs" / GetParam().file);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before Restart reads them.
    std::ofstream(dir / "prefs.json", std::ios::binary) << bytes;
    // Lines from the harness's own start are dropped, so the count below covers the restart alone.
    h.ClearLog();
    h.Restart();

    const auto lines = h.logLines();
    ASSERT_EQ(lines.size(), 1u) << AllLines(h);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("[Prefs] " + (dir / "prefs.json").string() + ": ", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find(GetParam().why), std::string::npos) << lines[0].text;
    EXPECT_TRUE(lines[0].text.ends_with("; kept as prefs.json.corrupt, starting on defaults")) << lines[0].text;
    EXPECT_EQ(ReadAll(dir / "prefs.json.corrupt"), bytes) << "kept as it was";
    // The refused store must leave no values behind, including keys that were readable in it.
    EXPECT_FALSE(engine::Prefs::HasKey("SelectedLevel"));

    // Saving writes a new prefs.json next to the kept copy. The value 2 differs from the default
    // of 0 given below, so reading 2 after the restart proves it came from the file.
    engine::Prefs::SetInt("SelectedLevel", 2);
    ASSERT_TRUE(engine::Prefs::Save());
    h.Restart();
    EXPECT_EQ(engine::Prefs::GetInt("SelectedLevel", 0), 2);
    EXPECT_EQ(ReadAll(dir / "prefs.json.corrupt"), bytes) << "a later save leaves the kept file alone";
    // The log has not been cleared since the refusal, so one line means that the second restart
    // added none.
    EXPECT_EQ(h.logLines().size(), 1u) << AllLines(h);
}

// The integers lie just outside 32 bits: 4294967298 is 2^32 + 2 and would wrap to 2, and
// -2147483649 is one below the lowest value. The other cases cover numbers of the wrong kind,
// values that are not numbers, and files that fail as JSON or have no object at the top.
INSTANTIATE_TEST_SUITE_P(
    Table, CorpusStore,
    ::testing::Values(
        StoreCase{"int-4294967298.json", "\"Coin_none_com.hideseek.game\" holds 4294967298, not an integer from"},
        StoreCase{"int-minus-2147483649.json", "\"SelectedLevel\" holds -2147483649, not an integer from"},
        StoreCase{"number-1e400.json", "is not a valid prefs file (a number out of range)"},
        StoreCase{"fraction.json", "\"Coin_none_com.hideseek.game\" holds 150.5, not an integer from"},
        StoreCase{"string-value.json", "\"Coin_none_com.hideseek.game\" holds a string, not an integer from"},
        StoreCase{"truncated.json", "is not a valid prefs file (parse error at line 3, column 14: "},
        StoreCase{"not-an-object.json", "is not a valid prefs file (not a JSON object)"},
        StoreCase{"corrupt-bytes.bin", "is not a valid prefs file (parse error at line 2, column 5: "},
        StoreCase{"empty.json", "is not a valid prefs file (parse error at line 1, column 1: "}),
    [](const auto& info) { return CaseName(info.param.file); });

// The counterpart to the refused stores: a good file must pass in silence, which shows that the
// checks do not reject everything.
TEST(CorpusStoreValid, IsReadWithoutALineAndLeftAsItWas) {
    engine::testkit::Harness h;
    const fs::path file = fs::path(h.dataDir()) / "prefs.json";
    const std::string bytes = ReadAll(kCorpus / "prefs" / "valid.json");
    std::ofstream(file, std::ios::binary) << bytes;
    h.ClearLog();
    h.Restart();
    EXPECT_TRUE(h.logLines().empty()) << AllLines(h);
    // The defaults differ from the stored values, so a lost key would show up as 100 here or as 0
    // on the next line.
    EXPECT_EQ(engine::Prefs::GetInt("Coin_none_com.hideseek.game", 100), 150);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedLevel", 0), 2);
    // A second restart gives the store another chance to rewrite the file; loading and shutting
    // down without a change must leave its bytes alone.
    h.Restart();
    EXPECT_EQ(ReadAll(file), bytes);
}

} // namespace
