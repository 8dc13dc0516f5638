/*
 * Turns a CharacterLook into the list of BodyPartDefs that BodyMesh::Build meshes, skins and
 * paints. For places the parts from the rig's rest positions, and a part's index in the list is
 * also the index of its atlas rectangle. Ellipsoid and Limb fill in the common shape settings, and
 * For then overrides what differs. The paint functions colour by rest-pose position. PaintAtlas
 * calls them after For has returned, from several threads at once, so they capture by value and
 * change nothing.
 */
#include "Assets/Characters/BodyParts.h"

#include "engine/math/Mathf.h"

#include <cmath>

using engine::Color;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;
using B = HumanoidRig::Bone;

namespace {

Vector3 Rest(B b, const CharacterLook& l) { return HumanoidRig::RestPosition(b, l.rig); }

// An ellipsoid with half-sizes r (x across, y up, z front to back), rigid on one bone.
BodyPartDef Ellipsoid(std::string name, const Vector3& centre, const Vector3& r, B bone, Color colour,
                      int segments = 14, int rings = 10) {
    BodyPartDef p;
    p.name = std::move(name);
    // Coinciding ends make FrameOf take the axis from axisHint, which is up by default. With a
    // radius of 1, the cap depth is the half-height and squash alone sets the cross-section. Its
    // first component acts along side, here z, so r.z comes before r.x: a size of (1.05, 0.9, 1.0)
    // gives squash {1.0, 1.05} and caps of 0.9.
    p.a = p.b = centre;
    p.radiusA = p.radiusB = 1;
    p.capA = p.capB = r.y;
    p.side = Vector3::back;
    p.squash = {r.z, r.x};
    p.segments = segments;
    p.rings = rings;
    // With a single station, WeightAt returns its bone at whatever distance, so the 0 has no
    // effect.
    p.weights = {{0, bone}};
    p.paint = [colour](const SurfacePoint&) { return colour; };
    return p;
}

// A limb between two joints: rounded at both ends, its radius tapering from ra to rb.
BodyPartDef Limb(std::string name, const Vector3& a, const Vector3& b, float ra, float rb,
                 std::vector<WeightStation> weights) {
    // The caps keep their default depth of 1, so the surface runs from ra before a to rb past b,
    // which is why stations may be negative or exceed the limb's length. Paint is left unset: the
    // caller must assign it, as PaintAtlas skips a part without it and its texels stay white.
    BodyPartDef p;
    p.name = std::move(name);
    p.a = a;
    p.b = b;
    p.radiusA = ra;
    p.radiusB = rb;
    p.side = Vector3::back;
    p.segments = 12;
    p.rings = 12;
    p.weights = std::move(weights);
    return p;
}

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

// Darker by factor k, still opaque.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, 1.0f}; }

// Inside an ellipse in (yaw, pitch) degrees, with a soft one-degree rim: 1 inside, 0 outside.
float Spot(float yaw, float pitch, float cy, float cp, float ry, float rp) {
    const float d = std::sqrt(((yaw - cy) / ry) * ((yaw - cy) / ry) + ((pitch - cp) / rp) * ((pitch - cp) / rp));
    // Multiplying by the smaller radius turns the share left to the edge into degrees along that
    // axis. With radii 7 and 10, a point 6.5 degrees off in yaw has d = 0.93 and gets 0.07 * 7 =
    // 0.5.
    return Mathf::Clamp01((1.0f - d) * std::min(ry, rp));
}

Color Face(const CharacterLook& l, const Vector3& centre, const SurfacePoint& p) {
    // Features are placed by direction from the head's centre, so they keep their angular size
    // whatever the head radius. Yaw 0 faces +z and grows towards +x.
    const Vector3 n = (p.position - centre).normalized();
    const float yaw = std::atan2(n.x, n.z) * Mathf::Rad2Deg;
    // Rounding can push n.y just past 1, where asin returns NaN.
    const float pitch = std::asin(Mathf::Clamp(n.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    Color c = l.skin;
    // Order matters, since each Mix covers the ones before it: blush, then eye, then highlight.
    // The highlight's 2.5 degree yaw offset is not multiplied by side, so it falls on the same
    // side of both eyes, at yaw 22.5 and -17.5.
    for (float side : {-1.0f, 1.0f}) {
        c = Mix(c, l.blush, 0.45f * Spot(yaw, pitch, side * 34, -10, 8, 6));
        const float eye = Spot(yaw, pitch, side * 20, 4, 7, 10);
        c = Mix(c, l.eyes, eye);
        c = Mix(c, Color::white, Spot(yaw, pitch, side * 20 + 2.5f, 8, 2.6f, 3.2f));
    }
    // A smile: a band under a parabola.
    if (std::fabs(yaw) < 13) {
        // The curve is lowest in the middle, at pitch -17, and rises to -12 at 13 degrees either
        // side, which turns the corners up. The band is solid within 0.6 degrees of it and fades
        // out by 1.6.
        const float curve = -17 + 5 * (yaw / 13) * (yaw / 13);
        const float mouth = Mathf::Clamp01(1.6f - std::fabs(pitch - curve));
        c = Mix(c, Color(0.55f, 0.18f, 0.2f), mouth);
    }
    return c;
}

// Headwear around the head's centre c, sized by the head's radius.
void AddHeadwear(const CharacterLook& l, const Vector3& c, float hr, std::vector<BodyPartDef>& parts) {
    const Color main = l.headwear, trim = l.headwearTrim;
    // Offsets and half-sizes are in head radii, so a hat keeps its fit when the head is resized.
    auto at = [&](float x, float y, float z) { return c + Vector3(x, y, z) * hr; };
    auto size = [&](float x, float y, float z) { return Vector3(x, y, z) * hr; };
    // There is no default case: any other value of hat adds no parts.
    switch (l.hat) {
    case Headwear::Cap:
        parts.push_back(Ellipsoid("CapDome", at(0, 0.33f, -0.08f), size(1.05f, 0.9f, 1.0f), B::Head, main, 18, 10));
        // The brim spans z from 0.2 to 1.52 head radii. The head's own front is at 0.95, so the
        // rest sticks out over the face while the back stays buried in the head.
        parts.push_back(Ellipsoid("CapBrim", at(0, 0.38f, 0.86f), size(0.8f, 0.1f, 0.66f), B::Head, Shade(main, 0.85f), 14, 6));
        parts.push_back(Ellipsoid("CapButton", at(0, 1.22f, -0.08f), size(0.14f, 0.11f, 0.14f), B::Head, trim, 8, 4));
        break;
    case Headwear::HairBuns:
        parts.push_back(Ellipsoid("Hair", at(0, 0.18f, -0.23f), size(1.05f, 1.0f, 1.0f), B::Head, main, 18, 12));
        parts.push_back(Ellipsoid("HairBunTop", at(0, 1.2f, -0.21f), size(0.55f, 0.5f, 0.55f), B::Head, main, 12, 8));
        for (float side : {-1.0f, 1.0f}) {
            parts.push_back(Ellipsoid(side < 0 ? "HairBunLeft" : "HairBunRight", at(side * 1.08f, 0.04f, -0.28f),
                                      size(0.44f, 0.44f, 0.44f), B::Head, main, 12, 8));
            parts.push_back(Ellipsoid(side < 0 ? "HairTieLeft" : "HairTieRight", at(side * 0.97f, 0.07f, -0.27f),
                                      size(0.1f, 0.23f, 0.23f), B::Head, trim, 8, 4));
        }
        break;
    case Headwear::Beanie:
        parts.push_back(Ellipsoid("BeanieDome", at(0, 0.34f, -0.07f), size(1.05f, 0.95f, 1.0f), B::Head, main, 18, 10));
        parts.push_back(Ellipsoid("BeanieBand", at(0, 0.3f, -0.04f), size(1.09f, 0.2f, 1.04f), B::Head,
                                  Shade(main, 0.85f), 18, 6));
        parts.push_back(Ellipsoid("BeaniePompom", at(0, 1.3f, -0.1f), size(0.35f, 0.32f, 0.35f), B::Head, trim, 10, 8));
        break;
    }
}

} // namespace

// The head, the face paint and the headwear are all positioned from this point, so moving it moves
// them together.
Vector3 BodyParts::HeadCentre(const CharacterLook& l) {
    return Rest(B::Head, l) + Vector3(0, 0.62f * l.headRadius, 0);
}

// Repeats the Head part's numbers from For: its axis ends 0.25 above the centre and its upper cap
// is 0.76 radii deep. Change them together. With a radius of 1 the crown is 0.62 + 0.25 + 0.76 =
// 1.63 above the Head joint. Headwear is not counted.
float BodyParts::CrownHeight(const CharacterLook& l) { return HeadCentre(l).y + 0.25f + 0.76f * l.headRadius; }

std::vector<BodyPartDef> BodyParts::For(const CharacterLook& l) {
    std::vector<BodyPartDef> parts;
    const RigProportions& r = l.rig;

    // Torso: from below the hips to the base of the neck; pants below the belt.
    {
        BodyPartDef t;
        t.name = "Torso";
        t.a = {0, -0.35f, 0};
        t.b = {0, Rest(B::Spine2, l).y + 0.55f, 0};
        t.radiusA = l.hipRadius;
        t.radiusB = l.chestRadius;
        t.capA = 0.72f;
        t.capB = 0.6f;
        t.bulge = 0.05f;
        t.side = Vector3::back;
        t.squash = {l.torsoDepth, 1.0f};
        t.segments = 20;
        t.rings = 18;
        t.texelDensity = 1.2f;
        // Stations are distances from t.a, so subtracting ya converts heights into them: height
        // 0.15 becomes 0.15 + 0.35 = 0.5. WeightAt scans them in order, so they must stay
        // ascending.
        const float ya = t.a.y;
        t.weights = {{0.15f - ya, B::Hips},
                     {Rest(B::Spine, l).y + 0.2f - ya, B::Spine},
                     {Rest(B::Spine1, l).y + 0.2f - ya, B::Spine1},
                     {Rest(B::Spine2, l).y + 0.1f - ya, B::Spine2}};
        const float belt = 0.55f;
        t.paint = [l, belt](const SurfacePoint& p) {
            const float y = p.position.y;
            if (l.skirt) {
                if (y > 3.65f) return l.shirtTrim; // collar
                return y < belt ? l.pants : l.shirt;
            }
            // The tests run from the bottom up and the first match wins, so the belt takes heights
            // 0.55 to 0.77. The normal.z test keeps the pocket on the front, while the stripe
            // circles the whole torso.
            if (y < belt) return l.pants;
            if (y < belt + 0.22f) return Shade(l.pants, 0.6f); // belt
            if (l.longSleeves && p.normal.z > 0.55f && y > belt + 0.5f && y < 1.9f) return l.shirtTrim; // pocket
            if (!l.longSleeves && y > 2.05f && y < 2.45f) return l.shirtTrim;                             // stripe
            return l.shirt;
        };
        parts.push_back(t);
    }
    if (l.skirt) {
        BodyPartDef s;
        s.name = "Skirt";
        // The axis points down, so end b is the wide hem and distances grow towards the floor. The
        // single Hips station keeps the skirt rigid when the legs swing.
        s.a = {0, 0.45f, 0};
        s.b = {0, -1.35f, 0};
        s.radiusA = l.hipRadius * 1.06f;
        s.radiusB = l.hipRadius * 1.6f;
        s.capA = 0.25f;
        s.capB = 0.22f;
        s.squash = {0.9f, 1.0f};
        s.segments = 20;
        s.rings = 8;
        s.weights = {{0, B::Hips}};
        const Color skirt = l.skirtColor;
        s.paint = [skirt](const SurfacePoint& p) { return p.position.y < -1.05f ? Shade(skirt, 0.8f) : skirt; };
        parts.push_back(s);
    }

    // Neck and head.
    {
        BodyPartDef n = Limb("Neck", {0, Rest(B::Neck, l).y - 0.3f, 0}, {0, Rest(B::Head, l).y + 0.2f, 0}, 0.62f, 0.62f,
                             {{0.1f, B::Spine2}, {0.45f, B::Neck}, {0.95f, B::Head}});
        n.segments = 10;
        n.rings = 6;
        const Color skin = l.skin;
        n.paint = [skin](const SurfacePoint&) { return skin; };
        parts.push_back(n);
    }
    // A big round head sitting low on the shoulders.
    const float hr = l.headRadius;
    const Vector3 centre = HeadCentre(l);
    {
        BodyPartDef h;
        h.name = "Head";
        h.a = centre - Vector3(0, 0.25f, 0);
        h.b = centre + Vector3(0, 0.25f, 0);
        h.radiusA = h.radiusB = hr;
        h.capA = 0.74f;
        h.capB = 0.76f;
        // Puts the seam at the back, opposite the face.
        h.side = Vector3::back;
        h.squash = {0.95f, 1.0f};
        h.segments = 24;
        h.rings = 18;
        // Build scales both rectangle sides by the square root of this, so the head gets three
        // times the atlas area per unit of surface, which keeps the small face features sharp.
        h.texelDensity = 3.0f;
        h.weights = {{0, B::Head}};
        h.paint = [l, centre](const SurfacePoint& p) { return Face(l, centre, p); };
        parts.push_back(h);
    }
    AddHeadwear(l, centre, hr, parts);

    // Arms and hands, both sides.
    for (int s = 0; s < 2; ++s) {
        const bool left = s == 0;
        const B shoulder = left ? B::LeftShoulder : B::RightShoulder;
        const B arm = left ? B::LeftArm : B::RightArm;
        const B fore = left ? B::LeftForeArm : B::RightForeArm;
        const B hand = left ? B::LeftHand : B::RightHand;
        const std::string side = left ? "Left" : "Right";
        const Vector3 pa = Rest(arm, l), pe = Rest(fore, l), pw = Rest(hand, l);
        const float ua = (pa - pe).magnitude(), fa = (pe - pw).magnitude();

        // Both arm parts blend across the elbow over the same 0.35 either side. At the joint each
        // is half arm and half fore, so their surfaces bend together. Ascending stations need ua
        // of at least 0.5 and fa of at least 0.55.
        BodyPartDef upper = Limb(side + "UpperArm", pa, pe, l.armRadius, l.armRadius * 0.9f,
                                 {{-0.45f, shoulder}, {0.15f, arm}, {ua - 0.35f, arm}, {ua + 0.35f, fore}});
        BodyPartDef lower = Limb(side + "ForeArm", pe, pw, l.armRadius * 0.9f, l.armRadius * 0.82f,
                                 {{-0.35f, arm}, {0.35f, fore}, {fa - 0.2f, fore}, {fa + 0.3f, hand}});
        // One function serves both arm parts because it tests height alone, so sleeveEnd may fall
        // on either of them.
        auto sleeve = [l](const SurfacePoint& p) {
            const bool covered = l.longSleeves ? p.position.y > 0.25f : p.position.y > l.sleeveEnd;
            if (l.longSleeves && p.position.y < 0.55f && covered) return l.shirtTrim; // cuff
            return covered ? l.shirt : l.skin;
        };
        upper.paint = sleeve;
        lower.paint = sleeve;
        parts.push_back(upper);
        parts.push_back(lower);

        BodyPartDef h = Limb(side + "Hand", pw + Vector3(0, -0.3f, 0), pw + Vector3(0, -0.6f, 0), l.handRadius,
                             l.handRadius * 0.95f, {{-0.1f, fore}, {0.25f, hand}});
        // Makes the first squash axis x, so the hand is thin from side to side and wide from front
        // to back.
        h.side = Vector3::right;
        h.squash = {0.72f, 1.0f};
        h.capB = 1.15f;
        h.segments = 10;
        h.rings = 8;
        const Color skin = l.skin;
        h.paint = [skin](const SurfacePoint&) { return skin; };
        parts.push_back(h);
    }

    // Legs and feet, both sides.
    for (int s = 0; s < 2; ++s) {
        const bool left = s == 0;
        const B up = left ? B::LeftUpLeg : B::RightUpLeg;
        const B leg = left ? B::LeftLeg : B::RightLeg;
        const B foot = left ? B::LeftFoot : B::RightFoot;
        const std::string side = left ? "Left" : "Right";
        const Vector3 ph = Rest(up, l), pk = Rest(leg, l), pa = Rest(foot, l);
        const float ul = (ph - pk).magnitude(), ll = (pk - pa).magnitude();

        // The knee is blended like the elbow, over 0.4 either side. Ascending stations need ul of
        // at least 0.85 and ll of at least 0.65.
        BodyPartDef thigh = Limb(side + "UpLeg", ph, pk, l.legRadius, l.legRadius * 0.86f,
                                 {{-0.35f, B::Hips}, {0.45f, up}, {ul - 0.4f, up}, {ul + 0.4f, leg}});
        BodyPartDef shin = Limb(side + "Leg", pk, pa, l.legRadius * 0.86f, l.legRadius * 0.72f,
                                {{-0.4f, up}, {0.4f, leg}, {ll - 0.25f, leg}, {ll + 0.3f, foot}});
        const Color pants = l.pants;
        const float cuff = pa.y + 0.45f;
        thigh.paint = [pants](const SurfacePoint&) { return pants; };
        shin.paint = [pants, cuff](const SurfacePoint& p) { return p.position.y < cuff ? Shade(pants, 0.8f) : pants; };
        parts.push_back(thigh);
        parts.push_back(shin);

        const float soleY = -r.soleDepth();
        const float fr = l.footRadius, fh = 0.82f;
        // The axis is raised by the foot's vertical half-thickness, fr * fh, so its lowest point
        // lands exactly on soleY.
        BodyPartDef f = Limb(side + "Foot", {pa.x, soleY + fr * fh, -0.6f * fr}, {pa.x, soleY + fr * fh, 1.8f * fr}, fr, fr,
                             {{0, foot}});
        // Limb's side is parallel to this axis, so FrameOf would fall back to right and fh would
        // squash the width instead of the height.
        f.side = Vector3::up;
        f.squash = {fh, 1.12f};
        f.capA = 0.8f;
        f.segments = 12;
        f.rings = 10;
        const Color shoes = l.shoes, soles = l.soles;
        f.paint = [shoes, soles, soleY](const SurfacePoint& p) { return p.position.y < soleY + 0.16f ? soles : shoes; };
        parts.push_back(f);
    }
    return parts;
}
