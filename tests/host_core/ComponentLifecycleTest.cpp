/*
 * Compares the hooks that components receive, and their order, with the expected lists. A recorder
 * component appends entries such as a.Awake to a list, and the small components defined here
 * destroy or reset things from inside their own hooks. Frames run only when a test steps the loop,
 * so hooks that fire at once can be told from those that wait for a frame. Several tests drop
 * their own references on purpose, so that only the scene or the loop can keep an object alive
 * while its hook is still running.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/TestLoop.h"

using Host::GameObject;
using Strings = std::vector<std::string>;

namespace {

// Swapping leaves the log empty, so each check covers just the hooks since the one before.
Strings Take(Strings& log) {
    Strings out;
    out.swap(log);
    return out;
}

} // namespace

TEST(ComponentLifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto object = GameObject::Create("a");
    object->AddComponent<Recorder>(log, "a");
    EXPECT_EQ(Take(log), (Strings{"a.Awake", "a.OnEnable"}));
    // Start belongs to the first frame only; the second step below shows that it is not repeated.
    loop.Step();
    EXPECT_EQ(Take(log), (Strings{"a.Start", "a.Update", "a.LateUpdate"}));
    loop.Step();
    EXPECT_EQ(Take(log), (Strings{"a.Update", "a.LateUpdate"}));
}

TEST(ComponentLifecycle, InactiveObjectDefersAwakeUntilActivation) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto object = GameObject::Create("a");
    object->SetActive(false);
    object->AddComponent<Recorder>(log, "a");
    loop.Step();
    // An inactive object gets no hooks, not even Awake, however many frames pass.
    EXPECT_TRUE(log.empty());
    object->SetActive(true);
    EXPECT_EQ(Take(log), (Strings{"a.Awake", "a.OnEnable"}));
    loop.Step();
    EXPECT_EQ(Take(log), (Strings{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST(ComponentLifecycle, ActivationFollowsTheHierarchy) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c", parent.get());
    child->AddComponent<Recorder>(log, "c");
    // Gets Awake, OnEnable and Start out of the way, so that what follows shows the effect of the
    // activation calls alone.
    loop.Step();
    Take(log);

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child keeps its own flag when the parent goes inactive; just the combined state changes.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(Take(log), (Strings{"c.OnDisable"}));
    loop.Step();
    EXPECT_TRUE(log.empty()) << "no update while inactive";

    // The child is already inactive through its parent, so this reports no second OnDisable. It
    // does clear the child's own flag, which is why activating the parent next does not wake it.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(log.empty()) << "child still inactive by itself";
    child->SetActive(true);
    EXPECT_EQ(Take(log), (Strings{"c.OnEnable"})) << "Awake and Start happen once";
    loop.Step();
    EXPECT_EQ(Take(log), (Strings{"c.Update", "c.LateUpdate"}));
}

TEST(ComponentLifecycle, DisablingAComponentStopsItsUpdates) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto object = GameObject::Create("a");
    auto* recorder = object->AddComponent<Recorder>(log, "a");
    // Awake and OnEnable already ran inside AddComponent, so this adds an OnDisable. Start has not
    // run yet and waits for the first frame in which the component is enabled.
    recorder->SetEnabled(false);
    loop.Step();
    EXPECT_EQ(Take(log), (Strings{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    recorder->SetEnabled(true);
    loop.Step();
    EXPECT_EQ(Take(log), (Strings{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

// Destroys its own object during Update; the rest of the frame still sees it.
class SelfDestroyer : public Host::Component {
public:
    explicit SelfDestroyer(Strings& l) : log(l) {}
    void Update() override {
        // Only asks for the destruction: the object does not count as destroyed yet, so the next
        // line logs "still here".
        GetGameObject()->Destroy();
        log.push_back(GetGameObject()->IsDestroyed() ? "gone" : "still here");
    }
    void OnDestroy() override { log.push_back("OnDestroy"); }
    Strings& log;
};

TEST(ComponentLifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto object = GameObject::Create("a");
    auto child = GameObject::Create("child", object.get());
    child->AddComponent<Recorder>(log, "child");
    object->AddComponent<SelfDestroyer>(log);
    loop.Step();
    // The child still gets its LateUpdate after the destroy call. The teardown at the end of the
    // frame then reaches the child's component before the parent's.
    EXPECT_EQ(Take(log), (Strings{"child.Awake", "child.OnEnable", "child.Start", "child.Update", "still here",
                                  "child.LateUpdate", "child.OnDisable", "child.OnDestroy", "OnDestroy"}));
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_TRUE(GameObject::Roots().empty());
    loop.Step();
    EXPECT_TRUE(log.empty());
}

TEST(ComponentLifecycle, NeverAwakenedComponentGetsNoDestroyHook) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto object = GameObject::Create("a");
    object->SetActive(false);
    object->AddComponent<Recorder>(log, "a");
    // The component never had its Awake, so there is nothing for OnDisable or OnDestroy to undo
    // and neither is called.
    object->Destroy();
    loop.Step();
    EXPECT_TRUE(log.empty());
}

TEST(ComponentLifecycle, ComponentDestroyLeavesTheObject) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto object = GameObject::Create("a");
    auto* recorder = object->AddComponent<Recorder>(log, "a");
    loop.Step();
    Take(log);
    recorder->Destroy();
    // Lookup skips the component as soon as its destroy is requested, although its hooks go on
    // until the end of the frame.
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr) << "a pending destroy is no longer found";
    loop.Step();
    EXPECT_EQ(Take(log), (Strings{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}))
        << "the frame of the destroy call still runs it";
    EXPECT_TRUE(object->GetComponents().empty());
    EXPECT_FALSE(object->IsDestroyed());
}

TEST(ComponentLifecycle, FindChildGetOrAddAndReparent) {
    Host::TestLoop loop;
    auto root = GameObject::Create("root");
    auto a = GameObject::Create("a", root.get());
    auto b = GameObject::Create("b", a.get());
    EXPECT_EQ(root->FindChild("a"), a.get());
    // A slash steps down one level. A plain name matches direct children only, so "b" alone is not
    // found from the root.
    EXPECT_EQ(root->FindChild("a/b"), b.get());
    EXPECT_EQ(root->FindChild("b"), nullptr);
    EXPECT_EQ(root->FindChild(""), nullptr);

    Strings log;
    struct Plain : Host::Component {};
    auto* first = a->GetOrAddComponent<Plain>();
    // The second call finds the component that the first one added and returns it instead of
    // adding another.
    EXPECT_EQ(a->GetOrAddComponent<Plain>(), first);
    EXPECT_EQ(root->GetComponentInChildren<Plain>(), first);

    b->SetParent(nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    // An object without a parent is a root, so detaching b makes it the second one beside root.
    EXPECT_EQ(GameObject::Roots().size(), 2u);
    root->SetParent(b.get()); // fine: b is no longer below root
    EXPECT_EQ(root->GetParent(), b.get());
    // The chain is now b, root, a from top to bottom, so b below a would close a ring. The call
    // changes nothing and b stays a root.
    b->SetParent(a.get()); // would be a cycle: refused
    EXPECT_EQ(b->GetParent(), nullptr);
}

class Thrower : public Host::Component {
    void Update() override { throw std::runtime_error("boom"); }
};

TEST(ComponentLifecycle, ExceptionInOneComponentDoesNotStopTheOthers) {
    Strings log;
    Host::TestLoop loop;
    Host::LogCapture capture;
    auto object = GameObject::Create("a");
    // Added ahead of the recorder, so an exception that escaped from the component's own call
    // would keep the recorder from its update.
    object->AddComponent<Thrower>();
    object->AddComponent<Recorder>(log, "r");
    loop.Step();
    EXPECT_TRUE(capture.Contains(Host::LogLevel::Error, "boom"));
    EXPECT_NE(std::find(log.begin(), log.end(), "r.Update"), log.end());
}

TEST(ComponentLifecycle, ApplicationPauseReachesActiveComponents) {
    Strings log; // outlives the loop, whose teardown still reports
    Host::TestLoop loop;
    auto on = GameObject::Create("on");
    on->AddComponent<Recorder>(log, "on");
    auto off = GameObject::Create("off");
    off->AddComponent<Recorder>(log, "off");
    off->SetActive(false);
    // Drops the entries from setup, including the OnDisable of the object just switched off.
    Take(log);
    // No step is run in this test: the pause hooks are called directly from here.
    Host::Loop::SetApplicationPaused(true);
    Host::Loop::SetApplicationPaused(false);
    EXPECT_EQ(Take(log), (Strings{"on.Pause", "on.Resume"}));
}

// Destroys its object at once from inside its own Update, then keeps using its members.
class ImmediateSelfDestroyer : public Host::Component {
public:
    explicit ImmediateSelfDestroyer(int& n) : count(n) {}
    void Update() override {
        // Here the teardown happens inside the call, while this method is still on the stack. The
        // component has to outlive it, as the lines below go through this object's members.
        GetGameObject()->DestroyImmediate();
        ++count; // still this component's memory
        label = "after";
    }
    int& count;
    std::string label = "before";
};

TEST(ComponentLifecycle, DestroyImmediateFromInsideAHookReturnsIntoLiveMemory) {
    int count = 0;
    Host::TestLoop loop;
    {
        // The inner scope ends the test's own reference before the first step; held any longer, it
        // would keep the component alive and hide an early release.
        auto object = GameObject::Create("a");
        object->AddComponent<ImmediateSelfDestroyer>(count);
    } // the scene holds the only reference
    loop.Step(2);
    // Two frames ran but the object was gone after its first Update, so the count stops at 1.
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(GameObject::Roots().empty());
}

// Destroys its object at once from inside one hook, then keeps using its members.
class HookSelfDestroyer : public Host::Component {
public:
    enum class In { Awake, OnEnable, Pause };
    explicit HookSelfDestroyer(In hook) : in(hook) {}
    void Awake() override { Finish(In::Awake); }
    void OnEnable() override { Finish(In::OnEnable); }
    void OnApplicationPause(bool) override { Finish(In::Pause); }
    // Every hook comes through here, and only the chosen one destroys the object. The choice is
    // read on each call, so a test can change it after construction.
    void Finish(In hook) {
        if (hook != in) return;
        GetGameObject()->DestroyImmediate();
        label = "after"; // still this component's memory
    }
    In in;
    std::string label = "before";
};

TEST(ComponentLifecycle, DestroyImmediateFromAHookOutsideAFrameReturnsIntoLiveMemory) {
    using In = HookSelfDestroyer::In;
    Host::TestLoop loop;
    for (In in : {In::Awake, In::OnEnable}) {
        auto object = GameObject::Create("a");
        // On an active object Awake and OnEnable run inside AddComponent, with no frame around
        // them to delay the release. The inactive object below takes the same hooks from within
        // SetActive.
        object->AddComponent<HookSelfDestroyer>(in);
        EXPECT_TRUE(object->IsDestroyed());
        auto inactive = GameObject::Create("b");
        inactive->SetActive(false);
        inactive->AddComponent<HookSelfDestroyer>(in);
        inactive->SetActive(true);
        EXPECT_TRUE(inactive->IsDestroyed());
    }
    auto enabledLater = GameObject::Create("c");
    // Made with Pause so that the hooks run by AddComponent do nothing. The choice is switched to
    // OnEnable while the component is disabled, which leaves SetEnabled(true) as the one call that
    // triggers the destruction.
    auto* component = enabledLater->AddComponent<HookSelfDestroyer>(In::Pause);
    component->SetEnabled(false);
    component->in = In::OnEnable;
    component->SetEnabled(true);
    EXPECT_TRUE(enabledLater->IsDestroyed());
    GameObject::Create("d")->AddComponent<HookSelfDestroyer>(In::Pause);
    Host::Loop::SetApplicationPaused(true); // the scene holds the only reference
    EXPECT_TRUE(GameObject::Roots().empty());
}

// Leaves a successor object behind when it is destroyed.
class Spawner : public Host::Component {
public:
    explicit Spawner(Strings& l) : log(l) {}
    // Runs while its own object is being torn down, so the new object appears in the middle of
    // that work.
    void OnDestroy() override { GameObject::Create("successor")->AddComponent<Recorder>(log, "successor"); }
    Strings& log;
};

TEST(ComponentLifecycle, ResetAlsoTearsDownObjectsMadeDuringTheTeardown) {
    Strings log;
    {
        Host::TestLoop loop;
        // The loop goes out of scope right after this, with the object still in the scene. A
        // teardown that handled just the objects present when it began would leave the successor
        // behind.
        GameObject::Create("a")->AddComponent<Spawner>(log);
    }
    // The successor gets no Start because no frame runs any more, but its Awake and OnEnable are
    // still matched by OnDisable and OnDestroy.
    EXPECT_EQ(log, (Strings{"successor.Awake", "successor.OnEnable", "successor.OnDisable", "successor.OnDestroy"}));
    EXPECT_TRUE(GameObject::Roots().empty());
}

// Resets the whole loop from its own Update, then keeps using its members.
class ResettingComponent : public Host::Component {
public:
    void Update() override {
        // Tears down every object, this one included, while the frame is still going through its
        // updates. The assignment after it needs this component's memory to be still there.
        Host::Loop::Reset();
        label = "after";
    }
    std::string label = "before";
};

TEST(ComponentLifecycle, ResetFromAnUpdateFreesNothingTheFrameStillUses) {
    Strings log;
    Host::TestLoop loop;
    GameObject::Create("a")->AddComponent<ResettingComponent>();
    GameObject::Create("b")->AddComponent<Recorder>(log, "b");
    // The reset happens in the first frame; the second one runs on an empty scene.
    loop.Step(2);
    EXPECT_TRUE(GameObject::Roots().empty());
    EXPECT_FALSE(Host::Loop::InFrame());
    // b was started in the first frame and torn down by the reset before its Update could run.
    EXPECT_EQ(log, (Strings{"b.Awake", "b.OnEnable", "b.Start", "b.OnDisable", "b.OnDestroy"}));
    // The loop must remain usable after a reset from within a frame.
    loop.Step();
}

TEST(ComponentLifecycle, AddComponentOutsideAFrameReturnsLiveMemoryWhenItsHookDestroysTheObject) {
    using In = HookSelfDestroyer::In;
    Host::TestLoop loop;
    for (In in : {In::Awake, In::OnEnable}) {
        // The returned object reference is a temporary that ends with this statement, and the hook
        // has already removed the object from the scene. The raw pointer still has to be readable
        // on the next lines.
        auto* component = GameObject::Create("a")->AddComponent<HookSelfDestroyer>(in);
        EXPECT_TRUE(component->IsDestroyed());
        // The label is set after DestroyImmediate, so this also shows that the hook ran to its
        // end.
        EXPECT_EQ(component->label, "after");
    }
    loop.Step(); // the next frame's end releases them
    EXPECT_TRUE(GameObject::Roots().empty());
}
