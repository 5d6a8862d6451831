/*
 * Turns JSON text into bundle and atlas records and holds the lookups on them. ReadFile parses the
 * text into a simdjson DOM, then Reader walks it: the type of each destination picks a Read
 * overload, and a record's Read matches keys against the field table that TableOf returns for its
 * type. Each table entry calls back into Reader for its member, so nesting in the file becomes
 * recursion here. A failure sets a flag that every level checks after reading a child, and the
 * partly filled record is then dropped.
 */
#include "player/particles/ParticleFiles.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include <simdjson.h>

namespace Quillora::Player::Particles {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Declared early because the function pointers in Field take a Reader, while Reader itself needs
// Field and the TableOf overloads.
class Reader;

// One entry of a record's table: the key and a plain function that reads a value into one member.
// The name is a view, so it must refer to text that outlives the table, such as a string literal.
template <class T>
struct Field {
    std::string_view name;
    void (*read)(Reader&, T&, element);
};

// The field tables, defined below the reader.
std::span<const Field<BundleData>> TableOf(BundleData*);
// The pointer argument only selects the overload and is not dereferenced, which is why the reader
// can pass null. Reader's record overload accepts exactly the types that have a TableOf, so a new
// record type needs a declaration here as well as a table below.
std::span<const Field<BundleData::Spawn>> TableOf(BundleData::Spawn*);
std::span<const Field<BundleData::Spawns>> TableOf(BundleData::Spawns*);
std::span<const Field<BundleData::ComponentParams>> TableOf(BundleData::ComponentParams*);
std::span<const Field<BundleData::Params>> TableOf(BundleData::Params*);
std::span<const Field<BundleData::Core>> TableOf(BundleData::Core*);
std::span<const Field<BundleData::Settings>> TableOf(BundleData::Settings*);
std::span<const Field<BundleData::Emitter>> TableOf(BundleData::Emitter*);
std::span<const Field<BundleData::EffectSettings>> TableOf(BundleData::EffectSettings*);
std::span<const Field<BundleData::Sequence>> TableOf(BundleData::Sequence*);
std::span<const Field<AtlasData>> TableOf(AtlasData*);
std::span<const Field<AtlasData::Pos>> TableOf(AtlasData::Pos*);
std::span<const Field<AtlasData::Size>> TableOf(AtlasData::Size*);
std::span<const Field<AtlasData::PosSize>> TableOf(AtlasData::PosSize*);
std::span<const Field<AtlasData::Frame>> TableOf(AtlasData::Frame*);
std::span<const Field<AtlasData::Meta>> TableOf(AtlasData::Meta*);

// Folds only the ASCII letters A to Z, independent of the locale; other bytes have to match
// exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Keys are short: a byte loop after the length check beats a call into memcmp.
bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// `next` is where the search starts: files usually list their keys in the table's order, so the
// field after the last one matched is tried first. Names in a table are distinct, so where the
// exact search starts does not change what it finds.
template <class T>
const Field<T>* FindField(std::span<const Field<T>> table, std::string_view key, std::size_t& next) {
    const std::size_t count = table.size();
    // Visits each entry once, wrapping at the end: with 5 fields and `next` 2 the order is 2, 3,
    // 4, 0, 1.
    for (std::size_t n = 0, i = next < count ? next : 0; n < count; ++n, i = i + 1 < count ? i + 1 : 0)
        if (SameKey(table[i].name, key)) {
            // May become `count` after the last field; the next search then starts at 0.
            next = i + 1;
            return &table[i];
        }
    // Runs only after the whole table had no exact match, so a differently cased name cannot win
    // over an exact one. It leaves `next` alone.
    for (const auto& field : table)
        if (EqualsIgnoringCase(field.name, key)) return &field;
    return nullptr;
}

// Walks the DOM into records. The first failure stops the walk; each level it unwinds through
// puts its key or index in front of the path, so a file that reads costs no path keeping.
class Reader {
public:
    bool Failed() const { return failed; }
    std::string Error() const { return (path.empty() ? std::string("(root)") : path) + ": " + error; }

    // Keeps the first message; a later call changes nothing.
    void Fail(std::string_view what) {
        if (failed) return;
        failed = true;
        error = what;
    }

    void Read(float& out, element value) {
        double number;
        if (!Number(value, number)) return Fail("expected a number");
        // Clamped while still a double, because converting a value outside the float range is
        // undefined: 1e39 becomes the largest float, about 3.4e38.
        constexpr double Max = std::numeric_limits<float>::max();
        out = float(number > Max ? Max : number < -Max ? -Max : number);
    }

