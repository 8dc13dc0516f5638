/*
 * Turns the text of a map file into a MapDef, or into a status and one fault message that names
 * the place. ParseMap has DocumentBuilder make a JSON document of bounded depth, then MapReader
 * walks it section by section, taking typed values through one shared Reader. The Reader keeps the
 * first fault, so reading may go on with fallback values after one and the map is still refused at
 * the end. Section order matters: views fall back to the spawn, models and objects look up
 * materials, objects copy models, and the extent check needs finished objects.
 */
#include "MapParser.h"

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>

namespace maps {

using engine::Color;
using engine::Log;
using engine::Quaternion;
using engine::Vector3;
using nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;
// Each step becomes one part, so this bounds the parts a single flight can add before the limit on
// parts per object is tested.
constexpr int kMaxSteps = 64;
// JSON nesting; a map nests 6 deep (objects, an object, its parts, a part, its size).
constexpr int kMaxDepth = 16;

// Pairs of file spelling and value. Reader::Enum searches them in order and lists the names in the
// same order in its fault message.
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

// A number as short as it reads: 1000, 0.5.
std::string Short(double v) {
    // to_string writes six decimals, so 1000 arrives as "1000.000000". Zeros are stripped up to
    // the point and then the point itself goes; the point is what keeps the zeros of 1000 from
    // being stripped too.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// "line 3, column 17" of a byte offset into `text` (both counted from 1).
std::string Place(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++line, lineStart = i + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The exact value of a JSON number that is whole (1 and 1.0 alike), else nothing.
std::optional<int64_t> WholeNumber(const json& j) {
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        // A larger unsigned value would not fit int64_t and could turn negative in the cast, so it
        // counts as no whole number.
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) return j.get<int64_t>();
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Below 9.0e15 a double holds every whole number exactly and the cast is in range. 1.5,
        // infinities and NaN give nothing.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// The library's own document builder with two additions: nesting deeper than a map needs is
// refused before it is built (nothing downstream recurses on a deep value), and a number too
// large for a double, which the library reports without a place, is given its line and column.
class DocumentBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    // The false turns the base parser's exceptions off, so a fault is reported through parse_error
    // and a false return. The builder keeps a view of the text, which must outlive it.
    DocumentBuilder(json& doc, std::string_view text) : json_sax_dom_parser(doc, false), text_(text) {}

    const std::string& fault() const { return fault_; }
    MapStatus status() const { return status_; }

    // When Enter refuses, the base is not called and the false return ends the parse without a
    // parse_error call, so the fault set by Enter stands.
    bool start_object(std::size_t n) { return Enter() && json_sax_dom_parser::start_object(n); }
    bool start_array(std::size_t n) { return Enter() && json_sax_dom_parser::start_array(n); }
    // Undoes the Enter of the matching start, so depth_ counts open levels and not containers in
    // total: "[[],[]]" reaches 2, not 3.
    bool end_object() { return --depth_, json_sax_dom_parser::end_object(); }
    bool end_array() { return --depth_, json_sax_dom_parser::end_array(); }

    // `position` is just past `token`, the text last read.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        // The library passes a parse_error for bad syntax and an out_of_range for a number such as
        // 1e999. The choice is made at compile time, per exception type.
        if constexpr (std::is_same_v<Exception, json::parse_error>) {
            // The library's message names the line and column; it loses its tag, and the text
            // it last read, which may run long, is quoted short.
            std::string what = e.what();
            if (const auto tag = what.find("] "); what.starts_with("[json.exception.") && tag != std::string::npos)
                what.erase(0, tag + 2);
            if (const auto last = what.find("; last read: "); last != std::string::npos)
                what = what.substr(0, last) + "; last read: " + Log::Quote(token);
            fault_ = what;
        } else {
            // Stepping back by the token's length points at its start: in "[1e999]" the position
            // is 6 and the token 5 long, giving offset 1, column 2. The min keeps the unsigned
            // subtraction from wrapping.
            fault_ = Place(text_, position - std::min(position, token.size())) + ": number out of range " +
                     Log::Quote(token);
        }
        status_ = MapStatus::Syntax;
        // With exceptions off the base marks the document as failed and returns false, which stops
        // the parse.
        return json_sax_dom_parser::parse_error(position, token, e);
    }

private:
    bool Enter() {
        // The 16th open level is still accepted and the 17th is refused.
        if (++depth_ <= kMaxDepth) return true;
        fault_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        status_ = MapStatus::Limit;
        return false;
    }

    std::string_view text_;
    std::string fault_;
    MapStatus status_ = MapStatus::Syntax;
    int depth_ = 0;
};

// Walks one JSON document and keeps the first fault with the path to the value.
class Reader {
public:
    // An empty message means no fault, so whatever is passed to Fail must give non-empty text.
    bool failed() const { return !fault_.empty(); }
    const std::string& fault() const { return fault_; }
    MapStatus status() const { return status_; }

