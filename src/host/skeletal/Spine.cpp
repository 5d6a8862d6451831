/*
 * Reads a skeleton exported as JSON and its text atlas into the shared skeletal data, then plays
 * it on game objects. ReadSpineSkeleton goes through bones, slots, skins and animations in that
 * order, because each step looks up names read by the ones before. MakeSpineAtlasAsset parses the
 * atlas and gives its pages textures and materials. SkeletonAnimation::Initialize joins both into
 * a Skeleton, an animation state and one renderer per atlas page. From then on every Update
 * advances the track clocks, poses the bones, computes world transforms and refills the renderers.
 */
#include "host/skeletal/Spine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/render/Material.h"
#include "host/skeletal/FileReading.h"

namespace Host::Skeletal {

namespace {


// Returns a view into the caller's text, without a copy. Stripping the carriage return lets files
// with Windows line ends parse alike, and makes their blank lines count as empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// "a, b" as two numbers (missing ones stay as given).
void ReadPair(std::string_view value, float& a, float& b) {
    // strtof needs a terminated string, which a view does not promise, hence the copy.
    std::string text(value);
    char* end = nullptr;
    float x = std::strtof(text.c_str(), &end);
    // If nothing was parsed, end stays at the start and the old value is kept: ", 5" leaves a
    // alone and sets b to 5.
    if (end != text.c_str() && std::isfinite(x)) a = x;
    auto comma = text.find(',');
    if (comma == std::string::npos) return;
    const char* second = text.c_str() + comma + 1;
    float y = std::strtof(second, &end);
    if (end != second && std::isfinite(y)) b = y;
}

// Reads RRGGBB or RRGGBBAA into 0..1 channels. "ff8000" gives 1, 128/255, 0 and alpha 1. A text
// shorter than six characters gives opaque white.
Color ReadHexColor(const Json& j, const char* key) {
    std::string hex = JsonString(j, key);
    if (hex.size() < 6) return {1, 1, 1, 1};
    auto byte = [&](std::size_t at) {
        if (at + 2 > hex.size()) return 1.0f;
        char* end = nullptr;
        std::string part = hex.substr(at, 2);
        long v = std::strtol(part.c_str(), &end, 16);
        // Both characters have to be hex digits; a pair such as "1g" stops the parse early and
        // counts as a full channel.
        return end == part.c_str() + 2 ? static_cast<float>(v) / 255.0f : 1.0f;
    };
    return {byte(0), byte(2), byte(4), hex.size() >= 8 ? byte(6) : 1.0f};
}

// A key without "curve" is linear and the text "stepped" holds its value. A number means a Bezier:
// "curve" itself is then the first control point's x, and c2, c3 and c4 hold the rest.
Curve ReadCurve(const Json& key) {
    Curve c;
    auto it = key.find("curve");
    if (it == key.end()) return c;
    if (it->is_string()) {
        if (it->get<std::string>() == "stepped") c.type = CurveType::Stepped;
        return c;
    }
    if (!it->is_number()) return c;
    c.type = CurveType::Bezier;
    // The x of both control points is kept in 0..1, so the curve never runs back in time and has
    // one value for each moment. The y values are not clamped and may overshoot.
    c.c1 = std::clamp(Finite(it->get<float>()), 0.0f, 1.0f);
    c.c2 = Finite(JsonFloat(key, "c2", 0));
    c.c3 = std::clamp(Finite(JsonFloat(key, "c3", 1), 1), 0.0f, 1.0f);
    c.c4 = Finite(JsonFloat(key, "c4", 1), 1);
    return c;
}

float KeyTime(const Json& key) { return std::max(0.0f, Finite(JsonFloat(key, "time", 0))); }

// Fills one display from its JSON. Lengths are multiplied by scale; angles and scale factors are
// not. Whenever it returns early for a mesh or an unsupported type, the display keeps its name but
// stays Empty.
void ReadAttachment(const Json& j, const std::string& name, DisplayData& d, float scale, bool& ignored) {
    d.name = name;
    d.path = JsonString(j, "path", name);
    d.color = ReadHexColor(j, "color");
    std::string type = JsonString(j, "type", "region");
    if (type == "region") {
        d.type = DisplayType::Region;
        d.transform.x = Finite(JsonFloat(j, "x", 0)) * scale;
        d.transform.y = Finite(JsonFloat(j, "y", 0)) * scale;
        d.transform.rotation = Finite(JsonFloat(j, "rotation", 0));
        d.transform.scaleX = Finite(JsonFloat(j, "scaleX", 1), 1);
        d.transform.scaleY = Finite(JsonFloat(j, "scaleY", 1), 1);
        d.width = std::max(0.0f, Finite(JsonFloat(j, "width", 0))) * scale;
        d.height = std::max(0.0f, Finite(JsonFloat(j, "height", 0))) * scale;
        return;
    }
    if (type != "mesh") {
        ignored = true; // bounding boxes, paths, points, clipping, linked meshes
        return;
    }
    const Json* uvs = JsonArray(j, "uvs");
    const Json* vertices = JsonArray(j, "vertices");
    const Json* triangles = JsonArray(j, "triangles");
    if (!uvs || !vertices || !triangles) return;
    std::size_t n = uvs->size() / 2;
    if (n == 0 || n > MaxVertices) return;
    auto number = [](const Json& v) { return v.is_number() ? Finite(v.get<float>()) : 0.0f; };
    for (std::size_t i = 0; i < 2 * n; ++i) d.uvs.push_back(std::clamp(number((*uvs)[i]), 0.0f, 1.0f));
    if (!ReadTriangles(*triangles, n, d.triangles)) return;
    // Two numbers per vertex mean an unweighted mesh. The two layouts cannot be confused, since a
    // weighted vertex takes at least five numbers: a count and one group of four.
    if (vertices->size() == 2 * n) {
        for (const Json& v : *vertices) d.vertices.push_back(number(v) * scale);
        d.deformLength = static_cast<std::int32_t>(2 * n);
    } else {
        std::size_t at = 0, total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (at >= vertices->size()) return;
            float count = number((*vertices)[at++]);
            // Checked before the cast, so that a negative or huge count never becomes a size.
            if (!(count >= 1 && count <= MaxWeightsPerVertex)) return;
            auto c = static_cast<std::size_t>(count);
            // The groups of this vertex must lie wholly inside the array before they are read. A
            // count of 2 needs 8 more numbers.
            if (at + 4 * c > vertices->size()) return;
            d.vertices.push_back(static_cast<float>(c));
            // Each group is bone index, x, y, weight; only x and y are lengths and get scaled.
            for (std::size_t k = 0; k < c; ++k, at += 4, ++total)
                d.vertices.insert(d.vertices.end(), {number((*vertices)[at]), number((*vertices)[at + 1]) * scale,
                                                     number((*vertices)[at + 2]) * scale, number((*vertices)[at + 3])});
        }
        d.weighted = true;
        // A deform moves the position held for every weight, not just one per vertex. Three
        // vertices with 1, 2 and 2 weights need 2 * 5 = 10 floats.
        d.deformLength = static_cast<std::int32_t>(2 * total);
    }
    d.vertexCount = static_cast<std::int32_t>(n);
    // Set last, once all the arrays have been accepted. A mesh given up halfway may hold some
    // numbers, but its type still says Empty.
    d.type = DisplayType::Mesh;
}

// Reads one kind of bone keys into a timeline. A null ky marks a kind with a single value, such as
// rotation. A value missing from a key becomes dflt, which is 1 for scale and 0 for the others.
// When no key is usable, no timeline is added.
void ReadBoneTimeline(AnimationData& anim, TimelineType type, std::int32_t bone, const Json* keys, const char* kx,
                      const char* ky, float dflt, float scale) {
    if (!keys || !keys->is_array() || keys->empty()) return;
    Timeline tl;
    tl.type = type;
    tl.target = bone;
    for (const Json& key : *keys) {
        if (!key.is_object()) continue;
        Key k;
        k.time = KeyTime(key);
        k.v[0] = Finite(JsonFloat(key, kx, dflt)) * scale;
        k.v[1] = ky ? Finite(JsonFloat(key, ky, dflt)) * scale : 0;
        k.curve = ReadCurve(key);
        tl.keys.push_back(k);
    }
    if (!tl.keys.empty()) anim.timelines.push_back(std::move(tl));
}

// Needs the bones, slots and skins of data complete, as timelines store indices found by name. A
// name that is not found skips its timelines instead of failing the whole file.
void ReadAnimation(const SkeletonData& data, const Json& j, AnimationData& anim, float scale, bool& ignored) {
    for (const char* key : {"ik", "transform", "path", "events"})
        if (j.contains(key)) ignored = true;
    if (const Json* bones = JsonObject(j, "bones"))
        for (auto it = bones->begin(); it != bones->end(); ++it) {
            std::int32_t bone = data.FindBone(it.key());
            if (bone < 0 || !it->is_object()) continue;
            ReadBoneTimeline(anim, TimelineType::Rotate, bone, JsonArray(*it, "rotate"), "angle", nullptr, 0, 1);
            ReadBoneTimeline(anim, TimelineType::Translate, bone, JsonArray(*it, "translate"), "x", "y", 0, scale);
            ReadBoneTimeline(anim, TimelineType::Scale, bone, JsonArray(*it, "scale"), "x", "y", 1, 1);
            ReadBoneTimeline(anim, TimelineType::Shear, bone, JsonArray(*it, "shear"), "x", "y", 0, 1);
        }
    if (const Json* slots = JsonObject(j, "slots"))
        for (auto it = slots->begin(); it != slots->end(); ++it) {
            std::int32_t slot = data.FindSlot(it.key());
            if (slot < 0 || !it->is_object()) continue;
            if (const Json* keys = JsonArray(*it, "attachment"); keys && !keys->empty()) {
                Timeline tl;
                tl.type = TimelineType::Display;
                tl.target = slot;
                for (const Json& key : *keys) {
                    if (!key.is_object()) continue;
                    Key k;
                    k.time = KeyTime(key);
                    // One attachment cannot blend into another, so the key holds until the next
                    // one.
                    k.curve.type = CurveType::Stepped;
                    // Every key gets its own entry in names, and the index travels with it, so
                    // sorting the keys later does not break the link.
                    k.index = static_cast<std::int32_t>(tl.names.size());
                    tl.names.push_back(JsonString(key, "name"));
                    tl.keys.push_back(k);
                }
                anim.timelines.push_back(std::move(tl));
            }
            if (const Json* keys = JsonArray(*it, "color"); keys && !keys->empty()) {
                Timeline tl;
                tl.type = TimelineType::Color;
                tl.target = slot;
                for (const Json& key : *keys) {
                    if (!key.is_object()) continue;
                    Key k;
                    k.time = KeyTime(key);
                    k.curve = ReadCurve(key);
                    Color c = ReadHexColor(key, "color");
                    k.v[0] = c.r, k.v[1] = c.g, k.v[2] = c.b, k.v[3] = c.a;
                    tl.keys.push_back(k);
                }
                anim.timelines.push_back(std::move(tl));
            }
        }
    // Deforms are nested by skin, slot and attachment, with the list of keys innermost.
    if (const Json* deform = JsonObject(j, "deform"))
        for (auto skin = deform->begin(); skin != deform->end(); ++skin) {
            const SkinData* skinData = data.FindSkin(skin.key());
            if (!skinData || !skin->is_object()) continue;
            for (auto slot = skin->begin(); slot != skin->end(); ++slot) {
                std::int32_t s = data.FindSlot(slot.key());
                if (s < 0 || s >= static_cast<std::int32_t>(skinData->slots.size()) || !slot->is_object()) continue;
                for (auto att = slot->begin(); att != slot->end(); ++att) {
                    const DisplayData* mesh = nullptr;
                    for (const auto& d : skinData->slots[s])
                        if (d.name == att.key()) mesh = &d;
                    // Only a mesh read successfully has a deformLength to size the frames with.
                    if (!mesh || mesh->type != DisplayType::Mesh || !att->is_array()) continue;
                    Timeline tl;
                    tl.type = TimelineType::Deform;
                    tl.target = s;
                    tl.displayName = att.key();
                    for (const Json& key : *att) {
                        if (!key.is_object()) continue;
                        Key k;
                        k.time = KeyTime(key);
                        k.curve = ReadCurve(key);
                        k.index = static_cast<std::int32_t>(tl.deforms.size());
                        // The frame is built to the mesh's own length and in its scaled units, so
                        // it can be added to the vertices as they were read.
                        std::vector<float> values = ReadDeformKey(key, mesh->deformLength, scale);
                        tl.deforms.push_back(std::move(values));
                        tl.keys.push_back(k);
                    }
                    if (!tl.keys.empty()) anim.timelines.push_back(std::move(tl));
                }
            }
        }
    if (const Json* orders = JsonArray(j, "drawOrder"); orders && !orders->empty()) {
        Timeline tl;
        tl.type = TimelineType::DrawOrder;
        const auto slotCount = static_cast<std::int32_t>(data.slots.size());
        for (const Json& key : *orders) {
            if (!key.is_object()) continue;
            Key k;
            k.time = KeyTime(key);
            k.curve.type = CurveType::Stepped;
            std::vector<std::pair<std::int32_t, std::int32_t>> offsets;
            if (const Json* list = JsonArray(key, "offsets"))
                for (const Json& o : *list)
                    if (o.is_object())
                        offsets.emplace_back(data.FindSlot(JsonString(o, "slot")), JsonInt(o, "offset", 0));
            k.index = static_cast<std::int32_t>(tl.orders.size());
            // A key without offsets stores an empty order, which stands for the setup order. The
            // entry is still added, so that k.index points at the right one.
            tl.orders.push_back(offsets.empty() ? std::vector<std::int32_t>{} : DrawOrderFromOffsets(slotCount, offsets));
            tl.keys.push_back(k);
        }
        anim.timelines.push_back(std::move(tl));
    }
    float duration = 0;
    for (auto& tl : anim.timelines) {
        // Stable, so keys with equal times keep their order from the file. Names, deforms and
        // orders stay where they are, because each key carries its index.
        std::stable_sort(tl.keys.begin(), tl.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        // The guard is needed: a list without a single object in it leaves a timeline with no
        // keys.
        if (!tl.keys.empty()) duration = std::max(duration, tl.keys.back().time);
    }
    // The length is the time of the latest key in any timeline: with last keys at 0.5 and 1.2
    // seconds it is 1.2.
    anim.duration = duration;
    anim.playTimes = 0;
}

} // namespace

// ---- Atlas ----

std::shared_ptr<TextureAtlas> ReadSpineAtlas(std::string_view text, std::string name) {
    // Works line by line. The first line after a blank one names a page, a line without a colon
    // names a region, and a "key: value" line belongs to the open region, or to the page while no
    // region is open.
    auto atlas = std::make_shared<TextureAtlas>();
    atlas->name = std::move(name);
    bool inPage = false;
    TextureRegion* region = nullptr;
    // A negative size means the region gave no "orig".
    float origW = -1, origH = -1, offX = 0, offY = 0;
    auto finishRegion = [&] {
        if (!region) return;
        float pw = region->rotated ? region->height : region->width;
        float ph = region->rotated ? region->width : region->height;
        // Without an "orig" nothing was stripped, so the packed size stands in for the original
        // one.
        region->originalWidth = origW > 0 ? origW : pw;
        region->originalHeight = origH > 0 ? origH : ph;
        region->offsetX = offX;
        // With an original height of 100, a packed height of 60 and 10 below it, the part starts
        // 100 - 60 - 10 = 30 from the top.
        region->offsetY = region->originalHeight - ph - offY; // the file counts it from the bottom
        region = nullptr;
    };
    std::size_t start = 0;
    // Running up to and including the size handles a last line without a line break; start then
    // passes the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) {
            // A blank line closes the page, so the region still open has to be completed here.
            finishRegion();
            inPage = false;
            continue;
        }
        if (!inPage) {
            finishRegion();
            atlas->pages.push_back({std::string(line), 0, 0, nullptr, nullptr});
            inPage = true;
            continue;
        }
        auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            // Must come before the push_back: region points into the vector, which may move its
            // elements when it grows.
            finishRegion();
            atlas->regions.push_back({});
            region = &atlas->regions.back();
            region->name = std::string(line);
            region->page = static_cast<std::int32_t>(atlas->pages.size()) - 1;
            // Reset for each region, or one without these keys would inherit them from the region
            // before.
            origW = origH = -1, offX = offY = 0;
            continue;
        }
        std::string_view key = Trim(line.substr(0, colon));
        std::string_view value = Trim(line.substr(colon + 1));
        // Of the lines describing a page only its size is kept; the others are passed over.
        if (!region) {
            if (key == "size") ReadPair(value, atlas->pages.back().width, atlas->pages.back().height);
            continue;
        }
        if (key == "rotate") region->rotated = value == "true" || value == "90";
        else if (key == "xy") ReadPair(value, region->x, region->y);
        else if (key == "size") {
            float w = 0, h = 0;
            ReadPair(value, w, h);
            region->width = std::max(0.0f, w), region->height = std::max(0.0f, h);
        } else if (key == "orig") ReadPair(value, origW, origH);
        else if (key == "offset") ReadPair(value, offX, offY);
    }
    // The last region has no following line to close it when the text ends without a line break.
    finishRegion();
    // "size" is the picture's size; a rotated one covers height x width of the page.
    for (auto& r : atlas->regions)
        if (r.rotated) std::swap(r.width, r.height);
    if (atlas->pages.empty()) return nullptr;
    return atlas;
}

