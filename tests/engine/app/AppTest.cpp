#include "engine/app/App.h"
#include "engine/app/SceneDump.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Logs random draws and real-clock slices, the two things a seeded run must repeat.
struct Chatter : Behaviour {
    void Update() override {
        if (Time::frameCount() % 10) return;
        const double start = Time::realtimeSinceStartup();
        int slices = 0;
        while (Time::realtimeSinceStartup() - start < 0.004) ++slices;
        Log::Info("[Chatter] " + std::to_string(Random::Range(0, 1000)) + " slices=" + std::to_string(slices));
    }
};

std::string RunOnce(const fs::path& dir, const char* seed) {
    const std::string log = (dir / (std::string("log-") + seed + ".txt")).string();
    const std::string data = dir.string();
    const char* argv[] = {"hideseek", "--headless", "--seconds", "2", "--seed", seed, "--data-dir", data.c_str(),
                          "--log", log.c_str()};
    AppOptions options;
    std::string error;
    EXPECT_TRUE(AppOptions::Parse(10, argv, options, error)) << error;
    App app(options);
    Log::SetEcho(false);
    int rc = app.Run([] {
        SceneManager::Register("Main", 0, [](Scene&) { Object::Create("C")->AddComponent<Chatter>(); });
    });
    Log::SetFile("");
    Log::SetEcho(true);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(app.frames(), 120);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(AppTest, HeadlessRunsWithTheSameSeedWriteTheSameLog) {
    const fs::path dir = fs::temp_directory_path() / "hideseek-apptest";
    fs::create_directories(dir);
    const std::string a = RunOnce(dir, "7");
    const std::string b = RunOnce(dir / ".." / "hideseek-apptest", "7");
    EXPECT_NE(a.find("[Chatter]"), std::string::npos);
    EXPECT_EQ(a, b);
    fs::remove_all(dir);
}

TEST(AppTest, CommandLineRejectsBadValues) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
    };
    const Case cases[] = {
        {{"--headless", "--seconds", "2"}, true},
        {{"--seconds"}, false},
        {{"--dt", "0"}, false},
        {{"--size", "1280x720"}, true},
        {{"--size", "12x"}, false},
        {{"--at", "1"}, false},
        {{"--screenshot", "a.png", "--at", "1.5", "--screenshot", "b.png", "--at", "2"}, true},
        {{"--room", "2", "--start-mode", "1"}, true},
        {{"stray"}, false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"hideseek"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        AppOptions o;
        std::string error;
        EXPECT_EQ(AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), o, error), c.ok) << c.args[0];
    }
    const char* argv[] = {"hideseek", "--room", "2", "--screenshot", "a.png", "--at", "1.5"};
    AppOptions o;
    std::string error;
    ASSERT_TRUE(AppOptions::Parse(7, argv, o, error));
    EXPECT_EQ(o.ExtraInt("room", 0), 2);
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_FLOAT_EQ(o.screenshots[0].atSeconds, 1.5f);
}
