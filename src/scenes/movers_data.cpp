/*
 * Turns the movers JSON file into a MoversData, starting from default values and overwriting what
 * the file gives. LoadMoversData opens the root object and hands each known block to a reader of
 * its own, while the file name and a path such as "movers[2]" travel along so that a failure can
 * name its place. Ranges and names are checked here, so the scene builders can use the values as
 * they come.
 */
#include "scenes/movers_data.hpp"

#include <string_view>

#include "scenes/data_reader.hpp"

namespace dl::data {

namespace {

constexpr std::string_view kHosts = "\"scene\", \"segment\" or \"camera\"";

// The model number picks one of eight looks, so 0 and 7 are the outermost values accepted and 8
// fails. BuildChaser passes it on as the look's variant without checking it again.
void ReadChaser(ObjectReader& r, ChaserData& d) {
    r.Optional("present", d.present);
    r.Optional("position", d.position, Between(-10000, 10000));
    r.Optional("mainCamera", d.mainCamera);
    r.Optional("model", d.model, Between(0, 7));
    r.Finish();
    if (d.model < 0 || d.model > 7) r.Fail("model", "a character look from 0 to 7");
}

void ReadAutopilot(ObjectReader& r, AutopilotData& d) {
    r.Optional("maxDistance", d.maxDistance, Positive(10000));
    if (const nlohmann::json* mask = r.Array("layerMask")) {
        // A given list replaces the default Obstacle mask instead of adding to it. ["Player",
        // "Ground"] ends as those two bits alone, a repeated name changes nothing, and an empty
        // list leaves 0.
        d.layerMask = 0;
        for (const auto& name : *mask) {
            // The type is tested first because get<std::string>() throws the JSON library's own
            // error on a number or an object; this way such an entry fails like an unknown name.
            const auto layer =
                name.is_string() ? LayerFromName(name.get<std::string>()) : std::nullopt;
            if (!layer)
                r.Fail("layerMask",
                       "an array of layer names (Default, Player, Obstacle, Ground, Pickup)");
            d.layerMask |= *layer;
        }
    }
    r.Finish();
    if (d.maxDistance <= 0.0f) r.Fail("maxDistance", "a positive distance");
}

// Walks the enum from 0 up to Count and compares printed names, so a new MeshKind placed before
// Count is found with no change here. This relies on the values having no gaps.
std::optional<MeshKind> LookFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(MeshKind::Count); ++i) {
        const auto kind = static_cast<MeshKind>(i);
        if (ToString(kind) == name) return kind;
    }
    return std::nullopt;
}

