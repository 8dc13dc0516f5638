#include "MapParser.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

namespace maps {

using engine::Color;
using engine::Vector3;
using nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;
constexpr int kMaxSteps = 64;

template <class E>
using NameTable = std::initializer_list<std::pair<const char*, E>>;

const NameTable<Kind> kKinds = {{"floor", Kind::Floor},   {"wall", Kind::Wall},           {"roof", Kind::Roof},
                                {"door", Kind::Door},     {"window", Kind::Window},       {"trim", Kind::Trim},
                                {"stairs", Kind::Stairs}, {"furniture", Kind::Furniture}, {"rug", Kind::Rug},
                                {"prop", Kind::Prop}};
const NameTable<Pattern> kPatterns = {
    {"plain", Pattern::Plain},     {"wood", Pattern::Wood},   {"planks", Pattern::Planks},
    {"stripes", Pattern::Stripes}, {"tiles", Pattern::Tiles}, {"checker", Pattern::Checker},
    {"fabric", Pattern::Fabric},   {"dots", Pattern::Dots},   {"stars", Pattern::Stars}};
const NameTable<Shape> kShapes = {{"box", Shape::Box}, {"cylinder", Shape::Cylinder}, {"sphere", Shape::Sphere}};
const NameTable<ColliderKind> kColliders = {
    {"none", ColliderKind::None}, {"box", ColliderKind::Box}, {"mesh", ColliderKind::Mesh}};
const NameTable<LightKind> kLights = {{"point", LightKind::Point}, {"directional", LightKind::Directional}};

// Walks one JSON document and keeps the first fault with the path to the value.
class Reader {
public:
    bool failed() const { return !fault_.empty(); }
    const std::string& fault() const { return fault_; }

    void Fail(const std::string& where, const std::string& what) {
        if (!failed()) fault_ = where.empty() ? what : where + ": " + what;
    }

    // Faults for keys the format does not know (catches typos such as "postion").
    void OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        if (!j.is_object()) return Fail(where, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return Fail(where, "unknown key \"" + it.key() + "\"");
        }
    }

    std::optional<float> Number(const json& j, const std::string& where) {
        if (!j.is_number()) return Fail(where, "expected a number"), std::nullopt;
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1.0e6) return Fail(where, "number out of range"), std::nullopt;
        return static_cast<float>(v);
    }

    float Number(const json& obj, const char* key, const std::string& where, float fallback, float lo, float hi) {
        if (!obj.contains(key)) return fallback;
        const std::string at = Join(where, key);
        auto v = Number(obj[key], at);
        if (!v) return fallback;
        if (*v < lo || *v > hi) {
            Fail(at, "expected a value from " + Short(lo) + " to " + Short(hi));
            return fallback;
        }
        return *v;
    }

    std::optional<Vector3> Vec3(const json& obj, const char* key, const std::string& where, bool required) {
        const std::string at = Join(where, key);
        if (!obj.contains(key)) {
            if (required) Fail(at, "missing");
            return std::nullopt;
        }
        const json& j = obj[key];
        if (!j.is_array() || j.size() != 3) return Fail(at, "expected 3 numbers"), std::nullopt;
        Vector3 v;
        for (int i = 0; i < 3; ++i) {
            auto c = Number(j[i], at);
            if (!c) return std::nullopt;
            v[i] = *c;
        }
        return v;
    }

    std::optional<std::string> String(const json& obj, const char* key, const std::string& where, bool required) {
        const std::string at = Join(where, key);
        if (!obj.contains(key)) {
            if (required) Fail(at, "missing");
            return std::nullopt;
        }
        if (!obj[key].is_string() || obj[key].get_ref<const std::string&>().empty())
            return Fail(at, "expected a non-empty string"), std::nullopt;
        return obj[key].get<std::string>();
    }

    std::optional<Color> ColorValue(const json& j, const std::string& where) {
        Color c;
        if (!j.is_string() || !Color::TryParseHtml(j.get_ref<const std::string&>(), c))
            return Fail(where, "expected a colour \"#RRGGBB\""), std::nullopt;
        return c;
    }

    template <class E>
    std::optional<E> Enum(const json& obj, const char* key, const std::string& where, const NameTable<E>& table,
                          bool required) {
        auto s = String(obj, key, where, required);
        if (!s) return std::nullopt;
        for (const auto& [name, value] : table)
            if (*s == name) return value;
        std::string names;
        for (const auto& entry : table) names += std::string(names.empty() ? "" : ", ") + entry.first;
        Fail(Join(where, key), "\"" + *s + "\" is not one of " + names);
        return std::nullopt;
    }

    // An object's place reads `objects[3] "Sofa"`; its keys follow after a colon.
    static std::string Join(const std::string& where, const std::string& key) {
        if (where.empty()) return key;
        return where + (where.back() == '"' ? ": " : ".") + key;
    }
    static std::string Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

