/*
 * Runs whole App instances from a command line and judges them by exit code, frame count and log
 * text. The helpers parse the arguments, register a one-object scene inside Run, and read the log
 * file back once the run is over. Log settings are shared by the whole process, so each helper
 * puts them back before the next run.
 */
#include "engine/app/App.h"
#include "engine/app/SceneDump.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Logs random draws and real-clock slices, the two things a seeded run must repeat.
struct Chatter : Behaviour {
    void Update() override {
        // Speaks on every tenth frame, which keeps the log short.
        if (Time::frameCount() % 10) return;
        // Spins until the clock has moved 4 ms and counts the turns. The count can repeat between
        // runs only if the clock itself advances the same way in each.
        const double start = Time::realtimeSinceStartup();
        int slices = 0;
        while (Time::realtimeSinceStartup() - start < 0.004) ++slices;
        Log::Info("[Chatter] " + std::to_string(Random::Range(0, 1000)) + " slices=" + std::to_string(slices));
    }
};

// Logs the frame of every Space press, which only a script gives a headless run.
struct KeyWatcher : Behaviour {
    void Update() override {
        if (Input::GetKeyDown(Key::Space)) Log::Info("[KeyWatcher] space at frame " + std::to_string(Time::frameCount()));
    }
};

fs::path MakeTempDir() {
    // mkdtemp writes the chosen name into this buffer, so it must be a modifiable string. On
    // failure the result is an empty path, which the tests assert against.
    std::string pattern = (fs::temp_directory_path() / "hideseek-apptest-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RunResult {
    // Stays -1 unless Run returns, so it cannot be mistaken for an exit code of 0.
    int rc = -1;
    int frames = 0;
    std::string log;
};

// Parses `args` as the command line, runs a scene of one KeyWatcher and returns what it wrote.
RunResult RunWatcher(const fs::path& dir, std::vector<std::string> args) {
    const std::string log = (dir / "log.txt").string();
    std::vector<std::string> line = {"hideseek", "--log", log};
    line.insert(line.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    // The pointers refer to the strings in line, which must not change until parsing is done.
    for (const std::string& a : line) argv.push_back(a.c_str());
    AppOptions options;
    std::string error;
    // Parsing has to succeed even for unusable paths; those are refused later, by Run.
    EXPECT_EQ(AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), {}, options, error), ParseStatus::Run)
        << error;
    RunResult r;
    {
        // The inner scope destroys the App before the log is restored and read, so anything logged
        // on shutdown is in the text too.
        App app(options);
        Log::SetEcho(false);
        r.rc = app.Run([] {
            SceneManager::Register("Main", 0, [](Scene&) { Object::Create("W")->AddComponent<KeyWatcher>(); });
        });
        r.frames = app.frames();
    }
    Log::SetFile("");
    Log::SetEcho(true);
    r.log = ReadFile(log);
    return r;
}

std::string RunOnce(const fs::path& dir, const char* seed) {
    const std::string log = (dir / (std::string("log-") + seed + ".txt")).string();
    const std::string data = dir.string();
    // The count of 10 passed to Parse below must match this list.
    const char* argv[] = {"hideseek", "--headless", "--seconds", "2", "--seed", seed, "--data-dir", data.c_str(),
                          "--log", log.c_str()};
    AppOptions options;
    std::string error;
    EXPECT_EQ(AppOptions::Parse(10, argv, {}, options, error), ParseStatus::Run) << error;
    App app(options);
    Log::SetEcho(false);
    int rc = app.Run([] {
        SceneManager::Register("Main", 0, [](Scene&) { Object::Create("C")->AddComponent<Chatter>(); });
    });
    Log::SetFile("");
    Log::SetEcho(true);
    EXPECT_EQ(rc, 0);
    // 2 s at the default step of 1/60 s is 120 frames.
    EXPECT_EQ(app.frames(), 120);
    return ReadFile(log);
}

} // namespace

TEST(AppTest, HeadlessRunsWithTheSameSeedWriteTheSameLog) {
    const fs::path dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string a = RunOnce(dir, "7");
    // Names the same folder by another spelling, so the data and log paths differ as text while
    // the logs must still match.
    const std::string b = RunOnce(dir / ".." / dir.filename(), "7");
    // Without this, two empty logs would compare equal and pass.
    EXPECT_NE(a.find("[Chatter]"), std::string::npos);
    EXPECT_EQ(a, b);
    fs::remove_all(dir);
}

TEST(AppTest, ScriptDrivesAHeadlessRunWithoutGlAndEndsWithIt) {
    const fs::path dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "keys.txt") << "wait 0.5\nkey Space\nwait 0.5\n";
    // Steps of 1/64 s add up exactly: the key lands on frame 32, the last wait ends at frame 64.
    const RunResult r = RunWatcher(dir, {"--headless", "--dt", "0.015625", "--data-dir", dir.string(), "--script",
                                         (dir / "keys.txt").string()});
    EXPECT_EQ(r.rc, 0);
    // The logged count starts at 1: 32 steps of 1/64 s make 0.5 s, and the next frame is number
    // 33. The total of 65 follows in the same way from 64 steps.
    EXPECT_NE(r.log.find("[KeyWatcher] space at frame 33"), std::string::npos) << r.log;
    EXPECT_EQ(r.frames, 65) << "the run ends with the script's last wait";
    fs::remove_all(dir);
}

TEST(AppTest, WhatTheCommandLineNamesMustBeUsableBeforeTheRunStarts) {
    const fs::path dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "file") << "not a folder";
    fs::create_directories(dir / "locked");
    // Read and enter, but no write, so the folder exists and yet cannot hold data.
    chmod((dir / "locked").c_str(), 0500);
    // Root may write despite the mode bits, so the locked case would not fail and is skipped.
    const bool rootIgnoresModes = geteuid() == 0;
    struct Case {
        std::vector<std::string> args;
        const char* said; // in the one error line
    };
    const Case cases[] = {
        {{"--script", (dir / "missing.txt").string()}, "cannot read the script"},
        {{"--script", dir.string()}, "cannot read the script"},
        {{"--data-dir", (dir / "file").string()}, "cannot use the data folder"},
        {{"--data-dir", (dir / "file" / "below").string()}, "cannot use the data folder"},
        {{"--data-dir", (dir / "locked").string()}, "cannot write in the data folder"},
    };
    for (const Case& c : cases) {
        if (rootIgnoresModes && c.args[1].find("locked") != std::string::npos) continue;
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunWatcher(dir, args);
        // Each refusal ends with code 2 before any frame has run.
        EXPECT_EQ(r.rc, 2) << c.args[1];
        EXPECT_EQ(r.frames, 0) << c.args[1];
        EXPECT_NE(r.log.find(c.said), std::string::npos) << r.log;
        // One newline means one line. The cases share one log path, so each run must also start
        // its log afresh.
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1) << r.log;
    }
    // Gives write permission back before the tree is removed, as deleting from a folder needs it.
    chmod((dir / "locked").c_str(), 0700);
    fs::remove_all(dir);
}
