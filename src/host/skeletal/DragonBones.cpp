/*
 * Turns DragonBones JSON into skeleton data and texture atlases, and plays the result on game
 * objects. ReadArmature reads bones, slots, skins and animations in that order, because each stage
 * looks up names or indexes from the ones before it. The factory stores parsed files and atlases
 * under a data name and joins them in BuildArmatureDisplay. A display then owns a skeleton and one
 * renderer per slot: AdvanceTime moves the clock, poses the skeleton and rebuilds the meshes. The
 * display holds the current animation state through a shared pointer, so a caller can keep the
 * handle Play returned.
 */
#include "host/skeletal/DragonBones.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/skeletal/FileReading.h"

namespace Host::Skeletal {

namespace {

constexpr float DefaultFrameRate = 24;
// Bounds a hostile file cannot push the runtime past.

BoneTransform ReadTransform(const Json* t, float scale) {
    // A missing transform keeps the defaults of BoneTransform. The file gives each axis its own
    // angle, while the runtime wants a rotation plus the extra turn of the y axis: skX 30 and skY
    // 10 become rotation 10 and shearY 20. Only the position is multiplied by scale; angles and
    // scale factors have no length in them.
    BoneTransform r;
    if (!t || !t->is_object()) return r;
    r.x = Finite(JsonFloat(*t, "x", 0)) * scale;
    r.y = Finite(JsonFloat(*t, "y", 0)) * scale;
    float skX = Finite(JsonFloat(*t, "skX", 0));
    float skY = Finite(JsonFloat(*t, "skY", 0));
    r.rotation = skY;
    r.shearY = skX - skY;
    r.scaleX = Finite(JsonFloat(*t, "scX", 1), 1);
    r.scaleY = Finite(JsonFloat(*t, "scY", 1), 1);
    return r;
}

// Channels are percentages: 50 becomes 0.5, a missing channel counts as 100, and anything beyond 0
// to 100 is clamped. Without a color object the result is opaque white, which leaves the slot's
// look unchanged when multiplied in.
Color ReadColor(const Json* c) {
    if (!c || !c->is_object()) return {1, 1, 1, 1};
    auto m = [&](const char* k) { return std::clamp(Finite(JsonFloat(*c, k, 100), 100) / 100.0f, 0.0f, 1.0f); };
    return {m("rM"), m("gM"), m("bM"), m("aM")};
}

// Easing of a frame toward the next: no "tweenEasing" steps, 0 is linear, "curve" samples a
// Bezier, other values ease quadratically.
Curve ReadCurve(const Json& frame) {
    Curve c;
    const Json* curve = JsonArray(frame, "curve");
    if (curve && curve->size() >= 4) {
        auto at = [&](std::size_t i) {
            const Json& v = (*curve)[i];
            return v.is_number() ? Finite(v.get<float>()) : 0.0f;
        };
        // The first two and last two numbers are taken as the control points, so a longer list of
        // 10 values uses entries 0, 1, 8 and 9. The x values are clamped to 0..1 to keep the curve
        // from running backwards in time; the y values may overshoot.
        std::size_t n = curve->size();
        c.type = CurveType::Bezier;
        c.c1 = std::clamp(at(0), 0.0f, 1.0f), c.c2 = at(1);
        c.c3 = std::clamp(at(n - 2), 0.0f, 1.0f), c.c4 = at(n - 1);
        return c;
    }
    auto it = frame.find("tweenEasing");
    if (it == frame.end() || !it->is_number()) {
        c.type = CurveType::Stepped;
        return c;
    }
    float v = Finite(it->get<float>());
    if (v == 0) c.type = CurveType::Linear;
    else {
        c.type = CurveType::Ease;
        c.c1 = std::clamp(v, -1.0f, 2.0f);
    }
    return c;
}

// Walks the frames of a DragonBones frame list: each frame lasts "duration" frames.
template <class F>
void ForFrames(const Json* frames, float frameRate, F&& onFrame) {
    if (!frames) return;
    // Time is summed in frames as a double and divided only when handed out, so rounding does not
    // build up over long lists. At 24 frames a second, durations 12, 0 and 6 start their frames at
    // 0, 0.5 and 0.5 seconds. A zero, negative or non-finite duration adds nothing, and one frame
    // adds at most 1e7, so the times handed out never decrease.
    double time = 0;
    for (const Json& frame : *frames) {
        if (!frame.is_object()) continue;
        onFrame(frame, static_cast<float>(time / frameRate));
        double d = JsonFloat(frame, "duration", 1);
        if (std::isfinite(d) && d > 0) time += std::min(d, 1e7);
    }
}

// State carried through the reading of one armature. The data pointer is borrowed from
// ReadArmature, which keeps the owning pointer alive for the whole read.
struct ReadContext {
    SkeletonData* data;
    float scale;
    float frameRate;
    bool ignored = false; // something the runtime does not play was skipped
};

// Fills one display from its JSON. The type is set only once everything it needs has been read, so
// a mesh with broken lists returns early with its type still at the default, and the entry still
// takes its place in the slot's list.
void ReadDisplay(const Json& j, DisplayData& d, ReadContext& ctx) {
    d.name = JsonString(j, "name");
    d.path = JsonString(j, "path", d.name);
    std::string type = JsonString(j, "type", "image");
    d.transform = ReadTransform(JsonObject(j, "transform"), ctx.scale);
    if (type == "image") {
        d.type = DisplayType::Region;
        return;
    }
    if (type != "mesh") {
        ctx.ignored = true; // child armatures, bounding boxes
        return;
    }
    const Json* vertices = JsonArray(j, "vertices");
    const Json* uvs = JsonArray(j, "uvs");
    const Json* triangles = JsonArray(j, "triangles");
    if (!vertices || !uvs || !triangles) return;
    // Vertices hold x and y in turn, so 8 numbers make 4 vertices and an odd last number is
    // dropped. The uv list must be at least as long, since the loops below index both lists up to
    // 2 * n.
    std::size_t n = vertices->size() / 2;
    if (n == 0 || n > MaxVertices || uvs->size() < 2 * n) return;
    std::vector<float> pose(2 * n);
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const Json& v = (*vertices)[i];
        pose[i] = v.is_number() ? Finite(v.get<float>()) * ctx.scale : 0;
    }
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const Json& v = (*uvs)[i];
        d.uvs.push_back(v.is_number() ? std::clamp(Finite(v.get<float>()), 0.0f, 1.0f) : 0.0f);
    }
    if (!ReadTriangles(*triangles, n, d.triangles)) return;
    d.vertexCount = static_cast<std::int32_t>(n);
    const Json* weights = JsonArray(j, "weights");
    // Without weights the scaled vertices are used as they are, and a deform key has one x, y pair
    // per vertex.
    if (!weights || weights->empty()) {
        d.vertices = std::move(pose);
        d.deformLength = static_cast<std::int32_t>(2 * n);
        d.type = DisplayType::Mesh;
        return;
    }
    // Weighted: vertices are in the armature's bind pose (through "slotPose"); each weight's
    // vertex is kept in its bone's bind space (the inverse of "bonePose").
    auto matrixAt = [](const Json* list, std::size_t at, float m[6]) {
        // An entry that is not a number falls back to its value in the identity matrix, whose ones
        // are at positions 0 and 3. The caller has to make sure that six entries are there.
        for (int k = 0; k < 6; ++k) {
            const Json& v = (*list)[at + k];
            m[k] = v.is_number() ? Finite(v.get<float>()) : (k == 0 || k == 3 ? 1.0f : 0.0f);
        }
    };
    float slotPose[6] = {1, 0, 0, 1, 0, 0};
    if (const Json* sp = JsonArray(j, "slotPose"); sp && sp->size() >= 6) matrixAt(sp, 0, slotPose);
    // The vertices were already multiplied by scale, so the translation part of the matrix must be
    // too; the other four entries are ratios and stay.
    slotPose[4] *= ctx.scale, slotPose[5] *= ctx.scale;
    const Json* bonePose = JsonArray(j, "bonePose");
    auto boneMatrix = [&](std::int64_t bone, float m[6]) {
        // Starts from identity, which is what a bone missing from "bonePose" keeps. The list holds
        // groups of seven numbers, a bone index followed by its matrix, and the loop condition
        // leaves an incomplete last group unread.
        m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = 0, m[5] = 0;
        if (!bonePose) return;
        for (std::size_t at = 0; at + 7 <= bonePose->size(); at += 7) {
            const Json& b = (*bonePose)[at];
            if (b.is_number() && static_cast<std::int64_t>(b.get<double>()) == bone) {
                matrixAt(bonePose, at + 1, m);
                m[4] *= ctx.scale, m[5] *= ctx.scale;
                return;
            }
        }
    };
    const auto boneCount = static_cast<std::int64_t>(ctx.data->bones.size());
    std::size_t at = 0, total = 0;
    // The weight list is a run of records of varying length: a count, then that many bone and
    // weight pairs. The vertex 2, 0, 0.75, 3, 0.25 is pulled 0.75 by bone 0 and 0.25 by bone 3,
    // and at moves 5 entries on.
    for (std::size_t i = 0; i < n; ++i) {
        if (at >= weights->size() || !(*weights)[at].is_number()) return;
        double count = (*weights)[at++].get<double>();
        // Checks the count before it is cast or used as a length, so the inner loop cannot read
        // past the end of the list. The negated form also turns away a NaN.
        if (!(count >= 1 && count <= MaxWeightsPerVertex) || at + 2 * static_cast<std::size_t>(count) > weights->size())
            return;
        float px = pose[2 * i], py = pose[2 * i + 1];
        float wx = slotPose[0] * px + slotPose[2] * py + slotPose[4];
        float wy = slotPose[1] * px + slotPose[3] * py + slotPose[5];
        // Each vertex is stored as its influence count followed by bone, x, y and weight for each
        // influence, so two influences take 1 + 8 floats. Whoever walks this array has to step by
        // the count.
        d.vertices.push_back(static_cast<float>(static_cast<int>(count)));
        for (int k = 0; k < static_cast<int>(count); ++k, at += 2) {
            const Json& b = (*weights)[at];
            const Json& w = (*weights)[at + 1];
            if (!b.is_number() || !w.is_number()) return;
            auto bone = static_cast<std::int64_t>(b.get<double>());
            if (bone < 0 || bone >= boneCount) return;
            float m[6];
            boneMatrix(bone, m);
            // Applies the inverse of the bone's bind matrix to the vertex. With an identity matrix
            // moved by 10 in x, a vertex at x 15 is stored as 5. A matrix with almost no area has
            // no usable inverse, and the point then falls on the bone's origin instead of dividing
            // by about zero.
            float det = m[0] * m[3] - m[2] * m[1];
            float lx = wx - m[4], ly = wy - m[5];
            float bx = 0, by = 0;
            if (std::fabs(det) > 1e-12f) {
                bx = (m[3] * lx - m[2] * ly) / det;
                by = (-m[1] * lx + m[0] * ly) / det;
            }
            d.vertices.insert(d.vertices.end(), {static_cast<float>(bone), bx, by, Finite(w.get<float>())});
            ++total;
        }
    }
    d.weighted = true;
    // A deform key for a weighted mesh has one x, y pair per influence, not per vertex: 4 vertices
    // with 2 influences each give 16 floats.
    d.deformLength = static_cast<std::int32_t>(2 * total);
    d.type = DisplayType::Mesh;
}