// Parses the atlas and ties each page to a texture by name. A page without a match keeps a null
// texture and material, and its regions stay in the atlas.
std::shared_ptr<TextureAtlas> MakeSpineAtlasAsset(std::string_view atlasText, const std::vector<TexturePtr>& textures,
                                                  const MaterialPtr& materialTemplate, std::string name) {
    auto atlas = ReadSpineAtlas(atlasText, std::move(name));
    if (!atlas) throw std::runtime_error("the atlas names no page");
    for (auto& page : atlas->pages) {
        std::string stem = page.name;
        // The folder and the extension are dropped, so a page "chars/hero.png" matches a texture
        // named "hero".
        if (auto slash = stem.find_last_of('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
        if (auto dot = stem.find_last_of('.'); dot != std::string::npos) stem = stem.substr(0, dot);
        for (const auto& t : textures)
            if (t && t->Name() == stem) page.texture = t;
        if (!page.texture) continue;
        // Each page gets a material of its own; setting the texture on the shared template would
        // change it for every page.
        page.material = materialTemplate ? Material::Copy(*materialTemplate) : Material::Create(SkeletalShader());
        page.material->SetMainTexture(page.texture);
        // Stands in for a page size the text did not give. A given size wins even over a texture
        // of other dimensions, because regions are measured in the page's own pixels.
        if (!(page.width > 1)) page.width = static_cast<float>(page.texture->Width());
        if (!(page.height > 1)) page.height = static_cast<float>(page.texture->Height());
    }
    return atlas;
}

// ---- Skeleton file ----

std::shared_ptr<SkeletonData> ReadSpineSkeleton(const Json& document, std::string name, float scale) {
    // Also refuses zero and negative factors, which would collapse or mirror the skeleton.
    if (!std::isfinite(scale) || !(scale > 0)) throw std::runtime_error("bad scale");
    const Json* skeleton = JsonObject(document, "skeleton");
    std::string version = skeleton ? JsonString(*skeleton, "spine") : std::string();
    // The dot keeps the comparison to whole version parts: the wanted version followed by ".1"
    // passes, while one that merely continues its last number does not.
    std::string wanted = std::string(SpineVersion) + ".";
    if (version.compare(0, wanted.size(), wanted) != 0 && version != SpineVersion)
        throw std::runtime_error("skeleton " + name + " was exported by version \"" + version + "\"; only " +
                                 SpineVersion + " exports are read");
    auto data = std::make_shared<SkeletonData>();
    data->name = std::move(name);
    bool ignored = false;
    for (const char* key : {"ik", "transform", "path", "events"})
        if (document.contains(key)) ignored = true;
    if (const Json* bones = JsonArray(document, "bones"))
        for (const Json& b : *bones) {
            if (!b.is_object()) continue;
            BoneData bone;
            bone.name = JsonString(b, "name");
            std::string parent = JsonString(b, "parent");
            // Looks only among the bones already added, so a parent must come before its children
            // in the file. This is what makes every parent index smaller than the child's own.
            bone.parent = data->FindBone(parent);
            if (!parent.empty() && bone.parent < 0) throw std::runtime_error("bone " + bone.name + ": unknown parent");
            bone.setup.x = Finite(JsonFloat(b, "x", 0)) * scale;
            bone.setup.y = Finite(JsonFloat(b, "y", 0)) * scale;
            bone.setup.rotation = Finite(JsonFloat(b, "rotation", 0));
            bone.setup.scaleX = Finite(JsonFloat(b, "scaleX", 1), 1);
            bone.setup.scaleY = Finite(JsonFloat(b, "scaleY", 1), 1);
            bone.setup.shearX = Finite(JsonFloat(b, "shearX", 0));
            bone.setup.shearY = Finite(JsonFloat(b, "shearY", 0));
            data->bones.push_back(std::move(bone));
        }
    if (data->bones.empty()) throw std::runtime_error("the skeleton has no bones");
    if (const Json* slots = JsonArray(document, "slots"))
        for (const Json& s : *slots) {
            if (!s.is_object()) continue;
            SlotData slot;
            slot.name = JsonString(s, "name");
            slot.bone = data->FindBone(JsonString(s, "bone"));
            // Unlike an unknown name in a skin or an animation, this ends the load, since a slot
            // cannot be placed without its bone.
            if (slot.bone < 0) throw std::runtime_error("slot " + slot.name + ": unknown bone");
            slot.color = ReadHexColor(s, "color");
            slot.attachment = JsonString(s, "attachment");
            // The file names the setup display instead of numbering it, so no index is known until
            // a skin is bound.
            slot.displayIndex = -1;
            data->slots.push_back(std::move(slot));
        }
    if (const Json* skins = JsonArray(document, "skins"))
        for (const Json& s : *skins) {
            if (!s.is_object()) continue;
            SkinData skin;
            skin.name = JsonString(s, "name");
            // One list per slot, empty ones included, so that a slot index is valid in every skin.
            // The slots must be complete by now.
            skin.slots.resize(data->slots.size());
            if (const Json* attachments = JsonObject(s, "attachments"))
                for (auto slot = attachments->begin(); slot != attachments->end(); ++slot) {
                    std::int32_t index = data->FindSlot(slot.key());
                    if (index < 0 || !slot->is_object()) continue;
                    for (auto att = slot->begin(); att != slot->end(); ++att) {
                        if (!att->is_object()) continue;
                        DisplayData d;
                        ReadAttachment(*att, att.key(), d, scale, ignored);
                        skin.slots[index].push_back(std::move(d));
                    }
                }
            // DefaultSkin returns the first skin, so the default one is moved to the front
            // wherever the file has it. The flag lets only the first skin of that name take the
            // place.
            if (skin.name == "default" && !data->hasDefaultSkin) {
                data->skins.insert(data->skins.begin(), std::move(skin));
                data->hasDefaultSkin = true;
            } else data->skins.push_back(std::move(skin));
        }
    if (const Json* animations = JsonObject(document, "animations"))
        for (auto it = animations->begin(); it != animations->end(); ++it) {
            if (!it->is_object()) continue;
            AnimationData anim;
            anim.name = it.key();
            // Comes after the skins, because deform keys look up their mesh there.
            ReadAnimation(*data, *it, anim, scale, ignored);
            data->animations.push_back(std::move(anim));
        }
    // Logged once per skeleton, however many unsupported parts were met on the way.
    if (ignored) Log::Warning("Spine skeleton " + data->name + ": constraints and events are not played by this runtime");
    return data;
}

// ---- Animation state ----

float TrackEntry::AnimationTime() const {
    // Turns the running track time into a time inside the animation. With a duration of 2 and a
    // track time of 5, a looping entry gives 1 and any other holds at 2. Negative times count as
    // 0.
    float d = animation->duration;
    // An animation without length has one pose only, and fmod by zero would give NaN.
    if (!(d > 0)) return 0;
    return loop ? std::fmod(std::max(0.0f, trackTime), d) : std::clamp(trackTime, 0.0f, d);
}

TrackEntryPtr SpineAnimationState::SetAnimation(std::int32_t track, std::string_view animationName, bool loop) {
    // Both checks come before any change, so a bad track or name leaves the running animations
    // alone.
    if (track < 0 || track >= MaxTracks) throw std::invalid_argument("track index out of range");
    const AnimationData* anim = data->FindAnimation(animationName);
    if (!anim) throw std::invalid_argument("Animation not found: " + std::string(animationName));
    // Setting track 2 first leaves tracks 0 and 1 as null entries, which Update and Apply skip.
    if (static_cast<std::int32_t>(tracks.size()) <= track) tracks.resize(track + 1);
    auto entry = std::make_shared<TrackEntry>(anim, track, loop);
    if (auto& current = tracks[track]) {
        // Without this every change would hang one more finished entry onto the chain.
        current->mixingFrom.reset(); // one level of cross-fade is kept
        entry->mixingFrom = current;
    }
    tracks[track] = entry;
    return entry;
}

void SpineAnimationState::ClearTracks() { tracks.clear(); }

void SpineAnimationState::Update(float dt) {
    // A NaN added once would stay in the clocks for good.
    if (!std::isfinite(dt)) return;
    for (auto& entry : tracks) {
        if (!entry) continue;
        entry->trackTime += dt * entry->timeScale;
        if (auto& from = entry->mixingFrom) {
            // Counts plain dt, not scaled by timeScale, so a fade takes the same time at any
            // playback speed.
            entry->mixTime += dt;
            // The outgoing animation keeps moving while it fades, instead of freezing at the
            // switch.
            from->trackTime += dt * from->timeScale;
            // With a mixDuration of 0.25 and steps of 0.125 the old entry is let go in the second
            // update.
            if (entry->mixTime >= entry->mixDuration) from.reset();
        }
    }
}

// Rebuilds the pose from setup on every call, so nothing carries over from the frame before.
// Tracks are applied in index order, and a higher one writes over what the lower ones posed.
void SpineAnimationState::Apply(Skeleton& skeleton) const {
    skeleton.ResetPose();
    for (const auto& entry : tracks) {
        if (!entry) continue;
        float alpha = 1;
        if (const auto& from = entry->mixingFrom; from && entry->mixDuration > 0) {
            // The old animation goes in fully and the new one is then blended over it. For a bone
            // at 10 degrees in the old and 30 in the new, 0.05 into a fade of 0.2 gives alpha 0.25
            // and an angle of 15.
            skeleton.Apply(from->Animation(), from->AnimationTime(), 1);
            alpha = std::clamp(entry->mixTime / entry->mixDuration, 0.0f, 1.0f);
        }
        skeleton.Apply(entry->Animation(), entry->AnimationTime(), alpha);
    }
}

// ---- SkeletonAnimation ----

std::shared_ptr<GameObject> SkeletonAnimation::NewSkeletonAnimationGameObject(const SpineSkeletonDataAssetPtr& asset,
                                                                              GameObject* parent) {
    // Checked before the object is created, so a failure leaves none behind.
    if (!asset || !asset->skeleton) throw std::runtime_error("no skeleton data");
    auto object = GameObject::Create(asset->skeleton->name, parent);
    object->AddComponent<SkeletonAnimation>()->Initialize(asset);
    return object;
}

void SkeletonAnimation::Initialize(SpineSkeletonDataAssetPtr a) {
    asset = std::move(a);
    skeleton = std::make_unique<Skeleton>(asset->skeleton);
    state = std::make_unique<SpineAnimationState>(asset->skeleton);
    AtlasList atlases{asset->atlas};
    // The displays are bound before the setup pose is taken, because setup attachments are known
    // only by name and have to be found among them.
    skeleton->BindSkin(asset->skeleton->DefaultSkin(), asset->skeleton, atlases, true);
    skeleton->SetSlotsToSetupPose();
    // There is at least one renderer, even without an atlas, so RefreshMesh can fall back to index
    // 0.
    std::size_t pages = asset->atlas ? std::max<std::size_t>(1, asset->atlas->pages.size()) : 1;
    std::size_t vertices = 0, indices = 0;
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(skeleton->Slots().size()); ++s) {
        // Every renderer is sized for all slots showing their largest display, since any of them
        // may land on one page. Slots with at most 4, 4 and 20 vertices reserve 28.
        vertices += static_cast<std::size_t>(skeleton->MaxVertexCount(s));
        indices += static_cast<std::size_t>(skeleton->MaxIndexCount(s));
    }
    for (std::size_t p = 0; p < pages; ++p) {
        GameObject* holder = GetGameObject();
        // A renderer draws with one material, so each page needs its own. The first sits on this
        // object and the others on direct children named "page1", "page2" and so on.
        if (p > 0) holder = GameObject::Create("page" + std::to_string(p), holder).get();
        auto* r = holder->AddComponent<SkeletonRenderer>();
        r->Reserve(vertices, indices);
        renderers.push_back(r);
    }
    // A step of zero poses the skeleton and fills the renderers at once, without waiting for the
    // first Update.
    Advance(0);
}

// Binds a merged copy of the skin: its own attachments plus those of the default skin that it does
// not replace. The shared skeleton data is left unchanged. An unknown name throws before anything
// is touched.
void SkeletonAnimation::SetSkin(std::string_view skinName) {
    const SkeletonData& data = *asset->skeleton;
    const SkinData* skin = data.FindSkin(skinName);
    if (!skin) throw std::invalid_argument("Skin not found: " + std::string(skinName));
    // Attachments of the skin over those of the default skin, slot by slot.
    auto merged = std::make_unique<SkinData>(*skin);
    if (const SkinData* base = data.DefaultSkin(); base && base != skin)
        for (std::size_t s = 0; s < merged->slots.size() && s < base->slots.size(); ++s)
            for (const auto& d : base->slots[s]) {
                bool shadowed = false;
                // An attachment of the same name in the same slot hides the default one. If both
                // skins have "head" there, only the skin's own is bound.
                for (const auto& own : merged->slots[s]) shadowed = shadowed || own.name == d.name;
                if (!shadowed) merged->slots[s].push_back(d);
            }
    // Must run before activeSkin is replaced. Until then the bound displays may point into the
    // previous merged skin, which the assignment below frees. Moving the unique_ptr does not move
    // the SkinData, so the new pointers stay valid.
    skeleton->BindSkin(merged.get(), asset->skeleton, AtlasList{asset->atlas}, true);
    activeSkin = std::move(merged);
    std::size_t vertices = 0, indices = 0;
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(skeleton->Slots().size()); ++s) {
        vertices += static_cast<std::size_t>(skeleton->MaxVertexCount(s));
        indices += static_cast<std::size_t>(skeleton->MaxIndexCount(s));
    }
    // The new skin may bring larger meshes, and AppendSlot refuses a display that does not fit.
    // Reserve never shrinks, so going back to a smaller skin costs nothing.
    for (auto* r : renderers) r->Reserve(vertices, indices);
}

// The order matters: the clocks choose the pose, world transforms are computed from the pose, and
// vertices are computed from the world transforms. Does nothing before Initialize.
void SkeletonAnimation::Advance(float dt) {
    if (!skeleton) return;
    state->Update(dt);
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
    RefreshMesh();
}

void SkeletonAnimation::RefreshMesh() {
    // All renderers are cleared, including those of pages that show nothing this time, or they
    // would go on drawing their old slots.
    for (auto* r : renderers) r->Clear();
    // Every slot gets the same z, so within a renderer it is the order of appending that puts
    // later slots over earlier ones.
    for (std::int32_t slot : skeleton->DrawOrder()) {
        const Skeleton::BoundDisplay* d = skeleton->CurrentDisplay(slot);
        if (!d) continue;
        // A display without a page that has a renderer goes to the first one.
        std::size_t page = d->page >= 0 && static_cast<std::size_t>(d->page) < renderers.size() ? d->page : 0;
        renderers[page]->AppendSlot(*skeleton, slot, 0);
    }
}

void SkeletonAnimation::Update() { Advance(Time::DeltaTime()); }

} // namespace Host::Skeletal
