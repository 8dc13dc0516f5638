/*
 * Checks the map parser and the room loader against small JSON maps written in place. Parser tests
 * pass text straight to ParseMap and inspect the MapDef it fills, or the status and fault it
 * returns. Faults and size limits are table-driven: a row holds an input, or a set of limits, with
 * the text its fault must contain or start with. Loader tests write a file into the harness's data
 * directory, load it, then look at the returned room, the log and the objects that exist
 * afterwards.
 */
#include "Assets/Maps/MapLoader.h"
#include "Assets/Maps/MapParser.h"

#include "engine/core/Object.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using maps::MapDef;
using maps::MapStatus;
using maps::ParseMap;

// A small valid map; the fault cases below each break one thing in it.
std::string Map(const std::string& objects, const std::string& extra = "") {
    // The line breaks inside this raw string belong to the map text, so the objects begin on its
    // third line, after the models. The numberOverflow case expects column 207 of that line, so a
    // change to the models line or to the keys before the objects moves that number. Whatever is
    // passed as extra lands between two keys and must bring its own trailing comma. An empty
    // objects argument yields an empty list.
    return R"({"format": 1, "root": "Tiny", "spawn": {"position": [0, 7, 0]},
      "materials": {"wood": {"pattern": "wood", "colors": ["#AA7744"]}},
      "models": {"stool": [{"shape": "cylinder", "position": [0, 2, 0], "size": [3, 4, 3], "material": "wood"}]},)" +
           extra + R"( "objects": [)" + objects + "]}";
}

// One unit thick and centred at y = -0.5, so its top lies at y = 0. It is also the widest thing in
// kFull, which makes its 20 units the span that the extent limit is measured against. kFull is
// built from this string and has to stay below it in the file.
const std::string kFloor =
    R"({"name": "Floor", "kind": "floor", "position": [0, -0.5, 0], "shape": "box", "size": [20, 1, 20], "material": "wood"})";

// Neither object writes a tag, a collider or a display name, so the values checked for those come
// from the parser and not from the text.
TEST(MapParser, ReadsAValidMapWithItsDefaults) {
    MapDef def;
    const auto r = ParseMap(
        Map(kFloor + R"(, {"name": "Stool", "kind": "furniture", "position": [2, 0, 3], "model": "stool"})"), def);
    ASSERT_TRUE(r.ok()) << r.fault;
    EXPECT_EQ(def.root, "Tiny");
    EXPECT_EQ(def.displayName, "Tiny"); // falls back to the root name
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(def.objects.size(), 2u);
    // A floor gets the Ground tag from its kind, while the furniture below stays Untagged.
    const auto& floor = def.objects[0];
    EXPECT_EQ(floor.tag, "Ground");
    EXPECT_EQ(floor.collider, maps::ColliderKind::Mesh);
    ASSERT_EQ(floor.parts.size(), 1u);
    // The single-shape shorthand sits on the object's pivot, not at its position twice.
    EXPECT_FLOAT_EQ(floor.parts[0].position.y, 0.0f);
    // The stool names a model instead of a shape; the model's single cylinder must turn up among
    // the object's own parts.
    const auto& stool = def.objects[1];
    EXPECT_EQ(stool.tag, "Untagged");
    EXPECT_EQ(stool.collider, maps::ColliderKind::Mesh);
    ASSERT_EQ(stool.parts.size(), 1u);
    EXPECT_EQ(stool.parts[0].shape, maps::Shape::Cylinder);
}

// Each step is a box that reaches from the floor up to its own top, not a thin slab. With a rise
// of 4 and a run of 6, the middle step (i = 1) is 8 high, centred at y = 4 and z = 9, so its top
// is at 8 and its bottom at 0.
TEST(MapParser, ExpandsStairsIntoSolidStepsClimbingAlongZ) {
    MapDef def;
    const auto r = ParseMap(Map(kFloor + R"(, {"name": "Steps", "kind": "stairs", "position": [0, 0, 0], "steps": 3,
        "rise": 4, "run": 6, "width": 10, "materials": ["wood"]})"),
                            def);
    ASSERT_TRUE(r.ok()) << r.fault;
    // Index 1, because kFloor comes first in the list.
    const auto& parts = def.objects[1].parts;
    ASSERT_EQ(parts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& p = parts[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(p.position.y + p.size.y * 0.5f, 4.0f * static_cast<float>(i + 1)); // top of step i
        EXPECT_FLOAT_EQ(p.position.y - p.size.y * 0.5f, 0.0f);                             // standing on the floor
        // Centres fall at z = 3, 9 and 15: the first step begins at the object's pivot and each
        // later one starts where the previous ends.
        EXPECT_FLOAT_EQ(p.position.z, 6.0f * (static_cast<float>(i) + 0.5f));
        EXPECT_FLOAT_EQ(p.size.x, 10.0f);
    }
}