private:
    static std::string Short(float v) {
        std::string s = std::to_string(v);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    std::string fault_;
};

class MapReader {
public:
    explicit MapReader(MapDef& out) : map_(out) {}

    std::string Read(const json& doc) {
        r_.OnlyKeys(doc, "",
                    {"format", "root", "displayName", "spawn", "views", "materials", "models", "lights", "objects"});
        if (r_.failed()) return r_.fault();
        if (!doc.contains("format") || !doc["format"].is_number_integer() || doc["format"].get<int>() != kFormatVersion)
            r_.Fail("format", "expected " + std::to_string(kFormatVersion));
        if (auto s = r_.String(doc, "root", "", true)) map_.root = *s;
        map_.displayName = r_.String(doc, "displayName", "", false).value_or(map_.root);
        if (doc.contains("spawn"))
            map_.spawn = Pose(doc["spawn"], "spawn");
        else
            r_.Fail("spawn", "missing");
        ReadViews(doc);
        ReadMaterials(doc);
        ReadModels(doc);
        ReadLights(doc);
        ReadObjects(doc);
        return r_.fault();
    }

private:
    PoseDef Pose(const json& j, const std::string& where) {
        PoseDef p;
        r_.OnlyKeys(j, where, {"position", "euler"});
        if (r_.failed()) return p;
        p.position = r_.Vec3(j, "position", where, true).value_or(Vector3{});
        p.euler = r_.Vec3(j, "euler", where, false).value_or(Vector3{});
        return p;
    }

    void ReadViews(const json& doc) {
        if (!doc.contains("views")) {
            map_.homeView = map_.spawn;
            map_.cornerView = map_.spawn;
            return;
        }
        const json& v = doc["views"];
        r_.OnlyKeys(v, "views", {"home", "corner"});
        if (r_.failed()) return;
        map_.homeView = v.contains("home") ? Pose(v["home"], "views.home") : map_.spawn;
        map_.cornerView = v.contains("corner") ? Pose(v["corner"], "views.corner") : map_.homeView;
    }

    void ReadMaterials(const json& doc) {
        if (r_.failed()) return;
        if (!doc.contains("materials") || !doc["materials"].is_object() || doc["materials"].empty())
            return r_.Fail("materials", "expected an object of named materials");
        for (auto it = doc["materials"].begin(); it != doc["materials"].end() && !r_.failed(); ++it) {
            const std::string where = "materials." + it.key();
            const json& j = it.value();
            r_.OnlyKeys(j, where, {"pattern", "colors", "tile", "emission", "smoothness"});
            if (r_.failed()) return;
            MaterialDef m;
            m.name = it.key();
            m.pattern = r_.Enum(j, "pattern", where, kPatterns, false).value_or(Pattern::Plain);
            if (!j.contains("colors") || !j["colors"].is_array() || j["colors"].empty() || j["colors"].size() > 6)
                return r_.Fail(Reader::Join(where, "colors"), "expected 1 to 6 colours");
            for (size_t i = 0; i < j["colors"].size(); ++i)
                if (auto c = r_.ColorValue(j["colors"][i], Reader::Index(Reader::Join(where, "colors"), i)))
                    m.colors.push_back(*c);
            m.tile = r_.Number(j, "tile", where, m.tile, 0.5f, 1000.0f);
            m.smoothness = r_.Number(j, "smoothness", where, m.smoothness, 0.0f, 1.0f);
            if (j.contains("emission"))
                if (auto c = r_.ColorValue(j["emission"], Reader::Join(where, "emission"))) m.emission = *c;
            materialIndex_[m.name] = static_cast<int>(map_.materials.size());
            map_.materials.push_back(std::move(m));
        }
    }

    int Material(const json& j, const char* key, const std::string& where) {
        auto name = r_.String(j, key, where, true);
        if (!name) return 0;
        auto it = materialIndex_.find(*name);
        if (it == materialIndex_.end()) {
            r_.Fail(Reader::Join(where, key), "no material \"" + *name + "\"");
            return 0;
        }
        return it->second;
    }

