#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"

namespace Host {

// A named object of the scene tree. Root objects are owned by the scene, children by their parent;
// a shared_ptr taken from Create or Weak keeps the memory but not the object's place in the scene.
// Destroy is deferred to the end of the frame; a destroyed object has no components and no parent.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    static std::shared_ptr<GameObject> Create(std::string name = {}, GameObject* parent = nullptr);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    GameObject* GetParent() const { return parent; }
    // Moves the object under another parent (null: a root). Activation follows the new parent.
    void SetParent(GameObject* newParent);
    const std::vector<std::shared_ptr<GameObject>>& GetChildren() const { return children; }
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

    std::string name;
    GameObject* parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> children;
    std::vector<std::shared_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyPending = false;
    bool destroyed = false;
};

} // namespace Host
