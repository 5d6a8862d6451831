/*
 * Poses a tree of bones from keyed timelines and turns the display each slot shows into
 * world-space vertices. The skeleton data is shared and only read; the local and world transforms,
 * slot colours, displays, deform offsets and draw order belong to one skeleton. BindSkin ties a
 * skin's displays to atlas pictures. For a frame, the pose is reset, Apply changes the local
 * values, UpdateWorldTransform carries them down the tree, and ComputeVertices reads the result,
 * so vertices computed before the world update show the old pose.
 */
#include "host/skeletal/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Host::Skeletal {

namespace {

constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;

// A 2x2 matrix in rows: x' = a*x + b*y, y' = c*x + d*y.
struct Linear2 {
    float a, b, c, d;
};

// The columns are the bone's two axes: x at rotation + shearX with length scaleX, y a quarter turn
// further plus shearY with length scaleY. Rotation 90 at scale 1 gives a=0, b=-1, c=1, d=0, which
// takes (1, 0) to (0, 1).
Linear2 LocalLinear(const BoneTransform& t) {
    float rx = (t.rotation + t.shearX) * DegToRad;
    float ry = (t.rotation + 90 + t.shearY) * DegToRad;
    return {std::cos(rx) * t.scaleX, std::cos(ry) * t.scaleY, std::sin(rx) * t.scaleX, std::sin(ry) * t.scaleY};
}

// Wraps a rotation difference into -180..180 so that keys turn the short way.
float WrapDegrees(float r) {
    if (!std::isfinite(r)) return 0;
    // Takes off whole turns: 350 becomes -10 and -340 becomes 20.
    if (r > 180 || r < -180) r -= 360.0f * std::round(r / 360.0f);
    return r;
}

// The key at or before time (keys sorted); -1 before the first.
std::int32_t KeyBefore(const std::vector<Key>& keys, float time) {
    if (keys.size() <= 8) { // short lists: a scan beats the search's branches
        std::int32_t i = 0;
        const auto n = static_cast<std::int32_t>(keys.size());
        while (i < n && keys[i].time <= time) ++i;
        return i - 1;
    }
    // Finds the first key later than time and steps back one. As in the scan above, the last of
    // several keys at the same time wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<std::int32_t>(it - keys.begin()) - 1;
}

// The eased fraction between key i and the next at time; 0 for the last key.
float Fraction(const std::vector<Key>& keys, std::int32_t i, float time) {
    if (i + 1 >= static_cast<std::int32_t>(keys.size())) return 0;
    float span = keys[i + 1].time - keys[i].time;
    // Two keys at one time leave no span to divide by.
    if (!(span > 0)) return 0;
    // With keys at 1 and 3 seconds, time 1.5 gives 0.25 before the curve. The clamp applies to the
    // curve's input; a Bezier curve may still return a value outside 0..1.
    return keys[i].curve.Apply(std::clamp((time - keys[i].time) / span, 0.0f, 1.0f));
}

float Sample(const std::vector<Key>& keys, std::int32_t i, float f, int component) {
    float v0 = keys[i].v[component];
    // More than a shortcut: Fraction gives 0 for the last key, where reading key i + 1 would run
    // past the end.
    if (f == 0) return v0;
    return v0 + (keys[i + 1].v[component] - v0) * f;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A page coordinate (v up) of a point of a region given as a fraction of the packed picture
// (su, sv from its top-left).
Vec2 PagePoint(const TextureAtlas::Page& page, const TextureRegion& r, float su, float sv) {
    float px, py;
    // A rotated region lies a quarter turn clockwise on the page: the picture's x runs down the
    // page and its y from right to left. Its top-left corner is therefore the top-right corner of
    // the page rectangle, and width and height are those of the page rectangle.
    if (r.rotated) {
        px = r.x + (1 - sv) * r.width;
        py = r.y + su * r.height;
    } else {
        px = r.x + su * r.width;
        py = r.y + sv * r.height;
    }
    // A page without a size divides by 1 instead of 0.
    float w = page.width > 0 ? page.width : 1, h = page.height > 0 ? page.height : 1;
    return {px / w, 1 - py / h};
}

} // namespace

// ---- Data lookups ----

const TextureRegion* TextureAtlas::FindRegion(std::string_view regionName) const {
    // The first match wins, as in the lookups below. The pointer leads into the list itself and
    // lasts only as long as the list stays unchanged.
    for (const auto& r : regions)
        if (r.name == regionName) return &r;
    return nullptr;
}

std::int32_t SkeletonData::FindBone(std::string_view boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t SkeletonData::FindSlot(std::string_view slotName) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<std::int32_t>(i);
    return -1;
}

const SkinData* SkeletonData::FindSkin(std::string_view skinName) const {
    for (const auto& s : skins)
        if (s.name == skinName) return &s;
    return nullptr;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const auto& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

float Curve::Apply(float t) const {
    switch (type) {
    case CurveType::Linear: return t;
    // Zero at every t holds the earlier key's value until the next key is reached.
    case CurveType::Stepped: return 0;
    case CurveType::Ease: {
        // The sign and size of c1 choose the shape, and its amount blends from linear: above 1
        // ease in and out, 0 to 1 ease out, below 0 ease in. At t = 0.25 the full shapes give
        // 0.125 for c1 = 2, 0.4375 for 1 and 0.0625 for -1; c1 = 0 leaves 0.25.
        float v = c1;
        if (v > 1) {
            float p = t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
            return t + (p - t) * std::min(v - 1, 1.0f);
        }
        if (v > 0) return t + ((1 - (1 - t) * (1 - t)) - t) * v;
        return t + (t * t - t) * std::min(-v, 1.0f);
    }
    case CurveType::Bezier: {
        // Find s with x(s) = t by bisection (x is monotonic for control x in 0..1), then y(s).
        auto bez = [](float p1, float p2, float s) {
            float u = 1 - s;
            return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
        };
        float lo = 0, hi = 1, s = t;
        // Twenty halvings narrow s to about a millionth.
        for (int i = 0; i < 20; ++i) {
            s = (lo + hi) * 0.5f;
            if (bez(c1, c3, s) < t) lo = s;
            else hi = s;
        }
        return bez(c2, c4, s);
    }
    }
    return t;
}

// Builds a draw order from the slots that move, each with its offset from its own place. Moved
// slots are placed first, then the others fill the gaps in their old sequence. With 4 slots and
// slot 1 moved by 2, slot 1 takes place 3 and 0, 2, 3 fill the rest: 0, 2, 3, 1. An empty result
// means the offsets were unusable.
std::vector<std::int32_t> DrawOrderFromOffsets(std::int32_t slotCount,
                                               const std::vector<std::pair<std::int32_t, std::int32_t>>& offsets) {
    if (slotCount <= 0) return {};
    std::vector<std::int32_t> order(slotCount, -1);
    std::vector<std::int32_t> unchanged;
    unchanged.reserve(slotCount);
    std::int32_t original = 0;
    for (const auto& [slot, offset] : offsets) {
        // Offsets must come in ascending slot order without repeats, because original only moves
        // forward.
        if (slot < original || slot >= slotCount) return {};
        while (original != slot) unchanged.push_back(original++);
        std::int64_t at = static_cast<std::int64_t>(original) + offset;
        // The place must exist and not be taken by an earlier moved slot.
        if (at < 0 || at >= slotCount || order[at] != -1) return {};
        order[at] = original++;
    }
    while (original < slotCount) unchanged.push_back(original++);
    // Filled from the back because the unchanged slots are taken from the end of their list, which
    // keeps their sequence.
    for (std::int32_t i = slotCount - 1; i >= 0; --i)
        if (order[i] == -1) {
            if (unchanged.empty()) return {};
            order[i] = unchanged.back();
            unchanged.pop_back();
        }
    return order;
}

// ---- Skeleton ----

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> d) : data(std::move(d)) {
    bones.resize(data->bones.size());
    slots.resize(data->slots.size());
    drawOrder.resize(data->slots.size());
    // Displays are bound before the setup pose because that pose looks up attachments by name
    // among them. No atlases are given here, so nothing can be drawn until a skin is bound with
    // some.
    BindSkin(data->DefaultSkin(), data, {}, true);
    SetToSetupPose();
    UpdateWorldTransform();
}

// Rebuilds the displays of the slots the skin fills, matching slots and bones by index for the
// skeleton's own data and by name for another file's. Display indices are left alone, so the
// caller must set them again if the new lists differ. Pointers got from CurrentDisplay do not
// survive this call for the slots it changes.
void Skeleton::BindSkin(const SkinData* skin, std::shared_ptr<const SkeletonData> owner, const AtlasList& atlases,
                        bool replaceAll) {
    if (!skin || !owner) return;
    if (replaceAll)
        for (auto& s : slots) s.displays.clear();
    // Bones of another file's weighted meshes are found here by name.
    std::vector<std::int32_t> boneMap(owner->bones.size(), 0);
    // Maps the owner's bone indices to this skeleton's. A bone with no namesake here becomes bone
    // 0, so the index stays usable.
    for (std::size_t i = 0; i < owner->bones.size(); ++i)
        boneMap[i] = std::max<std::int32_t>(0, owner.get() == data.get() ? static_cast<std::int32_t>(i)
                                                                         : data->FindBone(owner->bones[i].name));
    for (std::size_t ownerSlot = 0; ownerSlot < skin->slots.size() && ownerSlot < owner->slots.size(); ++ownerSlot) {
        const auto& list = skin->slots[ownerSlot];
        if (list.empty()) continue;
        std::int32_t slotIndex = owner.get() == data.get() ? static_cast<std::int32_t>(ownerSlot)
                                                           : data->FindSlot(owner->slots[ownerSlot].name);
        if (slotIndex < 0) continue;
        Slot& slot = slots[slotIndex];
        slot.displays.clear();
        std::size_t deformSize = 0;
        for (const DisplayData& display : list) {
            BoundDisplay bound;
            // A plain pointer into the skin; the owner kept beside it is what holds that data
            // alive.
            bound.data = &display;
            bound.owner = owner;
            const TextureRegion* region = nullptr;
            for (const auto& atlas : atlases) {
                if (!atlas) continue;
                // The first atlas holding the picture wins, so the order of the list decides
                // between atlases with the same region name.
                if ((region = atlas->FindRegion(display.path))) {
                    bound.atlas = atlas;
                    break;
                }
            }
            if (region && region->page >= 0 && region->page < static_cast<std::int32_t>(bound.atlas->pages.size())) {
                const auto& page = bound.atlas->pages[region->page];
                bound.material = page.material;
                bound.page = region->page;
                // The region's size is that on the page; turning it back upright swaps the two
                // sides.
                float pw = region->rotated ? region->height : region->width;
                float ph = region->rotated ? region->width : region->height;
                float ow = region->originalWidth > 0 ? region->originalWidth : pw;
                float oh = region->originalHeight > 0 ? region->originalHeight : ph;
                if (display.type == DisplayType::Region) {
                    float w = display.width > 0 ? display.width : ow;
                    float h = display.height > 0 ? display.height : oh;
                    // The packed part of the picture, as fractions of the whole picture.
                    float fx0 = region->offsetX / ow, fy0 = region->offsetY / oh;
                    float fx1 = (region->offsetX + pw) / ow, fy1 = (region->offsetY + ph) / oh;
                    Linear2 m = LocalLinear(display.transform);
                    const float fx[4] = {fx0, fx1, fx1, fx0}, fy[4] = {fy0, fy0, fy1, fy1};
                    const float su[4] = {0, 1, 1, 0}, sv[4] = {0, 0, 1, 1};
                    for (int i = 0; i < 4; ++i) {
                        // Only the packed part of the picture gets a quad, placed within the whole
                        // picture centred on the origin. If a picture 100 wide keeps 60 from
                        // offset 20, the fractions are 0.2 and 0.8, and at display width 200 the
                        // quad runs from -60 to 60.
                        float lx = -w / 2 + fx[i] * w;
                        // Offsets count from the picture's top, which is the negative side when y
                        // points down. The owner's axis decides, since the display was made in
                        // that file.
                        float ly = owner->yDown ? -h / 2 + fy[i] * h : h / 2 - fy[i] * h;
                        bound.vertices.push_back(m.a * lx + m.b * ly + display.transform.x);
                        bound.vertices.push_back(m.c * lx + m.d * ly + display.transform.y);
                        bound.uv.push_back(PagePoint(page, *region, su[i], sv[i]));
                    }
                    // One index list serves every region display; being static, it outlives the
                    // pointers to it. The corners run top-left, top-right, bottom-right,
                    // bottom-left.
                    static const std::vector<std::uint32_t> quad{0, 1, 2, 2, 3, 0};
                    bound.triangles = &quad;
                    bound.vertexCount = 4;
                } else if (display.type == DisplayType::Mesh) {
                    bound.vertexCount = display.vertexCount;
                    bound.triangles = &display.triangles;
                    // Needs a u, v pair for every vertex; the count is not checked here.
                    for (std::int32_t i = 0; i < display.vertexCount; ++i)
                        bound.uv.push_back(PagePoint(page, *region, display.uvs[2 * i], display.uvs[2 * i + 1]));
                    bound.vertices = display.vertices;
                    // Weighted vertices are packed as a count n followed by n groups of bone, x, y
                    // and weight, so a vertex on two bones takes 9 floats. Each bone number is
                    // rewritten in the bound copy, which lets ComputeVertices index this
                    // skeleton's bones directly.
                    if (display.weighted)
                        for (std::size_t i = 0; i < bound.vertices.size();) {
                            auto n = static_cast<std::size_t>(bound.vertices[i++]);
                            for (std::size_t k = 0; k < n && i < bound.vertices.size(); ++k, i += 4) {
                                auto b = static_cast<std::size_t>(bound.vertices[i]);
                                bound.vertices[i] = static_cast<float>(b < boneMap.size() ? boneMap[b] : 0);
                            }
                        }
                    // The slot's displays share one deform buffer, sized for the largest of its
                    // meshes.
                    deformSize = std::max(deformSize, static_cast<std::size_t>(display.deformLength));
                }
            }
            // Added even without a picture, so that positions match the skin's list and display
            // indices keep their meaning. CurrentDisplay reports such an entry as nothing to draw.
            slot.displays.push_back(std::move(bound));
        }
        slot.deform.assign(deformSize, 0);
        // Offsets belonging to the replaced displays must not reach the new ones.
        slot.deformOf = nullptr;
    }
}

std::int32_t Skeleton::FindDisplay(std::int32_t slot, std::string_view displayName) const {
    if (slot < 0 || slot >= static_cast<std::int32_t>(slots.size())) return -1;
    const auto& list = slots[slot].displays;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].data && list[i].data->name == displayName) return static_cast<std::int32_t>(i);
    return -1;
}