// Finds a display by name in one slot. An empty skin name searches the skins in stored order, and
// the first match wins. The pointer leads into the skin data, so it holds only while the skins are
// not changed; ReadAnimation can rely on it because the skins are complete by then.
const DisplayData* FindDisplayData(const SkeletonData& data, std::string_view skin, std::int32_t slot,
                                   std::string_view name) {
    for (const auto& s : data.skins) {
        if (!skin.empty() && s.name != skin) continue;
        if (slot < 0 || slot >= static_cast<std::int32_t>(s.slots.size())) continue;
        for (const auto& d : s.slots[slot])
            if (d.name == name) return &d;
    }
    return nullptr;
}

// Builds one timeline from the numbers named kx and ky in each frame. A null ky marks a
// single-valued timeline, and dx and dy stand in for missing values: 0 for moves and turns, 1 for
// scale. Nothing is added when no frame yields a key.
void AddBoneTimeline(AnimationData& anim, TimelineType type, std::int32_t bone, const Json* frames, ReadContext& ctx,
                     const char* kx, const char* ky, float dx, float dy, float scale) {
    if (!frames || frames->empty()) return;
    Timeline tl;
    tl.type = type;
    tl.target = bone;
    ForFrames(frames, ctx.frameRate, [&](const Json& f, float time) {
        Key k;
        k.time = time;
        k.v[0] = Finite(JsonFloat(f, kx, dx)) * scale;
        k.v[1] = ky ? Finite(JsonFloat(f, ky, dy)) * scale : 0;
        k.curve = ReadCurve(f);
        tl.keys.push_back(k);
    });
    if (!tl.keys.empty()) anim.timelines.push_back(std::move(tl));
}