// The text is an owned string because most rows build it by calling Map. The label becomes the
// suffix of the test's name, so it must be unique within the table and hold only letters, digits
// or underscores.
struct FaultCase {
    const char* label;
    std::string text;
    MapStatus status;
    const char* fault; // part of the message
};

class MapParserFault : public ::testing::TestWithParam<FaultCase> {};

// The fault is searched for a fragment, so a row quotes only the part that matters to it and the
// wording around it may change.
TEST_P(MapParserFault, IsReportedWithWhereAndWhat) {
    MapDef def;
    const auto r = ParseMap(GetParam().text, def);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_NE(r.fault.find(GetParam().fault), std::string::npos) << "fault: " << r.fault;
}

// Some rows sit at the edge of a conversion. 4294967297 is 2^32 + 1 and would become an acceptable
// 1 if cut to 32 bits; 4294967299 would likewise become 3, the lowest segment count allowed. The
// position 1e30 fits a double and is refused as Invalid, whereas 1e400 does not fit and is a
// Syntax fault. In nameOnOneLine the JSON escape decodes to a real newline, which the fault must
// print as \x0A so that the message stays on one line.
INSTANTIATE_TEST_SUITE_P(
    Table, MapParserFault,
    ::testing::Values(
        FaultCase{"truncated", R"({"format": 1, "root": )", MapStatus::Syntax, "line 1"},
        FaultCase{"array", "[1, 2]", MapStatus::Invalid, "JSON object"},
        FaultCase{
            "version",
            R"({"format": 2, "root": "R", "spawn": {"position": [0,7,0]}, "materials": {"a": {"colors": ["#FFFFFF"]}}, "objects": [{"name": "F", "kind": "floor", "position": [0,0,0], "shape": "box", "size": [1,1,1], "material": "a"}]})",
            MapStatus::Invalid, "format: expected 1"},
        FaultCase{"typo", Map(R"({"name": "Floor", "kind": "floor", "postion": [0, 0, 0]})"), MapStatus::Invalid,
                  "objects[0] \"Floor\": unknown key \"postion\""},
        FaultCase{
            "shortVector",
            Map(R"({"name": "Box", "kind": "prop", "position": [0, 0], "shape": "box", "size": [1, 1, 1], "material": "wood"})"),
            MapStatus::Invalid, "position: expected 3 numbers"},
        FaultCase{
            "flatPart",
            Map(R"({"name": "Box", "kind": "prop", "position": [0, 0, 0], "parts": [{"shape": "box", "size": [1, 0, 1], "material": "wood"}]})"),
            MapStatus::Invalid, "parts[0].size: every edge must be above 0"},
        FaultCase{
            "noMaterial",
            Map(R"({"name": "Box", "kind": "prop", "position": [0, 0, 0], "shape": "box", "size": [1, 1, 1], "material": "steel"})"),
            MapStatus::Invalid, "no material \"steel\""},
        FaultCase{"noModel", Map(R"({"name": "Chair", "kind": "furniture", "position": [0, 0, 0], "model": "throne"})"),
                  MapStatus::Invalid, "no model \"throne\""},
        FaultCase{
            "badKind",
            Map(R"({"name": "Box", "kind": "spaceship", "position": [0, 0, 0], "shape": "box", "size": [1, 1, 1], "material": "wood"})"),
            MapStatus::Invalid, "\"spaceship\" is not one of"},
        FaultCase{"noShape", Map(R"({"name": "Ghost", "kind": "prop", "position": [0, 0, 0]})"), MapStatus::Invalid,
                  "has no shape"},
        FaultCase{
            "stairsNoRise",
            Map(R"({"name": "Steps", "kind": "stairs", "position": [0, 0, 0], "steps": 3, "run": 6, "width": 10, "materials": ["wood"]})"),
            MapStatus::Invalid, "rise: missing"},
        FaultCase{
            "hugeNumber",
            Map(R"({"name": "Box", "kind": "prop", "position": [1e30, 0, 0], "shape": "box", "size": [1, 1, 1], "material": "wood"})"),
            MapStatus::Invalid, "number out of range"},
        FaultCase{"badColour",
                  Map(kFloor, R"("lights": [{"name": "L", "type": "point", "position": [0, 9, 0], "color": "pink"}],)"),
                  MapStatus::Invalid, "lights[0].color: expected a colour"},
        FaultCase{"noObjects", Map(""), MapStatus::Invalid, "objects: expected a list of objects"},
        FaultCase{"numberOverflow",
                  Map(R"({"name": "Box", "kind": "prop", "position": [0, 0, 0], "shape": "box", "size": [1e400, 1, 94], "material": "wood"})"),
                  MapStatus::Syntax, "line 3, column 207: number out of range \"1e400\""},
        FaultCase{"formatBeyondInt", R"({"format": 4294967297})", MapStatus::Invalid, "format: expected 1"},
        FaultCase{"formatFraction", R"({"format": 1.5})", MapStatus::Invalid, "format: expected 1"},
        FaultCase{
            "segmentsFraction",
            Map(R"({"name": "Ball", "kind": "prop", "position": [0, 0, 0], "shape": "sphere", "size": [1, 1, 1], "segments": 12.5, "material": "wood"})"),
            MapStatus::Invalid, "segments: expected a whole number from 3 to 64"},
        FaultCase{
            "segmentsBeyondInt",
            Map(R"({"name": "Ball", "kind": "prop", "position": [0, 0, 0], "shape": "sphere", "size": [1, 1, 1], "segments": 4294967299, "material": "wood"})"),
            MapStatus::Invalid, "segments: expected a whole number from 3 to 64"},
        FaultCase{
            "stepsBeyondInt",
            Map(R"({"name": "Steps", "kind": "stairs", "position": [0, 0, 0], "steps": 4294967297, "rise": 4, "run": 6, "width": 10, "materials": ["wood"]})"),
            MapStatus::Invalid, "steps: expected a whole number from 1 to 64"},
        FaultCase{"nameOnOneLine", Map(R"({"name": "Sofa\nError: x", "kind": "prop", "colour": "red"})"),
                  MapStatus::Invalid, "objects[0] \"Sofa\\x0AError: x\": unknown key \"colour\""},
        FaultCase{"tooDeep", R"({"format": 1, "objects": [[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]})", MapStatus::Limit,
                  "nested deeper than 16 levels"}),
    [](const auto& info) { return std::string(info.param.label); });

