// Renders "Player", "Player2" and a bot side by side, once per animation state, into one PNG:
// idle, walk, poses 1 to 4, gun held and gun fired, two panels a row. With a panel number
// (1..8) only that panel is drawn, at 1280 x 720 and closer.
//
//   SDL_VIDEODRIVER=offscreen character_sheet sheet.png [panel]

#include "Assets/Characters/CharacterFactory.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLWindow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Applies to the full sheet only; a single panel gets one column.
constexpr int kColumns = 2;
constexpr float kDt = 1.0f / 60.0f;

struct Panel {
    const char* label;
    float speed;
    int pose;
    bool gun;
    const char* trigger;
    float seconds; // time the state plays before the shot
};

// The order is part of the command line: an entry's index plus one is its panel number, and also
// sets its place on the sheet. The last entry plays for only 0.05 s, about three steps, to catch
// the shot while it is still starting.
constexpr Panel kPanels[] = {
    {"idle", 0, 0, false, nullptr, 1.0f},   {"walk", 1, 0, false, nullptr, 0.95f},
    {"pose 1", 0, 1, false, nullptr, 1.0f}, {"pose 2", 0, 2, false, nullptr, 1.0f},
    {"pose 3", 0, 3, false, nullptr, 1.0f}, {"pose 4", 0, 4, false, nullptr, 1.0f},
    {"gun", 0, 0, true, nullptr, 1.0f},     {"gun fire", 0, 0, true, "GunFire", 0.05f},
};

} // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "character_sheet.png";
    // Zero means the whole sheet; atoi also gives 0 for text that is not a number.
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;
    const int kPanelW = only ? 1280 : 640, kPanelH = only ? 720 : 360;
    // The last argument keeps a driver already set in the environment. This has to come before the
    // window is created, when SDL picks its driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    // The window (and its context) outlives the World, whose GL device frees its objects.
    std::string error;
    GLWindowDef def;
    def.width = kPanelW;
    def.height = kPanelH;
    def.visible = false;
    def.resizable = false;
    def.vsync = false;
    def.title = "character_sheet";
    auto window = GLWindow::Create(def, error);
    if (!window) {
        Log::Error("character_sheet: no GL context: " + error);
        return 1;
    }
    World world;
    auto device = CreateGLDevice(error);
    if (!device) {
        Log::Error("character_sheet: no GL device: " + error);
        return 1;
    }
    RenderModule::Current().SetDevice(std::move(device));

    Object* floor = Primitives::CreateVisual(PrimitiveType::Plane);
    floor->transform()->SetLocalScale({8, 1, 8});
    floor->GetComponent<MeshRenderer>()->sharedMaterial()->SetColor("_BaseColor", Color(0.93f, 0.86f, 0.74f));

    Object* sun = Object::Create("Sun");
    sun->AddComponent<Light>()->intensity = 1.1f;
    sun->transform()->SetEulerAngles({50, 30, 0});

    // Matches the panel size exactly, so each render is copied to the sheet pixel for pixel.
    auto rt = std::make_shared<RenderTexture>(kPanelW, kPanelH, 24);
    Object* camObj = Object::Create("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 30;
    cam->targetTexture = rt;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.72f, 0.85f, 0.96f, 1);
    // Kept disabled so that stepping the world does not draw through it; the loop renders it by
    // hand once a panel is ready.
    cam->SetEnabled(false);
    camObj->transform()->SetPosition({0, 9, only ? -44.0f : -50.0f});
    camObj->transform()->LookAt(Vector3(0, 6.5f, 0));

    // The template only serves as the source of the copy: it is not in the list, so it is neither
    // placed nor posed. The copy is switched on explicitly below.
    Object* bot = CharacterFactory::CreateBotTemplate();
    std::vector<Object*> characters = {CharacterFactory::CreatePlayer(), CharacterFactory::CreatePlayer2(),
                                       Object::Instantiate(bot)};
    characters[2]->SetName("Bot1");
    characters[2]->SetActive(true);
    for (size_t i = 0; i < characters.size(); ++i) {
        // Puts the three at x = -13, 0 and 13, with the middle one in front of the camera.
        characters[i]->transform()->SetPosition({(static_cast<float>(i) - 1.0f) * 13.0f, 7.0f, 0});
        characters[i]->transform()->SetEulerAngles({0, 160, 0});
    }

    const int count = static_cast<int>(std::size(kPanels));
    const int columns = only ? 1 : kColumns;
    // Rounds up so that an odd panel still gets a row: 8 panels make 4 rows, 9 would make 5.
    const int rows = only ? 1 : (count + kColumns - 1) / kColumns;
    Texture2D sheet(kPanelW * columns, kPanelH * rows, TextureFormat::RGBA32, false);
    for (int p = 0; p < count; ++p) {
        if (only && p + 1 != only) continue;
        const Panel& panel = kPanels[p];
        for (Object* c : characters) {
            auto* anim = c->GetComponent<Animator>();
            // Every panel sets all of these values, including zeros, because the same characters
            // are reused and would otherwise keep the previous panel's state.
            anim->SetFloat("Speed", panel.speed);
            anim->SetInteger("Pose", panel.pose);
            anim->SetLayerWeight(anim->GetLayerIndex("Gun"), panel.gun ? 1.0f : 0.0f);
            if (Transform* gun = c->transform()->FindDeep("gun")) gun->object()->SetActive(panel.gun);
        }
        world.Step(1.0f); // settle any cross-fade
        // Fired only after the settling step, so the short trigger animation starts from the
        // finished gun stance and is not over before the picture is taken.
        for (Object* c : characters)
            if (panel.trigger) c->GetComponent<Animator>()->SetTrigger(panel.trigger);
        for (float t = 0; t < panel.seconds; t += kDt) world.Step(kDt);

        cam->Render();
        // ReadPixels takes its pixels from the active target, so rt must be active for the copy
        // and is released after it.
        RenderTexture::SetActive(rt);
        const int slot = only ? 0 : p;
        const int x = (slot % columns) * kPanelW;
        // Texture rows count from the bottom. In the full sheet slot 0 lands at y = 3 * 360 =
        // 1080, and slot 7 at x = 640, y = 0.
        const int y = (rows - 1 - slot / columns) * kPanelH; // first panel at the top
        sheet.ReadPixels(Rect(0, 0, kPanelW, kPanelH), x, y);
        RenderTexture::SetActive(nullptr);
        std::printf("panel %d: %s\n", p + 1, panel.label);
    }

    const std::vector<uint8_t> png = sheet.EncodeToPNG();
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A stream that failed to open stays failed through the write, so this one test covers both
    // cases.
    if (!file) {
        Log::Error("character_sheet: cannot write " + out);
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), sheet.width(), sheet.height());
    return 0;
}