    void Fail(const std::string& where, const std::string& what) {
        // Later faults are ignored, because they may just follow from the fallback values used
        // after the first one.
        if (!failed()) fault_ = where.empty() ? what : where + ": " + what;
    }

    // A fault of size rather than form: the map is over one of MapLimits.
    void Over(const std::string& where, const std::string& what) {
        // Returning early keeps the status with its message: a limit found after a format fault
        // must not turn that fault's Invalid into Limit.
        if (failed()) return;
        Fail(where, what);
        status_ = MapStatus::Limit;
    }

    // Faults for keys the format does not know (catches typos such as "postion").
    void OnlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        // This is also the type check that callers rely on: once it passes, `j` is an object and
        // its keys can be looked up.
        if (!j.is_object()) return Fail(where, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return Fail(where, "unknown key " + Log::Quote(it.key()));
        }
    }

    std::optional<float> Number(const json& j, const std::string& where) {
        if (!j.is_number()) return Fail(where, "expected a number"), std::nullopt;
        const double v = j.get<double>();
        // The magnitude is bounded before narrowing, so the cast to float cannot overflow. Exactly
        // 1.0e6 is still accepted, with either sign.
        if (!std::isfinite(v) || std::fabs(v) > 1.0e6) return Fail(where, "number out of range"), std::nullopt;
        return static_cast<float>(v);
    }