void Skeleton::SetBonesToSetupPose() {
    // Only local values change; world transforms stay as they were until the next update.
    for (std::size_t i = 0; i < bones.size(); ++i) bones[i].local = data->bones[i].setup;
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotData& d = data->slots[i];
        slots[i].color = d.color;
        slots[i].deformOf = nullptr;
        // A named attachment is looked up in the displays bound now, so a skin must be bound
        // first. A name that is not found gives -1, which shows nothing.
        slots[i].displayIndex = d.attachment.empty() ? d.displayIndex
                                                     : FindDisplay(static_cast<std::int32_t>(i), d.attachment);
        drawOrder[i] = static_cast<std::int32_t>(i);
    }
}

// Unlike SetSlotsToSetupPose, this keeps the display index and draw order, which therefore stay as
// last set until a timeline changes them.
void Skeleton::ResetPose() {
    SetBonesToSetupPose();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].color = data->slots[i].color;
        slots[i].deformOf = nullptr;
    }
}

// Blends the animation at time into the current local pose, alpha being the share it takes: 1
// replaces the value, 0.5 goes halfway. Timelines run in list order, and one whose first key is
// still ahead changes nothing. Display and draw order keys cannot be blended and apply in full at
// any alpha.
void Skeleton::Apply(const AnimationData& animation, float time, float alpha) {
    const auto boneCount = static_cast<std::int32_t>(bones.size());
    const auto slotCount = static_cast<std::int32_t>(slots.size());
    for (const Timeline& tl : animation.timelines) {
        std::int32_t i = KeyBefore(tl.keys, time);
        if (i < 0) continue;
        float f = Fraction(tl.keys, i, time);
        switch (tl.type) {
        case TimelineType::Translate:
        case TimelineType::Rotate:
        case TimelineType::Scale:
        case TimelineType::Shear: {
            if (tl.target < 0 || tl.target >= boneCount) break;
            BoneTransform& local = bones[tl.target].local;
            const BoneTransform& setup = data->bones[tl.target].setup;
            if (tl.type == TimelineType::Translate) {
                // Bone keys are relative to the setup pose. With setup x 10 and keys 0 and 4,
                // halfway gives 12; at alpha 0.5 from a current x of 10 the result is 11.
                local.x = Lerp(local.x, setup.x + Sample(tl.keys, i, f, 0), alpha);
                local.y = Lerp(local.y, setup.y + Sample(tl.keys, i, f, 1), alpha);
            } else if (tl.type == TimelineType::Rotate) {
                float r0 = tl.keys[i].v[0];
                // From 170 to -170 the difference wraps to 20, so halfway is 180 and not 0.
                float r = f == 0 ? r0 : r0 + WrapDegrees(tl.keys[i + 1].v[0] - r0) * f;
                // At full alpha the rotation is set outright; otherwise it turns the short way
                // from where it stands.
                if (alpha == 1) local.rotation = setup.rotation + r;
                else local.rotation += WrapDegrees(setup.rotation + r - local.rotation) * alpha;
            } else if (tl.type == TimelineType::Scale) {
                // Scale keys multiply the setup scale, so a key of 1 leaves it as it is.
                local.scaleX = Lerp(local.scaleX, setup.scaleX * Sample(tl.keys, i, f, 0), alpha);
                local.scaleY = Lerp(local.scaleY, setup.scaleY * Sample(tl.keys, i, f, 1), alpha);
            } else {
                local.shearX = Lerp(local.shearX, setup.shearX + Sample(tl.keys, i, f, 0), alpha);
                local.shearY = Lerp(local.shearY, setup.shearY + Sample(tl.keys, i, f, 1), alpha);
            }
            break;
        }
        case TimelineType::Display: {
            if (tl.target < 0 || tl.target >= slotCount) break;
            const Key& k = tl.keys[i];
            // Without names the key holds the display index itself. With names it picks a name,
            // looked up on each call so that it follows the skin bound at the time; an empty name
            // hides the slot, and an index outside the names leaves it unchanged.
            if (tl.names.empty()) slots[tl.target].displayIndex = k.index;
            else if (k.index >= 0 && k.index < static_cast<std::int32_t>(tl.names.size()))
                slots[tl.target].displayIndex = tl.names[k.index].empty() ? -1 : FindDisplay(tl.target, tl.names[k.index]);
            break;
        }
        case TimelineType::Color: {
            if (tl.target < 0 || tl.target >= slotCount) break;
            Color& c = slots[tl.target].color;
            // Colour keys hold the colour itself, not a change from the setup colour.
            c.r = Lerp(c.r, Sample(tl.keys, i, f, 0), alpha);
            c.g = Lerp(c.g, Sample(tl.keys, i, f, 1), alpha);
            c.b = Lerp(c.b, Sample(tl.keys, i, f, 2), alpha);
            c.a = Lerp(c.a, Sample(tl.keys, i, f, 3), alpha);
            break;
        }
        case TimelineType::DrawOrder: {
            std::int32_t o = tl.keys[i].index;
            if (o < 0 || o >= static_cast<std::int32_t>(tl.orders.size())) break;
            const auto& order = tl.orders[o];
            // An order of another length, such as the empty one DrawOrderFromOffsets returns for
            // bad offsets, puts the slots back in their own sequence.
            if (order.size() == drawOrder.size()) std::copy(order.begin(), order.end(), drawOrder.begin());
            else
                for (std::int32_t s = 0; s < slotCount; ++s) drawOrder[s] = s;
            break;
        }
        case TimelineType::Deform: {
            if (tl.target < 0 || tl.target >= slotCount) break;
            Slot& slot = slots[tl.target];
            const BoundDisplay* shown = CurrentDisplay(tl.target);
            // Offsets fit one mesh only, so the timeline acts just while that mesh is shown. A
            // display timeline has to come earlier in the list for its change to count here.
            if (!shown || shown->data->name != tl.displayName) break;
            std::int32_t a0 = tl.keys[i].index;
            // At f = 0 the next key may not exist and is not read.
            std::int32_t a1 = f == 0 ? a0 : tl.keys[i + 1].index;
            if (a0 < 0 || a1 < 0 || a0 >= static_cast<std::int32_t>(tl.deforms.size()) ||
                a1 >= static_cast<std::int32_t>(tl.deforms.size()))
                break;
            const auto& from = tl.deforms[a0];
            const auto& to = tl.deforms[a1];
            std::size_t n = std::min({slot.deform.size(), from.size(), to.size()});
            // The buffer still holds offsets of another display or of before a reset. Blending
            // starts from zero then: a key offset of 10 at alpha 0.5 gives 5.
            if (slot.deformOf != shown->data) std::fill(slot.deform.begin(), slot.deform.end(), 0.0f);
            for (std::size_t k = 0; k < n; ++k) slot.deform[k] = Lerp(slot.deform[k], Lerp(from[k], to[k], f), alpha);
            // Marks whose offsets the buffer holds; ComputeVertices ignores them for any other
            // display.
            slot.deformOf = shown->data;
            break;
        }
        }
    }
}