void ReadAnimation(const Json& j, AnimationData& anim, ReadContext& ctx) {
    SkeletonData& data = *ctx.data;
    anim.name = JsonString(j, "name");
    // Durations are in frames, so 48 at 24 frames a second is 2 seconds. A playTimes of 0 means
    // endless looping, and negative values in the file are turned into that.
    anim.duration = std::max(0.0f, Finite(JsonFloat(j, "duration", 0))) / ctx.frameRate;
    anim.playTimes = std::max(0, JsonInt(j, "playTimes", 1));
    if (JsonArray(j, "frame") || JsonArray(j, "events") || JsonArray(j, "ik")) ctx.ignored = true;
    if (const Json* bones = JsonArray(j, "bone"))
        for (const Json& b : *bones) {
            if (!b.is_object()) continue;
            std::int32_t bone = data.FindBone(JsonString(b, "name"));
            if (bone < 0) continue;
            AddBoneTimeline(anim, TimelineType::Translate, bone, JsonArray(b, "translateFrame"), ctx, "x", "y", 0, 0,
                            ctx.scale);
            AddBoneTimeline(anim, TimelineType::Rotate, bone, JsonArray(b, "rotateFrame"), ctx, "rotate", nullptr, 0, 0, 1);
            AddBoneTimeline(anim, TimelineType::Scale, bone, JsonArray(b, "scaleFrame"), ctx, "x", "y", 1, 1, 1);
            // Skew keys of rotate frames turn the y axis further.
            if (const Json* rf = JsonArray(b, "rotateFrame")) {
                bool skewed = false;
                for (const Json& f : *rf)
                    if (f.is_object() && f.contains("skew")) skewed = true;
                // The timeline is added only when some frame has a skew, which spares other bones
                // the work. It reads the same rotate frames again, with the skew going to v[1];
                // the x name is a filler, so v[0] takes its default of 0 when no such entry
                // exists.
                if (skewed) AddBoneTimeline(anim, TimelineType::Shear, bone, rf, ctx, "nothing", "skew", 0, 0, 1);
            }
            if (const Json* legacy = JsonArray(b, "frame")) {
                // The older form: whole transforms per frame.
                Timeline t[3];
                TimelineType types[3] = {TimelineType::Translate, TimelineType::Rotate, TimelineType::Scale};
                const BoneTransform& setup = data.bones[bone].setup;
                // One frame feeds three timelines that share its time and curve. Their places in t
                // match those in types, which the loop after this one depends on.
                ForFrames(legacy, ctx.frameRate, [&](const Json& f, float time) {
                    BoneTransform tr = ReadTransform(JsonObject(f, "transform"), ctx.scale);
                    Key k;
                    k.time = time;
                    k.curve = ReadCurve(f);
                    k.v[0] = tr.x, k.v[1] = tr.y;
                    t[0].keys.push_back(k);
                    k.v[0] = tr.rotation, k.v[1] = 0;
                    t[1].keys.push_back(k);
                    k.v[0] = tr.scaleX, k.v[1] = tr.scaleY;
                    t[2].keys.push_back(k);
                    (void)setup;
                });
                for (int i = 0; i < 3; ++i)
                    if (!t[i].keys.empty()) {
                        t[i].type = types[i];
                        t[i].target = bone;
                        anim.timelines.push_back(std::move(t[i]));
                    }
            }
        }
    if (const Json* slots = JsonArray(j, "slot"))
        for (const Json& s : *slots) {
            if (!s.is_object()) continue;
            std::int32_t slot = data.FindSlot(JsonString(s, "name"));
            if (slot < 0) continue;
            if (const Json* frames = JsonArray(s, "displayFrame"); frames && !frames->empty()) {
                Timeline tl;
                tl.type = TimelineType::Display;
                tl.target = slot;
                ForFrames(frames, ctx.frameRate, [&](const Json& f, float time) {
                    Key k;
                    k.time = time;
                    // An index cannot be blended, so the key holds its value until the next one
                    // whatever easing the file gives. The index comes from "value", then
                    // "displayIndex", then 0.
                    k.curve.type = CurveType::Stepped;
                    k.index = JsonInt(f, "value", JsonInt(f, "displayIndex", 0));
                    tl.keys.push_back(k);
                });
                anim.timelines.push_back(std::move(tl));
            }
            if (const Json* frames = JsonArray(s, "colorFrame"); frames && !frames->empty()) {
                Timeline tl;
                tl.type = TimelineType::Color;
                tl.target = slot;
                ForFrames(frames, ctx.frameRate, [&](const Json& f, float time) {
                    Key k;
                    k.time = time;
                    k.curve = ReadCurve(f);
                    const Json* value = JsonObject(f, "value");
                    // The color may sit under "value" or "color"; with neither, ReadColor answers
                    // opaque white.
                    Color c = ReadColor(value ? value : JsonObject(f, "color"));
                    k.v[0] = c.r, k.v[1] = c.g, k.v[2] = c.b, k.v[3] = c.a;
                    tl.keys.push_back(k);
                });
                anim.timelines.push_back(std::move(tl));
            }
        }
    if (const Json* ffds = JsonArray(j, "ffd"))
        for (const Json& ffd : *ffds) {
            if (!ffd.is_object()) continue;
            std::int32_t slot = data.FindSlot(JsonString(ffd, "slot"));
            std::string name = JsonString(ffd, "name");
            const DisplayData* mesh = FindDisplayData(data, JsonString(ffd, "skin"), slot, name);
            // A deform only makes sense on a mesh that was read in full, because its deformLength
            // sets the size of each key read below.
            if (!mesh || mesh->type != DisplayType::Mesh) continue;
            Timeline tl;
            tl.type = TimelineType::Deform;
            tl.target = slot;
            tl.displayName = name;
            ForFrames(JsonArray(ffd, "frame"), ctx.frameRate, [&](const Json& f, float time) {
                Key k;
                k.time = time;
                k.curve = ReadCurve(f);
                // The key refers to its offsets by position in tl.deforms, so it has to be set
                // before the push. The sort at the end moves only keys, and these numbers keep
                // each key tied to its own offsets.
                k.index = static_cast<std::int32_t>(tl.deforms.size());
                std::vector<float> deform = ReadDeformKey(f, mesh->deformLength, ctx.scale);
                tl.deforms.push_back(std::move(deform));
                tl.keys.push_back(k);
            });
            if (!tl.keys.empty()) anim.timelines.push_back(std::move(tl));
        }
    if (const Json* z = JsonObject(j, "zOrder")) {
        Timeline tl;
        tl.type = TimelineType::DrawOrder;
        const auto slotCount = static_cast<std::int32_t>(data.slots.size());
        ForFrames(JsonArray(*z, "frame"), ctx.frameRate, [&](const Json& f, float time) {
            Key k;
            k.time = time;
            k.curve.type = CurveType::Stepped;
            // The list holds slot and offset in turn, and a pair with a non-number is left out.
            // Both are clamped as doubles before the cast, because converting a double that does
            // not fit an int32 is undefined.
            std::vector<std::pair<std::int32_t, std::int32_t>> offsets;
            if (const Json* list = JsonArray(f, "zOrder"))
                for (std::size_t i = 0; i + 1 < list->size(); i += 2)
                    if ((*list)[i].is_number() && (*list)[i + 1].is_number())
                        offsets.emplace_back(static_cast<std::int32_t>(std::clamp((*list)[i].get<double>(), -1.0, 1e6)),
                                             static_cast<std::int32_t>(std::clamp((*list)[i + 1].get<double>(), -1e6, 1e6)));
            k.index = static_cast<std::int32_t>(tl.orders.size());
            // A frame without offsets stores an empty list instead of a full order. It still gets
            // a key, so that it ends the order set by the key before it.
            tl.orders.push_back(offsets.empty() ? std::vector<std::int32_t>{} : DrawOrderFromOffsets(slotCount, offsets));
            tl.keys.push_back(k);
        });
        if (!tl.keys.empty()) anim.timelines.push_back(std::move(tl));
    }
    // A stable sort keeps keys with equal times in file order, which matters for frames of zero
    // duration.
    for (auto& tl : anim.timelines)
        std::stable_sort(tl.keys.begin(), tl.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

std::shared_ptr<SkeletonData> ReadArmature(const Json& j, float scale, float frameRate, bool& ignored) {
    auto data = std::make_shared<SkeletonData>();
    data->yDown = true;
    data->name = JsonString(j, "name");
    ReadContext ctx{data.get(), scale, frameRate};
    // The armature's own rate wins over the file's; a zero, negative or non-finite one is ignored.
    float rate = JsonFloat(j, "frameRate", frameRate);
    if (std::isfinite(rate) && rate > 0) ctx.frameRate = rate;
    for (const char* key : {"ik", "constraint", "path", "transform"})
        if (JsonArray(j, key)) ctx.ignored = true;
    if (const Json* bones = JsonArray(j, "bone"))
        for (const Json& b : *bones) {
            if (!b.is_object()) continue;
            BoneData bone;
            bone.name = JsonString(b, "name");
            // The lookup sees only the bones added so far, so a parent has to be listed before its
            // children. A parent that is found therefore has a lower index than its child.
            bone.parent = data->FindBone(JsonString(b, "parent"));
            bone.setup = ReadTransform(JsonObject(b, "transform"), scale);
            data->bones.push_back(std::move(bone));
        }
    // Guarantees at least one bone, which the slots rely on: a slot whose parent is unknown is
    // attached to bone 0.
    if (data->bones.empty()) data->bones.push_back(BoneData{"root", -1, {}});
    if (const Json* slots = JsonArray(j, "slot"))
        for (const Json& s : *slots) {
            if (!s.is_object()) continue;
            SlotData slot;
            slot.name = JsonString(s, "name");
            slot.bone = std::max(0, data->FindBone(JsonString(s, "parent")));
            slot.displayIndex = JsonInt(s, "displayIndex", 0);
            slot.color = ReadColor(JsonObject(s, "color"));
            data->slots.push_back(std::move(slot));
        }
    if (const Json* skins = JsonArray(j, "skin"))
        for (const Json& s : *skins) {
            if (!s.is_object()) continue;
            SkinData skin;
            skin.name = JsonString(s, "name", "default");
            // Every skin gets one display list per slot, in the armature's slot order, so a slot
            // index works in each skin even where the skin says nothing about that slot.
            skin.slots.resize(data->slots.size());
            if (const Json* list = JsonArray(s, "slot"))
                for (const Json& slotSkin : *list) {
                    if (!slotSkin.is_object()) continue;
                    std::int32_t slot = data->FindSlot(JsonString(slotSkin, "name"));
                    if (slot < 0) continue;
                    if (const Json* displays = JsonArray(slotSkin, "display"))
                        for (const Json& d : *displays) {
                            DisplayData display;
                            if (d.is_object()) ReadDisplay(d, display, ctx);
                            // An entry that is not an object is still added, as an empty display.
                            // Display indexes count positions in this list, so dropping one would
                            // shift those after it.
                            skin.slots[slot].push_back(std::move(display));
                        }
                }
            // The first default skin moves to the front, and the others keep their order: "red",
            // "default", "blue" are stored as "default", "red", "blue". A second default is
            // appended like any other skin.
            bool isDefault = skin.name.empty() || skin.name == "default";
            if (isDefault && !data->hasDefaultSkin) {
                data->skins.insert(data->skins.begin(), std::move(skin));
                data->hasDefaultSkin = true;
            } else data->skins.push_back(std::move(skin));
        }
    if (!data->hasDefaultSkin && !data->skins.empty()) data->hasDefaultSkin = true; // the first skin serves
    if (const Json* animations = JsonArray(j, "animation"))
        for (const Json& a : *animations) {
            if (!a.is_object()) continue;
            AnimationData anim;
            ReadAnimation(a, anim, ctx);
            data->animations.push_back(std::move(anim));
        }
    ignored = ignored || ctx.ignored;
    return data;
}

} // namespace

// The pointer leads into this file's list, so the caller must keep the file alive while using it.
// The first armature with the name is returned, or null.
const std::shared_ptr<const SkeletonData>* DragonBonesFile::FindArmature(std::string_view armatureName) const {
    for (const auto& a : armatures)
        if (a->name == armatureName) return &a;
    return nullptr;
}

// Returns null when there is no armature list or the scale is not a positive finite number. The
// document's frame rate is the fallback for armatures without their own, and DefaultFrameRate is
// the fallback for the document. Skipped features are gathered over the armatures, so a file logs
// at most one warning.
std::shared_ptr<DragonBonesFile> ReadDragonBonesFile(const Json& document, std::string name, float scale) {
    const Json* list = JsonArray(document, "armature");
    if (!list || !std::isfinite(scale) || !(scale > 0)) return nullptr;
    auto file = std::make_shared<DragonBonesFile>();
    file->name = std::move(name);
    float frameRate = JsonFloat(document, "frameRate", DefaultFrameRate);
    if (!std::isfinite(frameRate) || !(frameRate > 0)) frameRate = DefaultFrameRate;
    bool ignored = false;
    for (const Json& a : *list)
        if (a.is_object()) file->armatures.push_back(ReadArmature(a, scale, frameRate, ignored));
    if (ignored)
        Log::Warning("DragonBones data " + file->name +
                     ": constraints, child armatures and events are not played by this runtime");
    return file;
}

// Makes an atlas of a single page, with one region per "SubTexture" entry. An atlas without such a
// list is still returned, with no regions.
std::shared_ptr<TextureAtlas> ReadDragonBonesAtlas(const Json& document, std::string name, float scale) {
    if (!document.is_object() || !std::isfinite(scale) || !(scale > 0)) return nullptr;
    auto atlas = std::make_shared<TextureAtlas>();
    atlas->name = JsonString(document, "name", name);
    TextureAtlas::Page page;
    page.name = JsonString(document, "imagePath");
    page.width = std::max(0.0f, Finite(JsonFloat(document, "width", 0)));
    page.height = std::max(0.0f, Finite(JsonFloat(document, "height", 0)));
    atlas->pages.push_back(std::move(page));
    if (const Json* subs = JsonArray(document, "SubTexture"))
        for (const Json& s : *subs) {
            if (!s.is_object()) continue;
            TextureRegion r;
            r.name = JsonString(s, "name");
            r.x = Finite(JsonFloat(s, "x", 0));
            r.y = Finite(JsonFloat(s, "y", 0));
            r.width = std::max(0.0f, Finite(JsonFloat(s, "width", 0)));
            r.height = std::max(0.0f, Finite(JsonFloat(s, "height", 0)));
            r.rotated = JsonBool(s, "rotated", false);
            // Size of the region once upright: a rotated entry of 20 by 50 counts as 50 by 20. The
            // frame offsets are stored negative in the file, so frameX -4 becomes offsetX 4. The
            // original size falls back to the upright size and is never smaller than it.
            float pw = r.rotated ? r.height : r.width, ph = r.rotated ? r.width : r.height;
            r.offsetX = -Finite(JsonFloat(s, "frameX", 0));
            r.offsetY = -Finite(JsonFloat(s, "frameY", 0));
            r.originalWidth = std::max(pw, Finite(JsonFloat(s, "frameWidth", pw)));
            r.originalHeight = std::max(ph, Finite(JsonFloat(s, "frameHeight", ph)));
            (void)scale;
            atlas->regions.push_back(std::move(r));
        }
    return atlas;
}

// ---- ArmatureAnimationState ----

float ArmatureAnimationState::CurrentTime() const {
    // Maps the running time to a place within one pass. With duration 2 and three plays, time 5
    // gives 1 and time 6 gives 2: without the end check, fmod would give 0 and a finished
    // animation would jump back to its first pose. Endless playback always wraps, and an animation
    // without length stays at 0.
    float d = animation->duration;
    if (!(d > 0)) return 0;
    if (playTimes > 0 && time >= d * static_cast<float>(playTimes)) return d;
    return std::fmod(time, d);
}

// Negative and non-finite times become 0. There is no upper limit, as CurrentTime wraps or holds
// the value. The new pose shows at the display's next AdvanceTime.
void ArmatureAnimationState::SetCurrentTime(float seconds) { time = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0; }

// ---- ArmatureDisplay ----

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<const SkeletonData> data, AtlasList atlasList, GameObject* parent)
    : skeleton(data), atlases(std::move(atlasList)) {
    // The skin is bound before the slots take their setup pose. Children are made in slot order,
    // so renderers[i] and slotZ[i] belong to slot i. The last step runs a zero-length advance,
    // which gives the display its meshes before the first frame.
    object = GameObject::Create(data->name, parent);
    skeleton.BindSkin(data->DefaultSkin(), data, atlases, true);
    skeleton.SetSlotsToSetupPose();
    for (const auto& slot : data->slots) {
        auto child = GameObject::Create(slot.name, object.get());
        renderers.push_back(child->AddComponent<SkeletonRenderer>());
    }
    slotZ.assign(renderers.size(), 0);
    SizeBuffers();
    AdvanceTime(0);
}