    PartDef Part(const json& j, const std::string& where) {
        PartDef p;
        p.shape = r_.Enum(j, "shape", where, kShapes, true).value_or(Shape::Box);
        p.position = r_.Vec3(j, "position", where, false).value_or(Vector3{});
        p.euler = r_.Vec3(j, "euler", where, false).value_or(Vector3{});
        if (auto s = r_.Vec3(j, "size", where, true)) {
            if (s->x <= 0.0f || s->y <= 0.0f || s->z <= 0.0f)
                r_.Fail(Reader::Join(where, "size"), "every edge must be above 0");
            else
                p.size = *s;
        }
        const float smallest = std::fmin(p.size.x, std::fmin(p.size.y, p.size.z));
        p.round = r_.Number(j, "round", where, 0.0f, 0.0f, smallest * 0.5f);
        p.taper = r_.Number(j, "taper", where, 1.0f, 0.0f, 4.0f);
        p.segments = static_cast<int>(r_.Number(j, "segments", where, 16.0f, 3.0f, 64.0f));
        p.material = Material(j, "material", where);
        return p;
    }

    std::vector<PartDef> Parts(const json& j, const std::string& where) {
        std::vector<PartDef> parts;
        if (!j.is_array() || j.empty()) {
            r_.Fail(where, "expected a list of parts");
            return parts;
        }
        for (size_t i = 0; i < j.size() && !r_.failed(); ++i) {
            const std::string at = Reader::Index(where, i);
            r_.OnlyKeys(j[i], at, {"shape", "position", "euler", "size", "round", "taper", "segments", "material"});
            if (!r_.failed()) parts.push_back(Part(j[i], at));
        }
        return parts;
    }

    void ReadModels(const json& doc) {
        if (r_.failed() || !doc.contains("models")) return;
        if (!doc["models"].is_object()) return r_.Fail("models", "expected an object of named part lists");
        for (auto it = doc["models"].begin(); it != doc["models"].end() && !r_.failed(); ++it)
            models_[it.key()] = Parts(it.value(), "models." + it.key());
    }

    void ReadLights(const json& doc) {
        if (r_.failed() || !doc.contains("lights")) return;
        const json& list = doc["lights"];
        if (!list.is_array()) return r_.Fail("lights", "expected a list");
        for (size_t i = 0; i < list.size() && !r_.failed(); ++i) {
            const std::string where = Reader::Index("lights", i);
            const json& j = list[i];
            r_.OnlyKeys(j, where, {"name", "type", "position", "euler", "color", "intensity", "range"});
            if (r_.failed()) return;
            LightDef l;
            l.name = r_.String(j, "name", where, true).value_or("");
            l.kind = r_.Enum(j, "type", where, kLights, true).value_or(LightKind::Point);
            l.position = r_.Vec3(j, "position", where, l.kind == LightKind::Point).value_or(Vector3{});
            l.euler = r_.Vec3(j, "euler", where, false).value_or(Vector3{});
            if (j.contains("color"))
                if (auto c = r_.ColorValue(j["color"], Reader::Join(where, "color"))) l.color = *c;
            l.intensity = r_.Number(j, "intensity", where, l.intensity, 0.0f, 8.0f);
            l.range = r_.Number(j, "range", where, l.range, 0.1f, 1000.0f);
            map_.lights.push_back(std::move(l));
        }
    }

    // A flight of solid steps climbing along the object's +z from its pivot (the bottom of
    // the first riser, centred across the flight). Edges stay sharp: the stair-ramp scan
    // samples straight down, and a rounded edge there would read as no tread.
    void Stairs(const json& j, const std::string& where, ObjectDef& o) {
        const int steps = static_cast<int>(r_.Number(j, "steps", where, 0.0f, 1.0f, kMaxSteps));
        const float rise = r_.Number(j, "rise", where, 0.0f, 0.1f, 20.0f);
        const float run = r_.Number(j, "run", where, 0.0f, 0.1f, 40.0f);
        const float width = r_.Number(j, "width", where, 0.0f, 0.5f, 200.0f);
        for (const char* key : {"steps", "rise", "run", "width"})
            if (!j.contains(key)) r_.Fail(Reader::Join(where, key), "missing");
        if (!j.contains("materials") || !j["materials"].is_array() || j["materials"].empty())
            return r_.Fail(Reader::Join(where, "materials"),
                           "expected a list of material names (used in turn per step)");
        std::vector<int> mats;
        for (size_t i = 0; i < j["materials"].size(); ++i) {
            json holder = {{"material", j["materials"][i]}};
            mats.push_back(Material(holder, "material", Reader::Index(Reader::Join(where, "materials"), i)));
        }
        if (r_.failed()) return;
        for (int s = 0; s < steps; ++s) {
            PartDef p;
            const float top = rise * static_cast<float>(s + 1);
            p.size = Vector3{width, top, run};
            p.position = Vector3{0.0f, top * 0.5f, run * (static_cast<float>(s) + 0.5f)};
            p.material = mats[static_cast<size_t>(s) % mats.size()];
            o.parts.push_back(p);
        }
    }