    void Read(int& out, element value) {
        double number;
        if (!Number(value, number)) return Fail("expected a whole number");
        // Whole numbers written without a fraction or exponent stay integers here. 3.0 arrives as
        // a double and passes the floor test below, 3.5 fails it, and 1e12 passes it but fails the
        // range test.
        if (value.type() == element_type::INT64) {
            std::int64_t whole = value.get_int64().value_unsafe();
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
                return Fail("whole number out of range");
            out = int(whole);
            return;
        }
        if (std::floor(number) != number) return Fail("expected a whole number");
        // Must come before the cast, since casting a double that does not fit an int is undefined.
        if (number < double(std::numeric_limits<int>::min()) || number > double(std::numeric_limits<int>::max()))
            return Fail("whole number out of range");
        out = int(number);
    }

    void Read(bool& out, element value) {
        if (value.type() != element_type::BOOL) return Fail("expected true or false");
        out = value.get_bool().value_unsafe();
    }

    void Read(std::string& out, element value) {
        // A null leaves the destination as it stands, here and for arrays, frames and records.
        // Numbers and booleans have no such case, so null is a failure for them.
        if (value.type() == element_type::NULL_VALUE) return;
        if (value.type() != element_type::STRING) return Fail("expected a string");
        out = std::string(value.get_string().value_unsafe());
    }

    template <class T>
    void Read(std::vector<T>& out, element value) {
        if (value.type() == element_type::NULL_VALUE) return;
        if (value.type() != element_type::ARRAY) return Fail("expected an array");
        simdjson::dom::array array = value.get_array().value_unsafe();
        // A key that occurs twice in an object is read twice; clearing makes the later array
        // replace the earlier one instead of extending it.
        out.clear();
        out.reserve(array.size());
        long index = 0;
        for (element item : array) {
            // The element is added first and filled in place, so a null item still takes up a slot
            // as a default element and later indexes stay aligned with the file.
            Read(out.emplace_back(), item);
            if (failed) return Prefix("[" + std::to_string(index) + "]");
            ++index;
        }
    }

    // The atlas's frames: an object keyed by frame name.
    void Read(std::map<std::string, AtlasData::Frame, std::less<>>& out, element value) {
        if (value.type() == element_type::NULL_VALUE) return;
        if (value.type() != element_type::OBJECT) return Fail("expected an object");
        simdjson::dom::object object = value.get_object().value_unsafe();
        for (auto member : object) {
            AtlasData::Frame frame;
            Read(frame, member.value);
            if (failed) return Prefix(member.key);
            // A repeated frame name keeps the last frame. Unlike an array, the map is not cleared
            // first, so a second `frames` object adds to the first.
            out.insert_or_assign(std::string(member.key), frame);
        }
    }

    // Handles any record that has a field table; the constraint keeps other types out of this
    // overload. Only the members named in the object are written, so reading a second object into
    // the same record overwrites just what it names.
    template <class T>
        requires requires(T* t) { TableOf(t); }
    void Read(T& out, element value) {
        if (value.type() == element_type::NULL_VALUE) return;
        if (value.type() != element_type::OBJECT) return Fail("expected an object");
        auto table = TableOf(static_cast<T*>(nullptr));
        simdjson::dom::object object = value.get_object().value_unsafe();
        // Belongs to this one object, so reading a nested record does not disturb the search
        // position of its parent.
        std::size_t next = 0;
        for (auto member : object) {
            const Field<T>* field = FindField(table, member.key, next);
            if (!field) continue;
            field->read(*this, out, member.value);
            // Reports the table's spelling of the key, which may differ in letter case from the
            // file's.
            if (failed) return Prefix(field->name);
        }
    }

private:
    // Puts a key (joined by '.') or an index ("[n]") in front of the failure's path.
    void Prefix(std::string_view step) {
        // The path grows from the inside out, and no dot goes before an index. A bad emitter type
        // builds up as `type`, `core.type`, `[2].core.type` and finally `emitters[2].core.type`.
        if (!path.empty() && path.front() != '[') path.insert(path.begin(), '.');
        path.insert(0, step);
    }

    // Any JSON number as a double (whole numbers converted), false for anything else.
    static bool Number(element value, double& out) {
        auto number = value.get_double();
        if (number.error()) return false;
        out = number.value_unsafe();
        return true;
    }