ArmatureDisplay::~ArmatureDisplay() { Dispose(); }

// Reserves room for the largest mesh each slot can show, so switching displays need not grow the
// buffers. It has to run again whenever the bound skin changes, as ReplaceSkin does.
void ArmatureDisplay::SizeBuffers() {
    for (std::size_t i = 0; i < renderers.size(); ++i)
        renderers[i]->Reserve(static_cast<std::size_t>(skeleton.MaxVertexCount(static_cast<std::int32_t>(i))),
                              static_cast<std::size_t>(skeleton.MaxIndexCount(static_cast<std::int32_t>(i))));
}

bool ArmatureDisplay::HasAnimation(std::string_view animationName) const {
    return skeleton.Data().FindAnimation(animationName) != nullptr;
}

// A negative playTimes takes the count stored with the animation, and 0 loops for ever. An unknown
// name returns null and leaves the current animation in place. Otherwise a new state replaces the
// old one; a handle kept from before no longer affects this display. The pose changes at the next
// AdvanceTime.
ArmatureAnimationStatePtr ArmatureDisplay::Play(std::string_view animationName, std::int32_t playTimes) {
    const AnimationData* anim = skeleton.Data().FindAnimation(animationName);
    if (!anim) return nullptr;
    state = std::make_shared<ArmatureAnimationState>(anim, playTimes < 0 ? anim->playTimes : playTimes);
    return state;
}