// Computes one bone's world transform from its local values and its parent's world transform,
// which must be up to date already.
void Skeleton::UpdateBone(std::int32_t index) {
    Bone& bone = bones[index];
    BoneTransform t = bone.local;
    // The offsets go onto a copy, so repeated updates do not pile them up. The rotation offset is
    // in radians, while local rotations are in degrees.
    if (bone.additive) {
        t.x += bone.offsetX;
        t.y += bone.offsetY;
        t.rotation += bone.offsetRotation / DegToRad;
    }
    Linear2 l = LocalLinear(t);
    std::int32_t parent = data->bones[index].parent;
    if (parent < 0) {
        bone.a = l.a, bone.b = l.b, bone.c = l.c, bone.d = l.d;
        bone.worldX = t.x, bone.worldY = t.y;
        return;
    }
    const Bone& p = bones[parent];
    // The parent's matrix times the local one, so children inherit rotation, scale and shear.
    bone.a = p.a * l.a + p.b * l.c;
    bone.b = p.a * l.b + p.b * l.d;
    bone.c = p.c * l.a + p.d * l.c;
    bone.d = p.c * l.b + p.d * l.d;
    // The local position goes through the parent's matrix: under a parent at (100, 0) turned by 90
    // degrees, a child at (10, 0) lands at (100, 10).
    bone.worldX = p.a * t.x + p.b * t.y + p.worldX;
    bone.worldY = p.c * t.x + p.d * t.y + p.worldY;
}

