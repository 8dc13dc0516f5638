/*
 * Checks two name rules against lists of examples: which names count as room structure, and which
 * are fit for furniture. Both are pure tests of a string, with no room loaded.
 */
#include "Assets/Maps/RoomNames.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    bool structure;
};

TEST(StructureName, FollowsTheRoomStructureRule) {
    // Near twins mark the edges of the rule: Door_Frame counts but DoorFrame does not, and
    // Room_Wall_01 counts but Wall_01 does not.
    const NameCase cases[] = {
        {"Room_Wall_01", true},    {"Walls", true},        {"FrontDoor_2", true},      {"Door_Frame", true},
        {"Window_Glass", true},    {"Glass_WindowPane", true}, {"Wallpaper_Left", true}, {"Roof_Tiles", true},
        {"FrontDoor", true},       {"Room_WallNorth", true}, {"Wall_01", false},       {"BigWindow", false},
        {"DoorFrame", false},      {"Floor_Wallpaper", false}, {"RoomFloor", false},   {"_Room", false},
        {"room_wall", false},      {"Sofa", false},        {"Chair_1", false},         {"", false},
    };
    for (const NameCase& c : cases) EXPECT_EQ(maps::IsRoomStructureName(c.name), c.structure) << c.name;
}

TEST(FurnitureName, AvoidsTheWordsOfStructureAndFloors) {
    for (const char* ok : {"Sofa", "Chair_1", "BunkBed", "Wardrobe", "PlayTent"})
        EXPECT_TRUE(maps::IsFurnitureName(ok)) << ok;
    // A refused word counts at either end of a name, as WallShelf and BedroomDoor show.
    for (const char* bad : {"WallShelf", "Floor_Stage", "CeilingLamp", "Window_1", "BedroomDoor", "Rug_Round",
                            "PlayingCards", "Roof_Beam", ""})
        EXPECT_FALSE(maps::IsFurnitureName(bad)) << bad;
}

} // namespace