// The state is kept, so AdvanceTime goes on applying the animation at the time it stopped and the
// pose freezes there.
void ArmatureDisplay::Stop() {
    if (state) state->playing = false;
}

void ArmatureDisplay::AdvanceTime(float dt) {
    if (!object) return;
    if (state && state->playing && std::isfinite(dt) && dt > 0) {
        state->time += dt;
        // With duration 2 and three plays the end is 6: a step from 5.9 by 0.2 is cut back from
        // 6.1 to 6 and playback stops, after which CurrentTime holds the last pose. With playTimes
        // 0 the end is 0 as well, hence the separate check.
        float end = state->Duration() * static_cast<float>(state->playTimes);
        if (state->playTimes > 0 && state->time >= end) {
            state->time = end;
            state->playing = false;
        }
    }
    // The pose is reset before the animation is applied, so that a frame does not build on the
    // values of the last one. World transforms follow, and the meshes come last because they are
    // built from them.
    skeleton.ResetPose();
    if (state) skeleton.Apply(state->Data(), state->CurrentTime(), 1);
    skeleton.UpdateWorldTransform();
    RefreshMeshes();
}

// Rebuilds the meshes from the skeleton as it stands, without the reset and animation steps of
// AdvanceTime, so changes made to the pose by hand survive.
void ArmatureDisplay::RefreshPose() {
    if (!object) return;
    skeleton.UpdateWorldTransform();
    RefreshMeshes();
}