void Skeleton::UpdateWorldTransform() {
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(bones.size()); ++i) UpdateBone(i);
}

// Bones with a higher index keep their old world transforms, including children of this bone,
// until UpdateWorldTransform runs.
void Skeleton::UpdateBoneChain(std::int32_t bone) {
    if (bone < 0 || bone >= static_cast<std::int32_t>(bones.size())) return;
    // Parents come before their children: recomputing up to the bone covers its whole chain.
    for (std::int32_t i = 0; i <= bone; ++i) UpdateBone(i);
}

float Skeleton::WorldRotation(std::int32_t bone) const {
    if (bone < 0 || bone >= static_cast<std::int32_t>(bones.size())) return 0;
    // The direction of the bone's world x axis in radians, with the parents' turns included.
    return std::atan2(bones[bone].c, bones[bone].a);
}

const Skeleton::BoundDisplay* Skeleton::CurrentDisplay(std::int32_t slot) const {
    if (slot < 0 || slot >= static_cast<std::int32_t>(slots.size())) return nullptr;
    const Slot& s = slots[slot];
    if (s.displayIndex < 0 || s.displayIndex >= static_cast<std::int32_t>(s.displays.size())) return nullptr;
    const BoundDisplay& d = s.displays[s.displayIndex];
    // A display with no material found no picture in the atlases, so it counts as not shown.
    return d.material && d.vertexCount > 0 ? &d : nullptr;
}

