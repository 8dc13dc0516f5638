#include "Assets/Maps/RoomNames.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    bool structure;
};

class StructureName : public ::testing::TestWithParam<NameCase> {};

TEST_P(StructureName, FollowsTheRoomStructureRule) {
    EXPECT_EQ(maps::IsRoomStructureName(GetParam().name), GetParam().structure) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StructureName,
    ::testing::Values(NameCase{"Room_Wall_01", true}, NameCase{"Walls", true}, NameCase{"FrontDoor_2", true},
                      NameCase{"Door_Frame", true}, NameCase{"Window_Glass", true}, NameCase{"Glass_WindowPane", true},
                      NameCase{"Wallpaper_Left", true}, NameCase{"Roof_Tiles", true}, NameCase{"FrontDoor", true},
                      NameCase{"Room_WallNorth", true}, NameCase{"Wall_01", false}, NameCase{"BigWindow", false},
                      NameCase{"DoorFrame", false}, NameCase{"Floor_Wallpaper", false}, NameCase{"RoomFloor", false},
                      NameCase{"_Room", false}, NameCase{"room_wall", false}, NameCase{"Sofa", false},
                      NameCase{"Chair_1", false}, NameCase{"", false}));

TEST(FurnitureName, AvoidsTheWordsOfStructureAndFloors) {
    for (const char* ok : {"Sofa", "Chair_1", "BunkBed", "Wardrobe", "PlayTent"})
        EXPECT_TRUE(maps::IsFurnitureName(ok)) << ok;
    for (const char* bad : {"WallShelf", "Floor_Stage", "CeilingLamp", "Window_1", "BedroomDoor", "Rug_Round",
                            "PlayingCards", "Roof_Beam", ""})
        EXPECT_FALSE(maps::IsFurnitureName(bad)) << bad;
}

} // namespace