// An unknown slot is ignored, but the index is stored unchecked. The change shows once the meshes
// are next rebuilt.
void ArmatureDisplay::SetDisplayIndex(std::int32_t slot, std::int32_t index) {
    if (slot < 0 || slot >= static_cast<std::int32_t>(skeleton.Slots().size())) return;
    skeleton.Slots()[slot].displayIndex = index;
}

// The buffers are sized again because the new displays may be larger. Meshes are not rebuilt here;
// the next AdvanceTime or RefreshPose shows the new skin.
void ArmatureDisplay::ReplaceSkin(const SkinData& skin, std::shared_ptr<const SkeletonData> owner,
                                  const AtlasList& skinAtlasList, bool replaceAll) {
    skeleton.BindSkin(&skin, owner, skinAtlasList, replaceAll);
    SizeBuffers();
}

void ArmatureDisplay::RefreshMeshes() {
    const auto& order = skeleton.DrawOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The loop runs in draw order while renderers and slotZ are indexed by slot, so i and slot
        // must not be mixed up: i sets only the depth.
        std::int32_t slot = order[i];
        if (slot < 0 || slot >= static_cast<std::int32_t>(renderers.size())) continue;
        SkeletonRenderer* r = renderers[slot];
        r->Clear();
        // Slots later in the draw order sit nearer (smaller z) so they draw in front.
        r->AppendSlot(skeleton, slot, 0);
        float z = -SlotZSpacing * static_cast<float>(i);
        // The last depth is remembered to leave the game object alone while the draw order stays
        // the same.
        if (slotZ[slot] != z) {
            slotZ[slot] = z;
            r->GetGameObject()->SetLocalPosition({0, 0, z});
        }
    }
}