    // A whole number from lo to hi (counts: segments, steps).
    int Whole(const json& obj, const char* key, const std::string& where, int fallback, int lo, int hi) {
        // A missing key returns the fallback without a range check. Stairs uses this with a
        // fallback of 0, below its own minimum, and reports missing keys itself.
        if (!obj.contains(key)) return fallback;
        const auto v = WholeNumber(obj[key]);
        // The range is tested on the 64-bit value, before the cast to int, so a huge number is
        // refused and not cut down into range.
        if (!v || *v < lo || *v > hi) {
            Fail(Join(where, key), "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return fallback;
        }
        return static_cast<int>(*v);
    }

    // Both ends of the range are allowed. A missing key gives the fallback silently, while a bad
    // or out-of-range value gives the fallback and records a fault.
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

    // An empty result can mean an optional key left out, with no fault, or a bad value, with one.
    // Callers use value_or for both and leave it to the Reader to remember the difference.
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

    // `required` governs just the missing case: a key that is present must hold a non-empty string
    // even when it is optional.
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

    // Names must match exactly, including case. An unknown name is quoted together with the
    // allowed ones, so the message serves as a short list of choices.
    template <class E>
    std::optional<E> Enum(const json& obj, const char* key, const std::string& where, const NameTable<E>& table,
                          bool required) {
        auto s = String(obj, key, where, required);
        if (!s) return std::nullopt;
        for (const auto& [name, value] : table)
            if (*s == name) return value;
        std::string names;
        for (const auto& entry : table) names += std::string(names.empty() ? "" : ", ") + entry.first;
        Fail(Join(where, key), Log::Quote(*s) + " is not one of " + names);
        return std::nullopt;
    }

    // An object's place reads `objects[3] "Sofa"`; its keys follow after a colon.
    static std::string Join(const std::string& where, const std::string& key) {
        if (where.empty()) return key;
        // `objects[3] "Sofa"` with "size" gives `objects[3] "Sofa": size`, while `views.home` with
        // "position" gives `views.home.position`.
        return where + (where.back() == '"' ? ": " : ".") + key;
    }
    static std::string Index(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

private:
    std::string fault_;
    MapStatus status_ = MapStatus::Invalid;
};

// Reads the sections of one document into the caller's MapDef. The two lookup tables filled on the
// way turn material and model names into indices and part lists, so a name has to be read before
// anything that uses it.
class MapReader {
public:
    MapReader(MapDef& out, const MapLimits& limits) : map_(out), limits_(limits) {}

    MapParseResult Read(const json& doc) {
        r_.OnlyKeys(doc, "",
                    {"format", "root", "displayName", "spawn", "views", "materials", "models", "lights", "objects"});
        // Stops here because the lookups below need the document to be an object with known keys.
        if (r_.failed()) return {r_.status(), r_.fault()};
        // contains comes first because operator[] on a const document must not be given a missing
        // key. An empty WholeNumber also differs from the version, so "1" as a string is refused
        // while 1.0 passes.
        if (!doc.contains("format") || WholeNumber(doc["format"]) != kFormatVersion)
            r_.Fail("format", "expected " + std::to_string(kFormatVersion));
        if (auto s = r_.String(doc, "root", "", true)) map_.root = *s;
        // Needs the root name already read, since that is what the map is called when no display
        // name is given.
        map_.displayName = r_.String(doc, "displayName", "", false).value_or(map_.root);
        if (doc.contains("spawn"))
            map_.spawn = Pose(doc["spawn"], "spawn");
        else
            r_.Fail("spawn", "missing");
        // Must follow the spawn, which is the fallback for the views.
        ReadViews(doc);
        ReadMaterials(doc);
        ReadModels(doc);
        ReadLights(doc);
        ReadObjects(doc);
        CheckExtent();
        if (!r_.failed()) return {};
        return {r_.status(), r_.fault()};
    }

private:
    PoseDef Pose(const json& j, const std::string& where) {
        PoseDef p;
        r_.OnlyKeys(j, where, {"position", "euler"});
        // Stops before the vectors are looked up, as `j` may not be an object. The pose returned
        // is then all defaults and the recorded fault refuses the map.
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
        // A missing corner view copies the home view, which itself may have come from the spawn;
        // giving just "home" therefore sets both.
        map_.cornerView = v.contains("corner") ? Pose(v["corner"], "views.corner") : map_.homeView;
    }

    void ReadMaterials(const json& doc) {
        if (r_.failed()) return;
        if (!doc.contains("materials") || !doc["materials"].is_object() || doc["materials"].empty())
            return r_.Fail("materials", "expected an object of named materials");
        // Tested on the JSON before any material is built, so an oversized list costs no further
        // work.
        if (doc["materials"].size() > static_cast<size_t>(limits_.materials))
            return r_.Over("materials", std::to_string(doc["materials"].size()) + " materials, more than the limit of " +
                                            std::to_string(limits_.materials));
        // The library keeps object keys sorted, so indices follow the alphabet and not the file:
        // "wood" written before "blue" still gets the higher index.
        for (auto it = doc["materials"].begin(); it != doc["materials"].end() && !r_.failed(); ++it) {
            const std::string where = "materials " + Log::Quote(it.key());
            const json& j = it.value();
            r_.OnlyKeys(j, where, {"pattern", "colors", "tile", "emission", "smoothness"});
            if (r_.failed()) return;
            MaterialDef m;
            m.name = it.key();
            m.pattern = r_.Enum(j, "pattern", where, kPatterns, false).value_or(Pattern::Plain);
            if (!j.contains("colors") || !j["colors"].is_array() || j["colors"].empty() || j["colors"].size() > 6)
                return r_.Fail(Reader::Join(where, "colors"), "expected 1 to 6 colours");
            // A bad colour is left out of the list but also records a fault, so a shortened list
            // does not reach an accepted map.
            for (size_t i = 0; i < j["colors"].size(); ++i)
                if (auto c = r_.ColorValue(j["colors"][i], Reader::Index(Reader::Join(where, "colors"), i)))
                    m.colors.push_back(*c);
            m.tile = r_.Number(j, "tile", where, m.tile, 0.5f, 1000.0f);
            m.smoothness = r_.Number(j, "smoothness", where, m.smoothness, 0.0f, 1.0f);
            if (j.contains("emission"))
                if (auto c = r_.ColorValue(j["emission"], Reader::Join(where, "emission"))) m.emission = *c;
            // The size before push_back is the index the material is about to get. This line must
            // stay ahead of the next one, which also moves the name away.
            materialIndex_[m.name] = static_cast<int>(map_.materials.size());
            map_.materials.push_back(std::move(m));
        }
    }

    // Returns 0 after a fault just to have a value; the recorded fault refuses the map, so the
    // index is not used as a real choice.
    int Material(const json& j, const char* key, const std::string& where) {
        auto name = r_.String(j, key, where, true);
        if (!name) return 0;
        auto it = materialIndex_.find(*name);
        if (it == materialIndex_.end()) {
            r_.Fail(Reader::Join(where, key), "no material " + Log::Quote(*name));
            return 0;
        }
        return it->second;
    }

    // Reads one primitive from an object whose keys the caller has already checked. It serves
    // entries of a part list and, through ReadShape, an object that is itself a single shape.
    PartDef Part(const json& j, const std::string& where) {
        PartDef p;
        p.shape = r_.Enum(j, "shape", where, kShapes, true).value_or(Shape::Box);
        p.position = r_.Vec3(j, "position", where, false).value_or(Vector3{});
        p.euler = r_.Vec3(j, "euler", where, false).value_or(Vector3{});
        if (auto s = r_.Vec3(j, "size", where, true)) {
            // A zero or negative edge keeps the default size of 1, so the limit for `round` worked
            // out below stays positive.
            if (s->x <= 0.0f || s->y <= 0.0f || s->z <= 0.0f)
                r_.Fail(Reader::Join(where, "size"), "every edge must be above 0");
            else
                p.size = *s;
        }
        // The size has to be read first, since it sets the range for `round`: a 4 x 2 x 10 part
        // has a smallest edge of 2 and allows a radius from 0 to 1.
        const float smallest = std::fmin(p.size.x, std::fmin(p.size.y, p.size.z));
        p.round = r_.Number(j, "round", where, 0.0f, 0.0f, smallest * 0.5f);
        p.taper = r_.Number(j, "taper", where, 1.0f, 0.0f, 4.0f);
        p.segments = r_.Whole(j, "segments", where, p.segments, 3, 64);
        p.material = Material(j, "material", where);
        return p;
    }

    std::vector<PartDef> Parts(const json& j, const std::string& where) {
        std::vector<PartDef> parts;
        if (!j.is_array() || j.empty()) {
            r_.Fail(where, "expected a list of parts");
            return parts;
        }
        // Refused by count before any part is read. ReadObjects tests again, because an object can
        // combine two lists that each pass here.
        if (j.size() > static_cast<size_t>(limits_.partsPerObject)) {
            r_.Over(where, PartsOverLimit(j.size()));
            return parts;
        }
        for (size_t i = 0; i < j.size() && !r_.failed(); ++i) {
            const std::string at = Reader::Index(where, i);
            r_.OnlyKeys(j[i], at, {"shape", "position", "euler", "size", "round", "taper", "segments", "material"});
            // Part expects an object with known keys, so it is skipped when the check above has
            // failed.
            if (!r_.failed()) parts.push_back(Part(j[i], at));
        }
        return parts;
    }

    void ReadModels(const json& doc) {
        // Models are optional. They are read in full, with material names resolved, even when no
        // object uses them, so a fault in an unused model still refuses the map.
        if (r_.failed() || !doc.contains("models")) return;
        if (!doc["models"].is_object()) return r_.Fail("models", "expected an object of named part lists");
        for (auto it = doc["models"].begin(); it != doc["models"].end() && !r_.failed(); ++it)
            models_[it.key()] = Parts(it.value(), "models " + Log::Quote(it.key()));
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
            // A point light must have a position while a directional one may leave it out, so the
            // type has to be read before this line.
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
        // The fallbacks of 0 lie outside the ranges and are not meant to be used: the loop below
        // faults a missing key and the flight is built only when nothing has failed.
        const int steps = r_.Whole(j, "steps", where, 0, 1, kMaxSteps);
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
            // Wraps the bare name in an object so that Material can do the string check and the
            // lookup. A fault in the second name then reads `materials[1].material` after the
            // object's place.
            json holder = {{"material", j["materials"][i]}};
            mats.push_back(Material(holder, "material", Reader::Index(Reader::Join(where, "materials"), i)));
        }
        // Past this point there is at least one step and one material, so the modulo below does
        // not divide by zero.
        if (r_.failed()) return;
        for (int s = 0; s < steps; ++s) {
            PartDef p;
            // Each step is a full block from the pivot's height up to its tread. With rise 2 and
            // run 3, step 1 is 4 high with its centre at y 2 and z 4.5, so it covers z from 3 to
            // 6.
            const float top = rise * static_cast<float>(s + 1);
            p.size = Vector3{width, top, run};
            p.position = Vector3{0.0f, top * 0.5f, run * (static_cast<float>(s) + 0.5f)};
            // The list repeats along the flight: with two materials, steps 0, 2 and 4 take the
            // first and steps 1 and 3 the second.
            p.material = mats[static_cast<size_t>(s) % mats.size()];
            o.parts.push_back(p);
        }
    }

    // Walls, floors and everything furnished carry mesh colliders, whose hits tell where on the
    // surface they landed (the eyedropper reads the colour there); the rest of the structure boxes.
    static ColliderKind DefaultCollider(Kind k) {
        switch (k) {
        case Kind::Floor:
        case Kind::Wall:
        case Kind::Stairs:
        case Kind::Furniture:
        case Kind::Prop: return ColliderKind::Mesh;
        // Takes in roofs, doors, windows, trim and rugs, and would also take a kind added later
        // without a case of its own.
        default: return ColliderKind::Box;
        }
    }

    void ReadObjects(const json& doc) {
        if (r_.failed()) return;
        if (!doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].empty())
            return r_.Fail("objects", "expected a list of objects");
        const json& list = doc["objects"];
        if (list.size() > static_cast<size_t>(limits_.objects))
            return r_.Over("objects", std::to_string(list.size()) + " objects, more than the limit of " +
                                          std::to_string(limits_.objects));
        for (size_t i = 0; i < list.size() && !r_.failed(); ++i) {
            std::string where = Reader::Index("objects", i);
            const json& j = list[i];
            // The name joins the place before the keys are checked, so an unknown key is reported
            // with the object's name. Nothing has been validated yet, hence the type tests.
            if (j.is_object() && j.contains("name") && j["name"].is_string())
                where += " " + Log::Quote(j["name"].get_ref<const std::string&>());
            r_.OnlyKeys(j, where, {"name",     "kind",  "tag",   "position", "euler", "collider", "shadows",
                                   "model",    "parts", "shape", "size",     "round", "taper",    "segments",
                                   "material", "steps", "rise",  "run",      "width", "materials"});
            if (r_.failed()) return;
            ObjectDef o;
            o.name = r_.String(j, "name", where, true).value_or("");
            o.kind = r_.Enum(j, "kind", where, kKinds, true).value_or(Kind::Prop);
            // Sets the tag that goes with the kind; the next line replaces it when the file gives
            // one. The kind must be known before this, as it also picks the collider and the
            // shadows.
            o.tag = o.kind == Kind::Floor ? "Ground" : (o.kind == Kind::Wall ? "Wall" : "Untagged");
            o.tag = r_.String(j, "tag", where, false).value_or(o.tag);
            o.position = r_.Vec3(j, "position", where, true).value_or(Vector3{});
            o.euler = r_.Vec3(j, "euler", where, false).value_or(Vector3{});
            o.collider = r_.Enum(j, "collider", where, kColliders, false).value_or(DefaultCollider(o.kind));
            // Roofs, floors and rugs cast no shadow by default; an explicit "shadows" value wins
            // over this.
            o.castShadows = o.kind != Kind::Roof && o.kind != Kind::Floor && o.kind != Kind::Rug;
            if (j.contains("shadows")) {
                if (!j["shadows"].is_boolean())
                    r_.Fail(Reader::Join(where, "shadows"), "expected true or false");
                else
                    o.castShadows = j["shadows"].get<bool>();
            }
            ReadShape(j, where, o);
            // Catches an object that names no source of parts at all. It is skipped after a fault,
            // where an empty list is just a consequence.
            if (!r_.failed() && o.parts.empty()) r_.Fail(where, "has no shape (give shape, parts, model or steps)");
            // Model parts and own parts are limited separately when read, so their sum is tested
            // here, as is the number of steps in a flight.
            if (o.parts.size() > static_cast<size_t>(limits_.partsPerObject)) r_.Over(where, PartsOverLimit(o.parts.size()));
            map_.objects.push_back(std::move(o));
        }
    }