MoverData ReadMover(const nlohmann::json& json, const std::string& file, const std::string& path) {
    ObjectReader r(json, file, path);
    MoverData d;
    r.Optional("name", d.name);
    // The name has no default, so a mover without one fails here just like one with an empty
    // string.
    if (d.name.empty()) r.Fail("name", "the object's name, a non-empty string");
    std::string host = "scene";
    r.Optional("on", host);
    if (host == "scene")
        d.on = MoverHost::Scene;
    else if (host == "segment")
        d.on = MoverHost::Segment;
    else if (host == "camera")
        d.on = MoverHost::Camera;
    else
        r.Fail("on", kHosts);
    // Seeded with the default's own name, so a mover without "look" takes the same lookup as the
    // others and comes back as Burst.
    std::string look = std::string(ToString(d.look));
    r.Optional("look", look);
    // Character is refused for movers although the name exists. The test of kind must stay first,
    // since an unknown name leaves nothing to dereference.
    if (const auto kind = LookFromName(look); kind && *kind != MeshKind::Character)
        d.look = *kind;
    else
        r.Fail("look", "the name of a model (Cloud, SignalLamp, Fan, Coin, ...)");
    r.Optional("variant", d.variant, Between(0, 100));
    r.Optional("position", d.position, Between(-10000, 10000));
    r.Optional("size", d.size, Positive(10000));
    r.Optional("color", d.color, Between(0, 1));
    for (float s : d.size) {
        if (s <= 0.0f) r.Fail("size", "three positive sizes");
    }
    if (const auto* drift = r.Object("SimpleTranslation")) {
        ObjectReader m(*drift, file, r.PathOf("SimpleTranslation"));
        // The block's presence is what switches the motion on: emplace fills in the defaults
        // before any field is read, so an empty block still gives a drift, with speed 1 and a zero
        // direction. The swing and spin blocks work the same way.
        DriftData& s = d.drift.emplace();
        m.Optional("direction", s.direction, Between(-1000, 1000));
        m.Optional("speed", s.speed, Between(-10000, 10000));
        m.Finish();
    }
    if (const auto* swing = r.Object("TranslationScript")) {
        ObjectReader m(*swing, file, r.PathOf("TranslationScript"));
        SwingData& s = d.swing.emplace();
        m.Optional("translate", s.translate);
        m.Optional("speed", s.speed, Between(-10000, 10000));
        m.Optional("angle", s.angle, Between(-3600, 3600));
        m.Optional("distance", s.distance, Positive(10000));
        m.Optional("direction", s.direction, Between(-1000, 1000));
        m.Optional("startFromBeginning", s.startFromBeginning);
        m.Optional("randomDirection", s.randomDirection);
        m.Finish();
        // The range above also lets through values such as 0 or 5, while the swing accepts just
        // the two signs.
        if (s.direction != 1 && s.direction != -1) m.Fail("direction", "1 or -1");
        if (s.distance <= 0.0f) m.Fail("distance", "a positive distance");
    }
    if (const auto* spin = r.Object("RotationScript")) {
        ObjectReader m(*spin, file, r.PathOf("RotationScript"));
        SpinData& s = d.spin.emplace();
        m.Optional("rotate", s.rotate);
        m.Optional("speed", s.speed, Between(-10000, 10000));
        m.Finish();
    }
    r.Finish();
    return d;
}

}  // namespace

// The match is exact and case-sensitive: "Ground" gives its bit, "ground" gives nothing, and
// ReadAutopilot turns that into a failure.
std::optional<std::uint32_t> LayerFromName(std::string_view name) {
    if (name == "Default") return layers::Default;
    if (name == "Player") return layers::Player;
    if (name == "Obstacle") return layers::Obstacle;
    if (name == "Ground") return layers::Ground;
    if (name == "Pickup") return layers::Pickup;
    return std::nullopt;
}

MoversData LoadMoversData(const std::filesystem::path& path) {
    MoversData data;
    std::error_code ec;
    // The error_code form reports a failed lookup as false instead of throwing, so that case also
    // returns the defaults.
    if (!std::filesystem::exists(path, ec)) return data;
    const nlohmann::json root = LoadJsonFile(path);
    const std::string file = path.string();
    ObjectReader top(root, file, "");
    if (const auto* chaser = top.Object("EnemyAI")) {
        ObjectReader r(*chaser, file, "EnemyAI");
        ReadChaser(r, data.chaser);
    }
    if (const auto* autopilot = top.Object("customAI")) {
        ObjectReader r(*autopilot, file, "customAI");
        ReadAutopilot(r, data.autopilot);
    }
    if (const auto* powers = top.Object("PlayerPowerManager")) {
        ObjectReader r(*powers, file, "PlayerPowerManager");
        // The flag sits in its own JSON block but is stored with the autopilot's data.
        // ReadAutopilot never touches it, so either block may be given without the other.
        r.Optional("isBoosterEnabled", data.autopilot.isBoosterEnabled);
        r.Finish();
    }
    if (const auto* movers = top.Array("movers")) {
        for (std::size_t i = 0; i < movers->size(); ++i)
            data.movers.push_back(
                ReadMover((*movers)[i], file, "movers[" + std::to_string(i) + "]"));
    }
    top.Finish();
    return data;
}

}  // namespace dl::data
