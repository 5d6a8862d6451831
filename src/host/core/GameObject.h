#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace Host {

// A named object of the scene tree. Root objects are owned by the scene, children by their parent;
// a shared_ptr taken from Create or Weak keeps the memory but not the object's place in the scene.
// Destroy is deferred to the end of the frame; a destroyed object has no components and no parent.
// Every object has a transform: a position, Euler rotation (degrees: about z, then x, then y) and
// scale relative to its parent, and a world matrix computed on demand and cached until the object
// or one of its ancestors changes. Its render layer (0 to 31) is what camera culling masks select.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    static std::shared_ptr<GameObject> Create(std::string name = {}, GameObject* parent = nullptr);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    GameObject* GetParent() const { return parent; }
    // Moves the object under another parent (null: a root). Activation follows the new parent;
    // the local position, rotation and scale are kept, so the world placement follows the parent.
    void SetParent(GameObject* newParent);
    // The same, keeping the world placement instead when keepWorldPlacement is set: the local
    // position, rotation and scale become whatever puts the object where it was (a shear that
    // the new parent's non-uniform scale would need is dropped).
    void SetParent(GameObject* newParent, bool keepWorldPlacement);
    const std::vector<std::shared_ptr<GameObject>>& GetChildren() const { return children; }
    // Place among the parent's children (or the roots); later siblings are drawn over earlier ones.
    int GetSiblingIndex() const;
    // Moves the object to that place (clamped to the sibling range).
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A direct child by name, or a path of names separated by '/'. Null when absent.
    GameObject* FindChild(std::string_view path) const;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending) return t;
        return nullptr;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& GetComponents() const { return components; }

    // ---- transform ----
    Vec3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 value);
    Vec3 GetLocalEulerAngles() const { return localEulerAngles; }
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 GetLocalScale() const { return localScale; }
    void SetLocalScale(Vec3 value);
    // Position, rotation and scale in one call.
    void SetLocalTransform(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
    // Parent's world matrix times the local translation, rotation and scale.
    const Mat4& LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().InverseAffine(); }
    // The world position of the object's origin.
    Vec3 GetPosition() const;
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    // A world point in the object's local space (the origin's image when a scale is zero).
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
    // Changes each time this object's world matrix may have changed (its own or an ancestor's
    // transform, or its parent), so renderers can cache what they derive from it.
    std::uint64_t TransformVersion() const {
        LocalToWorldMatrix();
        return transformVersion;
    }

    static constexpr int LayerCount = 32;
    int GetLayer() const { return layer; }
    // Values outside 0..31 are ignored.
    void SetLayer(int value) {
        if (value >= 0 && value < LayerCount) layer = value;
    }

    // Destroys the object and its children at the end of the frame.
    void Destroy();
    // Destroys at once (tests, teardown): disable and destroy hooks run inside the call.
    void DestroyImmediate();
    bool IsDestroyed() const { return destroyed; }
    bool IsDestroyPending() const { return destroyPending || destroyed; }

    std::weak_ptr<GameObject> Weak() { return weak_from_this(); }
    std::shared_ptr<GameObject> Shared() { return shared_from_this(); }

    // Roots of the scene, in creation order.
    static const std::vector<std::shared_ptr<GameObject>>& Roots();

private:
    friend class Loop;
    friend class Component;
    friend struct SceneAccess;
    explicit GameObject(std::string n) : name(std::move(n)) {}

    void Attach(std::shared_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void FinishDestroy();
    void Teardown();
    void MarkTransformDirty();

    std::string name;
    GameObject* parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> children;
    std::vector<std::shared_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyPending = false;
    bool destroyed = false;

    Vec3 localPosition{};
    Vec3 localEulerAngles{};
    Vec3 localScale{1, 1, 1};
    int layer = 0;
    // A dirty object's descendants are all dirty too, so marking stops at the first dirty one.
    mutable bool worldDirty = true;
    mutable Mat4 world;
    mutable std::uint64_t transformVersion = 0;
};

} // namespace Host