    std::string path;
    bool failed = false;
    std::string error;
};

// Having the member pointer as a template argument gives every field its own ordinary function,
// which fits the pointer in Field without any captured state. The member's declared type then
// chooses the Read overload, and with it the rules for accepted values.
template <class T, auto Member>
void ReadMember(Reader& reader, T& record, element value) {
    reader.Read(record.*Member, value);
}

// The key is the member's identifier turned into text, so renaming a member in the record also
// changes the JSON key it is read from.
#define QUILLORA_FIELD(T, m) Field<T>{#m, &ReadMember<T, &T::m>}
// The table is a function-local static, built on the first call, so the returned span stays valid.
// The alias R gives F the record type, which lets the entries name only the member.
#define QUILLORA_TABLE(T, ...)                                  \
    std::span<const Field<T>> TableOf(T*) {                     \
        using R = T;                                            \
        static const Field<R> table[] = {__VA_ARGS__};          \
        return table;                                           \
    }
#define F(m) QUILLORA_FIELD(R, m)

// A member left out of its table is treated like an unknown key: the file's value is skipped
// without an error. The order affects only search speed. Spellings may differ between records:
// Settings has `componentID` and EffectSettings `componentId`, so a `componentId` key in Settings
// is found by the pass that ignores case.
QUILLORA_TABLE(BundleData::Spawn, F(type), F(id), F(scale), F(containerId), F(adoptRotation))
QUILLORA_TABLE(BundleData::Spawns, F(onStart), F(onHalfway), F(onBounce), F(onComplete))
QUILLORA_TABLE(BundleData::ComponentParams, F(animationSpeedMin), F(animationSpeedMax), F(anchorX), F(anchorY),
               F(loop))
QUILLORA_TABLE(BundleData::Params, F(radius), F(radial), F(angle), F(uniform), F(width), F(height))
QUILLORA_TABLE(BundleData::Core, F(type), F(params))
QUILLORA_TABLE(BundleData::Settings, F(componentType), F(componentID), F(componentParams), F(durationMin),
               F(durationMax), F(distanceMin), F(distanceMax), F(distanceEase), F(moveSpeedMin), F(moveSpeedMax),
               F(bounceFacMin), F(bounceFacMax), F(frictionMin), F(frictionMax), F(useMotion), F(useRotation),
               F(useAlpha), F(useScale), F(useTint), F(useChilds), F(useSpawns), F(stopOnBounce), F(align),
               F(blendMode), F(addOnTop), F(rotationSpeedMin), F(rotationSpeedMax), F(randomRotationDirection),
               F(randomStartRotation), F(fadeIn), F(fadeInDurationFac), F(fadeInEase), F(alphaStartMin),
               F(alphaStartMax), F(alphaEndMin), F(alphaEndMax), F(alphaEase), F(tintStart), F(tintEnd),
               F(tintEase), F(scaleIn), F(scaleInDurationFac), F(scaleInEase), F(uniformScale), F(scaleXStartMin),
               F(scaleXStartMax), F(scaleXEndMin), F(scaleXEndMax), F(scaleXEase), F(scaleYStartMin),
               F(scaleYStartMax), F(scaleYEndMin), F(scaleYEndMax), F(scaleYEase), F(scaleStartMin),
               F(scaleStartMax), F(scaleEndMin), F(scaleEndMax), F(scaleEase), F(childs), F(spawn))
QUILLORA_TABLE(BundleData::Emitter, F(id), F(name), F(type), F(containerId), F(core), F(spawnFrequencyMin),
               F(spawnFrequencyMax), F(maxParticles), F(spawnCountMin), F(spawnCountMax), F(duration), F(infinite),
               F(useGravity), F(gravity), F(useFloor), F(floorY), F(rotation), F(autoRotation),
               F(particleSettings), F(childs))
QUILLORA_TABLE(BundleData::EffectSettings, F(componentType), F(componentId), F(delay), F(rotationMin),
               F(rotationMax), F(scaleMin), F(scaleMax), F(componentParams), F(alphaMin), F(alphaMax), F(blendMode),
               F(tint), F(duration), F(containerId), F(triggerValue))
QUILLORA_TABLE(BundleData::Sequence, F(id), F(name), F(type), F(containerId), F(delay), F(scaleMin), F(scaleMax),
               F(effects))
QUILLORA_TABLE(BundleData, F(name), F(spritesheetFilter), F(maxParticles), F(useBlendModes), F(emitters),
               F(sequences))
QUILLORA_TABLE(AtlasData::Pos, F(x), F(y))
QUILLORA_TABLE(AtlasData::Size, F(w), F(h))
QUILLORA_TABLE(AtlasData::PosSize, F(x), F(y), F(w), F(h))
QUILLORA_TABLE(AtlasData::Frame, F(frame), F(rotated), F(trimmed), F(spriteSourceSize), F(sourceSize), F(pivot))
QUILLORA_TABLE(AtlasData::Meta, F(image), F(size), F(format), F(version), F(scale))

// The atlas root: `meta` also records that it was present.
void ReadMeta(Reader& reader, AtlasData& atlas, element value) {
    // A null passes the read without failing but is not an object, so `hasMeta` is then false and
    // `meta` keeps its value.
    reader.Read(atlas.meta, value);
    atlas.hasMeta = value.type() == element_type::OBJECT;
}
std::span<const Field<AtlasData>> TableOf(AtlasData*) {
    using R = AtlasData;
    static const Field<R> table[] = {F(frames), Field<R>{"meta", &ReadMeta}};
    return table;
}

#undef F
#undef QUILLORA_TABLE
#undef QUILLORA_FIELD

// Parses and reads one file into a new record. The record is handed out only after the whole walk
// succeeded, so callers get either a complete record or null, and `error` is optional in both
// cases.
template <class T>
std::shared_ptr<const T> ReadFile(std::string_view text, std::string* error) {
    // One parser per thread, reused from file to file; one that grew past a large file is let go.
    constexpr std::size_t KeptCapacity = 4 << 20;
    // DOM elements refer to memory of this parser, which the next parse on the thread reuses. That
    // is harmless to earlier results because the records hold copies of their strings.
    thread_local std::unique_ptr<simdjson::dom::parser> kept;
    if (!kept || kept->capacity() > KeptCapacity) kept = std::make_unique<simdjson::dom::parser>();
    simdjson::dom::parser& parser = *kept;
    auto fail = [&](std::string message) -> std::shared_ptr<const T> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // Passing the depth here, before parsing, is what makes MaxDepth take effect. Later files that
    // fit the kept capacity skip the allocation.
    if ((parser.capacity() < text.size() + 1 || parser.max_depth() != ParticleFiles::MaxDepth) &&
        parser.allocate(text.size() + 1, ParticleFiles::MaxDepth) != simdjson::SUCCESS)
        return fail("(root): out of memory");
    // simdjson may read some bytes past the end of its input, which a string_view does not allow
    // for; this copy adds the padding.
    simdjson::padded_string padded(text);
    auto parsed = parser.parse(padded);
    if (parsed.error() == simdjson::DEPTH_ERROR) return fail("(root): nested too deeply");
    if (parsed.error()) return fail(std::string("(root): malformed JSON: ") + simdjson::error_message(parsed.error()));
    auto record = std::make_shared<T>();
    Reader reader;
    element root = parsed.value_unsafe();
    // A root of null counts as a file without members and yields a default record.
    reader.Read(*record, root);
    if (reader.Failed()) return fail(reader.Error());
    // Clears a message left from an earlier call when the caller reuses the string.
    if (error) error->clear();
    return record;
}

} // namespace

