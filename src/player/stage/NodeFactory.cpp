#include <map>

#include "player/stage/Scene2D.h"

// The factory registry: process-wide, shared by every stage.

namespace Quillora::Player {

namespace {

std::map<std::type_index, NodeFactory*>& Factories() {
    static std::map<std::type_index, NodeFactory*> factories;
    return factories;
}

} // namespace

void Scene2D::RegisterFactory(std::type_index type, NodeFactory* factory) {
    if (factory) Factories().emplace(type, factory); // an existing entry stays: the first wins
}

void Scene2D::UnregisterFactory(std::type_index type, NodeFactory* factory) {
    auto& factories = Factories();
    auto it = factories.find(type);
    if (it != factories.end() && it->second == factory) factories.erase(it);
}

NodeFactory* Scene2D::GetFactory(const NodeDescription& description) {
    auto& factories = Factories();
    auto it = factories.find(std::type_index(typeid(description)));
    return it == factories.end() ? nullptr : it->second;
}

} // namespace Quillora::Player
