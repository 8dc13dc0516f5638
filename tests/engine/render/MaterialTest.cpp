/*
 * Checks materials on two levels: property storage on a bare Material, and the split between
 * shared and per-renderer materials on MeshRenderer. The property tests need no scene, while the
 * renderer test sets up a Harness before it creates objects. _Color and _BaseColor reach the same
 * value, as do _MainTex and _BaseMap, so a write through one name is read back through the other.
 * Calling material() changes the renderer's own state, which makes the order of reads matter in
 * the last test.
 */
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Material, LitShaderDeclaresTheGameProperties) {
    Material m(Shader::Find("Universal Render Pipeline/Lit"));
    for (const char* p : {"_BaseColor", "_Color", "_BaseMap", "_MainTex", "_BaseMap_ST", "_Metallic", "_Smoothness",
                          "_EmissionColor"})
        EXPECT_TRUE(m.HasProperty(p)) << p;
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    // Writing a property the shader does not declare adds it to this material, so HasProperty
    // answers for the shader's declarations plus what was set later.
    m.SetFloat("_Glossiness", 0.2f);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_FALSE(Material(Shader::Find("Unlit")).HasProperty("_Metallic"));
}

TEST(Material, DefaultsAndAliases) {
    Material m;
    EXPECT_EQ(m.color(), Color::white);
    EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Metallic"), 0.0f);
    const Vector4 st = m.GetVector("_BaseMap_ST");
    EXPECT_EQ(Vector4(st.x, st.y, st.z, st.w).xyz(), Vector3(1, 1, 0));
    m.SetColor("_Color", Color::red);
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::red);
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetTexture("_MainTex", tex);
    EXPECT_EQ(m.GetTexture("_BaseMap"), tex);
    // Scale fills x and y of _BaseMap_ST and offset fills z and w. Neither call may overwrite the
    // other's half, so the vector ends as (2, 3, 0.5, 0.25) although the offset came in through
    // the alias.
    m.SetTextureScale("_BaseMap", {2, 3});
    m.SetTextureOffset("_MainTex", {0.5f, 0.25f});
    const Vector4 st2 = m.GetVector("_BaseMap_ST");
    EXPECT_FLOAT_EQ(st2.x, 2);
    EXPECT_FLOAT_EQ(st2.y, 3);
    EXPECT_FLOAT_EQ(st2.z, 0.5f);
    EXPECT_FLOAT_EQ(st2.w, 0.25f);
}

TEST(Material, KeywordsAndQueue) {
    Material m;
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(m.transparent());
    // Transparency can come from the shader alone, or from a render queue set on a material whose
    // shader is opaque.
    EXPECT_TRUE(Material(Shader::Find("Sprites/Default")).transparent());
    m.SetRenderQueue(RenderQueue::Transparent);
    EXPECT_TRUE(m.transparent());
    EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);
}

TEST(RendererMaterial, InstanceIsMadeOnceAndLeavesTheSharedOneAlone) {
    testkit::Harness h;
    auto shared = Material::CreateLit(Color::red, "Paint");
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    const std::shared_ptr<Material> inst = ra->material();
    EXPECT_NE(inst, shared);
    EXPECT_EQ(ra->material(), inst) << "made once";
    EXPECT_EQ(ra->sharedMaterial(), inst) << "the instance is now the renderer's material";
    EXPECT_EQ(inst->name(), "Paint (Instance)");
    inst->SetColor(Color::green);
    EXPECT_EQ(shared->color(), Color::red);
    EXPECT_EQ(rb->sharedMaterial(), shared);

    // A copy shares the instance until its own first use.
    Object* c = Object::Instantiate(a);
    auto* rc = c->GetComponent<MeshRenderer>();
    // Read sharedMaterial() before material(): the latter swaps in the copy's own instance. That
    // instance is cloned from the green one, not from the red original.
    EXPECT_EQ(rc->sharedMaterial(), inst);
    EXPECT_NE(rc->material(), inst);
    EXPECT_EQ(rc->material()->color(), Color::green);
}

} // namespace
} // namespace engine
