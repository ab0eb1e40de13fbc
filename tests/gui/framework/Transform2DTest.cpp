/*
 * Checks a plane transform that turns and scales points about a centre. The tests set up
 * transforms through setRotation, send points through apply by way of map, and compare the results
 * with coordinates worked out by hand or with the points that went in. The last test ties
 * applyLinear, which takes a displacement instead of a point, to the difference of two applied
 * points.
 */
#include "gui/framework/Transform2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct Point
{
    float x;
    float y;
};

Point map(const Transform2D& transform, Point p)
{
    Point out {};
    transform.apply(p.x, p.y, out.x, out.y);
    return out;
}

// Besides the origin and whole numbers, the probes hold a negative and a fractional coordinate, so
// a result that is right just for positive whole points does not pass.
constexpr Point kProbes[] = {{0.0f, 0.0f}, {63.0f, 63.0f}, {127.0f, 0.0f}, {-12.5f, 40.25f}, {100.0f, 127.0f}};

} // namespace

TEST(Transform2DTest, NewTransformAndZeroRotationAreTheIdentity)
{
    Transform2D fresh;
    Transform2D zero;
    // The centre lies off the origin on purpose: with angle 0 and scale 1 its translation has to
    // cancel out completely.
    zero.setRotation(0.0f, 17.0f, -4.0f, 1.0f);
    for (const Point p : kProbes)
    {
        for (const Transform2D* transform : {&fresh, &zero})
        {
            const Point out = map(*transform, p);
            EXPECT_FLOAT_EQ(out.x, p.x);
            EXPECT_FLOAT_EQ(out.y, p.y);
        }
    }
}

TEST(Transform2DTest, RotatesAndScalesAboutTheCentre)
{
    struct Case
    {
        const char* label;
        float angle;
        float cx;
        float cy;
        float scale;
        Point in;
        Point expected;
    };
    const float quarter = static_cast<float>(M_PI / 2.0);
    // Expected points follow from the offset to the centre. For the half turn, (2, 2) lies (1, 0)
    // from the centre (1, 2); turned that is (-1, 0), scaled by 3 it is (-3, 0), and adding the
    // centre gives (-2, 2).
    const Case cases[] = {
        {"the centre stays put", 1.1f, 63.0f, 63.0f, 1.4142135f, {63.0f, 63.0f}, {63.0f, 63.0f}},
        {"quarter turn about the origin", quarter, 0.0f, 0.0f, 1.0f, {1.0f, 0.0f}, {0.0f, 1.0f}},
        {"quarter turn about (10, 10)", quarter, 10.0f, 10.0f, 1.0f, {12.0f, 10.0f}, {10.0f, 12.0f}},
        {"scale without rotation", 0.0f, 5.0f, 5.0f, 2.0f, {6.0f, 7.0f}, {7.0f, 9.0f}},
        {"half turn with scale", 2.0f * quarter, 1.0f, 2.0f, 3.0f, {2.0f, 2.0f}, {-2.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Transform2D transform;
        transform.setRotation(c.angle, c.cx, c.cy, c.scale);
        const Point out = map(transform, c.in);
        // A tolerance is needed because the float quarter is not exactly half of pi, so its cosine
        // is not exactly zero.
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
    }
}

TEST(Transform2DTest, OppositeRotationWithInverseScaleUndoesIt)
{
    Transform2D forward;
    Transform2D back;
    forward.setRotation(0.7f, 0.0f, 0.0f, 1.5f);
    back.setRotation(-0.7f, 0.0f, 0.0f, 1.0f / 1.5f);
    for (const Point p : kProbes)
    {
        const Point out = map(back, map(forward, p));
        EXPECT_NEAR(out.x, p.x, 1e-4f);
        EXPECT_NEAR(out.y, p.y, 1e-4f);
    }
}

TEST(Transform2DTest, SetRotationOverwritesAnEarlierOne)
{
    Transform2D transform;
    transform.setRotation(1.0f, 3.0f, 4.0f, 2.0f);
    // The second setting is the identity, so anything left of the first turn, scale or centre
    // would move the point.
    transform.setRotation(0.0f, 0.0f, 0.0f, 1.0f);
    const Point out = map(transform, {5.0f, -6.0f});
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    EXPECT_FLOAT_EQ(out.y, -6.0f);
}

// A displacement is the difference of two mapped points: the centre's translation cancels out,
// so the same movement gives the same result wherever it starts.
TEST(Transform2DTest, ALinearDisplacementIsTheDifferenceOfTwoMappedPoints)
{
    Transform2D transform;
    transform.setRotation(0.785379f, 0.5f, 0.5f, 1.4142135f);
    for (const Point p : kProbes)
    {
        const Point moved = map(transform, {p.x + 3.0f, p.y - 2.0f});
        const Point origin = map(transform, p);
        float dx = 0.0f;
        float dy = 0.0f;
        transform.applyLinear(3.0f, -2.0f, dx, dy);
        EXPECT_NEAR(dx, moved.x - origin.x, 1e-4f);
        EXPECT_NEAR(dy, moved.y - origin.y, 1e-4f);
    }
    // Starting at 1 shows that applyLinear really writes the zeros and does not just leave its
    // outputs alone.
    float dx = 1.0f;
    float dy = 1.0f;
    transform.applyLinear(0.0f, 0.0f, dx, dy);
    EXPECT_EQ(dx, 0.0f) << "no movement stays no movement";
    EXPECT_EQ(dy, 0.0f);
}