// May be called more than once, and the destructor calls it too. The object is moved out first, so
// a second call returns at once, as do AdvanceTime and RefreshPose from then on. The renderers are
// plain pointers to components on the child objects and must be dropped with them. An object
// already being destroyed is not destroyed again.
void ArmatureDisplay::Dispose() {
    if (!object) return;
    auto o = std::move(object);
    object.reset();
    renderers.clear();
    if (!o->IsDestroyPending()) {
        for (const auto& child : o->GetChildren()) child->Destroy();
        o->Destroy();
    }
    state.reset();
}

// ---- DragonBonesFactory ----

DragonBonesFactory& DragonBonesFactory::Shared() {
    static DragonBonesFactory factory;
    return factory;
}

std::shared_ptr<const DragonBonesFile> DragonBonesFactory::ParseDragonBonesData(const Json& document,
                                                                                const std::string& name, float scale) {
    // Parsing comes before the removal, so a document that cannot be read leaves the earlier data
    // under this name in place. Success replaces it; pointers handed out before stay valid through
    // shared ownership.
    std::shared_ptr<const DragonBonesFile> file = ReadDragonBonesFile(document, name, scale);
    if (!file) return nullptr;
    RemoveDragonBonesData(name);
    files.emplace_back(name, file);
    return file;
}