// Three objects, two materials, a model of two parts, an object of three parts, 20 units wide:
// each limit is met exactly (accepted) and missed by one (refused).
const std::string kFull = R"({"format": 1, "root": "Tiny", "spawn": {"position": [0, 7, 0]},
  "materials": {"wood": {"colors": ["#AA7744"]}, "felt": {"colors": ["#3377AA"]}},
  "models": {"stool": [{"shape": "cylinder", "position": [0, 2, 0], "size": [3, 4, 3], "material": "wood"},
                       {"shape": "box", "position": [0, 4.5, 0], "size": [3, 1, 3], "material": "felt"}]},
  "objects": [)" + kFloor + R"(,
    {"name": "Rug", "kind": "rug", "position": [0, 0, 0], "shape": "box", "size": [4, 0.2, 4], "material": "felt"},
    {"name": "Stool", "kind": "furniture", "position": [2, 0, 3], "model": "stool",
     "parts": [{"shape": "sphere", "position": [0, 6, 0], "size": [1, 1, 1], "material": "felt"}]}]})";

// Starts from the default limits and replaces one field, so a row that lowers a limit leaves the
// others as they are. T is deduced from both the field and the value, and the two must agree
// exactly: extent needs 20.0f, since a plain 20 would not compile.
template <class T>
maps::MapLimits With(T maps::MapLimits::*field, T value) {
    maps::MapLimits limits;
    limits.*field = value;
    return limits;
}

struct LimitCase {
    const char* label;
    maps::MapLimits limits;
    const char* fault; // how the fault starts; empty: accepted
};

class MapParserLimit : public ::testing::TestWithParam<LimitCase> {};

// All rows parse the same kFull text and differ only in the limits handed to ParseMap, so a
// different outcome can come only from the limit that was changed.
TEST_P(MapParserLimit, IsMetOrNamedInTheFault) {
    MapDef def;
    const auto r = ParseMap(kFull, def, GetParam().limits);
    // A row without a fault text expects the map to be accepted and ends here; the checks below
    // are for refusals.
    if (*GetParam().fault == '\0') {
        EXPECT_TRUE(r.ok()) << r.fault;
        return;
    }
    EXPECT_EQ(r.status, MapStatus::Limit);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and not a search through the whole message.
    EXPECT_EQ(r.fault.rfind(GetParam().fault, 0), 0u) << r.fault;
}