std::shared_ptr<const BundleData> ParticleFiles::ReadBundle(std::string_view text, std::string* error) {
    return ReadFile<BundleData>(text, error);
}

std::shared_ptr<const AtlasData> ParticleFiles::ReadAtlas(std::string_view text, std::string* error) {
    return ReadFile<AtlasData>(text, error);
}

// ---- Lookups ----

const BundleData::Emitter* BundleData::FindEmitter(int id) const {
    // Scans in file order, so the first of several equal ids wins. The result points into this
    // record and is valid only as long as the record is.
    for (const auto& emitter : emitters)
        if (emitter.id == id) return &emitter;
    return nullptr;
}

const BundleData::Sequence* BundleData::FindSequence(int id) const {
    for (const auto& sequence : sequences)
        if (sequence.id == id) return &sequence;
    return nullptr;
}

// Compares names exactly, letter case included, and also returns the first match.
const BundleData::Emitter* BundleData::FindEmitter(const std::string& emitterName) const {
    for (const auto& emitter : emitters)
        if (emitter.name == emitterName) return &emitter;
    return nullptr;
}

const AtlasData::Frame* AtlasData::FindFrame(std::string_view frameName) const {
    // The map's transparent comparator lets the view be looked up without building a string.
    auto found = frames.find(frameName);
    return found == frames.end() ? nullptr : &found->second;
}

// Collects the frames named `mc_<stem>_...`. The map is sorted, so they lie side by side from
// lower_bound on. For `coin` the prefix is `mc_coin_`, which takes `mc_coin_01` and `mc_coin_02`
// but not `mc_coins_01`. They come in byte order of their names, so frame numbers sort by value
// only with equal digit counts; no match gives an empty list.
std::vector<const AtlasData::Frame*> AtlasData::FindSequence(std::string_view stem) const {
    std::string prefix = "mc_";
    prefix += stem;
    prefix += '_';
    std::vector<const Frame*> result;
    for (auto it = frames.lower_bound(prefix); it != frames.end() && it->first.starts_with(prefix); ++it)
        result.push_back(&it->second);
    return result;
}

} // namespace Quillora::Player::Particles
