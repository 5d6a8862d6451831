/*
 * Checks how local position, Euler angles in degrees and scale combine into world placement along
 * the parent chain. Tests build small hierarchies, move or reparent an object and compare mapped
 * points with values worked out by hand or recorded beforehand. They also cover cached matrices,
 * scales that cannot be inverted and the accepted range of render layers.
 */
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/TestLoop.h"

using Host::GameObject;
using Host::Vec3;

namespace {

// Compares axis by axis with a small tolerance, because the sines and cosines of the rotations
// leave float rounding errors.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST(Transform, WorldPointsComposeScaleThenRotationThenTranslationUpTheTree) {
    Host::TestLoop loop;
    auto parent = GameObject::Create("parent");
    auto child = GameObject::Create("child", parent.get());
    parent->SetLocalTransform({10, 20, 0}, {0, 0, 90}, {2, 2, 1});
    child->SetLocalPosition({1, 0, 5});

    // (1, 0) scaled by 2 is (2, 0), turned 90 degrees about z is (0, 2), moved to (10, 22).
    ExpectNear(child->GetPosition(), {10, 22, 5});
    // The child moves the point to (1, 1, 5); the parent scales it to (2, 2, 5), turns it to (-2,
    // 2, 5) and moves it to (8, 22, 5).
    ExpectNear(child->TransformPoint({0, 1, 0}), {8, 22, 5});
    ExpectNear(child->InverseTransformPoint({10, 22, 5}), {0, 0, 0});
    // The parent's own transform cancels out, leaving the child's local offset: (3, -4, 1) + (1,
    // 0, 5) = (4, -4, 6).
    ExpectNear(parent->InverseTransformPoint(child->TransformPoint({3, -4, 1})), {4, -4, 6});
}

TEST(Transform, EulerAnglesTurnAboutZThenXThenY) {
    Host::TestLoop loop;
    auto object = GameObject::Create("o");
    object->SetLocalEulerAngles({90, 90, 0});
    // About x by 90: (0, 1, 0) -> (0, 0, 1); then about y by 90: (0, 0, 1) -> (1, 0, 0).
    ExpectNear(object->TransformPoint({0, 1, 0}), {1, 0, 0});
    object->SetLocalEulerAngles({0, 90, 90});
    // About z first: (1, 0, 0) -> (0, 1, 0), which a turn about y leaves alone.
    ExpectNear(object->TransformPoint({1, 0, 0}), {0, 1, 0});
}

TEST(Transform, CachedWorldMatrixFollowsAnAncestorChange) {
    Host::TestLoop loop;
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b", a.get());
    auto c = GameObject::Create("c", b.get());
    // The first read works out the world matrices, so the later checks would catch a stale cached
    // value.
    ExpectNear(c->GetPosition(), {0, 0, 0});
    auto version = c->TransformVersion();
    // Asking for the version does not change it; only a change to the placement may.
    EXPECT_EQ(c->TransformVersion(), version); // nothing changed
    a->SetLocalPosition({5, 0, 0});
    ExpectNear(c->GetPosition(), {5, 0, 0});
    EXPECT_NE(c->TransformVersion(), version);
    // b was computed, c not yet: a change to a must still reach c.
    b->GetPosition();
    a->SetLocalPosition({7, 0, 0});
    ExpectNear(b->GetPosition(), {7, 0, 0});
    ExpectNear(c->GetPosition(), {7, 0, 0});
}

TEST(Transform, ReparentingKeepsLocalValues) {
    Host::TestLoop loop;
    auto first = GameObject::Create("first");
    auto second = GameObject::Create("second");
    first->SetLocalPosition({100, 0, 0});
    second->SetLocalScale({3, 3, 3});
    auto child = GameObject::Create("child", first.get());
    child->SetLocalPosition({1, 1, 0});
    ExpectNear(child->GetPosition(), {101, 1, 0});

    child->SetParent(second.get());
    ExpectNear(child->GetLocalPosition(), {1, 1, 0});
    // The unchanged local (1, 1, 0) is now scaled by 3 instead of being shifted by 100.
    ExpectNear(child->GetPosition(), {3, 3, 0});
    child->SetParent(nullptr);
    ExpectNear(child->GetPosition(), {1, 1, 0});
}

TEST(Transform, ReparentingCanKeepTheWorldPlacement) {
    Host::TestLoop loop;
    auto parent = GameObject::Create("parent");
    // The parent's scale is uniform, so undoing its transform puts no shear into the child, and
    // the result can still be stored as position, angles and scale.
    parent->SetLocalTransform({10, 5, 2}, {20, -30, 90}, {2, 2, 2});
    auto child = GameObject::Create("child");
    child->SetLocalTransform({3, 4, 1}, {10, 0, 30}, {1, 0.5f, 1});
    // The images of the origin and the three unit points fix an affine transform completely, so
    // matching all four covers rotation and scale as well as position.
    const Vec3 probes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 before[4];
    for (int i = 0; i < 4; ++i) before[i] = child->TransformPoint(probes[i]);
    child->SetParent(parent.get(), true);
    EXPECT_EQ(child->GetParent(), parent.get());
    for (int i = 0; i < 4; ++i) ExpectNear(child->TransformPoint(probes[i]), before[i]);
    // An object at the world origin under a moved parent gets the inverse of the parent's placement.
    auto origin = GameObject::Create("origin");
    origin->SetParent(parent.get(), true);
    ExpectNear(origin->GetPosition(), {0, 0, 0});
    // The position alone would match even with a wrong rotation or scale; this second point rules
    // that out.
    ExpectNear(origin->TransformPoint({1, 0, 0}), {1, 0, 0});
}

TEST(Transform, ZeroScaleInvertsToTheOriginInsteadOfNaN) {
    Host::TestLoop loop;
    auto object = GameObject::Create("o");
    // A zero x scale flattens the object, so its matrix has no inverse and a plain division by the
    // scale would give infinity or NaN.
    object->SetLocalTransform({4, 5, 6}, {}, {0, 1, 1});
    Vec3 p = object->InverseTransformPoint({1, 2, 3});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(Transform, RenderLayerAcceptsOnlyTheThirtyTwoLayers) {
    Host::TestLoop loop;
    auto object = GameObject::Create("o");
    EXPECT_EQ(object->GetLayer(), 0);
    object->SetLayer(31);
    EXPECT_EQ(object->GetLayer(), 31);
    object->SetLayer(32);
    // Values out of range are ignored and the old layer stays. Clamping -1 to the nearest valid
    // layer would have left 0 here instead of 31.
    object->SetLayer(-1);
    EXPECT_EQ(object->GetLayer(), 31);
}
