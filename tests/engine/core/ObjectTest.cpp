/*
 * Checks the object tree: searches by name and type, templates and their copies, transform
 * parenting, and what missing resources return. The tests build small hierarchies, mark them with
 * Tag components and tell by the stored value which one a search returned. Searches skip whatever
 * is inactive in the hierarchy unless asked to include it, and leave templates out even then. The
 * harness is rebuilt for each test, so the trees don't mix.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Tag : Behaviour {
    int value = 0;
    Handle<Object> target;       // a reference into its own tree
    Handle<Object> outside;      // a reference out of its own tree
    // Counts Awake calls, which shows that a template stays asleep and that its copy wakes exactly
    // once.
    int wakes = 0;
    void Awake() override { ++wakes; }
};

struct ObjectTest : ::testing::Test {
    testkit::Harness h;
};

} // namespace

TEST_F(ObjectTest, LookupsArePreOrderAndSkipInactiveUnlessAsked) {
    Object* a = Object::Create("A");
    Object* b = Object::Create("Same", a->transform());
    Object* c = Object::Create("Same");
    b->AddComponent<Tag>()->value = 1;
    c->AddComponent<Tag>()->value = 2;
    // Pre-order visits A, then its child b, then the second root c, so b is found first even
    // though c sits higher in the tree.
    EXPECT_EQ(Object::Find("Same"), b);
    EXPECT_EQ(Object::FindObjectOfType<Tag>()->value, 1);
    // Deactivating the parent hides b as well, though b's own flag is untouched, so both searches
    // move on to c with value 2.
    a->SetActive(false);
    EXPECT_EQ(Object::Find("Same"), c);
    EXPECT_EQ(Object::FindObjectOfType<Tag>()->value, 2);
    EXPECT_EQ(Object::FindIncludingInactive("Same"), b);
    EXPECT_EQ(Object::FindObjectsOfType<Tag>(true).size(), 2u);
    EXPECT_EQ(Object::FindObjectsOfType<Tag>(false).size(), 1u);
}

TEST_F(ObjectTest, TemplatesAreNeverFoundNorWokenAndCopiesRemapInnerHandles) {
    Object* outside = Object::Create("Outside");
    Object* templ = Object::CreateTemplate("Bullet");
    Object* inner = Object::Create("Inner", templ->transform());
    // Switched off so that the copy can be checked for carrying the flag over.
    inner->SetActive(false);
    Tag* tag = templ->AddComponent<Tag>();
    tag->value = 7;
    // One handle points inside the template's tree and one outside it. Instantiate must redirect
    // the first to the copied Inner and leave the second on the same object.
    tag->target = inner;
    tag->outside = outside;
    Resources::RegisterTemplate("Bullet", templ);

    // Even the searches that include inactive objects must not return a template or its
    // components.
    EXPECT_EQ(Object::FindIncludingInactive("Bullet"), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<Tag>(true), nullptr);
    EXPECT_EQ(tag->wakes, 0);

    Object* copy = Object::Instantiate(Resources::LoadTemplate("Bullet"), Vector3(1, 2, 3), Quaternion::identity);
    Tag* copied = copy->GetComponent<Tag>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 7);
    // The template's counter is still 0 when copied, so 1 means a single Awake on the copy.
    EXPECT_EQ(copied->wakes, 1);
    EXPECT_EQ(copied->target.get(), copy->transform()->Find("Inner")->object());
    EXPECT_FALSE(copied->target->activeSelf()) << "the copy keeps the source's active flags";
    EXPECT_EQ(copied->outside.get(), outside) << "references out of the tree stay";
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    // The template carries a Tag too, but the search sees only the copy's.
    EXPECT_EQ(Object::FindObjectOfType<Tag>(), copied);
}

TEST_F(ObjectTest, TransformTreePathsAndWorldPose) {
    Object* root = Object::Create("Root");
    Object* a = Object::Create("A", root->transform());
    Object* b = Object::Create("B", a->transform());
    b->SetActive(false);
    root->transform()->SetPosition({10, 0, 0});
    root->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // World position is the parent's position plus the rotated local offset: (0, 0, 1) turns into
    // (1, 0, 0), and adding (10, 0, 0) gives (11, 0, 0).
    a->transform()->SetLocalPosition({0, 0, 1});
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform()) << "paths see inactive children";
    // Find follows a path step by step, while FindDeep reaches the grandchild by its bare name.
    EXPECT_EQ(root->transform()->FindDeep("B"), b->transform());
    EXPECT_EQ(root->transform()->Find("A/X"), nullptr);
    EXPECT_TRUE(b->transform()->IsChildOf(root->transform()));
    // Yaw +90 turns local +z toward world +x.
    EXPECT_EQ(a->transform()->position(), Vector3(11, 0, 0));

    Object* other = Object::Create("Other");
    other->transform()->SetPosition({0, 5, 0});
    // With true the world position is kept and the local one recomputed: (11, 0, 0) minus the new
    // parent's (0, 5, 0) is (11, -5, 0).
    a->transform()->SetParent(other->transform(), true);
    EXPECT_EQ(a->transform()->position(), Vector3(11, 0, 0));
    EXPECT_EQ(a->transform()->localPosition(), Vector3(11, -5, 0));
    // With false the local position is kept instead, so the object moves in the world: under
    // Root's turn and offset it lands at (10, -5, -11).
    a->transform()->SetParent(root->transform(), false);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(11, -5, 0));
}

TEST_F(ObjectTest, ComponentLookupsInChildrenAndParents) {
    Object* root = Object::Create("Root");
    Object* mid = Object::Create("Mid", root->transform());
    Object* leaf = Object::Create("Leaf", mid->transform());
    root->AddComponent<Tag>()->value = 1;
    leaf->AddComponent<Tag>()->value = 3;
    // Mid has no Tag of its own, so the upward search goes on to Root and the downward one to
    // Leaf.
    EXPECT_EQ(mid->GetComponentInParent<Tag>()->value, 1);
    EXPECT_EQ(leaf->GetComponentInParent<Tag>()->value, 3) << "self first";
    EXPECT_EQ(mid->GetComponentInChildren<Tag>()->value, 3);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>().size(), 2u);
    // Leaf keeps its own flag but is now inactive through Mid. From Root only Root's Tag still
    // counts, and a search up from Leaf passes over Leaf itself and ends at Root.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>(true).size(), 2u);
    EXPECT_EQ(leaf->GetComponentInParent<Tag>()->value, 1) << "the inactive leaf itself is skipped";
    EXPECT_EQ(leaf->GetComponentInParent<Tag>(true)->value, 3);
}

TEST_F(ObjectTest, SiblingOrder) {
    Object* p = Object::Create("P");
    Object* a = Object::Create("A", p->transform());
    Object* b = Object::Create("B", p->transform());
    // A starts at index 0; moving it to the end shifts B down to 0 and leaves A at 1.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
}

TEST_F(ObjectTest, MissingResourcesAreEmpty) {
    EXPECT_FALSE(Resources::LoadText("NoSuchThing").has_value());
    // A path that climbs out with ../ gives the same empty result as an unknown name.
    EXPECT_FALSE(Resources::LoadText("../../etc/passwd").has_value());
    EXPECT_EQ(Resources::LoadTemplate("Nope"), nullptr);
    // A type declared only inside this test; loading it gives null rather than an error.
    struct Clip {};
    EXPECT_EQ(Resources::Load<Clip>("Sfx/none"), nullptr);
}