std::shared_ptr<TextureAtlas> DragonBonesFactory::ParseTextureAtlasData(const Json& document, const std::string& name,
                                                                        float scale) {
    auto atlas = ReadDragonBonesAtlas(document, name, scale);
    // Atlases add up under a name instead of replacing one another, so one set of data can span
    // several. Parsing the same atlas again without RemoveTextureAtlasData keeps both. The key is
    // the name passed in, which may differ from the atlas's own name in the document.
    if (atlas) atlases.emplace_back(name, atlas);
    return atlas;
}

void DragonBonesFactory::RemoveDragonBonesData(const std::string& name) {
    std::erase_if(files, [&](const auto& f) { return f.first == name; });
}

void DragonBonesFactory::RemoveTextureAtlasData(const std::string& name) {
    std::erase_if(atlases, [&](const auto& a) { return a.first == name; });
}

std::shared_ptr<const DragonBonesFile> DragonBonesFactory::GetData(const std::string& name) const {
    for (const auto& f : files)
        if (f.first == name) return f.second;
    return nullptr;
}

// Returns the atlases in the order they were added; the list is empty for an unknown name.
AtlasList DragonBonesFactory::GetAtlases(const std::string& name) const {
    AtlasList list;
    for (const auto& a : atlases)
        if (a.first == name) list.push_back(a.second);
    return list;
}

std::unique_ptr<ArmatureDisplay> DragonBonesFactory::BuildArmatureDisplay(std::string_view armatureName,
                                                                          const std::string& dataName,
                                                                          GameObject* parent) {
    // Holding the file here keeps the armature pointer valid until the display has its own share
    // of the data. The atlas list is taken at this moment, so atlases parsed later do not reach a
    // display already built. Null means that the data or the armature is unknown, while missing
    // atlases do not stop the build.
    auto file = GetData(dataName);
    if (!file) return nullptr;
    const auto* armature = file->FindArmature(armatureName);
    if (!armature) return nullptr;
    return std::make_unique<ArmatureDisplay>(*armature, GetAtlases(dataName), parent);
}

} // namespace Host::Skeletal