// Writes an x, y pair per vertex, so xy needs room for twice the count; MaxVertexCount gives the
// largest count for the slot. Nothing is written when the slot shows nothing.
std::int32_t Skeleton::ComputeVertices(std::int32_t slot, float* xy) const {
    const BoundDisplay* d = CurrentDisplay(slot);
    return d ? ComputeVertices(slot, *d, xy) : 0;
}

// Works for any bound display of the slot, not just the current one. The slot index is not checked
// here.
std::int32_t Skeleton::ComputeVertices(std::int32_t slot, const BoundDisplay& display, float* xy) const {
    const BoundDisplay* d = &display;
    const Slot& s = slots[slot];
    const bool deformed = s.deformOf == d->data;
    const Bone& bone = bones[data->slots[slot].bone];
    const auto& v = d->vertices;
    if (!d->data->weighted) {
        for (std::int32_t i = 0; i < d->vertexCount; ++i) {
            float x = v[2 * i], y = v[2 * i + 1];
            if (deformed && static_cast<std::size_t>(2 * i + 1) < s.deform.size()) {
                x += s.deform[2 * i];
                y += s.deform[2 * i + 1];
            }
            // Unweighted vertices lie in the space of the slot's bone, so that bone alone moves
            // them.
            xy[2 * i] = bone.a * x + bone.b * y + bone.worldX;
            xy[2 * i + 1] = bone.c * x + bone.d * y + bone.worldY;
        }
        return d->vertexCount;
    }
    // Two counters walk side by side: at steps through the packed floats, weight counts bone
    // influences over the whole mesh. A weighted mesh has a deform pair per influence, not per
    // vertex: if vertex 0 hangs on two bones it uses offsets 0 to 3, and vertex 1 starts at 4.
    std::size_t at = 0, weight = 0;
    for (std::int32_t i = 0; i < d->vertexCount; ++i) {
        float wx = 0, wy = 0;
        auto n = at < v.size() ? static_cast<std::size_t>(v[at++]) : 0;
        for (std::size_t k = 0; k < n && at + 3 < v.size() + 0; ++k, at += 4, ++weight) {
            const Bone& b = bones[static_cast<std::size_t>(v[at])];
            float x = v[at + 1], y = v[at + 2], w = v[at + 3];
            if (deformed && 2 * weight + 1 < s.deform.size()) {
                x += s.deform[2 * weight];
                y += s.deform[2 * weight + 1];
            }
            // Each bone places its own version of the point, and the weights mix them: x of 10 and
            // 20 with weights 0.75 and 0.25 gives 12.5.
            wx += (b.a * x + b.b * y + b.worldX) * w;
            wy += (b.c * x + b.d * y + b.worldY) * w;
        }
        xy[2 * i] = wx;
        xy[2 * i + 1] = wy;
    }
    return d->vertexCount;
}

// Counts every display of the slot, shown or not, so a buffer of this size still fits after the
// display index changes. Binding a skin can change the result. The slot must be valid, as in
// MaxIndexCount.
std::int32_t Skeleton::MaxVertexCount(std::int32_t slot) const {
    std::int32_t n = 0;
    for (const auto& d : slots[slot].displays) n = std::max(n, d.vertexCount);
    return n;
}

std::int32_t Skeleton::MaxIndexCount(std::int32_t slot) const {
    std::size_t n = 0;
    for (const auto& d : slots[slot].displays)
        if (d.triangles) n = std::max(n, d.triangles->size());
    return static_cast<std::int32_t>(n);
}

} // namespace Host::Skeletal