    static ColliderKind DefaultCollider(Kind k) {
        switch (k) {
        case Kind::Stairs:
        case Kind::Furniture:
        case Kind::Prop: return ColliderKind::Mesh;
        default: return ColliderKind::Box;
        }
    }

    void ReadObjects(const json& doc) {
        if (r_.failed()) return;
        if (!doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].empty())
            return r_.Fail("objects", "expected a list of objects");
        const json& list = doc["objects"];
        for (size_t i = 0; i < list.size() && !r_.failed(); ++i) {
            std::string where = Reader::Index("objects", i);
            const json& j = list[i];
            if (j.is_object() && j.contains("name") && j["name"].is_string())
                where += " \"" + j["name"].get<std::string>() + "\"";
            r_.OnlyKeys(j, where, {"name",     "kind",  "tag",   "position", "euler", "collider", "shadows",
                                   "model",    "parts", "shape", "size",     "round", "taper",    "segments",
                                   "material", "steps", "rise",  "run",      "width", "materials"});
            if (r_.failed()) return;
            ObjectDef o;
            o.name = r_.String(j, "name", where, true).value_or("");
            o.kind = r_.Enum(j, "kind", where, kKinds, true).value_or(Kind::Prop);
            o.tag = o.kind == Kind::Floor ? "Ground" : (o.kind == Kind::Wall ? "Wall" : "Untagged");
            o.tag = r_.String(j, "tag", where, false).value_or(o.tag);
            o.position = r_.Vec3(j, "position", where, true).value_or(Vector3{});
            o.euler = r_.Vec3(j, "euler", where, false).value_or(Vector3{});
            o.collider = r_.Enum(j, "collider", where, kColliders, false).value_or(DefaultCollider(o.kind));
            o.castShadows = o.kind != Kind::Roof && o.kind != Kind::Floor && o.kind != Kind::Rug;
            if (j.contains("shadows")) {
                if (!j["shadows"].is_boolean())
                    r_.Fail(Reader::Join(where, "shadows"), "expected true or false");
                else
                    o.castShadows = j["shadows"].get<bool>();
            }
            ReadShape(j, where, o);
            if (!r_.failed() && o.parts.empty()) r_.Fail(where, "has no shape (give shape, parts, model or steps)");
            map_.objects.push_back(std::move(o));
        }
    }

    void ReadShape(const json& j, const std::string& where, ObjectDef& o) {
        const bool stairKeys = j.contains("steps") || j.contains("rise") || j.contains("run") || j.contains("width") ||
                               j.contains("materials");
        if (o.kind == Kind::Stairs) {
            if (j.contains("shape") || j.contains("parts") || j.contains("model"))
                return r_.Fail(where, "stairs are given by steps, rise, run, width and materials only");
            return Stairs(j, where, o);
        }
        if (stairKeys) return r_.Fail(where, "steps, rise, run, width and materials belong to stairs");
        if (j.contains("shape")) {
            if (j.contains("parts") || j.contains("model"))
                return r_.Fail(where, "give either a shape or parts and a model, not both");
            // The single-part shorthand: the shape sits on the object's pivot.
            PartDef p = Part(j, where);
            p.position = Vector3{};
            p.euler = Vector3{};
            o.parts.push_back(p);
            return;
        }
        for (const char* key : {"size", "round", "taper", "segments", "material"})
            if (j.contains(key)) return r_.Fail(Reader::Join(where, key), "belongs to a shape");
        if (j.contains("model")) {
            auto name = r_.String(j, "model", where, true);
            if (!name) return;
            auto it = models_.find(*name);
            if (it == models_.end()) return r_.Fail(Reader::Join(where, "model"), "no model \"" + *name + "\"");
            o.parts = it->second;
        }
        if (j.contains("parts")) {
            auto own = Parts(j["parts"], Reader::Join(where, "parts"));
            o.parts.insert(o.parts.end(), own.begin(), own.end());
        }
    }

    MapDef& map_;
    Reader r_;
    std::map<std::string, int> materialIndex_;
    std::map<std::string, std::vector<PartDef>> models_;
};

} // namespace

MapParseResult ParseMap(std::string_view text, MapDef& out) {
    out = MapDef{};
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library's message already names the line and column.
        std::string what = e.what();
        const auto colon = what.find("]: ");
        return {MapStatus::Syntax, colon == std::string::npos ? what : what.substr(colon + 3)};
    }
    if (!doc.is_object()) return {MapStatus::Invalid, "expected a JSON object at the top"};
    std::string fault = MapReader(out).Read(doc);
    if (!fault.empty()) return {MapStatus::Invalid, std::move(fault)};
    return {};
}

} // namespace maps
