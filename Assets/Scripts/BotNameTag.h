#pragma once
// BotNameTag: the floating nickname above a bot: a world-space canvas "NameTag" (a dark
// half-transparent "BG" panel and a "Text" label) built as a child of the bot when the bot
// starts, and turned toward the main camera after every frame's animation.

#include "LateOrder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <string>
#include <string_view>

namespace engine {
class Camera;
class Object;
class Text;
class Transform;
} // namespace engine

class BotNameTag : public engine::Behaviour {
public:
    static constexpr int kExecutionOrder = LateOrder::kFacing;

    // Height of the tag above the bot's pivot (the hips), in the bot's local units.
    float height = 10.0f;
    // Uniform local scale of the tag canvas (280 x 76 canvas units).
    float worldScale = 0.07f;
    int fontSize = 46;
    engine::Color textColor = engine::Color::white;

    // The nickname; shown at once when the tag is built, else when it is.
    void SetName(const std::string& n);
    // Shows or hides the tag. Asked before the tag exists, it is applied when the tag is built.
    void SetVisible(bool v);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Build();
    static engine::Object* NewImage(std::string_view name, engine::Transform* parent);
    static engine::Object* NewText(std::string_view name, engine::Transform* parent);
    static void Stretch(engine::Object* element, float inset);

    engine::Handle<engine::Transform> tag;
    engine::Handle<engine::Text> label;
    engine::Handle<engine::Camera> cam;
    std::string pendingName = "Player";
    // The visibility last asked for; a tag built later starts that way.
    bool _wantVisible = true;
};
