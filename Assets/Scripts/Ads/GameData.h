#pragma once
// GameData: the services' stored values, each under a key composed by UtilGame with the
// child "none". Every read goes to the store (nothing is cached); every write saves at once.

#include "engine/core/Event.h"

class GameData {
public:
    // Coin balance; 100 on a fresh install.
    static int Coin();
    static void SetCoin(int value);
    // 0 until the first game-scene start has held interstitials back once, then 1.
    static int GameSession1();
    static void SetGameSession1(int value);
    // 1 turns the floor-price interstitial waterfall on.
    static int FloorInter();
    static void SetFloorInter(int value);

    // Kept for the services' stored layout; the game's real switches are "set_music"/"set_sound".
    static bool Music();
    // Raises OnMusicChanged after storing.
    static void SetMusic(bool value);
    static bool Sound();
    static void SetSound(bool value);
    static bool Vibrate();
    static void SetVibrate(bool value);
    static int IndexPlayer();
    static void SetIndexPlayer(int value);
    static int Tutorial();
    static void SetTutorial(int value);
    static int Rate();
    static void SetRate(int value);
    // The stored key is spelt "AOAFisrt"; existing installs hold it under that name.
    static int AOAFisrt();
    static void SetAOAFisrt(int value);
    static int Native();
    static void SetNative(int value);
    static int InterSplash();
    static void SetInterSplash(int value);
    static int AOAInter();
    static void SetAOAInter(int value);
    static int TimeInterAds();
    static void SetTimeInterAds(int value);

    static engine::Event OnMusicChanged;
};
