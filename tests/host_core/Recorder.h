/*
 * Lets tests compare the order of lifecycle calls, across one or more objects, with a plain list
 * of strings.
 */
#pragma once

#include <string>
#include <vector>

#include "host/core/Component.h"

// A component that writes every hook it hears to a shared list as "<name>.<Hook>".
class Recorder : public Host::Component {
public:
    Recorder(std::vector<std::string>& log, std::string name) : events(log), label(std::move(name)) {}

protected:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Add(paused ? "Pause" : "Resume"); }

private:
    void Add(const char* hook) { events.push_back(label + "." + hook); }
    // Borrowed, not owned: the list has to outlive the component, since OnDisable and OnDestroy
    // write to it too.
    std::vector<std::string>& events;
    std::string label;
};