    void ReadShape(const json& j, const std::string& where, ObjectDef& o) {
        const bool stairKeys = j.contains("steps") || j.contains("rise") || j.contains("run") || j.contains("width") ||
                               j.contains("materials");
        // Stairs and the other kinds have separate sets of keys, and mixing them is a fault, so no
        // key is silently ignored.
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
            // Part has read the object's own position and euler, since they share one JSON object.
            // Left in, they would apply twice: an object at x 10 would show its shape at x 20.
            p.position = Vector3{};
            p.euler = Vector3{};
            o.parts.push_back(p);
            return;
        }
        // Reached when no shape is given, where these keys would have nothing to act on; naming
        // the key is more use than dropping it.
        for (const char* key : {"size", "round", "taper", "segments", "material"})
            if (j.contains(key)) return r_.Fail(Reader::Join(where, key), "belongs to a shape");
        if (j.contains("model")) {
            auto name = r_.String(j, "model", where, true);
            if (!name) return;
            auto it = models_.find(*name);
            if (it == models_.end()) return r_.Fail(Reader::Join(where, "model"), "no model " + Log::Quote(*name));
            // A copy, so the model stays whole for other objects and the parts added below belong
            // to this object alone.
            o.parts = it->second;
        }
        if (j.contains("parts")) {
            auto own = Parts(j["parts"], Reader::Join(where, "parts"));
            // Own parts go after the model's, so an object may use either source or both.
            o.parts.insert(o.parts.end(), own.begin(), own.end());
        }
    }

    std::string PartsOverLimit(size_t n) const {
        return std::to_string(n) + " parts, more than the limit of " + std::to_string(limits_.partsPerObject) +
               " per object";
    }

    // The box around every part's own box in the room's space: how far the physics, the
    // navigation bake and the camera must reach.
    void CheckExtent() {
        // Runs after the objects passed, so there is at least one part and the box below ends up
        // finite.
        if (r_.failed()) return;
        // Starts inside out, so the first corner replaces both ends.
        Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (const ObjectDef& o : map_.objects) {
            const Quaternion objectRotation = Quaternion::Euler(o.euler);
            for (const PartDef& p : o.parts) {
                const Quaternion partRotation = Quaternion::Euler(p.euler);
                for (int c = 0; c < 8; ++c) {
                    // The three low bits of `c` choose the side on x, y and z: c = 5, binary 101,
                    // is +x, -y, +z, and 0 to 7 give all eight corners.
                    const Vector3 corner{(c & 1 ? 0.5f : -0.5f) * p.size.x, (c & 2 ? 0.5f : -0.5f) * p.size.y,
                                         (c & 4 ? 0.5f : -0.5f) * p.size.z};
                    // The order follows the nesting: the corner turns about the part's centre, the
                    // part is placed in the object and turned about its pivot, and the object is
                    // placed in the room.
                    const Vector3 at = o.position + objectRotation * (p.position + partRotation * corner);
                    lo = Vector3::Min(lo, at);
                    hi = Vector3::Max(hi, at);
                }
            }
        }
        const Vector3 span = hi - lo;
        // A span equal to the limit passes. This measures the room's size and not its distance
        // from the root, and neither lights nor poses count.
        if (span.x <= limits_.extent && span.y <= limits_.extent && span.z <= limits_.extent) return;
        r_.Over("extent", "the parts span " + Short(span.x) + " x " + Short(span.y) + " x " + Short(span.z) +
                              ", more than the limit of " + Short(limits_.extent) + " along an axis");
    }

    MapDef& map_;
    // Held by reference, like the map above, so both must outlive the reader.
    const MapLimits& limits_;
    Reader r_;
    std::map<std::string, int> materialIndex_;
    std::map<std::string, std::vector<PartDef>> models_;
};

} // namespace