// The stool object counts three parts: two from its model and one of its own. With a limit of 1
// the model alone is already too big, so the fault names the model instead of the object. The
// height of 7.5 in the last row runs from the floor's underside at -1 to the top of the sphere at
// 6.5.
INSTANTIATE_TEST_SUITE_P(
    Table, MapParserLimit,
    ::testing::Values(
        LimitCase{"fileAtLimit", With(&maps::MapLimits::fileBytes, kFull.size()), ""},
        LimitCase{"fileOver", With(&maps::MapLimits::fileBytes, kFull.size() - 1),
                  "the file is over the limit of "},
        LimitCase{"objectsAtLimit", With(&maps::MapLimits::objects, 3), ""},
        LimitCase{"objectsOver", With(&maps::MapLimits::objects, 2), "objects: 3 objects, more than the limit of 2"},
        LimitCase{"materialsAtLimit", With(&maps::MapLimits::materials, 2), ""},
        LimitCase{"materialsOver", With(&maps::MapLimits::materials, 1),
                  "materials: 2 materials, more than the limit of 1"},
        LimitCase{"partsAtLimit", With(&maps::MapLimits::partsPerObject, 3), ""},
        LimitCase{"partsOver", With(&maps::MapLimits::partsPerObject, 2),
                  "objects[2] \"Stool\": 3 parts, more than the limit of 2 per object"},
        LimitCase{"modelOver", With(&maps::MapLimits::partsPerObject, 1),
                  "models \"stool\": 2 parts, more than the limit of 1 per object"},
        LimitCase{"extentAtLimit", With(&maps::MapLimits::extent, 20.0f), ""},
        LimitCase{"extentOver", With(&maps::MapLimits::extent, 19.5f),
                  "extent: the parts span 20 x 7.5 x 20, more than the limit of 19.5 along an axis"}),
    [](const auto& info) { return std::string(info.param.label); });

// GoogleTest builds a new fixture for each test, so the harness and its log are not shared between
// tests and error counts start afresh.
class MapLoaderFile : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned to a test that loads it.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = std::filesystem::path(h.dataDir()) / name;
        std::ofstream(path) << text;
        return path.string();
    }
    // Counts error lines logged since the harness was made, which lets a test demand exactly one
    // report, or none.
    int Errors() const {
        int n = 0;
        for (const auto& line : h.logLines()) n += line.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }
    engine::testkit::Harness h;
};

// The size has two numbers where three are needed. One fault must produce one error line that
// starts with the path, followed by the parser's own message.
TEST_F(MapLoaderFile, MalformedFileGivesOneLineNamingFileAndFaultAndBuildsNothing) {
    const std::string path = Write(
        "Broken.json",
        Map(R"({"name": "Floor", "kind": "floor", "position": [0, 0, 0], "shape": "box", "size": [1, 1], "material": "wood"})"));
    const maps::LoadedRoom room = maps::LoadRoomFile(path);
    EXPECT_EQ(room.root, nullptr);
    EXPECT_EQ(room.status, MapStatus::Invalid);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(h.LogContains(path + ": objects[0] \"Floor\": size: expected 3 numbers; room skipped."));
    // Looks for inactive objects too, so a half-built room that was merely switched off would
    // still fail the test.
    EXPECT_EQ(engine::Object::FindIncludingInactive("Tiny"), nullptr);
    EXPECT_EQ(engine::Object::FindIncludingInactive("Floor"), nullptr);
}

// LoadRoom takes a room's name, not a path; the log must show the file it was resolved to.
TEST_F(MapLoaderFile, MissingMapIsReportedAndSkipped) {
    const maps::LoadedRoom room = maps::LoadRoom("NoSuchRoom");
    EXPECT_EQ(room.root, nullptr);
    EXPECT_EQ(room.status, MapStatus::Missing);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(h.LogContains("Maps/NoSuchRoom.json: file not found"));
}

// Children must follow the order of the map's object list. RoomTest depends on this too, as it
// pairs child i with definition i.
TEST_F(MapLoaderFile, ValidFileBuildsOneRootWithAChildPerObject) {
    const std::string path =
        Write("Tiny.json",
              Map(kFloor + R"(, {"name": "Stool", "kind": "furniture", "position": [2, 0, 3], "model": "stool"})"));
    const maps::LoadedRoom room = maps::LoadRoomFile(path);
    ASSERT_NE(room.root, nullptr);
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(room.root->name(), "Tiny");
    ASSERT_EQ(room.root->transform()->childCount(), 2);
    EXPECT_EQ(room.root->transform()->GetChild(0)->object()->name(), "Floor");
    EXPECT_EQ(room.root->transform()->GetChild(0)->object()->tag(), "Ground");
    EXPECT_EQ(room.root->transform()->GetChild(1)->object()->name(), "Stool");
}

} // namespace