// Gives the same wording as the parser's own faults, so limits found later, while meshes are
// built, name an object in the same way. An index past the list yields just the bracketed number.
std::string ObjectPlace(const MapDef& def, size_t index) {
    std::string place = Reader::Index("objects", index);
    if (index < def.objects.size() && !def.objects[index].name.empty()) place += " " + Log::Quote(def.objects[index].name);
    return place;
}

MapParseResult ParseMap(std::string_view text, MapDef& out, const MapLimits& limits) {
    // Clears whatever the caller passed in. After a reader fault `out` may hold the sections read
    // so far, so it is to be used only when the result is ok.
    out = MapDef{};
    if (text.size() > limits.fileBytes)
        return {MapStatus::Limit, "the file is over the limit of " + std::to_string(limits.fileBytes) + " bytes"};
    // Nothing the library or a reader throws (a type mismatch missed here, memory) may end the
    // game: the map is refused like any other bad map.
    try {
        json doc;
        DocumentBuilder builder(doc, text);
        // The builder fills `doc` as the text is scanned, and a false from one of its handlers
        // ends the scan. Text after the top value is a syntax fault too.
        if (!json::sax_parse(text.begin(), text.end(), &builder))
            return {builder.status(), builder.fault().empty() ? "not JSON" : builder.fault()};
        if (!doc.is_object()) return {MapStatus::Invalid, "expected a JSON object at the top"};
        return MapReader(out, limits).Read(doc);
    } catch (const std::exception& e) {
        // An exception can leave the map half filled, so it is emptied before the refusal is
        // returned.
        out = MapDef{};
        return {MapStatus::Invalid, std::string("cannot be read: ") + e.what()};
    }
}

} // namespace maps
